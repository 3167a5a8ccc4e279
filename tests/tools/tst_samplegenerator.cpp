/*
 * Checks the sample database generator. initTestCase generates one database with the default seed
 * into a temporary directory and opens it on a connection of its own. The data-driven tests then
 * query that one file through run and count, checking row counts, pick-list values, copies of the
 * newest history, leave tallies and derived name columns. The remaining tests generate into fresh
 * temporary directories: they compare content checksums across seeds, check that an existing file
 * is refused unless replace is set, check that error messages name the path, and kill a separate
 * generator process part way through. cleanupTestCase must run last, because it drops the shared
 * connection.
 */
#include "samples/SampleGenerator.h"

#include "platform/data/DatabaseError.h"
#include "schema/KodalSchema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

using kodal::data::DatabaseError;
using kodal::samples::SampleGenerator;

namespace {

// Tables a new samples database leaves empty: the eligibility scratch list, the schema version, and the
// per-user information and rights, of which the built-in administrator has none.
const QStringList emptyTables = {QStringLiteral("EligibleList"), QStringLiteral("SchemaInfo"),
                                 QStringLiteral("Ucs_userinfo"), QStringLiteral("Ucs_rights")};

// The file name comes from the generator itself, so the tests follow any change to it.
QString databasePath(const QString &directory)
{
    return QDir(directory).filePath(SampleGenerator::databaseFileName());
}

// The default seed is read from a default-built Options, so a call without a seed uses the
// generator's own default. Any other value, such as 7, is expected to give different data.
SampleGenerator::Options optionsFor(const QString &directory, quint32 seed = SampleGenerator::Options{}.seed)
{
    SampleGenerator::Options options;
    options.directory = directory;
    options.seed = seed;
    return options;
}

// Runs the generator and gives its error message, empty when it succeeded.
QString generateInto(const SampleGenerator::Options &options, SampleGenerator *generator = nullptr)
{
    // Used only when the caller passes no generator; initTestCase passes its own so it can read
    // the counts afterwards. Exceptions derived from std::exception become their message, and
    // other exceptions pass through.
    SampleGenerator own;
    try {
        (generator ? *generator : own).generate(options);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so a before/after comparison of a file
    // that never existed compares two empty arrays.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSampleGenerator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyTableHasRows_data();
    void everyTableHasRows();
    void valuesComeFromTheirLists_data();
    void valuesComeFromTheirLists();
    void employeeMirrorsNewestHistory_data();
    void employeeMirrorsNewestHistory();
    void talliesAddUpLeave_data();
    void talliesAddUpLeave();
    void derivedColumnsFollowTheRules_data();
    void derivedColumnsFollowTheRules();
    void administratorHasOnlyAHash();
    void sameSeedGivesSameData();
    void existingDatabaseIsRefusedAndKept();
    void directoryThatCannotBeMadeIsNamed_data();
    void directoryThatCannotBeMadeIsNamed();
    void killedGeneratorLeavesNoBrokenFile_data();
    void killedGeneratorLeavesNoBrokenFile();

private:
    // Bad SQL stops the whole run with qFatal instead of failing one row, because it is an error
    // in the test rather than in the data.
    QSqlQuery run(const QString &sql, const QVariantList &values = {});
    qint64 count(const QString &sql, const QVariantList &values = {});
    QByteArray contentChecksum(const QString &directory);

    // Holds the shared sample database for the whole test case.
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void TestSampleGenerator::initTestCase()
{
    QVERIFY(m_dir.isValid());
    kodal::schema::install();
    SampleGenerator generator;
    // The default seed with a caller-owned generator, so that its counters can be checked next.
    QCOMPARE(generateInto(optionsFor(m_dir.path()), &generator), QString());
    // The default options make 60 employees, and the detail tables together must hold more than
    // five rows per employee.
    QCOMPARE(generator.employeeCount(), qint64(60));
    QVERIFY(generator.detailRowCount() > 60 * 5);
    // A named connection, so it does not clash with the default connection or the one
    // contentChecksum adds.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_samplegenerator"));
    m_db.setDatabaseName(databasePath(m_dir.path()));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError().text()));
}

void TestSampleGenerator::cleanupTestCase()
{
    m_db.close();
    // The handle is dropped before removeDatabase, because Qt will not cleanly remove a connection
    // that a QSqlDatabase still refers to.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tst_samplegenerator"));
}

QSqlQuery TestSampleGenerator::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    if (!query.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    // Values are bound positionally, in the order of the ? marks in the statement.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

qint64 TestSampleGenerator::count(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = run(sql, values);
    // -1 when no row comes back, a value a COUNT query never gives, so a failure stands out.
    return query.next() ? query.value(0).toLongLong() : -1;
}

void TestSampleGenerator::everyTableHasRows_data()
{
    QTest::addColumn<QString>("table");
    // One row for each catalog table except the four that are expected to stay empty, so a table
    // added to the catalog is covered without any edit here.
    for (const auto &table : kodal::schema::catalog().tables()) {
        if (!emptyTables.contains(table.name))
            QTest::newRow(qPrintable(table.name)) << table.name;
    }
}

void TestSampleGenerator::everyTableHasRows()
{
    QFETCH(QString, table);
    QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) > 0, qPrintable(table));
}

