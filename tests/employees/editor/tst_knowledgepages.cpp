// The Contacts, Education, Licenses and Training/Skills pages of the employee record editor, driven in the
// editor as a user drives them: what the entries store, the required entries, a refused row, the mail link,
// and the training type chosen by group and name with what applying the row takes from it.
#include "EditorHarness.h"
#include "WindowLayout.h"

#include "employees/editor/TrainingChoiceBox.h"
#include "platform/data/Table.h"
#include "platform/widgets/DBComboBox.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"
#include "platform/widgets/DBNumericEdit.h"

#include <QLabel>
#include <QLineEdit>

using namespace kodal;
using employees::EmployeeEditor;
using ui::MessageButton;
using ui::Messages;

namespace {

// A group name that would end a quoted literal and a statement if it were pasted into SQL.
const QString kHostileGroup = QStringLiteral("Sa\"fe'ty; DROP TABLE Training--");

struct PageOf
{
    const char *subPage;
    const char *table;
};

// The sub-page of the Knowledge Base or Employee Data tab that keeps a table's rows.
QString mainTabOf(const QString &subPage)
{
    return subPage == QLatin1String("tsEmergencyContacts") ? QStringLiteral("tsEmployeeData")
                                                           : QStringLiteral("tsKnowledgeBase");
}

} // namespace

// Ames has one row in each of the four tables; Bell has none.
class TestKnowledgePages : public QObject, public test::EditorHarness
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init before and cleanup after every test function, and each test that has a
    // matching _data slot runs once per row that slot adds, so every row starts from a freshly
    // seeded database and a new harness.
    void init();
    void cleanup();
    void addFromTheEmployeeBox_data();
    void addFromTheEmployeeBox();
    void entriesStoreTheirColumns_data();
    void entriesStoreTheirColumns();
    void requiredEntryStopsApply_data();
    void requiredEntryStopsApply();
    void refusedRowStaysInEdit_data();
    void refusedRowStaysInEdit();
    void mailLinkOffersAMail_data();
    void mailLinkOffersAMail();
    void trainingTakesTheType_data();
    void trainingTakesTheType();
    void unknownTrainingTypeRefused_data();
    void unknownTrainingTypeRefused();
    void dropDownsListTheTypes_data();
    void dropDownsListTheTypes();
    void anotherGroupEmptiesTheName_data();
    void anotherGroupEmptiesTheName();
    void entriesShowTheUsualValues_data();
    void entriesShowTheUsualValues();
    void typedValueJoinsItsListWhenApplied_data();
    void typedValueJoinsItsListWhenApplied();
    void typingReplacesTheDefaultDate_data();
    void typingReplacesTheDefaultDate();

private:
    // The employee defaults to Ames, whose seeded rows give every page a current row to edit;
    // tests that need an empty page pass Bell instead.
    void openOn(const QString &subPage, const QString &ssn = kAmes);
    void add();
    // Puts the focus on the entry and replaces its whole text with the given keys, the way a user
    // selects and types over a value.
    void type(const QString &entry, const QString &text);
    void leaveEntry();
    // Finds the data module's dataset for a database table by its table name; a wrong name ends
    // the whole run.
    data::Table *tableOf(const QString &name) const;
    // Sets fields straight on the dataset, without going through the page's entries.
    void setFields(data::Table *table, const QVariantMap &values);
    void addTrainingType(const QString &group, const QString &name, double hours, double employeePay,
                         double employerPay, int renewMonths) const;
};

void TestKnowledgePages::init()
{
    // The seeding callback binds Ames's SSN as the only parameter of each insert, so Ames gets
    // exactly one row in Contacts, Education, Licenses and TrainingDetails and Bell gets none; the
    // Ames training row names Safety/Forklift, which the training tests rely on.
    startHarness([](data::Database &db) {
        for (const char *sql :
             {"INSERT INTO Contacts (SSN, ContactName, Relationship) VALUES (?, 'Kim Ames', 'Sister')",
              "INSERT INTO Education (SSN, DegreeType, CourseName, InstitutionName) VALUES (?, 'BA', "
              "'History', 'State College')",
              "INSERT INTO Licenses (SSN, IssueDate, LicenseID) VALUES (?, '2020-02-02', 'L-1')",
              "INSERT INTO TrainingDetails (SSN, CompletionDate, GroupName, TrainingName, NumHours) "
              "VALUES (?, '2024-05-05', 'Safety', 'Forklift', 4)"})
            data::SqlCommand::exec(db, QLatin1String(sql), {kAmes});
    });
    // Forklift: 6 required hours, pay 10 and 90, renewed every 12 months; trainingTakesTheType
    // expects these pays to be copied onto the applied row.
    addTrainingType(QStringLiteral("Safety"), QStringLiteral("Forklift"), 6, 10, 90, 12);
    // A renewal period of 0 is the type that is not renewed: applying it leaves RenewalDate null
    // and the page shows its label instead of a date.
    addTrainingType(QStringLiteral("Safety"), QStringLiteral("First Aid"), 3, 0, 25, 0);
    // The only Office type, renewed every month; its required 2 hours are what an untouched hours
    // entry ends up holding.
    addTrainingType(QStringLiteral("Office"), QStringLiteral("Typing"), 2, 5, 5, 1);
    // The hostile group is stored through bound parameters, so it reaches the table exactly as
    // written and the lookups that follow must match it as a plain value.
    addTrainingType(kHostileGroup, QStringLiteral("Quoting"), 1, 0, 0, 0);
}

void TestKnowledgePages::cleanup()
{
    // Ends the harness started in init, so the next test function starts from a fresh one.
    stopHarness();
}

