#pragma once

#include <QString>
#include <QtGlobal>

class QSqlDatabase;

namespace kodal::samples {

// Builds a Kodal database of invented but consistent sample data: the samples database that the program
// offers next to the user's own, and, with many employees, the large databases the benchmarks run on.
class SampleGenerator
{
public:
    struct Options
    {
        QString directory; // the data directory; created when missing
        int employees = 60;
        quint32 seed = 20011; // the same seed gives the same data
        bool large = false;   // fewer detail rows per employee, for the benchmark databases
        bool replace = false; // rebuild a database that already exists instead of refusing
    };

    // Writes <directory>/Kodal.sqlite: the schema of the catalog, the company data, the pick lists, the
    // employees with their history and details, a few applicants, the report data dictionary, the folder of
    // ready reports and the built-in administrator. The file is built under a temporary name in the same
    // directory and renamed into place when complete, so a killed run never leaves a broken database (the
    // next run removes its temporary). Throws DatabaseError naming the path when the directory cannot be
    // created, when the database exists and replace is not set, or when writing fails.
    void generate(const Options &options);

    // Writes the sample rows, in one transaction, into a new database that has every table already: the
    // program builds its samples database with it where it looks for one.
    void fillDatabase(QSqlDatabase &db, const Options &options);

    // The file the last generate() wrote.
    const QString &databasePath() const { return m_path; }
    qint64 employeeCount() const { return m_employeeCount; }
    // Rows of the employee history and detail tables written by the last generate().
    qint64 detailRowCount() const { return m_detailRowCount; }

    // The file name of the database in a data directory.
    static QString databaseFileName() { return QStringLiteral("Kodal.sqlite"); }

private:
    QString prepareFile(const Options &options) const;
    void fill(QSqlDatabase &db, const Options &options);
    void writeRows(QSqlDatabase &db, const Options &options);
    void writeAdministrator(QSqlDatabase &db);

    QString m_path;
    qint64 m_employeeCount = 0;
    qint64 m_detailRowCount = 0;
};

} // namespace kodal::samples
