// The new-employee wizard end to end: a plain new employee, a hire from an applicant, a taken SSN or
// Employee ID, a failure in the middle of Finished, and "add another".
#include "Fixture.h"
#include "RequiredMarks.h"
#include "TestEnvironment.h"

#include "applicants/data/ApplicantDataModule.h"
#include "employees/data/EmployeeDataModule.h"
#include "employees/wizard/NewEmployeeWizard.h"
#include "platform/data/SqlCommand.h"
#include "platform/system/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/PageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace kodal;
using kodal::employees::NewEmployeeWizard;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

namespace {

// Every date the wizard fills in by itself comes from this day, because init fixes the clock to
// it. The checks expect 2024-05-15 and a HireMonth of 5 from it.
const QDate kToday(2024, 5, 15);

} // namespace

// Each test opens a fresh wizard over a fresh environment and data module. It drives the wizard
// through its widgets by object name, then reads back what reached the database or which messages
// the wizard recorded.
class TestNewEmployeeWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before and cleanup after every test function and every data row, so no
    // test sees another test's rows, messages or wizard.
    void init();
    void cleanup();
    void plainNewEmployee_data();
    void plainNewEmployee();
    void firstEntryTakesTheFocus_data();
    void firstEntryTakesTheFocus();
    void hireFromApplicant_data();
    void hireFromApplicant();
    void duplicateSsnKeepsEntries();
    void failureInFinishedWritesNothing_data();
    void failureInFinishedWritesNothing();
    void employeeIdChecked_data();
    void employeeIdChecked();
    void hireDateSetsSeniority_data();
    void hireDateSetsSeniority();
    void addAnotherRemembersEntries();
    void ethnicOriginShownWhole();
    void requiredEntriesMarked();
    void leavingThroughCancel_data();
    void leavingThroughCancel();
    void badBirthDateStopsNext();

private:
    // Creates the wizard over the module, shows it and waits until it is the active window,
    // because the focus checks and the key clicks only land in an active window. With hireFrom
    // set, the wizard starts from that applicant's data.
    void open(applicants::ApplicantDataModule *hireFrom = nullptr);
    // The wizard's control of that name.
    template <class T = QWidget> T *w(const char *name) const
    {
        // findChild searches the whole child tree recursively, so controls on pages that are not
        // current are found too.
        T *found = m_wizard->findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    // Runs a query on the module's own database connection and returns the first column of the
    // first row. The values are bound to the ? placeholders in order.
    QVariant stored(const QString &sql, const QVariantList &values = {}) const
    {
        return data::SqlCommand::scalar(*m_module->Database1, sql, values);
    }
    // Counts the table's rows held under that SSN. The table name is spliced into the SQL text;
    // only the SSN is bound.
    int count(const QString &table, const QString &ssn) const
    {
        return stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(table), {ssn}).toInt();
    }
    void exec(const QString &sql) const { data::SqlCommand::exec(*m_module->Database1, sql); }
    static void type(QWidget *entry, const QString &text);
    // Returns the object name of the page control's current page, such as tsINSInfo; the tests
    // compare pages by this name.
    QString page() const { return w<widgets::PageControl>("nbkNewEmployee")->currentPage()->objectName(); }
    // Fills the pages as a user does, from the first page to Finished.
    void fillPages(const QString &ssn, const QString &city = QStringLiteral("Springfield"),
                   const QString &postalCode = QStringLiteral("62704"), const QString &dob = {});
    // Clicks Next and requires the wizard to land on the named page. If Next is disabled, the
    // failure message names the page it stuck on.
    void nextTo(const char *pageName);
    // A new employee named Jane Doe, the wizard on its INS page.
    void openOnInsPage();

    // These three are created in init and released in cleanup, once per test.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<NewEmployeeWizard> m_wizard;
};

void TestNewEmployeeWizard::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // In test mode, messages are recorded and read back through shown, and they are answered from
    // queueAnswers instead of waiting for a user.
    Messages::setTestMode(true);
    // A fixed clock makes the wizard's default dates equal kToday; the time of day plays no part
    // in the checks.
    system::Clock::setFixed(QDateTime(kToday, QTime(10, 30)));
    {
        // The inner block ends db's lifetime once the fixture staff are added, before the data
        // module opens its datasets.
        auto db = m_env->openDatabase();
        test::Fixture::addStaff(*db);
    }
    m_module = std::make_unique<employees::EmployeeDataModule>();
    // The module's datasets are opened before any wizard is built on it.
    m_module->openAllDatasets();
}