void TestKnowledgePages::addTrainingType(const QString &group, const QString &name, double hours,
                                         double employeePay, double employerPay, int renewMonths) const
{
    // Every value is bound rather than spliced into the statement, which is what lets
    // kHostileGroup be inserted at all.
    exec(QStringLiteral("INSERT INTO Training (GroupName, TrainingName, RequiredHours, EmployeePay, "
                        "EmployerPay, RenewPeriod) VALUES (?, ?, ?, ?, ?, ?)"),
         {group, name, hours, employeePay, employerPay, renewMonths});
}

// The data module and its tables stay in the harness; this only shows an editor window on them, at
// the tab and sub-page that keep the table's rows.
void TestKnowledgePages::openOn(const QString &subPage, const QString &ssn)
{
    // Opened without a main window: no commands to ask.
    showEditor(ssn, mainTabOf(subPage), subPage, nullptr);
}

void TestKnowledgePages::add()
{
    // clickAdd is the harness's Add; the check after it fails the helper at once if Add left
    // nothing pending to apply.
    clickAdd();
    // A failed QVERIFY here returns only from this helper; the calling test keeps running but is
    // already marked failed.
    QVERIFY(button("ApplyBtn")->isEnabled());
}

void TestKnowledgePages::type(const QString &entry, const QString &text)
{
    // Both plain line edits and editable combo boxes are accepted; for a combo the keys go to its
    // inner line edit.
    QWidget *w = widget(entry);
    // qobject_cast yields null for a widget of another type, so edit stays null unless one of the
    // two casts matches.
    auto *edit = qobject_cast<QLineEdit *>(w);
    // QComboBox::lineEdit is null for a combo that cannot be typed into, which the next check then
    // reports with the entry's name.
    if (auto *combo = qobject_cast<QComboBox *>(w))
        edit = combo->lineEdit();
    QVERIFY2(edit, qPrintable(entry));
    // The focus check matters because the boxes store their text when the focus leaves them; an
    // entry that never held the focus would never store.
    w->setFocus();
    QVERIFY2(w->hasFocus(), qPrintable(entry));
    // Selecting first makes the typed text replace the value already shown, such as Ames's
    // existing row, instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Moving the focus to the employee list is the leaving that makes the box just typed into write
// its text to the field.
void TestKnowledgePages::leaveEntry()
{
    // The boxes store what was typed when the user leaves them.
    widget(QStringLiteral("EmployeeList"))->setFocus();
}

data::Table *TestKnowledgePages::tableOf(const QString &name) const
{
    // Walks every dataset of the module and returns the first Table whose table name matches;
    // datasets that are not Tables are skipped by the cast.
    for (data::Dataset *ds : m_module->datasets()) {
        auto *table = qobject_cast<data::Table *>(ds);
        if (table && table->tableName() == name)
            return table;
    }
    // qFatal does not return, so no value is needed after it; an unknown table aborts the whole
    // run rather than one test.
    qFatal("no table %s", qPrintable(name));
}

void TestKnowledgePages::setFields(data::Table *table, const QVariantMap &values)
{
    // A QVariantMap iterates in key order, so the fields are set alphabetically by field name, not
    // in the order written in the data row.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        table->fieldByName(it.key())->setValue(it.value());
}

// Each row names a sub-page, its table, and the entry that must hold the focus right after Add.
void TestKnowledgePages::addFromTheEmployeeBox_data()
{
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("focus");

    // Contacts sits on the Employee Data tab, the other three on the Knowledge Base tab, as
    // mainTabOf decides.
    QTest::newRow("contacts") << "tsEmergencyContacts"
                              << "Contacts"
                              << "ContactName";
    QTest::newRow("education") << "tsEducation"
                               << "Education"
                               << "Education_Degree_Type";
    QTest::newRow("licenses") << "tsLicenses"
                              << "Licenses"
                              << "Licenses_IssueDate";
    QTest::newRow("training") << "tsTraining"
                              << "TrainingDetails"
                              << "Training_CompletionDate";
}

// The employee list is focused and btnAdd clicked directly, so the Add starts from the employee
// box rather than from the page.
void TestKnowledgePages::addFromTheEmployeeBox()
{
    // The employee has rows, so the page's grid is enabled until the row is added; the window is the second
    // one opened on the data module.
    QFETCH(QString, subPage);
    QFETCH(QString, table);
    QFETCH(QString, focus);
    openOn(subPage);
    add();
    // The first window's inserted row is dropped and the window destroyed, so the second window
    // opens on a module with no pending edit.
    m_editor->cancelEdits();
    m_editor.reset();
    openOn(subPage);
    widget(QStringLiteral("EmployeeList"))->setFocus();
    button("btnAdd")->click();
    // Adding from the employee list must not raise any message.
    QVERIFY(Messages::shown().isEmpty());
    // Add puts the page's table into insert state, the new row waiting for Apply.
    QCOMPARE(tableOf(table)->state(), data::Dataset::State::Insert);
    // After Add the focus lands on the page's first entry, named by the row, ready for typing.
    QCOMPARE(QApplication::focusWidget(), widget(focus));
    QVERIFY(button("ApplyBtn")->isEnabled());
    // While the new row is pending, the employee list is disabled, so another employee cannot be
    // picked in the middle of the add.
    QVERIFY(!widget(QStringLiteral("EmployeeList"))->isEnabled());
}

// Each row types a text into one entry of Ames's existing row and names the column it must reach
// after Apply, with the value expected there.
void TestKnowledgePages::entriesStoreTheirColumns_data()
{
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    const QString c = QStringLiteral("tsEmergencyContacts");
    // The contact name is stored with each word capitalised: the typed lower-case text comes back
    // with capitals after the space and after the hyphen.
    QTest::newRow("contact name, mixed case") << c << "Contacts"
                                              << "ContactName"
                                              << "mary-jo lee"
                                              << "ContactName"
                                              << "Mary-Jo Lee";
    // Forty keys are typed but only 32 are kept, and capitalising the first word turns the first
    // of them upper-case: K followed by 31 lower-case letters.
    QTest::newRow("contact name, at most 32")
        << c << "Contacts"
        << "ContactName" << QString(40, QLatin1Char('k')) << "ContactName"
        << "K" + QString(31, QLatin1Char('k'));
    QTest::newRow("relationship") << c << "Contacts"
                                  << "Contacts_Relationship"
                                  << "Brother"
                                  << "Relationship"
                                  << "Brother";
    // The home phone takes only digits and hyphens: the letter in the typed text is dropped,
    // leaving the other eight characters.
    QTest::newRow("home phone: digits and hyphens") << c << "Contacts"
                                                    << "OvcDbPictureField2"
                                                    << "555-12a34"
                                                    << "HomePhone"
                                                    << "555-1234";
    QTest::newRow("home extension") << c << "Contacts"
                                    << "OvcDbSimpleField29"
                                    << "12"
                                    << "HomePhExt"
                                    << "12";
    QTest::newRow("business phone") << c << "Contacts"
                                    << "OvcDbPictureField5"
                                    << "555-0000"
                                    << "BusinessPhone"
                                    << "555-0000";
    // The business extension keeps its first 8 of the 10 typed digits.
    QTest::newRow("business extension, at most 8") << c << "Contacts"
                                                   << "OvcDbSimpleField30"
                                                   << "1234567890"
                                                   << "BusinessPhExt"
                                                   << "12345678";
    QTest::newRow("mobile") << c << "Contacts"
                            << "OvcDbPictureField11"
                            << "555-1111"
                            << "MobilePhone"
                            << "555-1111";
    QTest::newRow("pager") << c << "Contacts"
                           << "OvcDbPictureField13"
                           << "555-2222"
                           << "Pager"
                           << "555-2222";
    // Unlike the contact name, the mail address is not recased: its capital stays, and the next
    // row shows lower case stays too.
    QTest::newRow("email") << c << "Contacts"
                           << "ContactsEmailAddr1"
                           << "Kim@example.org"
                           << "EmailAddr1"
                           << "Kim@example.org";
    QTest::newRow("email kept as typed") << c << "Contacts"
                                         << "ContactsEmailAddr1"
                                         << "kim.ames@example.org"
                                         << "EmailAddr1"
                                         << "kim.ames@example.org";
    const QString e = QStringLiteral("tsEducation");
    QTest::newRow("degree") << e << "Education"
                            << "Education_Degree_Type"
                            << "MBA"
                            << "DegreeType"
                            << "MBA";
    QTest::newRow("course") << e << "Education"
                            << "Education_Course_Name"
                            << "Finance"
                            << "CourseName"
                            << "Finance";
    QTest::newRow("institution") << e << "Education"
                                 << "Education_Institution_Name"
                                 << "City University"
                                 << "InstitutionName"
                                 << "City University";
    // Dates are typed month/day/year without leading zeros and stored in ISO form.
    QTest::newRow("graduated on") << e << "Education"
                                  << "GraduationDate"
                                  << "6/30/2019"
                                  << "GraduationDate"
                                  << "2019-06-30";
    const QString l = QStringLiteral("tsLicenses");
    // The license ID takes letters, digits, hyphen, slash and space unchanged.
    QTest::newRow("license id, any characters") << l << "Licenses"
                                                << "OvcDbSimpleField1"
                                                << "ab-12/x y"
                                                << "LicenseID"
                                                << "ab-12/x y";
    QTest::newRow("description") << l << "Licenses"
                                 << "Licenses_Description"
                                 << "Driver"
                                 << "LicenseDescription"
                                 << "Driver";
    QTest::newRow("issue date") << l << "Licenses"
                                << "Licenses_IssueDate"
                                << "1/15/2021"
                                << "IssueDate"
                                << "2021-01-15";
    QTest::newRow("renewal date") << l << "Licenses"
                                  << "DBDateEditPlus27"
                                  << "1/15/2024"
                                  << "RenewalDate"
                                  << "2024-01-15";
    const QString t = QStringLiteral("tsTraining");
    QTest::newRow("proficiency") << t << "TrainingDetails"
                                 << "Training_Proficiency"
                                 << "Expert"
                                 << "Proficiency"
                                 << "Expert";
    QTest::newRow("completion date") << t << "TrainingDetails"
                                     << "Training_CompletionDate"
                                     << "3/1/2025"
                                     << "CompletionDate"
                                     << "2025-03-01";
    // Actual hours accept a fraction, stored as the same number.
    QTest::newRow("actual hours") << t << "TrainingDetails"
                                  << "edtActualHours"
                                  << "12.5"
                                  << "NumHours"
                                  << "12.5";
    // The training name typed alone matches Ames's existing Forklift row, so Apply keeps it and no
    // type lookup refuses it.
    QTest::newRow("training name") << t << "TrainingDetails"
                                   << "TrainingName"
                                   << "Forklift"
                                   << "TrainingName"
                                   << "Forklift";
}

// Types into the entry, leaves it so the box stores, checks the table went into edit, applies, and
// reads the column back for Ames, whose single row in each table makes the query unambiguous.
void TestKnowledgePages::entriesStoreTheirColumns()
{
    QFETCH(QString, subPage);
    QFETCH(QString, table);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    openOn(subPage);
    type(entry, typed);
    leaveEntry();
    // The edit state comes from the entry storing a changed value; had the entry not stored, there
    // would be nothing to apply.
    QVERIFY(tableOf(table)->isEditing());
    clickApply();
    QVERIFY(m_editor->isApplied());
    // The column and table in the query come only from the data rows' fixed names.
    QCOMPARE(stored(QStringLiteral("SELECT %1 FROM %2 WHERE SSN = ?").arg(column, table), {kAmes}).toString(),
             expected);
}

// Each row adds a new row for Bell, sets some fields, and names the one required entry Apply must
// complain about.
void TestKnowledgePages::requiredEntryStopsApply_data()
{
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("filled"); // set on the added row before Apply
    QTest::addColumn<QString>("missing");    // the entry the note names and focuses

    // With nothing filled, the relationship is named before the contact name, though the name is
    // the entry Add focuses.
    QTest::newRow("contact: relationship first") << "tsEmergencyContacts"
                                                 << "Contacts" << QVariantMap{} << "Contacts_Relationship";
    QTest::newRow("contact: name") << "tsEmergencyContacts"
                                   << "Contacts" << QVariantMap{{"Relationship", "Aunt"}} << "ContactName";
    QTest::newRow("education: degree")
        << "tsEducation"
        << "Education" << QVariantMap{{"CourseName", "Art"}} << "Education_Degree_Type";
    QTest::newRow("education: course")
        << "tsEducation"
        << "Education" << QVariantMap{{"DegreeType", "BA"}, {"InstitutionName", "Tech"}}
        << "Education_Course_Name";
    QTest::newRow("education: institution")
        << "tsEducation"
        << "Education" << QVariantMap{{"DegreeType", "BA"}, {"CourseName", "Art"}}
        << "Education_Institution_Name";
    // The issue date is cleared explicitly because Add fills it with today's date; with the ID
    // set, only the date is missing.
    QTest::newRow("license: issue date")
        << "tsLicenses"
        << "Licenses" << QVariantMap{{"IssueDate", QVariant()}, {"LicenseID", "X"}} << "Licenses_IssueDate";
    // With nothing set, Add's date fills the issue date, so the license ID is the first entry
    // found empty.
    QTest::newRow("license: id") << "tsLicenses"
                                 << "Licenses" << QVariantMap{} << "OvcDbSimpleField1";
    // The completion date is set to null in the map, so it is the one required entry left empty
    // once group and name are filled.
    QTest::newRow("training: completion date")
        << "tsTraining"
        << "TrainingDetails"
        << QVariantMap{{"CompletionDate", QVariant()}, {"GroupName", "Safety"}, {"TrainingName", "Forklift"}}
        << "Training_CompletionDate";
    // With nothing filled, the training name is named before the group.
    QTest::newRow("training: name before group") << "tsTraining"
                                                 << "TrainingDetails" << QVariantMap{} << "TrainingName";
    QTest::newRow("training: group") << "tsTraining"
                                     << "TrainingDetails" << QVariantMap{{"TrainingName", "Forklift"}}
                                     << "GroupName";
}

// Bell has no rows, so a refused Apply must leave his count at zero; the note has a fixed text
// quoting the entry's object name, and the focus moves to that entry.
void TestKnowledgePages::requiredEntryStopsApply()
{
    QFETCH(QString, subPage);
    QFETCH(QString, table);
    QFETCH(QVariantMap, filled);
    QFETCH(QString, missing);
    openOn(subPage, kBell);
    add();
    setFields(tableOf(table), filled);
    clickApply();
    QVERIFY(!m_editor->isApplied());
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Field value required - \"%1\"").arg(missing));
    QCOMPARE(QApplication::focusWidget(), widget(missing));
    // The row stays in insert, so the user can fill the missing entry and apply again.
    QCOMPARE(tableOf(table)->state(), data::Dataset::State::Insert);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(table), {kBell}).toInt(), 0);
}

