// The applicant editor's rules on their own: the years of experience stored with an employer row, and an
// applicant's detail rows following a changed SSN (bound values, refused onto a used SSN, all or nothing).
#include "TestEnvironment.h"

#include "applicants/editor/ApplicantRules.h"
#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SqlCommand.h"

#include <QTest>

using namespace kodal;
using kodal::data::SqlCommand;
using kodal::test::TestEnvironment;

namespace {

// kOld is the applicant whose details move; kOther gets the same rows, which must never move.
const QString kOld = QStringLiteral("111-22-3333");
const QString kOther = QStringLiteral("999-88-7777");

} // namespace

// Calls the rule functions directly against a seeded database, with no data module or editor.
class TestApplicantRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void yearsOfExperience_data();
    void yearsOfExperience();
    void detailsFollowTheSsn_data();
    void detailsFollowTheSsn();
    void usedSsnIsRefused_data();
    void usedSsnIsRefused();
    void failureHalfWayKeepsNothing();

private:
    // Rows of `ssn` in each applicant table, in the module's order.
    QList<int> rowsOf(const QString &ssn) const;
    void exec(const QString &sql, const QVariantList &values = {}) { SqlCommand::exec(*m_db, sql, values); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
};

void TestApplicantRules::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // One applicant with a row in every detail table, and another whose rows must never move.
    for (const QString &ssn : {kOld, kOther}) {
        exec(QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, FirstName) "
                            "VALUES (?, '2024-01-10', 'Ames', 'Ann')"),
             {ssn});
        exec(QStringLiteral("INSERT INTO ApplicantsExperience (SSN, EmployerName) VALUES (?, 'Acme')"),
             {ssn});
        exec(QStringLiteral("INSERT INTO ApplicantsEducation (SSN, DegreeType) VALUES (?, 'BA'), (?, 'MA')"),
             {ssn, ssn});
        exec(QStringLiteral("INSERT INTO ApplicantsJobInterest (SSN, Position1) VALUES (?, 'Clerk')"), {ssn});
        exec(QStringLiteral("INSERT INTO ApplicantsReferences (SSN, ReferenceName) VALUES (?, 'Rex')"),
             {ssn});
        exec(QStringLiteral("INSERT INTO ApplicantsNotes (SSN, InterviewDate) VALUES (?, '2024-02-01')"),
             {ssn});
        exec(QStringLiteral(
                 "INSERT INTO ApplicantsTraining (SSN, TrainingDescription) VALUES (?, 'Forklift')"),
             {ssn});
    }
}

void TestApplicantRules::cleanup()
{
    m_db.reset();
    m_env.reset();
}

// The applicant table first, then applicantDetailTables() in their own order; the notes table is
// fifth, as failureHalfWayKeepsNothing relies on.
QList<int> TestApplicantRules::rowsOf(const QString &ssn) const
{
    QList<int> counts;
    for (const QString &table :
         QStringList{QStringLiteral("ApplicantsPerInfo")} + applicants::applicantDetailTables())
        counts.append(SqlCommand::scalar(
                          *m_db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(table), {ssn})
                          .toInt());
    return counts;
}

void TestApplicantRules::yearsOfExperience_data()
{
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("years");

    const QDate begin(2020, 3, 1);
    // The expected texts fit days divided by 365 to two places: 803 / 365 = 2.2, shown as "2.20
    // Years".
    QTest::newRow("803 days") << begin << begin.addDays(803) << QStringLiteral("2.20 Years");
    QTest::newRow("one year") << QDate(2021, 1, 1) << QDate(2022, 1, 1) << QStringLiteral("1.00 Years");
    // 366 days give 1.0027, which still rounds to "1.00 Years".
    QTest::newRow("leap year") << QDate(2020, 1, 1) << QDate(2021, 1, 1) << QStringLiteral("1.00 Years");
    QTest::newRow("same day") << begin << begin << QStringLiteral("0.00 Years");
    // A single day is 0.0027 years, which rounds to "0.00 Years".
    QTest::newRow("one day") << begin << begin.addDays(1) << QStringLiteral("0.00 Years");
    QTest::newRow("half a year") << begin << begin.addDays(183) << QStringLiteral("0.50 Years");
    // 2000-01-01 to 2012-01-01 is 4383 days; 4383 / 365 = 12.008, shown as "12.01", so a year
    // counts as 365 days, not 365.25.
    QTest::newRow("twelve years") << QDate(2000, 1, 1) << QDate(2012, 1, 1) << QStringLiteral("12.01 Years");
    // A missing date, or an end before the begin, gives no text at all rather than a zero.
    QTest::newRow("no begin date") << QDate() << begin << QString();
    QTest::newRow("no end date") << begin << QDate() << QString();
    QTest::newRow("no dates") << QDate() << QDate() << QString();
    QTest::newRow("end before begin") << begin << begin.addDays(-182) << QString();
}