void TestNewEmployeeWizard::cleanup()
{
    // Releases in the reverse order of creation: the wizard before the module it was built on, and
    // the module before the environment. The clock and the message mode then go back to normal so
    // later tests run on the real ones.
    m_wizard.reset();
    m_module.reset();
    m_env.reset();
    system::Clock::setFixed({});
    Messages::setTestMode(false);
}

void TestNewEmployeeWizard::open(applicants::ApplicantDataModule *hireFrom)
{
    m_wizard = std::make_unique<NewEmployeeWizard>(*m_module, nullptr, hireFrom);
    m_wizard->show();
    QApplication::setActiveWindow(m_wizard.get());
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
}

void TestNewEmployeeWizard::type(QWidget *entry, const QString &text)
{
    // Focus comes first so the entry's focus handlers run as they would for a user. The text is
    // selected so the typed keys replace what is there rather than being appended; an editable
    // combo box selects through its line edit, and other widgets get the keys with nothing
    // selected.
    entry->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(entry))
        line->selectAll();
    else if (auto *box = qobject_cast<QComboBox *>(entry); box && box->lineEdit())
        box->lineEdit()->selectAll();
    QTest::keyClicks(entry, text);
}

void TestNewEmployeeWizard::nextTo(const char *pageName)
{
    QVERIFY2(m_wizard->nextButton()->isEnabled(), qPrintable(page()));
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);
    QCOMPARE(page(), QLatin1String(pageName));
}

void TestNewEmployeeWizard::openOnInsPage()
{
    // Only the two names are typed. They are the entries the personal page needs before Next, and
    // the address and contact pages pass with nothing typed.
    open();
    type(w<QLineEdit>("LastName"), QStringLiteral("Doe"));
    type(w("FirstName"), QStringLiteral("Jane"));
    nextTo("tsAddressInfo");
    nextTo("tsContactInfo");
    nextTo("tsINSInfo");
}

void TestNewEmployeeWizard::fillPages(const QString &ssn, const QString &city, const QString &postalCode,
                                      const QString &dob)
{
    // Types what each page needs and checks two effects on the way: the nickname taken from the
    // first name, and the pay rate formatted once the focus leaves it.
    type(w<QLineEdit>("LastName"), QStringLiteral("Doe"));
    type(w("Init"), QStringLiteral("Q"));
    type(w("FirstName"), QStringLiteral("Jane"));
    if (!dob.isEmpty())
        type(w("DOB"), dob);
    nextTo("tsAddressInfo");
    // Leaving the personal page copies the first name into Nickname, here "Jane".
    QCOMPARE(m_module->qEmployee->fieldByName(u"Nickname")->asString(), QStringLiteral("Jane"));
    // An empty city or postal code is left untouched, which is how the data rows test an
    // incomplete address.
    if (!city.isEmpty())
        type(w("City"), city);
    type(w("States"), QStringLiteral("IL"));
    if (!postalCode.isEmpty())
        type(w("Postal_Code"), postalCode);
    nextTo("tsContactInfo");
    nextTo("tsINSInfo");
    type(w<QLineEdit>("SSN"), ssn);
    nextTo("tsWageInfo");
    type(w("PayType"), QStringLiteral("Hourly"));
    type(w("PayRate"), QStringLiteral("21.5"));
    // Tab moves the focus off PayRate so it is reformatted: "21.5" shows as "$21.50", while Wages
    // later stores the plain 21.5.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(w<QLineEdit>("PayRate")->text(), QStringLiteral("$21.50"));
    nextTo("tsOrganization");
    type(w("EmployeeType"), QStringLiteral("Temporary"));
    type(w<QComboBox>("Department"), QStringLiteral("Sales"));
    type(w("Job_Title"), QStringLiteral("Clerk"));
    nextTo("tsAdditionalInfo");
    nextTo("tsNotes");
    type(w<QPlainTextEdit>("Memo"), QStringLiteral("Starts part time"));
    // Ends on the Finished page with nothing saved yet; the caller's click on Next is what stores
    // the record.
    nextTo("tsFinished");
}