// Each row adds a second Ames row that repeats the key of the seeded one, under a unique index the
// test creates, so the database refuses it.
void TestKnowledgePages::refusedRowStaysInEdit_data()
{
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyColumn"); // made unique per employee so the change is a duplicate
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // The contact message has no leading line break; the other three start with one.
    QTest::newRow("contact") << "tsEmergencyContacts"
                             << "Contacts"
                             << "ContactName"
                             << QVariantMap{{"ContactName", "Kim Ames"}, {"Relationship", "Friend"}}
                             << "This record already exists and cannot be applied."
                             << "ContactName";
    // Ames's seeded education row is a BA, so another BA repeats the key.
    QTest::newRow("education") << "tsEducation"
                               << "Education"
                               << "DegreeType"
                               << QVariantMap{{"DegreeType", "BA"},
                                              {"CourseName", "Law"},
                                              {"InstitutionName", "U"}}
                               << "\nThis record already exists and cannot be applied."
                               << "Education_Degree_Type";
    // Focus goes to the issue date, not to the repeated license ID.
    QTest::newRow("license") << "tsLicenses"
                             << "Licenses"
                             << "LicenseID" << QVariantMap{{"LicenseID", "L-1"}}
                             << "\nThis record already exists and cannot be applied."
                             << "Licenses_IssueDate";
    // Ames already has a Forklift training row; on refusal the focus goes to the completion date.
    QTest::newRow("training") << "tsTraining"
                              << "TrainingDetails"
                              << "TrainingName"
                              << QVariantMap{{"GroupName", "Safety"}, {"TrainingName", "Forklift"}}
                              << "\nThis record already exists and cannot be applied."
                              << "Training_CompletionDate";
}

