#pragma once

#include <QDateTime>

class QSqlDatabase;

namespace kodal::samples {

// The folder "Kodal Reports" of the report explorer with the ready reports in it.
class ReportWriter
{
public:
    ReportWriter(QSqlDatabase &db, const QDateTime &modified) : m_db(db), m_modified(modified) {}
    // Throws DatabaseError.
    void write();

private:
    QSqlDatabase &m_db;
    QDateTime m_modified;
};

} // namespace kodal::samples