void TestNewEmployeeWizard::firstEntryTakesTheFocus_data()
{
    // Each row pairs a page with the entry that should hold the focus right after the wizard
    // arrives on that page.
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("entry");
    QTest::newRow("Address Info") << "tsAddressInfo"
                                  << "Addr1";
    QTest::newRow("Contact Info") << "tsContactInfo"
                                  << "Phone1";
    QTest::newRow("INS Info") << "tsINSInfo"
                              << "HireDate";
    QTest::newRow("Wage Info") << "tsWageInfo"
                               << "PayType";
    QTest::newRow("Organization") << "tsOrganization"
                                  << "EmployeeType";
    QTest::newRow("Additional Info") << "tsAdditionalInfo"
                                     << "UserFld1";
    QTest::newRow("Notes") << "tsNotes"
                           << "Memo";
}

void TestNewEmployeeWizard::firstEntryTakesTheFocus()
{
    QFETCH(QString, pageName);
    QFETCH(QString, entry);
    // What the mandatory entries of each page get before Next.
    const QHash<QString, QList<std::pair<const char *, QString>>> mandatory = {
        {QStringLiteral("tsPersonalInfo"), {{"LastName", "Doe"}, {"FirstName", "Jane"}}},
        {QStringLiteral("tsINSInfo"), {{"SSN", "555-12-3456"}}},
        {QStringLiteral("tsWageInfo"), {{"PayType", "Hourly"}}},
        {QStringLiteral("tsOrganization"),
         {{"EmployeeType", "Temporary"}, {"Department", "Sales"}, {"Job_Title", "Clerk"}}},
    };
    open();
    // The first page's LastName has the focus as soon as the wizard opens.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("LastName"));
    // Pages missing from the hash yield an empty list through QHash::value, so Next is pressed on
    // them with nothing typed.
    while (page() != pageName) {
        for (const auto &[name, text] : mandatory.value(page()))
            type(w(name), text);
        QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);
    }
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), entry);
}

void TestNewEmployeeWizard::plainNewEmployee_data()
{
    // cityStateZip is the combined text expected in the Employee row. It is empty when the city or
    // the postal code is missing. birthMonth is null when no birth date is typed.
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("postalCode");
    QTest::addColumn<QString>("dob");
    QTest::addColumn<QString>("cityStateZip");
    QTest::addColumn<QVariant>("birthMonth");
    QTest::newRow("full address, no birth date") << "Springfield"
                                                 << "62704"
                                                 << ""
                                                 << "Springfield, IL 62704" << QVariant();
    QTest::newRow("no postal code") << "Springfield"
                                    << ""
                                    << ""
                                    << "" << QVariant();
    // The birth date is month first, so 7/4/1990 gives a BirthMonth of 7.
    QTest::newRow("birth date") << ""
                                << "62704"
                                << "7/4/1990"
                                << "" << QVariant(7);
}