// The unique index on SSN plus the key column is made before the window opens, so only the Apply
// of the new row meets it; the seeded row already satisfies it.
void TestKnowledgePages::refusedRowStaysInEdit()
{
    QFETCH(QString, subPage);
    QFETCH(QString, table);
    QFETCH(QString, keyColumn);
    QFETCH(QVariantMap, row);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    exec(QStringLiteral("CREATE UNIQUE INDEX TestKey ON %1 (SSN, %2)").arg(table, keyColumn));
    openOn(subPage);
    add();
    data::Table *t = tableOf(table);
    setFields(t, row);
    clickApply();
    QVERIFY(!m_editor->isApplied());
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, message);
    // The refusal is an error message, not a warning or a question.
    QCOMPARE(Messages::shown().first().type, ui::MessageType::Error);
    QCOMPARE(QApplication::focusWidget(), widget(focus));
    // The typed row waits to be mended; only the first row is stored.
    QCOMPARE(t->state(), data::Dataset::State::Insert);
    // Each field set before Apply still holds the same text, so a refusal loses nothing typed.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        QCOMPARE(t->fieldByName(it.key())->asString(), it.value().toString());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(table), {kAmes}).toInt(), 1);
    // Apply stays enabled so the mended row can be applied again.
    QVERIFY(button("ApplyBtn")->isEnabled());
}

