#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kodal::bench {

// The database a benchmark runs on, and the facts about it that the report prints.
class BenchDatabase
{
public:
    // The data directory to measure: `given` when set, else the cached one for that many employees
    // (kodal-bench-N in the temporary directory), which the sample generator beside this program builds on
    // first use. Throws std::runtime_error when there is no database to measure.
    static QString dataDirectory(int employees, const QString &given);
    // The database file of a data directory.
    static QString filePath(const QString &directory);
    // Copies the database of `sourceDirectory` into `directory` (a scratch data directory), for a benchmark
    // that writes: the database it is given stays as it was. Returns the copy's file. Throws
    // std::runtime_error when the copy fails.
    static QString copyInto(const QString &sourceDirectory, const QString &directory);
    // Prints the report's first line: the file and its size.
    static void printFile(const QString &file);
    // Reads the whole file once, so that every measured run finds it in the file cache.
    static void warmFileCache(const QString &file);
    // The rows of each table, in the order given.
    static QList<QPair<QString, qint64>> rowCounts(const QString &file, const QStringList &tables);

private:
    static void generate(int employees, const QString &directory);
};

} // namespace kodal::bench