void TestNewEmployeeWizard::plainNewEmployee()
{
    QFETCH(QString, city);
    QFETCH(QString, postalCode);
    QFETCH(QString, dob);
    open();
    // The wizard opens with a new record already being inserted into qEmployee.
    QCOMPARE(m_module->qEmployee->state(), data::Dataset::State::Insert);
    fillPages(QStringLiteral("555-12-3456"), city, postalCode, dob);
    // The Finished page shows the full name built from the first name, the initial with a period,
    // and the last name.
    QCOMPARE(w<QLabel>("lblEmployeeName")->text(), QStringLiteral("Jane Q. Doe"));
    QVERIFY(w<QCheckBox>("chkAddAnotherRecord")->isEnabled());
    // On the Finished page, the Next button stores the record and closes the wizard.
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);

    QVERIFY(!m_wizard->isVisible());
    // An empty message list means the save went through without a question or an error.
    QCOMPARE(Messages::shown().size(), 0);
    const QString ssn = QStringLiteral("555-12-3456");
    // Reads one column of the new Employee row by SSN; the column name is spliced into the SQL
    // text.
    const auto employee = [&](const char *column) {
        return stored(QStringLiteral("SELECT %1 FROM Employee WHERE SSN = ?").arg(QLatin1String(column)),
                      {ssn});
    };
    QCOMPARE(employee("FirstLastName").toString(), QStringLiteral("Jane Q. Doe"));
    QCOMPARE(employee("LastFirstName").toString(), QStringLiteral("Doe, Jane Q."));
    // HireMonth 5 and both review dates come from kToday, the default hire date. CurrentStatus and
    // Country are defaults that the test never typed.
    QCOMPARE(employee("HireMonth").toInt(), 5);
    QCOMPARE(employee("LastReview").toString(), QStringLiteral("2024-05-15"));
    QCOMPARE(employee("LastPayReview").toString(), QStringLiteral("2024-05-15"));
    QCOMPARE(employee("CurrentStatus").toString(), QStringLiteral("Active"));
    QCOMPARE(employee("Country").toString(), QStringLiteral("United States"));
    QFETCH(QString, cityStateZip);
    QCOMPARE(employee("CityStateZip").toString(), cityStateZip);
    QFETCH(QVariant, birthMonth);
    // Both the null and the non-null cases are compared, so a missing birth date must leave
    // BirthMonth null rather than 0.
    QCOMPARE(employee("BirthMonth").isNull(), birthMonth.isNull());
    if (!birthMonth.isNull())
        QCOMPARE(employee("BirthMonth").toInt(), birthMonth.toInt());
    // The memo goes to the first Organization row, not to the employee, and is cleared once stored.
    QCOMPARE(
        stored(QStringLiteral("SELECT Department || '/' || JobTitle || '/' || Comments || '/' || ChangeDate "
                              "FROM Organization WHERE SSN = ?"),
               {ssn})
            .toString(),
        QStringLiteral("Sales/Clerk/Starts part time/2024-05-15"));
    QVERIFY(w<QPlainTextEdit>("Memo")->toPlainText().isEmpty());
    // The first Wages row records the hire with the pay typed on the wage page and the fixed day
    // as its change date. The || concatenation turns PayRate 21.5 into the text 21.5.
    QCOMPARE(
        stored(QStringLiteral("SELECT AdjReason || '/' || PayType || '/' || PayRate || '/' || WageChangeDate "
                              "FROM Wages WHERE SSN = ?"),
               {ssn})
            .toString(),
        QStringLiteral("Hired/Hourly/21.5/2024-05-15"));
    // Exactly one Organization row and one Wages row, so Finished writes each of them once.
    QCOMPARE(count(QStringLiteral("Organization"), ssn), 1);
    QCOMPARE(count(QStringLiteral("Wages"), ssn), 1);
    // Nothing is left pending in qEmployee after the save.
    QVERIFY(!m_module->qEmployee->updatesPending());
}

void TestNewEmployeeWizard::hireFromApplicant_data()
{
    // courses is the number of education rows the applicant gets. The rows check that each course
    // is carried over to Education, and that none is when there are none.
    QTest::addColumn<int>("courses");
    QTest::newRow("without education") << 0;
    QTest::newRow("with two courses") << 2;
}

