// A hire from the tracker through the real new-employee wizard: the employee is saved with the applicant's
// education and the applicant leaves every applicant table; a wizard that cannot copy the education saves
// nothing and the applicant stays.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "applicants/data/ApplicantDataModule.h"
#include "applicants/tracker/ApplicantTracker.h"
#include "employees/data/EmployeeDataModule.h"
#include "employees/wizard/NewEmployeeWizard.h"
#include "forms/MainCommands.h"
#include "platform/data/SqlCommand.h"
#include "platform/system/Clock.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace kodal;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

namespace {

// Runs a hire from the applicant tracker through the new-employee wizard, with WizardCommands
// typing entries and clicking Next page by page as a user would. init sets a constant clock, adds
// staff through Fixture and seeds two applicants, kSsn and 888. Each gets two education rows, a
// job-interest row and a note, reached through the module's Database1. hireThroughTheWizard
// locates kSsn, calls the tracker's hireApplicant, then counts rows by SSN in the employee and
// applicant tables. In one row a trigger on Education makes the save fail.
const QString kSsn = QStringLiteral("777-00-1234");

// The main window's hire: the new-employee wizard on the applicant, filled in as a user would.
class WizardCommands : public forms::MainCommands
{
public:
    explicit WizardCommands(employees::EmployeeDataModule &module) : m_module(module) {}
    security::UserSecurity *userSecurity() const override { return nullptr; }
    void userLabelsChanged() override {}
    bool isCommandAvailable(const QString &) const override { return true; }
    void runCommand(const QString &) override {}
    bool hireApplicant(applicants::ApplicantDataModule &applicants) override
    {
        // Built on the employee module the test also reads, with the applicant module as its third
        // argument.
        employees::NewEmployeeWizard wizard(m_module, nullptr, &applicants);
        wizard.show();
        QApplication::setActiveWindow(&wizard);
        // A wizard that never becomes active counts as no hire.
        if (!QTest::qWaitForWindowActive(&wizard))
            return false;
        // Focuses the entry, selects a line edit's old text so the keys replace it, then types;
        // other entries get the keys without a selection.
        const auto type = [&](const char *name, const QString &text) {
            auto *entry = wizard.findChild<QWidget *>(QLatin1String(name));
            entry->setFocus();
            if (auto *line = qobject_cast<QLineEdit *>(entry))
                line->selectAll();
            QTest::keyClicks(entry, text);
        };
        const auto next = [&] { QTest::mouseClick(wizard.nextButton(), Qt::LeftButton); };
        // Only the entries typed here are changed; each page noted below is passed as the wizard
        // fills it.
        type("FirstName", QStringLiteral("Ira"));
        next(); // address
        next(); // contact
        next(); // INS
        next(); // wages
        type("PayType", QStringLiteral("Salaried"));
        next();
        type("EmployeeType", QStringLiteral("Temporary"));
        type("Department", QStringLiteral("Sales"));
        type("Job_Title", QStringLiteral("Clerk"));
        next(); // additional
        next(); // notes
        next(); // finished
        // Read before the last Next, so the test can confirm every page was walked up to Finished.
        pagesWalked = wizard.findChild<widgets::PageControl *>()->currentPage()->objectName();
        next();
        // Yes is queued for the question Cancel may ask, so the wizard closes without a hire.
        if (wizard.isVisible()) {
            // Refused: the user gives up on this employee.
            Messages::queueAnswers({MessageButton::Yes});
            QTest::mouseClick(wizard.cancelButton(), Qt::LeftButton);
        }
        // This is the answer the tracker receives.
        return wizard.isHireCompleted();
    }

    // Object name of the page current before the final Next; the test expects tsFinished.
    QString pagesWalked;

private:
    employees::EmployeeDataModule &m_module;
};

} // namespace

class TestTrackerHire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hireThroughTheWizard_data();
    void hireThroughTheWizard();

