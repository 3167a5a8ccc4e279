// The applicants' data module: the applicant as master of its six detail tables, its order, the SSN kept
// at the start of an edit, and the display formats.
#include "TestEnvironment.h"

#include "applicants/data/ApplicantDataModule.h"
#include "platform/data/SqlCommand.h"

#include <QTest>

using namespace kodal;
using kodal::applicants::ApplicantDataModule;
using kodal::test::TestEnvironment;

// The fixture is rebuilt for every test function and row, so the edits and appends made by one
// test never reach another.
class TestApplicantDataModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheLatestApplicant();
    void detailsFollowTheApplicant_data();
    void detailsFollowTheApplicant();
    void oldSsnKeptAtEditOnly_data();
    void oldSsnKeptAtEditOnly();
    void trainingHoursShownWithTwoDecimals();
    void appendedDetailTakesTheApplicantsSsn();

private:
    // Runs a statement with no parameters against the test database.
    void exec(const QString &sql) { data::SqlCommand::exec(*m_db, sql); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    std::unique_ptr<ApplicantDataModule> m_module;
};

void TestApplicantDataModule::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // Three applicants; the one who applied last has no detail rows at all.
    exec(QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, FirstName) VALUES "
                        "('111', '2024-01-10', 'Ames', 'Ann'), ('222', '2024-03-05', 'Burr', 'Bob'), "
                        "('333', '2024-06-01', 'Cole', 'Cid')"));
    exec(QStringLiteral(
        "INSERT INTO ApplicantsEducation (SSN, DegreeType, CourseName, InstitutionName) VALUES "
        "('111', 'BA', 'History', 'State'), ('111', 'MA', 'History', 'State'), "
        "('222', 'BS', 'Physics', 'Tech')"));
    exec(QStringLiteral("INSERT INTO ApplicantsExperience (SSN, EmployerName) VALUES ('111', 'Acme'), "
                        "('222', 'Bolt'), ('222', 'Crate'), ('222', 'Dyno')"));
    exec(QStringLiteral("INSERT INTO ApplicantsJobInterest (SSN, Position1) VALUES ('222', 'Clerk')"));
    exec(QStringLiteral("INSERT INTO ApplicantsReferences (SSN, ReferenceName) VALUES ('111', 'Rex')"));
    exec(QStringLiteral("INSERT INTO ApplicantsNotes (SSN, InterviewDate, Supervisor) VALUES "
                        "('222', '2024-03-09', 'Kim')"));
    exec(QStringLiteral("INSERT INTO ApplicantsTraining (SSN, CompletionDate, TrainingDescription, NumHours) "
                        "VALUES ('111', '2023-05-01', 'Forklift', 7.5)"));
    // The module is built only after all rows are inserted, and openAllDatasets opens the master
    // table together with every detail table.
    m_module = std::make_unique<ApplicantDataModule>(*m_db);
    m_module->openAllDatasets();
}

void TestApplicantDataModule::cleanup()
{
    // The members are released in reverse order of creation: module, then database, then
    // environment.
    m_module.reset();
    m_db.reset();
    m_env.reset();
}

void TestApplicantDataModule::opensOnTheLatestApplicant()
{
    // After opening, the current applicant is 333, the one with no details, so every dataset after
    // the first in datasets() must be open yet empty.
    QCOMPARE(m_module->tApplicants->fieldByName(u"SSN")->asString(), QStringLiteral("333"));
    for (data::Dataset *detail : m_module->datasets().mid(1)) {
        QVERIFY2(detail->isActive(), qPrintable(detail->name()));
        QVERIFY2(detail->isEmpty(), qPrintable(detail->name()));
    }
    // Closing and opening again yields a fresh module on the same first applicant.
    m_module->tApplicants->last();
    m_module = std::make_unique<ApplicantDataModule>(*m_db);
    m_module->openAllDatasets();
    QCOMPARE(m_module->tApplicants->fieldByName(u"SSN")->asString(), QStringLiteral("333"));
}

