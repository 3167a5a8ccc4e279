#pragma once

#include <QSqlDatabase>
#include <QString>

namespace kodal::data {

// A connection of its own to a database file, for work off the user-interface thread (the calculated-fields
// pass and the counts at start-up): a named Qt SQL connection that the constructor opens and the destructor
// removes, both on the thread that uses it, as Qt SQL wants. It waits for another connection's lock as a
// Database does and reads the file the same way; the file must already be a checked Kodal database (one a
// Database has open).
class ThreadConnection
{
public:
    // Throws DatabaseError naming the file when it cannot be opened.
    explicit ThreadConnection(const QString &file);
    ~ThreadConnection();
    Q_DISABLE_COPY_MOVE(ThreadConnection)

    QSqlDatabase &connection() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace kodal::data