void TestNewEmployeeWizard::hireFromApplicant()
{
    QFETCH(int, courses);
    const QString ssn = QStringLiteral("777-00-1234");
    // The applicant row has no middle initial; only these columns are set.
    exec(QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, FirstName, Init, City, "
                        "Phone1, EthnicOrigin) VALUES ('777-00-1234', '2024-04-01', 'Hale', 'Ira', NULL, "
                        "'Dover', '555-0101', 'Hispanic')"));
    // The courses differ only in DegreeType, "Degree 0", "Degree 1" and so on, given as bound
    // values.
    for (int i = 0; i < courses; ++i)
        data::SqlCommand::exec(
            *m_module->Database1,
            QStringLiteral("INSERT INTO ApplicantsEducation (SSN, DegreeType, CourseName, "
                           "InstitutionName, GraduationDate, Comments) VALUES (?, ?, 'Math', "
                           "'State', '2010-06-01', 'cum laude')"),
            {ssn, QStringLiteral("Degree %1").arg(i)});
    // The applicant module shares the employee module's database, so it sees the rows just
    // inserted.
    applicants::ApplicantDataModule applicants(*m_module->Database1);
    applicants.openAllDatasets();
    open(&applicants);

    // Filled from the applicant: both names are there, so Next is open without retyping one.
    QCOMPARE(w<QLineEdit>("LastName")->text(), QStringLiteral("Hale"));
    QCOMPARE(w<QLineEdit>("FirstName")->text(), QStringLiteral("Ira"));
    QCOMPARE(w<QLineEdit>("SSN")->text(), ssn);
    // The applicant's Phone1 becomes the employee's HomePhone, and the ethnic origin is carried
    // over as it is.
    QCOMPARE(m_module->qEmployee->fieldByName(u"HomePhone")->asString(), QStringLiteral("555-0101"));
    QCOMPARE(m_module->qEmployee->fieldByName(u"EthnicOrigin")->asString(), QStringLiteral("Hispanic"));
    nextTo("tsAddressInfo");
    nextTo("tsContactInfo");
    // The INS page passes without typing because the SSN came from the applicant.
    nextTo("tsINSInfo");
    nextTo("tsWageInfo");
    // Only PayType is given; no pay rate is typed on this path.
    type(w("PayType"), QStringLiteral("Salaried"));
    nextTo("tsOrganization");
    type(w("EmployeeType"), QStringLiteral("Temporary"));
    type(w<QComboBox>("Department"), QStringLiteral("Sales"));
    type(w("Job_Title"), QStringLiteral("Clerk"));
    nextTo("tsAdditionalInfo");
    nextTo("tsNotes");
    nextTo("tsFinished");
    // Add another is disabled when hiring an applicant, and isHireCompleted stays false until
    // Finished stores the employee.
    QVERIFY(!w<QCheckBox>("chkAddAnotherRecord")->isEnabled());
    QVERIFY(!m_wizard->isHireCompleted());
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);

    QVERIFY(!m_wizard->isVisible());
    QVERIFY(m_wizard->isHireCompleted());
    // The city is stored from the applicant even though nothing was typed on the address page.
    QCOMPARE(stored(QStringLiteral("SELECT City FROM Employee WHERE SSN = ?"), {ssn}).toString(),
             QStringLiteral("Dover"));
    QCOMPARE(count(QStringLiteral("Education"), ssn), courses);
    // Each copied course keeps its course name, school, date and comments, not just its count.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Education WHERE SSN = ? AND CourseName = 'Math' AND "
                                   "InstitutionName = 'State' AND GraduationDate = '2010-06-01' AND "
                                   "Comments = 'cum laude'"),
                    {ssn})
                 .toInt(),
             courses);
    // Wages gets its one hire row on this path too.
    QCOMPARE(count(QStringLiteral("Wages"), ssn), 1);
}

void TestNewEmployeeWizard::duplicateSsnKeepsEntries()
{
    open();
    // This SSN already belongs to one of the fixture's employees, so Finished must fail on the
    // Employee table's unique SSN.
    fillPages(QStringLiteral("100-00-0002")); // Ben Abbot's
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);

    // Words that name the employee and the field, the database's own words below; then the SSN's page with
    // the focus in it.
    QCOMPARE(Messages::shown().size(), 1);
    // The message is split into lines so the wizard's own first line and the database's detail on
    // the last line are checked separately.
    const QStringList told = Messages::shown().first().text.split(u'\n');
    QCOMPARE(told.first(), QStringLiteral("An employee with SSN 100-00-0002 already exists."));
    QCOMPARE(told.last(), QStringLiteral("Detail: UNIQUE constraint failed: Employee.SSN"));
    QVERIFY(m_wizard->isVisible());
    // The wizard goes back to the INS page. That is the fourth of nine pages in order (Personal,
    // Address, Contact, INS, Wage, Organization, Additional, Notes, Finished), hence "Page 4 of 9"
    // in the title.
    QCOMPARE(page(), QStringLiteral("tsINSInfo"));
    QCOMPARE(m_wizard->windowTitle(), QStringLiteral("Add Records [Page 4 of 9]"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w<QLineEdit>("SSN")));
    // The existing employee row and its single Organization row are left as they were, and entries
    // on later pages, such as the department, are kept.
    QCOMPARE(stored(QStringLiteral("SELECT LastName FROM Employee WHERE SSN = '100-00-0002'")).toString(),
             QStringLiteral("Abbot"));
    QCOMPARE(count(QStringLiteral("Organization"), QStringLiteral("100-00-0002")), 1);
    QCOMPARE(w<QComboBox>("Department")->currentText(), QStringLiteral("Sales"));

    // Unsaved after more navigation too: closing asks, and "No" keeps it all.
    nextTo("tsWageInfo");
    QTest::mouseClick(m_wizard->backButton(), Qt::LeftButton);
    // The queued No answers the close question, so the wizard stays open with its entries.
    Messages::queueAnswers({MessageButton::No});
    m_wizard->close();
    QCOMPARE(Messages::shown().last().text, QStringLiteral("Cancel New Record?"));
    QVERIFY(m_wizard->isVisible());

    // With a free SSN, the same entries go through from the INS page to Finished.
    type(w<QLineEdit>("SSN"), QStringLiteral("555-99-0000"));
    for (const char *next : {"tsWageInfo", "tsOrganization", "tsAdditionalInfo", "tsNotes", "tsFinished"})
        nextTo(next);
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(count(QStringLiteral("Employee"), QStringLiteral("555-99-0000")), 1);
    QCOMPARE(count(QStringLiteral("Organization"), QStringLiteral("555-99-0000")), 1);
    QCOMPARE(count(QStringLiteral("Wages"), QStringLiteral("555-99-0000")), 1);
    // A fixed total over the whole Employee table, so a stray row left by the refused attempt
    // would change it.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt(), 6);
}