// Each row sets the contact's mail address, answers the question asked on clicking the mail link,
// and says whether the desktop has a mail handler; opened lists the URLs handed to the desktop.
void TestKnowledgePages::mailLinkOffersAMail_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<bool>("mailProgram"); // whether the desktop has a mail program
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("told"); // the messages after the question

    // OK hands a mailto URL for the address to the desktop, and nothing more is said.
    QTest::newRow("OK writes") << "kim@example.org" << MessageButton::Ok << true
                               << QStringList{"mailto:kim@example.org"} << QStringList();
    QTest::newRow("Cancel does not") << "kim@example.org" << MessageButton::Cancel << true << QStringList()
                                     << QStringList();
    // With no address the link asks nothing, so the queued answer is never used and nothing is
    // opened.
    QTest::newRow("no address: nothing asked") << QString() << MessageButton::Ok << true << QStringList()
                                               << QStringList();
    // Without a mail program the URL is still handed over; the desktop's failure then brings a
    // second message naming the address.
    QTest::newRow("no mail program: says so")
        << "kim@example.org" << MessageButton::Ok << false << QStringList{"mailto:kim@example.org"}
        << QStringList{"No mail program is set up on this computer, so no message to \"kim@example.org\" "
                       "could be started."};
}

// The update sets every Contacts row, which is only Ames's; an empty address is stored as NULL,
// not as an empty string.
void TestKnowledgePages::mailLinkOffersAMail()
{
    QFETCH(QString, address);
    QFETCH(MessageButton, answer);
    QFETCH(bool, mailProgram);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, told);
    exec(QStringLiteral("UPDATE Contacts SET EmailAddr1 = ?"), {address.isEmpty() ? QVariant() : address});
    // Refreshing makes the module's table read the changed address before the window opens on it.
    m_module->tContacts->refresh();
    openOn(QStringLiteral("tsEmergencyContacts"));
    // Whether the desktop's handler exists is set before the click, so the link meets the row's
    // case.
    ui::Desktop::setTestHandlerAvailable(mailProgram);
    // The queued answer replies to the first question shown.
    Messages::queueAnswers({answer});
    QTest::mouseClick(widget(QStringLiteral("lblContactsEmail1")), Qt::LeftButton);
    QStringList shown;
    for (const Messages::Shown &m : Messages::shown())
        shown.append(m.text);
    // With an address, the first message is the question and the rest are what followed; with
    // none, nothing is shown at all.
    QCOMPARE(shown.size(), address.isEmpty() ? 0 : 1 + told.size());
    // mid(1) skips the question; on an empty list it yields an empty list, which matches the rows
    // with nothing told.
    QCOMPARE(shown.mid(1), told);
    QCOMPARE(ui::Desktop::requests(), opened);
}

// Each row types a group and a name into the boxes, sets a completion date, and lists what Apply
// must store, taken from the matching type made in init.
void TestKnowledgePages::trainingTakesTheType_data()
{
    QTest::addColumn<QString>("group"); // as typed into the boxes
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("completion");
    QTest::addColumn<QString>("hours"); // typed into the actual-hours entry; empty: left alone
    QTest::addColumn<QString>("storedGroup");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("renewal"); // empty: none
    QTest::addColumn<double>("numHours");
    QTest::addColumn<double>("employeePay");
    QTest::addColumn<double>("employerPay");

    // Typed 8 hours are kept over the type's 6; a 12-month renewal lands 366 days after
    // completion, here crossing a leap year.
    QTest::newRow("12 months: a year and a day in a leap year") << "Safety"
                                                                << "Forklift"
                                                                << "2000-01-01"
                                                                << "8"
                                                                << "Safety"
                                                                << "Forklift"
                                                                << "2001-01-01" << 8.0 << 10.0 << 90.0;
    // No hours typed: NumHours takes the type's 2 required hours; one month adds 30 days.
    QTest::newRow("1 month: 30 days") << "Office"
                                      << "Typing"
                                      << "2000-01-01" << QString() << "Office"
                                      << "Typing"
                                      << "2000-01-31" << 2.0 << 5.0 << 5.0;
    // From the last day of January, 30 days cross a 28-day February and land on the second day of
    // March.
    QTest::newRow("1 month from a month's end") << "Office"
                                                << "Typing"
                                                << "2001-01-31" << QString() << "Office"
                                                << "Typing"
                                                << "2001-03-02" << 2.0 << 5.0 << 5.0;
    // Typed 0 hours count as none, so the 3 required hours are stored; the type is never renewed,
    // so RenewalDate stays null.
    QTest::newRow("not renewed; 0 hours take the required hours")
        << "Safety"
        << "First Aid"
        << "2000-01-01"
        << "0"
        << "Safety"
        << "First Aid" << QString() << 3.0 << 0.0 << 25.0;
    // Group and name match their type whatever the case typed, and are stored in the type's own
    // spelling; 12 months here are again 366 days after completion.
    QTest::newRow("names in another case take the type's spelling") << "SAFETY"
                                                                    << "forklift"
                                                                    << "2025-12-31"
                                                                    << "1.25"
                                                                    << "Safety"
                                                                    << "Forklift"
                                                                    << "2027-01-01" << 1.25 << 10.0 << 90.0;
    // The hostile group matches its type as a plain value and is stored verbatim, with no renewal
    // and the type's zero pays.
    QTest::newRow("hostile group name looked up as a value")
        << kHostileGroup << "Quoting"
        << "2025-01-01" << QString() << kHostileGroup << "Quoting" << QString() << 1.0 << 0.0 << 0.0;
}

