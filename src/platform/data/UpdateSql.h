#pragma once

#include <QObject>
#include <QStringList>

namespace kodal::data {

// The update object of a query: the statements that write one cached or posted row. Parameters are
// ":FIELD" for the row's new value and ":OLD_FIELD" for the value it had when read. The statements of a
// catalog table come from StatementBuilder::fillUpdateObject.
class UpdateSql : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateSql)

public:
    explicit UpdateSql(QObject *parent = nullptr) : QObject(parent) {}

    QStringList modifySql;
    QStringList insertSql;
    QStringList deleteSql;
};

} // namespace kodal::data