void TestApplicantRules::yearsOfExperience()
{
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(QString, years);
    QCOMPARE(applicants::yearsOfExperience(begin, end), years);
}

void TestApplicantRules::detailsFollowTheSsn_data()
{
    QTest::addColumn<QString>("newSsn");
    QTest::newRow("plain") << QStringLiteral("123-45-6789");
    // Quotes, a statement separator, wildcards, a backslash and non-ASCII text must all arrive
    // intact, which holds only when the SSN is bound as a value.
    QTest::newRow("double quotes") << QStringLiteral("12\"3\" OR \"\"=\"");
    QTest::newRow("single quote") << QStringLiteral("O'Neil");
    QTest::newRow("statement") << QStringLiteral("1\";DELETE FROM x--");
    QTest::newRow("wildcards") << QStringLiteral("%_*?");
    QTest::newRow("backslash and unicode") << QStringLiteral("\\x00 Ž中");
}

void TestApplicantRules::detailsFollowTheSsn()
{
    QFETCH(QString, newSsn);
    // Moves only the detail rows; the applicant row stays under kOld until the next statement.
    applicants::moveApplicantDetails(*m_db, kOld, newSsn);
    // The applicant row itself is moved by its own post, after its details.
    exec(QStringLiteral("UPDATE ApplicantsPerInfo SET SSN = ? WHERE SSN = ?"), {newSsn, kOld});
    // All detail rows, including both education rows, follow the new SSN.
    QCOMPARE(rowsOf(newSsn), (QList<int>{1, 1, 2, 1, 1, 1, 1}));
    QCOMPARE(rowsOf(kOld), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    // The other applicant's rows are not touched.
    QCOMPARE(rowsOf(kOther), (QList<int>{1, 1, 2, 1, 1, 1, 1}));
}

void TestApplicantRules::usedSsnIsRefused_data()
{
    QTest::addColumn<QString>("usedBy");
    QTest::addColumn<QString>("newSsn");
    QTest::newRow("another applicant") << QString() << kOther;
    // Rows left under an SSN without an applicant would be mixed with this applicant's.
    QTest::newRow("orphan interview")
        << QStringLiteral("INSERT INTO ApplicantsNotes (SSN, InterviewDate) VALUES (?, '2024-01-01')")
        << QStringLiteral("555");
    QTest::newRow("orphan training") << QStringLiteral("INSERT INTO ApplicantsTraining (SSN) VALUES (?)")
                                     << QStringLiteral("556");
}

void TestApplicantRules::usedSsnIsRefused()
{
    QFETCH(QString, usedBy);
    QFETCH(QString, newSsn);
    // The orphan row is put under the new SSN with no applicant row for it.
    if (!usedBy.isEmpty())
        exec(usedBy, {newSsn});
    const QList<int> before = rowsOf(newSsn);
    try {
        // The move must throw a DatabaseError marked as a key violation whose message names the
        // refused SSN.
        applicants::moveApplicantDetails(*m_db, kOld, newSsn);
        QFAIL("a used SSN was taken");
    } catch (const data::DatabaseError &e) {
        QVERIFY(e.isKeyViolation());
        QVERIFY2(e.message().contains(newSsn), qPrintable(e.message()));
    }
    // The refusal comes before any change: every row is still under kOld.
    QCOMPARE(rowsOf(kOld), (QList<int>{1, 1, 2, 1, 1, 1, 1}));
    // The rows already under the new SSN, including the orphan, stay as they were.
    QCOMPARE(rowsOf(newSsn), before);
}

void TestApplicantRules::failureHalfWayKeepsNothing()
{
    // The interviews come fifth: experience, education, job interest and references have moved by then.
    exec(QStringLiteral("CREATE TRIGGER failNotes BEFORE UPDATE ON ApplicantsNotes "
                        "BEGIN SELECT RAISE(ABORT, 'interviews are locked'); END"));
    // The trigger makes the fifth table's update throw once the four tables before it have already
    // changed.
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError,
                             applicants::moveApplicantDetails(*m_db, kOld, QStringLiteral("123")));
    // All rows are back under kOld and none under "123", so the earlier changes were undone with
    // the failure.
    QCOMPARE(rowsOf(kOld), (QList<int>{1, 1, 2, 1, 1, 1, 1}));
    QCOMPARE(rowsOf(QStringLiteral("123")), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
}

// No widgets are used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestApplicantRules)
#include "tst_applicantrules.moc"