// Works on Bell so the applied row is his only TrainingDetails row.
void TestKnowledgePages::trainingTakesTheType()
{
    QFETCH(QString, group);
    QFETCH(QString, name);
    QFETCH(QString, completion);
    QFETCH(QString, hours);
    QFETCH(QString, storedGroup);
    QFETCH(QString, storedName);
    QFETCH(QString, renewal);
    QFETCH(double, numHours);
    QFETCH(double, employeePay);
    QFETCH(double, employerPay);
    openOn(QStringLiteral("tsTraining"), kBell);
    add();
    // The completion date is set on the field directly; only group, name and hours go through the
    // boxes.
    m_module->tTrainingDetails->fieldByName(u"CompletionDate")
        ->setValue(QDate::fromString(completion, Qt::ISODate));
    type(QStringLiteral("GroupName"), group);
    type(QStringLiteral("TrainingName"), name);
    // Rows with no hours leave the entry as Add made it, so Apply must fill NumHours from the
    // type.
    if (!hours.isEmpty())
        type(QStringLiteral("edtActualHours"), hours);
    leaveEntry();
    clickApply();
    // On failure the message shown names the last note the editor gave.
    QVERIFY2(m_editor->isApplied(),
             qPrintable(Messages::shown().isEmpty() ? QString() : Messages::shown().last().text));
    QVERIFY(Messages::shown().isEmpty());
    const QString sql = QStringLiteral("SELECT %1 FROM TrainingDetails WHERE SSN = ?");
    QCOMPARE(stored(sql.arg(QStringLiteral("GroupName")), {kBell}).toString(), storedGroup);
    QCOMPARE(stored(sql.arg(QStringLiteral("TrainingName")), {kBell}).toString(), storedName);
    const QVariant renewed = stored(sql.arg(QStringLiteral("RenewalDate")), {kBell});
    QCOMPARE(renewed.isNull() ? QString() : renewed.toString(), renewal);
    QCOMPARE(stored(sql.arg(QStringLiteral("NumHours")), {kBell}).toDouble(), numHours);
    QCOMPARE(stored(sql.arg(QStringLiteral("EmployeePay")), {kBell}).toDouble(), employeePay);
    QCOMPARE(stored(sql.arg(QStringLiteral("EmployerPay")), {kBell}).toDouble(), employerPay);
    // The page shows the renewal date, or "<none>" where the type is not renewed.
    QCOMPARE(widget(QStringLiteral("lblRenewDate"))->isVisible(), renewal.isEmpty());
    QCOMPARE(widget(QStringLiteral("dbtRenewDate"))->isVisible(), !renewal.isEmpty());
    // Applying changed no training type: the four from init remain.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Training")).toInt(), 4);
}

// Each row types a group and name that match no type together, and names a text the refusal must
// contain and the entry it must focus.
void TestKnowledgePages::unknownTrainingTypeRefused_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("named"); // a text the message contains
    QTest::addColumn<QString>("focus");

    // No type has this group, so the group entry gets the focus.
    QTest::newRow("unknown group") << "Welding"
                                   << "Forklift"
                                   << "\"Welding\""
                                   << "GroupName";
    // The group exists but Forklift belongs to Safety, so the name is refused and focused.
    QTest::newRow("name of another group") << "Office"
                                           << "Forklift"
                                           << "\"Forklift\""
                                           << "TrainingName";
    // Crane is not among the types made in init.
    QTest::newRow("a type deleted after the row was made") << "Safety"
                                                           << "Crane"
                                                           << "\"Crane\""
                                                           << "TrainingName";
    // A name with quotes must be looked up as a plain value; the message need only contain its
    // start.
    QTest::newRow("hostile name") << "Safety"
                                  << "x\" OR \"\"=\""
                                  << "x\" OR"
                                  << "TrainingName";
}

// After the refusal, nothing from any type has reached the row and nothing is stored for Bell.
void TestKnowledgePages::unknownTrainingTypeRefused()
{
    QFETCH(QString, group);
    QFETCH(QString, name);
    QFETCH(QString, named);
    QFETCH(QString, focus);
    openOn(QStringLiteral("tsTraining"), kBell);
    add();
    type(QStringLiteral("GroupName"), group);
    type(QStringLiteral("TrainingName"), name);
    leaveEntry();
    clickApply();
    QVERIFY(!m_editor->isApplied());
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(Messages::shown().first().text.contains(named), qPrintable(Messages::shown().first().text));
    QCOMPARE(QApplication::focusWidget(), widget(focus));
    // Nothing of another type was taken; the row waits with what was typed.
    data::Table *t = m_module->tTrainingDetails;
    QCOMPARE(t->state(), data::Dataset::State::Insert);
    QCOMPARE(t->fieldByName(u"TrainingName")->asString(), name);
    // Pay and hours stay zero and the renewal stays null: no type's values were copied onto the
    // refused row.
    QCOMPARE(t->fieldByName(u"EmployerPay")->asFloat(), 0.0);
    QCOMPARE(t->fieldByName(u"NumHours")->asFloat(), 0.0);
    QVERIFY(t->fieldByName(u"RenewalDate")->isNull());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM TrainingDetails WHERE SSN = ?"), {kBell}).toInt(),
             0);
}

