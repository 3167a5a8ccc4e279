#pragma once

#include "platform/data/Database.h"

#include <QTemporaryDir>

#include <memory>

namespace kodal::test {

// A program directory of its own for one test: KODAL_HOME and the settings store point into a temporary
// directory, so no test touches a user's files. Kodal's schema is installed, as the program does at start.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    QString programDirectory() const { return m_dir.path(); }
    QString path(const QString &relative) const;

    // A connected database "dbUsers" on the alias "Kodal" (a fresh data directory with every table).
    std::unique_ptr<data::Database> openDatabase(const QString &alias = QStringLiteral("Kodal")) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

} // namespace kodal::test
