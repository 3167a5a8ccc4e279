#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace kodal::data {

// A connection of its own to a database file, for work off the user-interface thread (the calculated-fields
// pass and the counts at start-up): a named Qt SQL connection that the constructor opens and the destructor
// removes, both on the thread that uses it, as Qt SQL wants. It reads the file as a Database does; the file
// must already be a checked Kodal database (one a Database has open). While another connection holds the
// lock it needs, it waits until the lock is free or `cancelled` answers true (asked on this thread every few
// milliseconds), and the statement then fails as locked.
class ThreadConnection
{
public:
    // Throws DatabaseError naming the file when it cannot be opened.
    ThreadConnection(const QString &file, std::function<bool()> cancelled);
    ~ThreadConnection();
    Q_DISABLE_COPY_MOVE(ThreadConnection)

    QSqlDatabase &connection() { return m_db; }
    // From now on a statement that runs while `cancelled` answers true stops within a few milliseconds and
    // fails, for reads whose result nobody waits for any more (a count the window has started anew). Not
    // for writes that must run to their end once begun.
    void stopReadsWhenCancelled();

private:
    QString m_name;
    std::function<bool()> m_cancelled;
    QSqlDatabase m_db;
};

} // namespace kodal::data
