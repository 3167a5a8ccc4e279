// The new-applicant wizard end to end: the values a new applicant starts with, Finished (hostile values,
// a taken SSN, another failure of the applicant, a failure of the job-interest row), add another, leaving
// it, and its lookup boxes (Next follows a mandatory one, new values join their pick lists).
#include "RequiredMarks.h"
#include "TestEnvironment.h"

#include "applicants/data/ApplicantDataModule.h"
#include "applicants/wizard/NewApplicantWizard.h"
#include "platform/data/SqlCommand.h"
#include "platform/system/Clock.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBNumericEdit.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kodal;
using kodal::applicants::ApplicantDataModule;
using kodal::applicants::NewApplicantWizard;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

namespace {

// Drives the new-applicant wizard as a user does, typing, picking from lookup lists and clicking
// Next, Back and Cancel. It checks both what the widgets show and what lands in ApplicantsPerInfo,
// ApplicantsJobInterest and Lookups. init pins the clock to kToday, seeds applicants 111 and 999
// and opens an ApplicantDataModule. open() builds the wizard on that module, whose tApplicants the
// tests read as the wizard's record. nextTo fails when Next is disabled or lands on another page,
// and fillPages walks every page up to tsFinished. Triggers that abort inserts make chosen writes
// fail.
const QDate kToday(2024, 5, 15);
// Matched with contains, so the message may carry more text around it.
const QString kDuplicate = QStringLiteral("\nThis record already exists and cannot be applied.");
// Compared whole in jobInterestFailureKeepsTheNewApplicant.
const QString kWriteFailed = QStringLiteral("A problem occurred attempting to Open or Write to this Table. \n"
                                            "Please alert the system administrator or Vog support.");

} // namespace

class TestNewApplicantWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startValues();
    void finishedStoresBoth_data();
    void finishedStoresBoth();
    void refusedApplicant_data();
    void refusedApplicant();
    void jobInterestFailureKeepsTheNewApplicant();
    void addAnotherRemembersEntries();
    void leaving();
    void mandatoryLookupEnablesNext_data();
    void mandatoryLookupEnablesNext();
    void heldKeysTypeNothing_data();
    void heldKeysTypeNothing();
    void availableDateTyped_data();
    void availableDateTyped();
    void lookupBoxesFillTheirLists();
    void moneyShownAsMoney_data();
    void moneyShownAsMoney();
    void requiredCaptionsMarked();

private:
    void open();
    // Finds a wizard child by name and type; the Q_ASSERT stops only debug builds when it is
    // missing.
    template <class T = QWidget> T *w(const char *name) const
    {
        T *found = m_wizard->findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    // First column of the first row a query returns, with values filling its ? placeholders.
    QVariant stored(const QString &sql, const QVariantList &values = {}) const
    {
        return data::SqlCommand::scalar(*m_db, sql, values);
    }
    void exec(const QString &sql) const { data::SqlCommand::exec(*m_db, sql); }
    // Reads the current tApplicants record, the bound value rather than a widget's text.
    QString field(const char *name) const
    {
        return m_module->tApplicants->fieldByName(QString::fromLatin1(name))->asString();
    }
    // Object name of nbkMain's current page, the name that nextTo and finish compare.
    QString page() const { return w<widgets::PageControl>("nbkMain")->currentPage()->objectName(); }
    // The text an entry shows: a line edit's, or a lookup box's.
    QString shown(const char *name) const
    {
        if (auto *box = qobject_cast<QComboBox *>(w(name)))
            return box->currentText();
        return w<QLineEdit>(name)->text();
    }
    static void type(QWidget *entry, const QString &text);
    // Opens a lookup box's list and picks the item, as a user does.
    static void pick(QComboBox *box, const QString &item);
    // Rows in Lookups for one list, ItemLink, and one item: 0 before a new value joins its list, 1
    // after.
    int lookupRows(const QString &list, const QString &item) const
    {
        return stored(QStringLiteral("SELECT COUNT(*) FROM Lookups WHERE ItemLink = ? AND ItemName = ?"),
                      {list, item})
            .toInt();
    }
    void nextTo(const char *pageName);
    void finish();
    // Fills every page as a user does, up to Finished.
    void fillPages(const QString &ssn, const QString &last, const QString &position);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    std::unique_ptr<ApplicantDataModule> m_module;
    std::unique_ptr<NewApplicantWizard> m_wizard;
};