void TestSampleGenerator::valuesComeFromTheirLists_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("source"); // the values allowed, one ? for the pick list's name
    QTest::addColumn<QString>("list");
    // The ? is bound to the pick list's name, which is the list column of each row.
    const QString lookups = QStringLiteral("SELECT ItemName FROM Lookups WHERE ItemLink = ?");
    const struct
    {
        const char *table, *column, *list;
    } pickLists[] = {
        {"Employee", "Department", "Department"},
        {"Employee", "JobTitle", "Job_Title"},
        {"Employee", "Supervisor", "Supervisor"},
        {"Employee", "EEOClass", "EEO_Class"},
        {"Employee", "City", "City"},
        {"Employee", "State", "States"},
        {"Employee", "PostalCode", "Postal_Code"},
        {"Employee", "Citizenship", "Country"},
        {"Employee", "EthnicOrigin", "Ethnic_Origin"},
        {"Employee", "TermReason", "Term_Reason"},
        {"Employee", "VisaType", "Visa_Type"},
        {"Employee", "PayPeriod", "Wages_Pay_Period"},
        {"Wages", "AdjReason", "Wages_Adjustment_Reason"},
        {"Reviews", "ReviewType", "Reviews_Review_Type"},
        {"Incentives", "Description", "DBIncLookupCombo1"},
        {"Reporting", "ActionTaken", "Reporting_Action_Taken"},
        {"Contacts", "Relationship", "Contacts_Relationship"},
        {"Education", "InstitutionName", "Education_Institution_Name"},
        {"Licenses", "LicenseDescription", "Licenses_Description"},
        {"TrainingDetails", "Proficiency", "Training_Proficiency"},
        {"LeaveDetails", "LeaveDescription", "Leave_Description"},
        {"Benefits", "Provider", "Benefits_Plan_Provider"},
        {"Property", "PropertyDescription", "Property_Description"},
        {"Training", "TrainingName", "Training_Name"},
        {"Locations", "PostalCode", "Postal_Code"},
        {"ApplicantsExperience", "EmployerAddr2", "EmployerAddr2"},
        {"ApplicantsNotes", "Supervisor", "Supervisor"},
        {"ApplicantsTraining", "TrainingDescription", "Training_Name"},
    };
    // Rows are named "table.column", for example "Employee.Department".
    for (const auto &row : pickLists) {
        QTest::addRow("%s.%s", row.table, row.column)
            << row.table << row.column << lookups << QString::fromLatin1(row.list);
    }
    // These columns take their allowed values from another table instead of Lookups, so they have
    // no list and no bound value.
    QTest::newRow("Employee.Location") << "Employee"
                                       << "Location"
                                       << "SELECT LocationName FROM Locations"
                                       << "";
    QTest::newRow("PropertyDetails.FullName") << "PropertyDetails"
                                              << "FullName"
                                              << "SELECT FullName FROM Property"
                                              << "";
    QTest::newRow("TrainingDetails.TrainingName") << "TrainingDetails"
                                                  << "TrainingName"
                                                  << "SELECT TrainingName FROM Training"
                                                  << "";
    QTest::newRow("BenefitDetails.PlanID") << "BenefitDetails"
                                           << "PlanID"
                                           << "SELECT PlanID FROM Benefits"
                                           << "";
}

void TestSampleGenerator::valuesComeFromTheirLists()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, source);
    QFETCH(QString, list);
    // A value is bound only when the source has a ?, which is when a list name is given.
    const QVariantList binds = list.isEmpty() ? QVariantList() : QVariantList{list};
    const QString filled = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL").arg(table, column);
    QVERIFY(count(filled) > 0);
    // For Employee.Department this counts rows where Department is not in SELECT ItemName FROM
    // Lookups WHERE ItemLink = 'Department', and it must be 0. NULLs are left out by the filled
    // filter, and the check before it ensures the column is not left all empty.
    QCOMPARE(count(filled + QStringLiteral(" AND %1 NOT IN (%2)").arg(column, source), binds), qint64(0));
}

