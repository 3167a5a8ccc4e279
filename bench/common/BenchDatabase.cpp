/*
 * Finds, builds and copies the SQLite database a benchmark measures, and reads the facts about it
 * that the report prints. dataDirectory either checks a directory it is given or falls back to a
 * cache per employee count in the temporary directory, which generate fills by running the
 * kodal-samples program beside this one. warmFileCache must run while this process holds no SQLite
 * connection on the file.
 */
#include "BenchDatabase.h"

#include "BenchFigures.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "platform/data/AliasRegistry.h"
#include "platform/data/SqlCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <stdexcept>

namespace kodal::bench {

QString BenchDatabase::filePath(const QString &directory)
{
    // Every path is the data directory joined with the registry's database file name, so all the
    // helpers here agree on where the file lies.
    return QDir(directory).filePath(data::AliasRegistry::databaseFileName());
}

QString BenchDatabase::copyInto(const QString &sourceDirectory, const QString &directory)
{
    const QString copy = filePath(directory);
    // QFile::copy does not overwrite, so the copy fails when the scratch directory already holds a
    // database.
    if (!QDir().mkpath(directory) || !QFile::copy(filePath(sourceDirectory), copy))
        throw std::runtime_error(qPrintable(QStringLiteral("Cannot copy the database into %1.").arg(directory)));
    return copy;
}

QString BenchDatabase::dataDirectory(int employees, const QString &given)
{
    if (!given.isEmpty()) {
        // A relative path is made absolute against the current directory; a given directory is
        // only checked, never generated.
        const QString dir = QFileInfo(given).absoluteFilePath();
        if (!QFileInfo::exists(filePath(dir)))
            throw std::runtime_error(qPrintable(QStringLiteral("No database in %1.").arg(dir)));
        return dir;
    }
    // For example, 5000 employees gives kodal-bench-5000 in the temporary directory; only a
    // missing database file there leads to generation.
    const QString dir = QDir::temp().filePath(QStringLiteral("kodal-bench-%1").arg(employees));
    if (!QFileInfo::exists(filePath(dir)))
        generate(employees, dir);
    return dir;
}

void BenchDatabase::generate(int employees, const QString &directory)
{
    // Generate beside the cache and move it in place only when complete, so a failed or interrupted run
    // never leaves a half-written database to be reused.
    const QString partial = directory + QStringLiteral(".partial");
    QDir(partial).removeRecursively();
    std::printf("Generating %d employees into %s (once; later runs reuse it)...\n", employees, qPrintable(directory));
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedChannels);
    generator.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kodal-samples")),
                    {QStringLiteral("--dir"), partial, QStringLiteral("--employees"), QString::number(employees)});
    const bool finished = generator.waitForFinished(-1);
    if (!finished || generator.exitStatus() != QProcess::NormalExit || generator.exitCode() != 0
        || !QFileInfo::exists(filePath(partial))) {
        // Only a failure to start yields Qt's error text; any other failure, including a missing
        // database after a clean exit, is reported by its exit code.
        const QString why = generator.error() == QProcess::FailedToStart
                                ? generator.errorString()
                                : QStringLiteral("exit code %1").arg(generator.exitCode());
        throw std::runtime_error(qPrintable(QStringLiteral("The sample generator failed (%1).").arg(why)));
    }
    // Clears whatever is left at the target first, because the rename needs the target to be
    // absent.
    QDir(directory).removeRecursively();
    if (!QDir().rename(partial, directory))
        throw std::runtime_error(qPrintable(QStringLiteral("Cannot move %1 to %2.").arg(partial, directory)));
    std::printf("Generated in %.1f s.\n\n", double(timer.elapsed()) / 1000.0);
}

void BenchDatabase::printFile(const QString &file)
{
    std::printf("Database  %s, %.1f MiB\n", qPrintable(file), mib(QFileInfo(file).size()));
}

void BenchDatabase::warmFileCache(const QString &file)
{
    // Read outside SQLite, so only while this process has no connection on the file: closing this
    // descriptor would drop the locks SQLite holds on it.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    // Reads 1 MiB at a time and throws the data away; the loop ends at end of file or on a read
    // error.
    while (in.read(buffer.data(), buffer.size()) > 0) {
    }
}

QList<QPair<QString, qint64>> BenchDatabase::rowCounts(const QString &file, const QStringList &tables)
{
    SqliteConnection db(file);
    QList<QPair<QString, qint64>> counts;
    for (const QString &table : tables) {
        // The table name goes through data::SqlCommand::quoted before it is spliced into the SQL;
        // the connection closes when the function returns.
        SqliteStatement count(db, QStringLiteral("SELECT COUNT(*) FROM ") + data::SqlCommand::quoted(table));
        count.step();
        counts.append({table, count.columnInteger(0)});
    }
    return counts;
}

} // namespace kodal::bench