void TestNewApplicantWizard::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    ui::Desktop::setTestMode(true);
    // Today is kToday, so ApplyDate and AvailableDate default to 2024-05-15.
    system::Clock::setFixed(QDateTime(kToday, QTime(10, 30)));
    m_db = m_env->openDatabase();
    // Applicants already on file: a failed Finished must not leave the entries on one of them.
    exec(QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, FirstName, City) VALUES "
                        "('111', '2024-01-10', 'Ames', 'Ann', 'Oldtown'), "
                        "('999', '2024-06-01', 'Zorn', 'Zed', 'Zeeland')"));
    // Opened after the inserts, so both applicants are in its datasets.
    m_module = std::make_unique<ApplicantDataModule>(*m_db);
    m_module->openAllDatasets();
}

void TestNewApplicantWizard::cleanup()
{
    m_wizard.reset();
    m_module.reset();
    m_db.reset();
    m_env.reset();
    system::Clock::setFixed({});
    ui::Desktop::setTestMode(false);
    Messages::setTestMode(false);
}

void TestNewApplicantWizard::open()
{
    m_wizard = std::make_unique<NewApplicantWizard>(*m_module, nullptr);
    m_wizard->show();
    // Made active and waited for, so typed keys and clicks reach the wizard.
    QApplication::setActiveWindow(m_wizard.get());
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
}

void TestNewApplicantWizard::type(QWidget *entry, const QString &text)
{
    // Selects what the entry holds first, so the typed text replaces it; a combo box is selected
    // through its line edit and a spin box directly.
    entry->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(entry))
        line->selectAll();
    else if (auto *box = qobject_cast<QComboBox *>(entry))
        box->lineEdit()->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(entry))
        spin->selectAll();
    QTest::keyClicks(entry, text);
}

void TestNewApplicantWizard::pick(QComboBox *box, const QString &item)
{
    box->setFocus();
    box->showPopup();
    QAbstractItemView *list = box->view();
    // QTRY_VERIFY waits for the popup list to show before an item is chosen.
    QTRY_VERIFY(list->isVisible());
    const int row = box->findText(item, Qt::MatchExactly);
    QVERIFY2(row >= 0, qPrintable(item));
    // Chosen in the open list and taken with Enter (a click that follows the opening as quickly as a test
    // clicks is taken for the end of the opening click).
    list->setCurrentIndex(list->model()->index(row, box->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    // Waits for the list to close after Enter took the item.
    QTRY_VERIFY(!list->isVisible());
}

void TestNewApplicantWizard::nextTo(const char *pageName)
{
    // Fails with the current page's name when Next is disabled, before clicking.
    QVERIFY2(m_wizard->nextButton()->isEnabled(), qPrintable(page()));
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);
    QCOMPARE(page(), QLatin1String(pageName));
}

void TestNewApplicantWizard::finish()
{
    // Finished is the last page; Next there stores the applicant, and callers then read the
    // outcome from visibility and messages.
    QCOMPARE(page(), QStringLiteral("tsFinished"));
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);
}