void TestSampleGenerator::employeeMirrorsNewestHistory_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("employeeColumns");
    QTest::addColumn<QStringList>("historyColumns");
    // The two column lists pair up by position: in Wages, WageChangeDate is the source of
    // Employee.LastPayReview, and in Reviews, ReviewDate is the source of LastReview.
    QTest::newRow("Organization") << "Organization"
                                  << "ChangeDate DESC, ChangeTime DESC"
                                  << QStringList{"Department", "Location", "Supervisor", "JobTitle",
                                                 "EEOClass"}
                                  << QStringList{"Department", "Location", "Supervisor", "JobTitle",
                                                 "EEOClass"};
    QTest::newRow("Wages") << "Wages"
                           << "WageChangeDate DESC, WageChangeTime DESC"
                           << QStringList{"PayRate", "PayType", "PayPeriod", "LastPayReview", "NextPayReview"}
                           << QStringList{"PayRate", "PayType", "PayPeriod", "WageChangeDate",
                                          "NextPayReview"};
    QTest::newRow("Reviews") << "Reviews"
                             << "ReviewDate DESC" << QStringList{"LastReview", "NextReview"}
                             << QStringList{"ReviewDate", "NextReview"};
}

void TestSampleGenerator::employeeMirrorsNewestHistory()
{
    QFETCH(QString, history);
    QFETCH(QString, order);
    QFETCH(QStringList, employeeColumns);
    QFETCH(QStringList, historyColumns);
    QStringList differences;
    int withHistory = 0;
    QSqlQuery employees = run(QStringLiteral("SELECT SSN, %1 FROM Employee").arg(employeeColumns.join(',')));
    while (employees.next()) {
        const QString ssn = employees.value(0).toString();
        // The order sorts newest first and LIMIT 1 keeps only the latest history row for the
        // employee.
        QSqlQuery newest = run(QStringLiteral("SELECT %1 FROM %2 WHERE SSN = ? ORDER BY %3 LIMIT 1")
                                   .arg(historyColumns.join(','), history, order),
                               {ssn});
        // Employees without history are not checked, but more than 10 must have some, so the
        // comparison is not empty.
        if (!newest.next())
            continue;
        ++withHistory;
        for (int i = 0; i < employeeColumns.size(); ++i) {
            // Values are compared as text, so a date stored one way and read another still has to
            // match character for character.
            if (employees.value(i + 1).toString() != newest.value(i).toString())
                differences << ssn + QLatin1Char(' ') + employeeColumns[i];
        }
    }
    QVERIFY(withHistory > 10);
    QCOMPARE(differences, QStringList());
}

void TestSampleGenerator::talliesAddUpLeave_data()
{
    QTest::addColumn<QString>("type");
    for (const char *type : {"Vacation", "Sick", "Personal", "Other"})
        QTest::newRow(type) << QString::fromLatin1(type);
}

void TestSampleGenerator::talliesAddUpLeave()
{
    QFETCH(QString, type);
    QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM LeaveDetails WHERE LeaveType = ?"), {type}) > 0);
    // Tallies must hold exactly as many rows as Employee, one for each employee.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Tallies")),
             count(QStringLiteral("SELECT COUNT(*) FROM Employee")));
    // For type Sick the columns are UseSick, CurSick, BeginSick, SickCarryOver and EarnSick.
    // UseSick must equal the employee's Sick leave amounts summed (0 when there are none, via
    // COALESCE), and CurSick must equal Begin + CarryOver + Earn − Use; for example 40 + 8 + 16 −
    // 24 = 40. The 0.001 margin absorbs floating-point rounding.
    const QString wrong =
        QStringLiteral("SELECT COUNT(*) FROM Tallies t WHERE"
                       " abs(t.Use%1 - (SELECT COALESCE(SUM(Amount), 0) FROM LeaveDetails d"
                       "                WHERE d.SSN = t.SSN AND d.LeaveType = ?)) > 0.001"
                       " OR abs(t.Cur%1 - (t.Begin%1 + t.%1CarryOver + t.Earn%1 - t.Use%1)) > 0.001")
            .arg(type);
    QCOMPARE(count(wrong, {type}), qint64(0));
}