void TestNewEmployeeWizard::failureInFinishedWritesNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("Organization row refused") << "Organization";
    QTest::newRow("Wages row refused") << "Wages";
}

void TestNewEmployeeWizard::failureInFinishedWritesNothing()
{
    QFETCH(QString, table);
    const QString ssn = QStringLiteral("555-12-3456");
    // The trigger makes SQLite abort any insert into the chosen table with that text, so Finished
    // fails part way through, on the Organization row or on the Wages row.
    exec(QStringLiteral(
             "CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk says no'); END")
             .arg(table));
    open();
    fillPages(ssn);
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);

    // Exactly one message, carrying the database's text, and the wizard stays on the Finished
    // page.
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().text.contains(QStringLiteral("disk says no")));
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(page(), QStringLiteral("tsFinished"));
    // None of the three tables keeps a row for the SSN, not even Employee, so the save is undone
    // as a whole.
    for (const char *name : {"Employee", "Organization", "Wages"})
        QCOMPARE(count(QLatin1String(name), ssn), 0);
    // Every entry is kept, the memo too, and Finished can be pressed again.
    QCOMPARE(w<QPlainTextEdit>("Memo")->toPlainText(), QStringLiteral("Starts part time"));
    // Once the trigger is gone, the same click on Next saves everything from the kept entries.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);
    QVERIFY(!m_wizard->isVisible());
    for (const char *name : {"Employee", "Organization", "Wages"})
        QCOMPARE(count(QLatin1String(name), ssn), 1);
    QCOMPARE(stored(QStringLiteral("SELECT Comments FROM Organization WHERE SSN = ?"), {ssn}).toString(),
             QStringLiteral("Starts part time"));
}

void TestNewEmployeeWizard::employeeIdChecked_data()
{
    QTest::addColumn<QString>("employeeId");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("messages");
    // An empty ID is not checked at all and a free one passes. One the fixture already holds keeps
    // the wizard on the INS page with one message.
    QTest::newRow("empty passes unchecked") << ""
                                            << "tsWageInfo" << 0;
    QTest::newRow("free") << "E99"
                          << "tsWageInfo" << 0;
    QTest::newRow("taken") << "E3"
                           << "tsINSInfo" << 1;
}

void TestNewEmployeeWizard::employeeIdChecked()
{
    QFETCH(QString, employeeId);
    openOnInsPage();
    // The SSN is filled because it is mandatory on the INS page, so only the Employee ID decides
    // whether Next moves on.
    type(w<QLineEdit>("SSN"), QStringLiteral("555-12-3456"));
    if (!employeeId.isEmpty())
        type(w("EmployeeID"), employeeId);
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);
    QTEST(page(), "page");
    QTEST(int(Messages::shown().size()), "messages");
    // On a refusal, the focus goes to EmployeeID so it can be retyped.
    if (!Messages::shown().isEmpty())
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w("EmployeeID")));
}

void TestNewEmployeeWizard::hireDateSetsSeniority_data()
{
    // The second row types 3/1/2024 first and then today's date, to show that seniority does not
    // follow the hire date back to today.
    QTest::addColumn<QString>("hireDate");
    QTest::addColumn<QDate>("seniority");
    QTest::newRow("another day") << "3/1/2024" << QDate(2024, 3, 1);
    QTest::newRow("back to today keeps the last one") << "5/15/2024" << QDate(2024, 3, 1);
}