// Each row gives the group in the row when the name list opens and the names that list must offer.
void TestKnowledgePages::dropDownsListTheTypes_data()
{
    QTest::addColumn<QString>("group"); // in the group box when the name list drops down
    QTest::addColumn<QStringList>("names");

    // Only Safety's two names, in alphabetical order.
    QTest::newRow("a group") << "Safety" << QStringList{"First Aid", "Forklift"};
    // The group matches in any case.
    QTest::newRow("in another case") << "office" << QStringList{"Typing"};
    QTest::newRow("hostile group") << kHostileGroup << QStringList{"Quoting"};
    // With no group, the name list is empty.
    QTest::newRow("no group") << QString() << QStringList();
}

// Opened on Ames, whose row is Safety/Forklift; the group list is read again at each drop-down.
void TestKnowledgePages::dropDownsListTheTypes()
{
    QFETCH(QString, group);
    QFETCH(QStringList, names);
    openOn(QStringLiteral("tsTraining"));
    auto *groups = widget<employees::TrainingChoiceBox>(QStringLiteral("GroupName"));
    auto *training = widget<employees::TrainingChoiceBox>(QStringLiteral("TrainingName"));
    // A type added while the window is open is offered at the next drop-down.
    addTrainingType(QStringLiteral("Driving"), QStringLiteral("Van"), 1, 0, 0, 0);
    groups->showPopup();
    // The groups are sorted and listed once each, though Safety has two types; the hostile group
    // sorts before Safety because its third character, a quote, comes before the letter f.
    QCOMPARE(groups->items(), (QStringList{"Driving", "Office", kHostileGroup, "Safety"}));
    groups->hidePopup();
    // The row is put into edit so the group can be set straight on the field, without the box.
    m_module->tTrainingDetails->edit();
    // Setting the field directly, not through the box, leaves the training name as it was.
    m_module->tTrainingDetails->fieldByName(u"GroupName")->setValue(group.isEmpty() ? QVariant() : group);
    training->showPopup();
    QCOMPARE(training->items(), names);
    training->hidePopup();
    // Opening the lists changed nothing of the row.
    QCOMPARE(m_module->tTrainingDetails->fieldByName(u"TrainingName")->asString(),
             QStringLiteral("Forklift"));
    // Five types: the four from init and the van type added above.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Training")).toInt(), 5);
}

// Each row picks a group from the group box and gives the training name expected after, and
// whether the row is then edited.
void TestKnowledgePages::anotherGroupEmptiesTheName_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("nameAfter");

    QTest::addColumn<bool>("edited");

    // Another group empties the name, and the change enables Apply.
    QTest::newRow("another group") << "Office" << QString() << true;
    // The group the row has already is no change of value: the row stays unedited.
    QTest::newRow("the same group") << "Safety"
                                    << "Forklift" << false;
}

// Each row writes a long value into a field and names the page's entry for it, if any, and the
// grid column that shows it.
void TestKnowledgePages::entriesShowTheUsualValues_data()
{
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry"); // none where the page's entry is a list without typing
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("value"); // the longest of its kind in the samples
    QTest::newRow("degree") << "tsEducation" << "Education" << "DegreeType" << "Education_Degree_Type"
                            << "grdEducation" << "Bachelor of Science";
    QTest::newRow("course") << "tsEducation" << "Education" << "CourseName" << "Education_Course_Name"
                            << "grdEducation" << "Human Resource Management";
    QTest::newRow("institution") << "tsEducation" << "Education" << "InstitutionName"
                                 << "Education_Institution_Name" << "grdEducation"
                                 << "Westbury College of Business";
    QTest::newRow("license") << "tsLicenses" << "Licenses" << "LicenseDescription" << "Licenses_Description"
                             << "grdLicenses" << "Certified Public Accountant";
    // The training name box takes no typing, so only its grid column is checked.
    QTest::newRow("training") << "tsTraining" << "TrainingDetails" << "TrainingName" << ""
                              << "grdTraining" << "Data Privacy Awareness";
}

// At the editor's designed size each entry and each grid column shows the longest usual value whole.
void TestKnowledgePages::entriesShowTheUsualValues()
{
    // The entries are measured at the editor's designed size, for values of usual length.
    QFETCH(QString, subPage);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, entry);
    QFETCH(QString, grid);
    QFETCH(QString, value);
    // The update sets every row of the table, which is only Ames's, and the refresh lets the
    // module read it before the window opens.
    exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, field), {value});
    tableOf(table)->refresh();
    openOn(subPage);
    // The editor must open at its designed 603 by 500 size; the widths below hold only at that
    // size.
    QCOMPARE(m_editor->size(), QSize(603, 500));
    // The text must fit in the box's own line edit, strictly wider than the text's width in that
    // font.
    if (!entry.isEmpty()) {
        auto *box = widget<QComboBox>(entry);
        QCOMPARE(box->currentText(), value);
        const int needed = box->lineEdit()->fontMetrics().horizontalAdvance(value);
        QVERIFY2(box->lineEdit()->width() > needed,
                 qPrintable(QStringLiteral("%1 for %2").arg(box->lineEdit()->width()).arg(needed)));
    }
    // ... and so does every other entry beside it.
    for (const QLineEdit *edit : m_editor->findChildren<QLineEdit *>()) {
        // Only entries that show and have text are measured; empty or hidden ones have nothing to
        // fit.
        if (edit->isVisible() && !edit->text().isEmpty())
            QVERIFY2(edit->width() > edit->fontMetrics().horizontalAdvance(edit->text()),
                     qPrintable(edit->text()));
    }
    // The grid column is found by field name; a field missing from the grid gives a negative index
    // and fails here.
    auto *rows = widget<widgets::DataGrid>(grid);
    const int column = rows->gridModel()->columnOf(field);
    QVERIFY(column >= 0);
    // The grid column may be exactly as wide as its content; the entries above need strictly more.
    QVERIFY2(test::contentNeeds(*rows, column) <= rows->columnWidth(column),
             qPrintable(QStringLiteral("%1 for %2").arg(rows->columnWidth(column)).arg(test::contentNeeds(*rows, column))));
}