void TestSampleGenerator::derivedColumnsFollowTheRules_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("Employee") << "Employee";
    QTest::newRow("ApplicantsPerInfo") << "ApplicantsPerInfo";
}

void TestSampleGenerator::derivedColumnsFollowTheRules()
{
    QFETCH(QString, table);
    // Applicant rows are held only to the name rules; the address and month rules apply to
    // employees.
    const bool employee = table == QLatin1String("Employee");
    QSqlQuery rows = run(QStringLiteral("SELECT * FROM %1").arg(table));
    int withInitial = 0;
    while (rows.next()) {
        const QSqlRecord row = rows.record();
        const QString first = row.value("FirstName").toString();
        const QString init = row.value("Init").toString();
        const QString last = row.value("LastName").toString();
        withInitial += init.isEmpty() ? 0 : 1;
        // With first "A", initial "B" and last "C", FirstLastName must be "A B. C" and
        // LastFirstName "C, A B."; without an initial they are "A C" and "C, A".
        QCOMPARE(row.value("FirstLastName").toString(),
                 init.isEmpty() ? first + ' ' + last : first + ' ' + init + ". " + last);
        QCOMPARE(row.value("LastFirstName").toString(),
                 init.isEmpty() ? last + ", " + first : last + ", " + first + ' ' + init + '.');
        if (!employee)
            continue;
        QCOMPARE(row.value("CityStateZip").toString(), row.value("City").toString() + ", " +
                                                           row.value("State").toString() + ' ' +
                                                           row.value("PostalCode").toString());
        // The month comes from the ISO date text; an unparsable date gives an invalid QDate, whose
        // month() is 0.
        QCOMPARE(row.value("BirthMonth").toInt(),
                 QDate::fromString(row.value("DOB").toString(), Qt::ISODate).month());
        QCOMPARE(row.value("HireMonth").toInt(),
                 QDate::fromString(row.value("HireDate").toString(), Qt::ISODate).month());
        QCOMPARE(row.value("Nickname").toString(), first);
    }
    // At least one row must carry an initial, so the with-initial form above was actually checked.
    QVERIFY(withInitial > 0);
}

void TestSampleGenerator::administratorHasOnlyAHash()
{
    QSqlQuery users =
        run(QStringLiteral("SELECT USERCS_NAME, PASSWORD_HASH, IS_ADMIN, IS_BUILTIN FROM Ucs_users"));
    // Exactly one user must exist, flagged as both administrator and built-in.
    QVERIFY(users.next());
    QCOMPARE(users.value(0).toString(), QStringLiteral("gadwil"));
    const QByteArray hash = users.value(1).toString().toLatin1();
    QCOMPARE(users.value(2).toInt(), 1);
    QCOMPARE(users.value(3).toInt(), 1);
    QVERIFY(!users.next());

    QVERIFY(hash.startsWith("$argon2id$"));
    // libsodium must be initialised before its other calls; it returns 1 when that is already
    // done, hence >= 0.
    QVERIFY(sodium_init() >= 0);
    // The stored string must verify against the expected password and reject a one-character
    // variant; the length passed is that of the password text.
    QCOMPARE(crypto_pwhash_str_verify(hash.constData(), "gadwil", 6), 0);
    QVERIFY(crypto_pwhash_str_verify(hash.constData(), "gadwi1", 6) != 0);
    // No row may hold the password text itself anywhere in its hash column.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Ucs_users WHERE PASSWORD_HASH LIKE '%gadwil%'")),
             qint64(0));
}