void TestNewEmployeeWizard::hireDateSetsSeniority()
{
    QFETCH(QString, hireDate);
    open();
    // Before any typing, SeniorityDate defaults to kToday.
    QCOMPARE(m_module->qEmployee->fieldByName(u"SeniorityDate")->value().toDate(), kToday);
    // Jumps straight to the INS page; no mandatory entries are needed for that.
    w<widgets::PageControl>("nbkNewEmployee")->setCurrentPage(w("tsINSInfo"));
    type(w("HireDate"), QStringLiteral("3/1/2024"));
    // Moving the focus to SSN leaves HireDate, which is when the seniority date is updated.
    w<QLineEdit>("SSN")->setFocus();
    // Only the second row types a second date; the first row stops after 3/1/2024.
    if (hireDate != QLatin1String("3/1/2024")) {
        type(w("HireDate"), hireDate);
        w<QLineEdit>("SSN")->setFocus();
    }
    QTEST(m_module->qEmployee->fieldByName(u"SeniorityDate")->value().toDate(), "seniority");
}

void TestNewEmployeeWizard::ethnicOriginShownWhole()
{
    const QString origin = QStringLiteral("American Indian/Alaska Native");
    // Adds a long pick-list value to the lookups table, then refreshes the table so the combo box
    // offers it.
    exec(QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('Ethnic_Origin', '%1')").arg(origin));
    m_module->tLookups->refresh();
    openOnInsPage();
    auto *box = w<QComboBox>("Ethnic_Origin");
    type(box, origin);
    QCOMPARE(box->currentText(), origin);
    // The line edit must be wider than the pixel width the text needs in its own font, so none of
    // the text is cut off.
    const int needed = box->lineEdit()->fontMetrics().horizontalAdvance(origin);
    QVERIFY2(box->lineEdit()->width() > needed,
             qPrintable(QStringLiteral("%1 for %2").arg(box->lineEdit()->width()).arg(needed)));
}

void TestNewEmployeeWizard::requiredEntriesMarked()
{
    open();
    // requiredMarks returns the captions marked as required and the required entries whose
    // captions are not marked; that second list must be empty.
    const test::RequiredMarks marks = test::requiredMarks(m_wizard.get());
    QVERIFY(marks.marked.contains(QStringLiteral("lblSSN")));
    QVERIFY(marks.marked.contains(QStringLiteral("lblHireDate")));
    QCOMPARE(marks.unmarkedRequired, QStringList());
    // Nothing on Additional Info is mandatory, so no caption there says so (the editor marks none either).
    QCOMPARE(test::requiredMarks(w<QWidget>("tsAdditionalInfo")).marked, QStringList());
}

void TestNewEmployeeWizard::addAnotherRemembersEntries()
{
    open();
    fillPages(QStringLiteral("555-12-3456"));
    // This employee lives abroad; the next one starts from the defaults there.
    m_module->qEmployee->edit();
    m_module->qEmployee->fieldByName(u"Country")->setValue(QStringLiteral("Canada"));
    m_module->qEmployee->fieldByName(u"Supervisor")->setValue(QStringLiteral("Kim"));
    w<QCheckBox>("chkAddAnotherRecord")->setChecked(true);
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);

    // With Add another checked, Finished stores the record and starts a new one on the first page
    // instead of closing.
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(count(QStringLiteral("Employee"), QStringLiteral("555-12-3456")), 1);
    QCOMPARE(page(), QStringLiteral("tsPersonalInfo"));
    QCOMPARE(m_module->qEmployee->state(), data::Dataset::State::Insert);
    const auto value = [&](const char *name) {
        return m_module->qEmployee->fieldByName(QString::fromLatin1(name))->asString();
    };
    // The names start empty, and Country goes back to its default even though this employee had
    // Canada. City, postal code, pay type and supervisor carry over, and the hire date is today
    // again.
    QCOMPARE(value("LastName"), QString());
    QCOMPARE(value("Country"), QStringLiteral("United States"));
    QCOMPARE(value("City"), QStringLiteral("Springfield"));
    QCOMPARE(value("PostalCode"), QStringLiteral("62704"));
    QCOMPARE(value("PayType"), QStringLiteral("Hourly"));
    QCOMPARE(value("Supervisor"), QStringLiteral("Kim"));
    QCOMPARE(m_module->qEmployee->fieldByName(u"HireDate")->value().toDate(), kToday);
    QVERIFY(w<QCheckBox>("chkAddAnotherRecord")->isChecked());
    // Next is disabled because the new record has no names yet.
    QVERIFY(!m_wizard->nextButton()->isEnabled());
}