void TestNewApplicantWizard::fillPages(const QString &ssn, const QString &last, const QString &position)
{
    type(w("SSN"), ssn);
    type(w("LastName"), last);
    QVERIFY(!m_wizard->nextButton()->isEnabled()); // the first name is still missing
    type(w("FirstName"), QStringLiteral("Jo"));
    // With the initial Q the name reads Jo Q. last in the label and in both stored name fields.
    type(w("Init"), QStringLiteral("Q"));
    nextTo("tsEEOCData");
    nextTo("tsAddressInfo");
    type(w("City"), QStringLiteral("Springfield"));
    type(w("Postal_Code"), QStringLiteral("62704"));
    nextTo("tsContactInfo");
    nextTo("tsJobInterest");
    QVERIFY(!m_wizard->nextButton()->isEnabled()); // no primary position yet
    type(w("Applicants_Primary_Position"), position);
    type(w("Applicants_Secondary_Position"), QStringLiteral("Driver"));
    // 52000.5 and 40000 are read back from ApplicantsJobInterest in finishedStoresBoth.
    type(w("Salary1Expected"), QStringLiteral("52000.5"));
    type(w("Salary2RangeTo"), QStringLiteral("40000"));
    w<QComboBox>("Available")->setCurrentText(QStringLiteral("Evenings"));
    nextTo("tsFinished");
}

void TestNewApplicantWizard::startValues()
{
    open();
    // Opening the wizard puts tApplicants into insert, with the defaults below already in the new
    // record.
    QCOMPARE(m_module->tApplicants->state(), data::Dataset::State::Insert);
    QCOMPARE(page(), QStringLiteral("tsPersonalInfo"));
    QVERIFY(!m_wizard->nextButton()->isEnabled());
    QVERIFY(!m_wizard->backButton()->isEnabled());
    // Six pages: personal info, EEOC, address, contact, job interest and finished, in the order
    // fillPages walks them.
    QCOMPARE(m_wizard->windowTitle(), QStringLiteral("Add Records [Page 1 of 6]"));
    QCOMPARE(w<QLabel>("lblWizardHeading")->text(), QStringLiteral("New Applicant Wizard - Personal Info"));
    QCOMPARE(m_module->tApplicants->fieldByName(u"ApplyDate")->value().toDate(), kToday);
    QCOMPARE(field("Country"), QStringLiteral("United States"));
    QCOMPARE(field("Citizenship"), QStringLiteral("United States"));
    QCOMPARE(field("EthnicOrigin"), QStringLiteral("Caucasian"));
    for (const char *logical : {"Disabled", "RefusedDrugTest", "SignatureOnFile"})
        QCOMPARE(m_module->tApplicants->fieldByName(QString::fromLatin1(logical))->value().toBool(), false);
    // These two are read through their widgets; the date shows as month/day/year.
    QCOMPARE(w<QComboBox>("Position1Status")->currentText(), QStringLiteral("Full Time Only"));
    QCOMPARE(w<QLineEdit>("AvailableDate")->text(), QStringLiteral("5/15/2024"));
}

void TestNewApplicantWizard::finishedStoresBoth_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("position");
    // Plain, quote-laden and wildcard values; each must be stored as typed and read back by its
    // SSN.
    QTest::newRow("plain") << "555-12-3456"
                           << "Doe"
                           << "Clerk";
    QTest::newRow("quotes") << "55\"5'1"
                            << "O'Hara \"Red\""
                            << "X'); DROP TABLE Lookups; --";
    QTest::newRow("wildcards") << "%_*"
                               << "Doe%"
                               << "Cl_rk";
}

