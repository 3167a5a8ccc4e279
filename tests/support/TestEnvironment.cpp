/*
 * Gives one test a program directory of its own inside a temporary directory for as long as the
 * object lives. The constructor installs the schema and the keyboard rule, then points KODAL_HOME
 * and both user-scope settings formats into that directory. The destructor puts KODAL_HOME back.
 * openDatabase opens a database through that environment.
 */
#include "TestEnvironment.h"

#include "platform/ui/TypingGuard.h"
#include "schema/KodalSchema.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kodal::test {

TestEnvironment::TestEnvironment() : m_oldHome(qgetenv("KODAL_HOME"))
{
    schema::install();
    // The keyboard rule the program installs at start.
    ui::TypingGuard::install();
    qputenv("KODAL_HOME", QFile::encodeName(m_dir.path()));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

TestEnvironment::~TestEnvironment()
{
    // An empty saved value cannot be told apart from an unset one, so in both cases the variable
    // ends up removed.
    if (m_oldHome.isEmpty())
        qunsetenv("KODAL_HOME");
    else
        qputenv("KODAL_HOME", m_oldHome);
}

QString TestEnvironment::path(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

std::unique_ptr<data::Database> TestEnvironment::openDatabase(const QString &alias) const
{
    auto db = std::make_unique<data::Database>();
    db->setDatabaseName(QStringLiteral("dbUsers"));
    db->setAliasName(alias);
    db->open();
    return db;
}

} // namespace kodal::test
