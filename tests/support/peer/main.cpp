// A second copy of the program's data layer for the tests of several processes on one data directory.
// Usage: kodal-peer <program directory> <command> [arguments]
//   write SSN        saves one employee and ends
//   count            prints the number of employees
//   hold SSN         saves SSN, then writes SSN-x in a transaction it never ends, says "holding" and waits to
//                    be killed (or for its input to close)
//   idle             keeps the database open, says "idle" and closes it when its input closes
//   lock MS SSN      writes SSN in a transaction, says "locked", commits after MS milliseconds and ends
#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SqlCommand.h"
#include "schema/KodalSchema.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

using kodal::data::Database;
using kodal::data::SqlCommand;

namespace {

void addEmployee(Database &db, const QString &ssn)
{
    SqlCommand::exec(db,
                     QStringLiteral("INSERT INTO Employee (SSN, LastName, FirstName, LastFirstName) "
                                    "VALUES (?, 'Peer', 'Process', 'Peer, Process')"),
                     {ssn});
}

void say(const char *word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    kodal::schema::install();
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    qputenv("KODAL_HOME", args.at(1).toLocal8Bit());
    const QString command = args.at(2);
    try {
        Database db;
        db.setDatabaseName(QStringLiteral("dbPeer"));
        db.setAliasName(QStringLiteral("Kodal"));
        db.open();
        if (command == QLatin1String("write")) {
            addEmployee(db, args.value(3));
        } else if (command == QLatin1String("count")) {
            std::printf("%d\n",
                        SqlCommand::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt());
        } else if (command == QLatin1String("hold")) {
            addEmployee(db, args.value(3));
            db.startTransaction();
            addEmployee(db, args.value(3) + QStringLiteral("-x"));
            say("holding");
            std::string line;
            std::getline(std::cin, line);
            db.rollback();
        } else if (command == QLatin1String("idle")) {
            SqlCommand::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Employee"));
            say("idle");
            std::string line;
            std::getline(std::cin, line);
        } else if (command == QLatin1String("lock")) {
            db.startTransaction();
            addEmployee(db, args.value(4));
            say("locked");
            QThread::msleep(args.value(3).toULong());
            db.commit();
        } else {
            return 2;
        }
        db.close();
    } catch (const kodal::data::DatabaseError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    say("done");
    return 0;
}