void TestNewApplicantWizard::finishedStoresBoth()
{
    QFETCH(QString, ssn);
    QFETCH(QString, last);
    QFETCH(QString, position);
    open();
    fillPages(ssn, last, position);
    QCOMPARE(w<QLabel>("lblApplicantName")->text(), QStringLiteral("Jo Q. %1").arg(last));
    finish();
    // The wizard closes once the applicant is stored, with Add another left unchecked.
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(Messages::shown().size(), 0);
    const auto applicant = [&](const char *column) {
        return stored(
            QStringLiteral("SELECT %1 FROM ApplicantsPerInfo WHERE SSN = ?").arg(QLatin1String(column)),
            {ssn});
    };
    // 3: the two from init plus the new one.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsPerInfo")).toInt(), 3);
    QCOMPARE(applicant("HireStatus").toString(), QStringLiteral("Active"));
    // Both name fields are built from last, first and initial, for example Doe, Jo Q. and Jo Q.
    // Doe.
    QCOMPARE(applicant("LastFirstName").toString(), QStringLiteral("%1, Jo Q.").arg(last));
    QCOMPARE(applicant("FirstLastName").toString(), QStringLiteral("Jo Q. %1").arg(last));
    QCOMPARE(applicant("Position1").toString(), position);
    QCOMPARE(applicant("Position2").toString(), QStringLiteral("Driver"));
    QCOMPARE(applicant("City").toString(), QStringLiteral("Springfield"));
    // Exactly one job-interest row, the new applicant's.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsJobInterest")).toInt(), 1);
    const QList<QVariantHash> interest = data::SqlCommand::rows(
        *m_db, QStringLiteral("SELECT * FROM ApplicantsJobInterest WHERE SSN = ?"), {ssn});
    QCOMPARE(interest.size(), 1);
    const QVariantHash &row = interest.first();
    QCOMPARE(row.value(QStringLiteral("Position1")).toString(), position);
    QCOMPARE(row.value(QStringLiteral("Position2")).toString(), QStringLiteral("Driver"));
    QCOMPARE(row.value(QStringLiteral("Position1Status")).toString(), QStringLiteral("Full Time Only"));
    QVERIFY(row.value(QStringLiteral("Position2Status")).toString().isEmpty()); // never chosen
    QCOMPARE(row.value(QStringLiteral("Salary1Expected")).toDouble(), 52000.5);
    QCOMPARE(row.value(QStringLiteral("Salary2RangeTo")).toDouble(), 40000.0);
    QCOMPARE(row.value(QStringLiteral("Available")).toString(), QStringLiteral("Evenings"));
    // AvailableDate was left at its default, kToday.
    QCOMPARE(row.value(QStringLiteral("AvailableDate")).toDate(), kToday);
}

void TestNewApplicantWizard::refusedApplicant_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<bool>("refuseAll");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("pageAfter");
    // 111 is on file already: the duplicate message and a return to the first page, where the SSN
    // is. 222 with a trigger aborting every insert: the trigger's text, staying on tsFinished.
    QTest::newRow("SSN taken") << "111" << false << kDuplicate << "tsPersonalInfo";
    QTest::newRow("other failure") << "222" << true << "disk is tired"
                                   << "tsFinished";
}

void TestNewApplicantWizard::refusedApplicant()
{
    QFETCH(QString, ssn);
    QFETCH(bool, refuseAll);
    QFETCH(QString, message);
    QFETCH(QString, pageAfter);
    if (refuseAll)
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ApplicantsPerInfo "
                            "BEGIN SELECT RAISE(ABORT, 'disk is tired'); END"));
    open();
    fillPages(ssn, QStringLiteral("Doe"), QStringLiteral("Clerk"));
    finish();
    // The wizard stays open after a refused Finished.
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(Messages::shown().first().text.contains(message), qPrintable(Messages::shown().first().text));
    QCOMPARE(Messages::shown().first().type, ui::MessageType::Error);
    QCOMPARE(page(), pageAfter);
    // Nothing stored; the entries stay for correction on the new row.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsPerInfo")).toInt(), 2);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsJobInterest")).toInt(), 0);
    // tApplicants stays in insert, with the typed last name in both the record and its box.
    QCOMPARE(m_module->tApplicants->state(), data::Dataset::State::Insert);
    QCOMPARE(field("LastName"), QStringLiteral("Doe"));
    QCOMPARE(w<QLineEdit>("LastName")->text(), QStringLiteral("Doe"));
}