QByteArray TestSampleGenerator::contentChecksum(const QString &directory)
{
    // The block scope destroys db and every query before removeDatabase runs below, which Qt needs
    // in order to drop the connection.
    const QString connection = QStringLiteral("tst_samplegenerator_checksum");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath(directory));
        if (!db.open())
            return {};
        // Each SELECT has a fixed ORDER BY, so the hash depends only on the content and not on the
        // order rows were stored in.
        for (const char *select :
             {"SELECT * FROM Employee ORDER BY SSN", "SELECT * FROM Wages ORDER BY SSN, WageChangeDate",
              "SELECT * FROM LeaveDetails ORDER BY SSN, LeaveDate",
              "SELECT * FROM BenefitDetails ORDER BY SSN, PlanID",
              "SELECT * FROM ApplicantsPerInfo ORDER BY SSN",
              "SELECT * FROM Lookups ORDER BY ItemLink, ItemName"}) {
            QSqlQuery query(db);
            query.exec(QString::fromLatin1(select));
            while (query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    hash.addData(query.value(i).toString().toUtf8() + '\x1f');
                hash.addData("\n");
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return hash.result().toHex();
}

void TestSampleGenerator::sameSeedGivesSameData()
{
    QTemporaryDir again;
    QTemporaryDir otherSeed;
    // The first directory repeats the default seed and the second uses seed 7. The shared database
    // from initTestCase is the reference, so the first must match it and the second must differ.
    QCOMPARE(generateInto(optionsFor(again.path())), QString());
    QCOMPARE(generateInto(optionsFor(otherSeed.path(), 7)), QString());
    const QByteArray first = contentChecksum(m_dir.path());
    QVERIFY(!first.isEmpty());
    QCOMPARE(contentChecksum(again.path()), first);
    QVERIFY(contentChecksum(otherSeed.path()) != first);
}

void TestSampleGenerator::existingDatabaseIsRefusedAndKept()
{
    QTemporaryDir dir;
    QCOMPARE(generateInto(optionsFor(dir.path())), QString());
    const QString path = databasePath(dir.path());
    const QByteArray before = fileBytes(path);
    try {
        // Without replace, generating into a directory that already holds a database must throw a
        // DatabaseError whose message names the file in native separators.
        SampleGenerator().generate(optionsFor(dir.path(), 7));
        QFAIL("an existing database was overwritten");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
    }
    // The refused run must leave the file byte for byte as it was.
    QCOMPARE(fileBytes(path), before);

    auto replace = optionsFor(dir.path(), 7);
    // With replace set, the same call succeeds, and seed 7 gives different bytes.
    replace.replace = true;
    QCOMPARE(generateInto(replace), QString());
    QVERIFY(fileBytes(path) != before);
}

void TestSampleGenerator::directoryThatCannotBeMadeIsNamed_data()
{
    QTest::addColumn<QString>("relative");
    // "blocker" is an empty file created below, so no directory can be made under it, and it
    // cannot itself become a directory.
    QTest::newRow("below a file") << "blocker/samples";
    QTest::newRow("a file") << "blocker";
}

void TestSampleGenerator::directoryThatCannotBeMadeIsNamed()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        SampleGenerator().generate(optionsFor(dir.filePath(relative)));
        QFAIL("no error for a directory that cannot be made");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(dir.filePath(relative))),
                 qPrintable(error.message()));
    }
    // The file in the way must stay empty, which shows the generator wrote nothing into it.
    QCOMPARE(QFileInfo(dir.filePath("blocker")).size(), 0);
}

void TestSampleGenerator::killedGeneratorLeavesNoBrokenFile_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new database") << false;
    QTest::newRow("replacing one (--force)") << true;
}

void TestSampleGenerator::killedGeneratorLeavesNoBrokenFile()
{
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = databasePath(dir.path());
    if (existing)
        QCOMPARE(generateInto(optionsFor(dir.path())), QString());
    const QByteArray before = fileBytes(path);

    QProcess generator;
    // A million employees keeps the process writing long enough to be killed part way through.
    QStringList arguments{QStringLiteral("--dir"), dir.path(), QStringLiteral("--employees"),
                          QStringLiteral("1000000")};
    if (existing)
        arguments.append(QStringLiteral("--force"));
    generator.start(QStringLiteral(KODAL_SAMPLES_EXE), arguments);
    QVERIFY(generator.waitForStarted());
    // The test watches the file the generator writes before the database is in place: the target
    // path plus ".new-" and the process id.
    const QString partial = path + QStringLiteral(".new-") + QString::number(generator.processId());
    // Killed while it writes rows (they reach the log first). A loaded machine or a sanitizer build takes its
    // time to get there.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(partial).size() + QFileInfo(partial + QStringLiteral("-wal")).size() >
                                 256 * 1024,
                             240000);
    generator.kill();
    QVERIFY(generator.waitForFinished(30000));

    // After the kill the target is untouched: still absent for a new database, or the same bytes
    // when one already existed.
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(QFileInfo::exists(path), existing);
    // The next run is not held up by what the killed one left, and removes it.
    auto again = optionsFor(dir.path(), 7);
    // Replace is set only when a database exists. The run must succeed despite the leftovers,
    // remove the partial file, and leave a non-empty database.
    again.replace = existing;
    QCOMPARE(generateInto(again), QString());
    QVERIFY(!QFileInfo::exists(partial));
    QVERIFY(!fileBytes(path).isEmpty());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSampleGenerator)
#include "tst_samplegenerator.moc"
