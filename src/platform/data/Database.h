#pragma once

#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseFile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace kodal::data {

class Dataset;

// A database component: a database name ("dbUsers") on an alias ("Kodal"), with its own Qt SQL connection,
// transactions, the applying of cached updates, and the list of its open datasets in opening order.
//
// Connecting opens (and, for a new data directory, creates) the alias's SQLite file and brings its schema up
// to date. Switching the alias closes every dataset on the database first.
class Database : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Database)

public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name) { m_databaseName = name; }
    QString aliasName() const { return m_aliasName; }
    // Closes every open dataset and disconnects when the alias changes.
    void setAliasName(const QString &alias);
    // The data directory the alias names (empty when the alias is unknown).
    QString directory() const;
    // The database file inside the data directory.
    QString filePath() const;

    // A statement that meets another connection's lock waits as BusyWait says, for as long as the other
    // holds it; a transaction takes the write lock when it starts. A file on a network file system runs on
    // the rollback journal (see settleJournalMode).
    // Throws DatabaseError naming the path when the directory cannot be created or written, when the file
    // is not a Kodal database or is of a newer version (nothing is written to it then), and when there is
    // no database and none may be created. A new database is created only for a default alias in its
    // default directory, or after the user confirms the path.
    void open();
    // Closes every dataset, writes the log into the database file and disconnects.
    void close();
    bool isConnected() const { return m_connected; }
    void setConnected(bool connected) { connected ? open() : close(); }

    QSqlDatabase connection() const;

    // What a new database of an alias is filled with when open() creates it (the samples alias gets the
    // sample data, so the samples database is always built where the program looks for it).
    static void setNewDatabaseFiller(const QString &alias, DatabaseFile::Filler filler);
    // Asked before a database is created anywhere but in a default alias's own directory (a typo in
    // Aliases.ini, a share that is not mounted): whether to create one there. The program asks the user;
    // with no confirmer set nothing is created, so no path nobody chose becomes a new, empty database that
    // lets the built-in administrator in.
    using CreationConfirmer = std::function<bool(const QString &directory, const QString &alias)>;
    static void setCreationConfirmer(CreationConfirmer confirm);

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Applies the cached updates of the datasets in one transaction, then clears their caches. On failure the
    // transaction is rolled back, every cache is kept and the error is thrown.
    void applyUpdates(const QList<Dataset *> &datasets);

    // Open datasets on this database, in the order they were opened.
    QList<Dataset *> openDatasets() const;

    // Called by datasets as they open and close.
    void registerOpen(Dataset *dataset);
    void unregisterOpen(Dataset *dataset);

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    void checkDirectory(const QString &dir) const;
    bool mayCreate(const QString &dir) const;
    void prepareFile(const QString &dir, const QString &path) const;

    QString m_databaseName;
    QString m_aliasName;
    QString m_connectionName;
    bool m_connected = false;
    QString m_checkedFile; // the file this connection counts as checked (see Database::open)
    bool m_inTransaction = false;
    QList<QPointer<Dataset>> m_open;
};

// The one transaction guard: a transaction for a scope, rolled back unless commit() was called, so a
// failure anywhere leaves the data as it was. A guard inside a transaction that is already open on the same
// database or connection joins it: the outer guard commits or rolls back the whole.
class Transaction
{
public:
    explicit Transaction(Database &database);
    // On a connection that is no Database component (a file being built or upgraded). Throws DatabaseError
    // when the transaction cannot be started.
    explicit Transaction(QSqlDatabase &connection);
    ~Transaction();
    // Throws DatabaseError when the commit fails; the transaction is then rolled back by the destructor.
    void commit();
    Q_DISABLE_COPY_MOVE(Transaction)

private:
    Database *m_database = nullptr;
    QSqlDatabase m_connection;
    bool m_owned = false;
    bool m_done = false;
};

} // namespace kodal::data