void TestNewApplicantWizard::jobInterestFailureKeepsTheNewApplicant()
{
    // Aborts the job-interest insert, the second write of Finished.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ApplicantsJobInterest "
                        "BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    open();
    fillPages(QStringLiteral("555"), QStringLiteral("Doe"), QStringLiteral("Clerk"));
    finish();
    QCOMPARE(Messages::shown().size(), 1);
    // The general write message is shown, not the trigger's own text.
    QCOMPARE(Messages::shown().first().text, kWriteFailed);
    QCOMPARE(page(), QStringLiteral("tsFinished"));
    // The applicant went with its job interest: neither is stored.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsPerInfo")).toInt(), 2);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsJobInterest")).toInt(), 0);
    // The bound entries show the unsaved applicant, never one on file the user could then overwrite.
    QCOMPARE(m_module->tApplicants->state(), data::Dataset::State::Insert);
    // None of these entries may show 111's values (111, Ames, Oldtown) or 999's (999, and Zorn and
    // Zeeland, both caught by the leading Z).
    for (const char *entry : {"SSN", "LastName", "City"})
        QVERIFY2(shown(entry) != QLatin1String("111") && shown(entry) != QLatin1String("Ames") &&
                     shown(entry) != QLatin1String("Oldtown") && !shown(entry).startsWith(u'Z') &&
                     shown(entry) != "999",
                 entry);
    QCOMPARE(shown("SSN"), QStringLiteral("555"));
    QCOMPARE(shown("City"), QStringLiteral("Springfield"));
    // Once the table takes rows again, Finished stores the applicant.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    // A second Finished on the same page stores 555 once the trigger is gone, and leaves 111's
    // last name as Ames.
    finish();
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsJobInterest WHERE SSN = '555'")).toInt(),
             1);
    QCOMPARE(stored(QStringLiteral("SELECT LastName FROM ApplicantsPerInfo WHERE SSN = '555'")).toString(),
             QStringLiteral("Doe"));
    QCOMPARE(stored(QStringLiteral("SELECT LastName FROM ApplicantsPerInfo WHERE SSN = '111'")).toString(),
             QStringLiteral("Ames"));
}

void TestNewApplicantWizard::addAnotherRemembersEntries()
{
    open();
    fillPages(QStringLiteral("555"), QStringLiteral("Doe"), QStringLiteral("Clerk"));
    // With Add another checked, Finished stores the applicant and starts a new record instead of
    // closing.
    w<QCheckBox>("chkAddAnotherRecord")->setChecked(true);
    finish();
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(page(), QStringLiteral("tsPersonalInfo"));
    QCOMPARE(m_module->tApplicants->state(), data::Dataset::State::Insert);
    // The new record's SSN is empty and its apply date today, while city, postal code and country
    // carry over.
    QCOMPARE(field("SSN"), QString());
    QCOMPARE(m_module->tApplicants->fieldByName(u"ApplyDate")->value().toDate(), kToday);
    QCOMPARE(field("City"), QStringLiteral("Springfield"));
    QCOMPARE(field("PostalCode"), QStringLiteral("62704"));
    QCOMPARE(field("Country"), QStringLiteral("United States"));
    // The unbound job-interest entries stay as they were.
    QCOMPARE(w<QComboBox>("Available")->currentText(), QStringLiteral("Evenings"));
    QCOMPARE(w<widgets::DBNumericEdit>("Salary1Expected")->value(), 52000.5);
    // 3: the stored applicant beside 111 and 999.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsPerInfo")).toInt(), 3);
}

void TestNewApplicantWizard::leaving()
{
    open();
    type(w("LastName"), QStringLiteral("Doe"));
    // Escape neither closes the wizard nor asks anything.
    QTest::keyClick(m_wizard.get(), Qt::Key_Escape);
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(Messages::shown().size(), 0);
    // No keeps the wizard open after its one question.
    Messages::queueAnswers({MessageButton::No});
    QTest::mouseClick(m_wizard->cancelButton(), Qt::LeftButton);
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Cancel New Record?"));
    // Yes closes it and drops the insert: tApplicants is back in browse and only the two seeded
    // applicants are stored.
    Messages::queueAnswers({MessageButton::Yes});
    QTest::mouseClick(m_wizard->cancelButton(), Qt::LeftButton);
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(m_module->tApplicants->state(), data::Dataset::State::Browse);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsPerInfo")).toInt(), 2);
}