private:
    int count(const QString &table, const QString &ssn) const
    {
        // The table name goes into the text; the SSN fills the ? placeholder.
        return data::SqlCommand::scalar(*m_module->Database1,
                                        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(table),
                                        {ssn})
            .toInt();
    }
    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        data::SqlCommand::exec(*m_module->Database1, sql, values);
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
};

void TestTrackerHire::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    ui::Desktop::setTestMode(true);
    // A constant clock gives the same dates on every run.
    system::Clock::setFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
    {
        // The handle is released at the block's end, before the module opens its datasets.
        auto db = m_env->openDatabase();
        test::Fixture::addStaff(*db);
    }
    m_module = std::make_unique<employees::EmployeeDataModule>();
    m_module->openAllDatasets();
    // The second applicant, 888, shows afterwards whether the hire touched anything beyond kSsn.
    for (const QString &ssn : {kSsn, QStringLiteral("888")}) {
        exec(QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, FirstName, City) "
                            "VALUES (?, '2024-04-01', 'Hale', 'Ira', 'Dover')"),
             {ssn});
        for (const char *degree : {"BA", "MA"})
            exec(QStringLiteral(
                     "INSERT INTO ApplicantsEducation (SSN, DegreeType, CourseName) VALUES (?, ?, 'Math')"),
                 {ssn, QLatin1String(degree)});
        exec(QStringLiteral("INSERT INTO ApplicantsJobInterest (SSN, Position1) VALUES (?, 'Clerk')"), {ssn});
        exec(QStringLiteral("INSERT INTO ApplicantsNotes (SSN, InterviewDate) VALUES (?, '2024-04-09')"),
             {ssn});
    }
}

void TestTrackerHire::cleanup()
{
    // The module goes before the environment that holds its database.
    m_module.reset();
    m_env.reset();
    system::Clock::setFixed({});
    ui::Desktop::setTestMode(false);
    Messages::setTestMode(false);
}

void TestTrackerHire::hireThroughTheWizard_data()
{
    QTest::addColumn<bool>("educationRefused");
    QTest::newRow("saved") << false;
    QTest::newRow("education cannot be copied") << true;
}

void TestTrackerHire::hireThroughTheWizard()
{
    QFETCH(bool, educationRefused);
    // Aborts any insert into Education, so the wizard cannot copy the applicant's two education
    // rows.
    if (educationRefused)
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Education "
                            "BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    WizardCommands commands(*m_module);
    applicants::ApplicantTracker tracker(*m_module->Database1, &commands, true);
    QVERIFY(tracker.dataModule().tApplicants->locate(QStringLiteral("SSN"), {kSsn}));

    const bool hired = tracker.hireApplicant();
    // Same in both rows: the failure comes only at the last Next, after every page was walked.
    QCOMPARE(commands.pagesWalked, QStringLiteral("tsFinished"));
    QCOMPARE(hired, !educationRefused);
    // Saved: one employee with both education rows; refused: neither, the employee not kept
    // without its education.
    QCOMPARE(count(QStringLiteral("Employee"), kSsn), hired ? 1 : 0);
    QCOMPARE(count(QStringLiteral("Education"), kSsn), hired ? 2 : 0);
    const QList<std::pair<QString, int>> applicantRows{{QStringLiteral("ApplicantsPerInfo"), 1},
                                                       {QStringLiteral("ApplicantsEducation"), 2},
                                                       {QStringLiteral("ApplicantsJobInterest"), 1},
                                                       {QStringLiteral("ApplicantsNotes"), 1}};
    // After a hire every listed table is empty for kSsn; otherwise each keeps its seeded count,
    // for example ApplicantsEducation 2.
    for (const auto &[table, rows] : applicantRows)
        QCOMPARE(count(table, kSsn), hired ? 0 : rows);
    // The other applicant is untouched either way.
    QCOMPARE(count(QStringLiteral("ApplicantsEducation"), QStringLiteral("888")), 2);
    // The list shrinks from 2 to 1 only after a hire.
    QCOMPARE(tracker.dataModule().tApplicants->recordCount(), hired ? 1 : 2);
}

QTEST_MAIN(TestTrackerHire)
#include "tst_trackerhire.moc"