void TestApplicantDataModule::detailsFollowTheApplicant_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QList<int>>(
        "rows"); // experience, education, job interest, references, interviews, training
    // The counts follow from the rows in init; for example, 111 has one experience row (Acme), two
    // education rows (BA, MA) and one training row.
    QTest::newRow("first applicant") << "111" << QList<int>{1, 2, 0, 1, 0, 1};
    QTest::newRow("second applicant") << "222" << QList<int>{3, 1, 1, 0, 1, 0};
    QTest::newRow("no details") << "333" << QList<int>{0, 0, 0, 0, 0, 0};
}

void TestApplicantDataModule::detailsFollowTheApplicant()
{
    QFETCH(QString, ssn);
    QFETCH(QList<int>, rows);
    // Locating a master record is all that moves the details; the loop then checks both the row
    // count and every row's SSN.
    QVERIFY(m_module->tApplicants->locate(QStringLiteral("SSN"), {ssn}));
    const QList<data::Table *> details{m_module->tExperience, m_module->tEducation,  m_module->tJobInterest,
                                       m_module->tReferences, m_module->tInterviews, m_module->tTraining};
    for (int i = 0; i < details.size(); ++i) {
        QCOMPARE(details[i]->recordCount(), rows[i]);
        for (details[i]->first(); !details[i]->eof(); details[i]->next())
            QCOMPARE(details[i]->fieldByName(u"SSN")->asString(), ssn);
    }
}

void TestApplicantDataModule::oldSsnKeptAtEditOnly_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("remembered");
    QTest::newRow("edit keeps the SSN") << false << "222";
    QTest::newRow("append leaves it alone") << true << "111";
}

void TestApplicantDataModule::oldSsnKeptAtEditOnly()
{
    QFETCH(bool, append);
    data::Table &applicants = *m_module->tApplicants;
    // The earlier edit and cancel on 111 leave a remembered SSN of "111", which the append row
    // expects to survive.
    QVERIFY(applicants.locate(QStringLiteral("SSN"), {QStringLiteral("111")}));
    applicants.edit();
    applicants.cancel();
    QVERIFY(applicants.locate(QStringLiteral("SSN"), {QStringLiteral("222")}));
    if (append)
        applicants.append();
    else
        applicants.edit();
    // Changing the SSN after the edit starts must not change the remembered value, which stays
    // "222".
    applicants.fieldByName(u"SSN")->setValue(QStringLiteral("999"));
    QTEST(m_module->oldApplicantSsn(), "remembered");
    // Cancel throws away the "999" so nothing is posted.
    applicants.cancel();
}

void TestApplicantDataModule::trainingHoursShownWithTwoDecimals()
{
    QVERIFY(m_module->tApplicants->locate(QStringLiteral("SSN"), {QStringLiteral("111")}));
    // The stored 7.5 hours is shown with two decimals as "7.50".
    QCOMPARE(m_module->tTraining->fieldByName(u"NumHours")->displayText(), QStringLiteral("7.50"));
}

void TestApplicantDataModule::appendedDetailTakesTheApplicantsSsn()
{
    QVERIFY(m_module->tApplicants->locate(QStringLiteral("SSN"), {QStringLiteral("333")}));
    // SSN is never set on the new education row, yet the row is posted under the current
    // applicant.
    m_module->tEducation->append();
    m_module->tEducation->fieldByName(u"DegreeType")->setValue(QStringLiteral("PhD"));
    m_module->tEducation->post();
    // The SSN is read straight from the table with SQL, so the check sees what was posted rather
    // than what the dataset shows.
    QCOMPARE(data::SqlCommand::scalar(*m_db, QStringLiteral("SELECT SSN FROM ApplicantsEducation "
                                                            "WHERE DegreeType = 'PhD'"))
                 .toString(),
             QStringLiteral("333"));
}

QTEST_MAIN(TestApplicantDataModule)
#include "tst_applicantdatamodule.moc"