void TestNewApplicantWizard::mandatoryLookupEnablesNext_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<bool>("clearedAfter");
    QTest::addColumn<bool>("enabled");
    // Baker and Welder are on the primary-position list. The value is either typed, and not on the
    // list, or picked; in two rows it is then cleared.
    QTest::newRow("typed") << "night clerk" << QString() << false << true;
    QTest::newRow("picked") << QString() << "Welder" << false << true;
    QTest::newRow("typed, then cleared") << "night clerk" << QString() << true << false;
    QTest::newRow("picked, then cleared") << QString() << "Welder" << true << false;
}

void TestNewApplicantWizard::mandatoryLookupEnablesNext()
{
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    QFETCH(bool, clearedAfter);
    QFETCH(bool, enabled);
    exec(QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('Applicants_Primary_Position', "
                        "'Baker'), ('Applicants_Primary_Position', 'Welder')"));
    open();
    type(w("SSN"), QStringLiteral("555"));
    type(w("LastName"), QStringLiteral("Doe"));
    type(w("FirstName"), QStringLiteral("Jo"));
    nextTo("tsEEOCData");
    nextTo("tsAddressInfo");
    nextTo("tsContactInfo");
    nextTo("tsJobInterest");
    auto *position = w<QComboBox>("Applicants_Primary_Position");
    QVERIFY(!m_wizard->nextButton()->isEnabled());
    if (!typed.isEmpty())
        type(position, typed);
    else
        pick(position, picked);
    // As the value comes in, before the box is left.
    QVERIFY(position->hasFocus());
    QCOMPARE(m_wizard->nextButton()->isEnabled(), true);
    // Select all and Backspace empty the box while it keeps the focus; Next must then be disabled
    // again.
    if (clearedAfter) {
        position->lineEdit()->selectAll();
        QTest::keyClick(position, Qt::Key_Backspace);
    }
    QCOMPARE(m_wizard->nextButton()->isEnabled(), enabled);
}

void TestNewApplicantWizard::heldKeysTypeNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("key");
    // Next is disabled while the primary position is empty: its Alt+N must not type an "n" there, which
    // would enable Next, so that a second Alt+N saved an applicant for the position "n".
    QTest::newRow("primary position, Alt of Next") << "Applicants_Primary_Position" << int(Qt::Key_N);
    QTest::newRow("secondary position, Alt of Next") << "Applicants_Secondary_Position" << int(Qt::Key_N);
    // Alt+E is a key no button takes, tried on the availability box.
    QTest::newRow("availability, Alt of no button") << "Available" << int(Qt::Key_E);
    QTest::newRow("available date, Alt of Next") << "AvailableDate" << int(Qt::Key_N);
}

void TestNewApplicantWizard::heldKeysTypeNothing()
{
    QFETCH(QString, entry);
    QFETCH(int, key);
    open();
    type(w("SSN"), QStringLiteral("555"));
    type(w("LastName"), QStringLiteral("Doe"));
    type(w("FirstName"), QStringLiteral("Jo"));
    nextTo("tsEEOCData");
    nextTo("tsAddressInfo");
    nextTo("tsContactInfo");
    nextTo("tsJobInterest");
    // The entry name arrives as a QString, and w takes a Latin-1 char pointer.
    QWidget *target = w(entry.toLatin1().constData());
    target->setFocus();
    const QString before = shown(entry.toLatin1().constData());
    // Pressed twice, so a first press that typed and enabled Next would let the second one act.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    QCOMPARE(shown(entry.toLatin1().constData()), before);
    // Still on the job-interest page, with Next disabled, Position1 null and nothing added to
    // Lookups.
    QCOMPARE(page(), QStringLiteral("tsJobInterest"));
    QVERIFY(!m_wizard->nextButton()->isEnabled());
    QVERIFY(m_module->tApplicants->fieldByName(u"Position1")->isNull());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt(), 0);
}

void TestNewApplicantWizard::availableDateTyped_data()
{
    QTest::addColumn<QString>("typed"); // empty: the date is cleared
    QTest::addColumn<QString>("stored");
    // 6/1/2024 is stored as 2024-06-01; a cleared date is stored NULL, which COALESCE reads back
    // as the text NULL.
    QTest::newRow("another date") << "6/1/2024"
                                  << "2024-06-01";
    QTest::newRow("cleared") << QString() << "NULL";
}