void TestNewEmployeeWizard::leavingThroughCancel_data()
{
    // throughCancel picks whether the entry is left by clicking Cancel or by moving the focus.
    // messages lists the texts expected, in order, and cities the expected number of Lookups rows
    // for Gotham.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("throughCancel");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("cities");
    const QString question = QStringLiteral("Cancel New Record?");
    // Leaving a bad date for another entry complains about the date, while leaving it through
    // Cancel shows only the cancel question. A new city is not added to the pick list either way.
    QTest::newRow("bad date left for another entry")
        << "DOB"
        << "2/30/2001" << false << QStringList{QStringLiteral("2/30/2001 is not a valid date.")} << 0;
    QTest::newRow("bad date left through Cancel") << "DOB"
                                                  << "2/30/2001" << true << QStringList{question} << 0;
    QTest::newRow("new city left for another entry") << "City"
                                                     << "Gotham" << false << QStringList{} << 0;
    QTest::newRow("new city left through Cancel") << "City"
                                                  << "Gotham" << true << QStringList{question} << 0;
}

void TestNewEmployeeWizard::leavingThroughCancel()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(bool, throughCancel);
    open();
    // DOB is on the personal page and City is on the address page.
    w<widgets::PageControl>("nbkNewEmployee")
        ->setCurrentPage(w(entry == QLatin1String("DOB") ? "tsPersonalInfo" : "tsAddressInfo"));
    type(w(qPrintable(entry)), text);
    // The No answers the cancel question so the wizard stays open; in the rows that never ask, it
    // goes unused.
    Messages::queueAnswers({MessageButton::No});
    if (throughCancel)
        QTest::mouseClick(m_wizard->cancelButton(), Qt::LeftButton);
    else
        w(entry == QLatin1String("DOB") ? "Gender" : "Country")->setFocus();
    // A new pick-list value is handed on once the focus has settled, through the event loop.
    bool settled = false;
    // A zero timer posted now runs after the events already queued, so once it has fired,
    // everything the focus change or the click queued has run. QTRY_VERIFY keeps the event loop
    // turning until then.
    QTimer::singleShot(0, m_wizard.get(), [&settled] { settled = true; });
    QTRY_VERIFY(settled);
    QStringList shown;
    for (const Messages::Shown &message : Messages::shown())
        shown.append(message.text);
    // shown collects every recorded message text in order.
    QTEST(shown, "messages");
    QTEST(
        stored(QStringLiteral("SELECT COUNT(*) FROM Lookups WHERE ItemLink = 'City' AND ItemName = 'Gotham'"))
            .toInt(),
        "cities");
    QVERIFY(m_wizard->isVisible());
}

void TestNewEmployeeWizard::badBirthDateStopsNext()
{
    open();
    type(w<QLineEdit>("LastName"), QStringLiteral("Doe"));
    type(w("FirstName"), QStringLiteral("Jane"));
    auto *dob = w<QLineEdit>("DOB");
    type(dob, QStringLiteral("2/30/2001"));
    // Clears the recorded messages so only those that follow the click are counted.
    Messages::clearShown();
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);
    // What the click left for later has its turn too.
    bool settled = false;
    QTimer::singleShot(0, m_wizard.get(), [&settled] { settled = true; });
    QTRY_VERIFY(settled);
    // Exactly one message, about the date. Next is refused, the wizard stays on the personal page
    // with the focus back in DOB, and the DOB field stays null.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("2/30/2001 is not a valid date."));
    QCOMPARE(page(), QStringLiteral("tsPersonalInfo"));
    QCOMPARE(QApplication::focusWidget(), dob);
    QVERIFY(m_module->qEmployee->fieldByName(u"DOB")->isNull());
}

QTEST_MAIN(TestNewEmployeeWizard)
#include "tst_newemployeewizard.moc"
