#pragma once

#include <QObject>

namespace kodal::data {
class Database;
}

namespace kodal::report {

// The explorer component: folders (`rbFolder`) and report items (`rbItem`) of a database, with the Recycle
// Bin (folder -2). The explorer window calls it for every operation on folders and items.
class ReportStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int recycleBinId = -2;

    explicit ReportStore(data::Database &database, QObject *parent = nullptr);

private:
    data::Database &m_database;
};

} // namespace kodal::report