void TestNewApplicantWizard::availableDateTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    open();
    fillPages(QStringLiteral("555"), QStringLiteral("Doe"), QStringLiteral("Clerk"));
    // Back from tsFinished to change the date on the job-interest page.
    QTest::mouseClick(m_wizard->backButton(), Qt::LeftButton);
    QCOMPARE(page(), QStringLiteral("tsJobInterest"));
    auto *date = w<QLineEdit>("AvailableDate");
    QTest::mouseClick(date, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), date);
    // Ctrl+A and Backspace empty the box before typing; with an empty typed value it stays empty.
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClicks(date, typed);
    QCOMPARE(date->text(), typed);
    nextTo("tsFinished");
    finish();
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(Messages::shown().size(), 0);
    // this-> reaches the member stored() past the local QString of the same name.
    QCOMPARE(this->stored(QStringLiteral("SELECT COALESCE(AvailableDate, 'NULL') FROM ApplicantsJobInterest "
                                         "WHERE SSN = '555'"))
                 .toString(),
             stored);
}

void TestNewApplicantWizard::lookupBoxesFillTheirLists()
{
    // Country's list holds Canada and United States, and Citizenship's own list holds Wrong List,
    // which must not show; Welder is on the primary-position list.
    exec(QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('Country', 'Canada'), "
                        "('Country', 'United States'), ('Citizenship', 'Wrong List'), "
                        "('Applicants_Primary_Position', 'Welder')"));
    open();
    type(w("SSN"), QStringLiteral("555"));
    type(w("LastName"), QStringLiteral("Doe"));
    type(w("FirstName"), QStringLiteral("Jo"));
    nextTo("tsEEOCData");
    // The citizenship box lists the countries.
    auto *citizenship = w<QComboBox>("Citizenship");
    citizenship->setFocus();
    QStringList listed;
    for (int i = 0; i < citizenship->count(); ++i)
        listed << citizenship->itemText(i);
    // Only Country's two items are listed, in that order.
    QCOMPARE(listed, (QStringList{"Canada", "United States"}));
    pick(citizenship, QStringLiteral("Canada"));
    // Typed in lower case; stored capitalised as Veteran.
    type(w("Applicants_Military_Status"), QStringLiteral("veteran"));
    nextTo("tsAddressInfo");
    type(w("City"), QStringLiteral("springfield"));
    type(w("States"), QStringLiteral("new york"));
    nextTo("tsContactInfo");
    nextTo("tsJobInterest");
    pick(w<QComboBox>("Applicants_Primary_Position"), QStringLiteral("Welder"));
    type(w("Applicants_Secondary_Position"), QStringLiteral("night clerk"));
    nextTo("tsFinished");
    // The box shows each new value capitalised; it joins its list once the applicant is saved.
    QTRY_COMPARE(shown("City"), QStringLiteral("Springfield"));
    QCOMPARE(lookupRows(QStringLiteral("City"), QStringLiteral("Springfield")), 0);
    finish();
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(lookupRows(QStringLiteral("Applicants_Secondary_Position"), QStringLiteral("Night Clerk")), 1);
    QCOMPARE(lookupRows(QStringLiteral("Applicants_Military_Status"), QStringLiteral("Veteran")), 1);
    QCOMPARE(lookupRows(QStringLiteral("City"), QStringLiteral("Springfield")), 1);
    QCOMPARE(lookupRows(QStringLiteral("States"), QStringLiteral("New York")), 1);
    // A value picked from its list is not added again.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt(), 8);
    QCOMPARE(Messages::shown().size(), 0);
    const QList<QVariantHash> applicant =
        data::SqlCommand::rows(*m_db, QStringLiteral("SELECT * FROM ApplicantsPerInfo WHERE SSN = '555'"));
    QCOMPARE(applicant.size(), 1);
    const QVariantHash &row = applicant.first();
    // Citizenship is the picked Canada, while Country and EthnicOrigin keep their defaults.
    QCOMPARE(row.value(QStringLiteral("Citizenship")).toString(), QStringLiteral("Canada"));
    QCOMPARE(row.value(QStringLiteral("MilitaryStatus")).toString(), QStringLiteral("Veteran"));
    QCOMPARE(row.value(QStringLiteral("City")).toString(), QStringLiteral("Springfield"));
    QCOMPARE(row.value(QStringLiteral("State")).toString(), QStringLiteral("New York"));
    QCOMPARE(row.value(QStringLiteral("Country")).toString(), QStringLiteral("United States"));
    QCOMPARE(row.value(QStringLiteral("EthnicOrigin")).toString(), QStringLiteral("Caucasian"));
    QCOMPARE(row.value(QStringLiteral("Position1")).toString(), QStringLiteral("Welder"));
    QCOMPARE(row.value(QStringLiteral("Position2")).toString(), QStringLiteral("Night Clerk"));
    // The positions also reach the job-interest row, read here joined as one value.
    QCOMPARE(stored(QStringLiteral("SELECT Position1 || '|' || Position2 FROM ApplicantsJobInterest "
                                   "WHERE SSN = '555'"))
                 .toString(),
             QStringLiteral("Welder|Night Clerk"));
}