// Ames's row already holds Safety/Forklift.
void TestKnowledgePages::anotherGroupEmptiesTheName()
{
    QFETCH(QString, picked);
    QFETCH(QString, nameAfter);
    QFETCH(bool, edited);
    openOn(QStringLiteral("tsTraining"));
    auto *groups = widget<employees::TrainingChoiceBox>(QStringLiteral("GroupName"));
    groups->setFocus();
    // The drop-down fills the box's items, so the picked group's index can be found among them.
    groups->showPopup();
    const int row = groups->items().indexOf(picked);
    QVERIFY(row >= 0);
    groups->hidePopup();
    // Emitting activated with that index stands for the user picking the item in the list.
    Q_EMIT groups->activated(row);
    QCOMPARE(m_module->tTrainingDetails->fieldByName(u"GroupName")->asString(), picked);
    QCOMPARE(m_module->tTrainingDetails->fieldByName(u"TrainingName")->asString(), nameAfter);
    QCOMPARE(widget<QComboBox>(QStringLiteral("TrainingName"))->currentText(), nameAfter);
    // Apply is enabled only when the pick changed the row; picking the group it already has leaves
    // it disabled.
    QCOMPARE(button("ApplyBtn")->isEnabled(), edited);
}

// Each row names the button clicked after typing a new license description, and how many times
// that text must then be found in Lookups and in Licenses.
void TestKnowledgePages::typedValueJoinsItsListWhenApplied_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("listed");
    QTest::newRow("Apply") << "ApplyBtn" << 1;
    QTest::newRow("Cancel") << "CancelBtn" << 0;
}

// After Add the focus is on the issue date, so the first keys type the date there.
void TestKnowledgePages::typedValueJoinsItsListWhenApplied()
{
    QFETCH(QString, command);
    QFETCH(int, listed);
    openOn(QStringLiteral("tsLicenses"));
    add();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4/1/2026"));
    auto *description = widget<QComboBox>(QStringLiteral("Licenses_Description"));
    // The description box gets the focus as by Tab, then takes a text that is in no list.
    description->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CDL-778812"));
    type(QStringLiteral("OvcDbSimpleField1"), QStringLiteral("L-9"));
    // Processing pending events lets the boxes store what was typed before the lookups are
    // counted.
    QCoreApplication::processEvents();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Lookups WHERE ItemName = 'CDL-778812'");
    // Typing alone adds nothing to Lookups; the new text joins the list only on Apply.
    QCOMPARE(stored(count).toInt(), 0);

    QTest::mouseClick(button(qPrintable(command)), Qt::LeftButton);

    // Apply and Cancel both end the edit; only Apply stores the license and adds its description
    // to the list.
    QVERIFY(!tableOf(QStringLiteral("Licenses"))->isEditing());
    QCOMPARE(stored(count).toInt(), listed);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Licenses WHERE LicenseDescription = 'CDL-778812'")).toInt(),
             listed);
}

// Each row gives keys typed over Add's date, the text then shown, and the text a bad-date message
// names.
void TestKnowledgePages::typingReplacesTheDefaultDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refused"); // the text named by the bad-date message; empty for none
    QTest::newRow("a date") << "3/1/2025"
                            << "3/1/2025"
                            << "";
    // The last key cannot go in: the text stays at the full date before it, and the message names
    // the text with the key.
    QTest::newRow("a key past the end") << "12/31/20251"
                                        << "12/31/2025"
                                        << "12/31/20251";
    // The letter is refused and dropped; the message names the text with it.
    QTest::newRow("a letter") << "3/x"
                              << "3/"
                              << "3/x";
}

void TestKnowledgePages::typingReplacesTheDefaultDate()
{
    // Add puts today's date in the issue date and the focus there: what the user types replaces it, and a
    // key that cannot go in says so.
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, refused);
    openOn(QStringLiteral("tsLicenses"));
    add();
    auto *issued = widget<QLineEdit>(QStringLiteral("Licenses_IssueDate"));
    // Add leaves the focus in the issue date.
    QCOMPARE(QApplication::focusWidget(), issued);
    // Add's date is shown month/day/year without leading zeros.
    QCOMPARE(issued->text(), QStringLiteral("3/9/2026"));

    // Typed with no selection first, the first key replaces the whole default date.
    QTest::keyClicks(QApplication::focusWidget(), typed);

    QCOMPARE(issued->text(), shown);
    QCOMPARE(Messages::shown().size(), refused.isEmpty() ? 0 : 1);
    if (!refused.isEmpty()) {
        QCOMPARE(Messages::shown().first().text, refused + QStringLiteral(" is not a valid date."));
        // A refused key ends the test there; no Return is pressed.
        return;
    }
    // Return makes the entry store its text into the IssueDate field, read back as a date.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(tableOf(QStringLiteral("Licenses"))->fieldByName(u"IssueDate")->value().toDate(), QDate(2025, 3, 1));
}

// QTEST_MAIN makes the application and runs the test slots; the moc include follows because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestKnowledgePages)
#include "tst_knowledgepages.moc"