void TestNewApplicantWizard::moneyShownAsMoney_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    QTest::newRow("whole dollars") << "60000" << "$60,000.00" << 60000.0;
    QTest::newRow("cents") << "52000.5" << "$52,000.50" << 52000.5;
    // A third decimal is refused as typed, so 1234.56 is both shown and stored.
    QTest::newRow("a third decimal is not taken") << "1234.567" << "$1,234.56" << 1234.56;
}

void TestNewApplicantWizard::moneyShownAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, value);
    open();
    fillPages(QStringLiteral("555"), QStringLiteral("Doe"), QStringLiteral("Clerk"));
    QTest::mouseClick(m_wizard->backButton(), Qt::LeftButton);
    QCOMPARE(page(), QStringLiteral("tsJobInterest"));
    // All six salary boxes: expected amount and range for both positions.
    const char *boxes[] = {"Salary1Expected", "Salary1RangeFrom", "Salary1RangeTo",
                           "Salary2Expected", "Salary2RangeFrom", "Salary2RangeTo"};
    // Each box typed into as a user does (a click, select all, the digits, Tab on), then read back.
    for (const char *name : boxes) {
        auto *box = w<widgets::DBNumericEdit>(name);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
        // Tab leaves the box, which then shows its value as money.
        QVERIFY(!box->hasFocus());
        QCOMPARE(box->text(), shown);
        // Back in the box the number itself is edited: a digit typed after the cents changes nothing.
        QTest::mouseClick(box, Qt::LeftButton);
        // End then 1 puts a digit after the cents, which must not change the value.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_1);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->text(), shown);
    }
    // Next moves from tsJobInterest to tsFinished; finish then stores.
    QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton);
    finish();
    // Each box stores the number itself, for example 52000.5 for the cents row.
    for (const char *name : boxes)
        QCOMPARE(stored(QStringLiteral("SELECT %1 FROM ApplicantsJobInterest WHERE SSN = '555'")
                            .arg(QLatin1String(name)))
                     .toDouble(),
                 value);
}

void TestNewApplicantWizard::requiredCaptionsMarked()
{
    open();
    // The result lists required captions that lack their mark, and the captions that carry one.
    const test::RequiredMarks marks = test::requiredMarks(m_wizard.get());
    QCOMPARE(marks.unmarkedRequired, QStringList());
    // The captions of apply date, SSN, both names and primary position must all carry the mark.
    for (const char *label : {"lblApplyDate", "lblSSN", "lblLastName", "lblFirstName", "lblPosition1"})
        QVERIFY2(marks.marked.contains(QLatin1String(label)), label);
}

QTEST_MAIN(TestNewApplicantWizard)
#include "tst_newapplicantwizard.moc"
