// The shared record routines: duplicate tests of SSN and Employee ID, the leave balances of one employee,
// deleting a grid's selected rows, the editing test, and the routines that work on a window's controls.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "forms/FormRoutines.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DBNumericEdit.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"

#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace kodal;
using namespace kodal::employees;
using namespace kodal::forms;
using data::SqlCommand;
using test::Fixture;
using test::TestEnvironment;
using ui::MessageButton;
using ui::Messages;

namespace {

// An SSN holding both a double and a single quote. Matching it exactly depends on the routines
// passing the value to SQL as a bound parameter and not splicing it into the query text.
const QString kQuotedSsn = QStringLiteral("7\"7'7");

// Inserts one leave row for an employee, with all four values bound.
void addLeave(data::Database &db, const QString &ssn, const QString &date, const QString &type, double hours)
{
    SqlCommand::exec(
        db,
        QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveDate, LeaveType, Amount) VALUES (?, ?, ?, ?)"),
        {ssn, date, type, hours});
}

// The column name is placed into the SQL text, while the SSN is bound. A QVariant is returned so
// that callers can test for NULL.
QVariant stored(data::Database &db, const QString &ssn, const QString &column)
{
    return SqlCommand::scalar(db, QStringLiteral("SELECT %1 FROM Tallies WHERE SSN = ?").arg(column), {ssn});
}

} // namespace

class TestFormRoutines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void duplicateTests_data();
    void duplicateTests();
    void leaveTallies_data();
    void leaveTallies();
    void deleteSelectedRows_data();
    void deleteSelectedRows();
    void editingOnAnyDatasetOfTheDatabase();
    void missingRequiredField_data();
    void missingRequiredField();
    void badDate_data();
    void badDate();
    void mailLink_data();
    void mailLink();

private:
    data::Database &db() { return *m_dm->Database1; }
    std::unique_ptr<widgets::DataGrid> leaveGrid(const QList<int> &selected);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_dm;
};

// Both SSNs get a Tallies row and two sick leaves of 8 and 4 hours. 100-00-0002 gets leave rows
// but no Tallies row. In Desktop test mode, open requests are recorded in Desktop::requests()
// instead of being carried out.
void TestFormRoutines::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    // Clears earlier messages so each test counts only its own.
    Messages::clearShown();
    ui::Desktop::setTestMode(true);
    {
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
        Fixture::addEmployee(*db, kQuotedSsn, QStringLiteral("Quill"), QStringLiteral("Q"), {},
                             QStringLiteral("E'7"));
        // Begin 40 Sick; Vacation 10 begin, 2 carried over, 3 earned; the rest left empty.
        for (const QString &ssn : {QStringLiteral("100-00-0001"), kQuotedSsn}) {
            SqlCommand::exec(*db,
                             QStringLiteral("INSERT INTO Tallies (SSN, BeginSick, SickCarryOver, EarnSick, "
                                            "BeginVacation, VacationCarryOver, EarnVacation) "
                                            "VALUES (?, 40, 0, 0, 10, 2, 3)"),
                             {ssn});
            addLeave(*db, ssn, QStringLiteral("2024-03-01"), QStringLiteral("Sick"), 8);
            addLeave(*db, ssn, QStringLiteral("2024-02-01"), QStringLiteral("Sick"), 4);
        }
        // 100-00-0002 is given leave rows only, which makes it the "no balances row yet" case.
        addLeave(*db, QStringLiteral("100-00-0002"), QStringLiteral("2024-02-01"), QStringLiteral("Sick"), 5);
        addLeave(*db, QStringLiteral("100-00-0002"), QStringLiteral("2024-02-02"), QStringLiteral("Vacation"),
                 7);
    }
    m_dm = std::make_unique<EmployeeDataModule>();
    m_dm->openAllDatasets();
}

void TestFormRoutines::cleanup()
{
    m_dm.reset();
    m_env.reset();
    Messages::setTestMode(false);
    ui::Desktop::setTestMode(false);
}

// ssnTest chooses which routine is called. The injection strings must find nothing, and so must a
// value spelled like a column name: if that value were read as an identifier, WHERE SSN = SSN
// would match every row.
void TestFormRoutines::duplicateTests_data()
{
    QTest::addColumn<bool>("ssnTest");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("found");
    QTest::newRow("SSN taken") << true << "100-00-0002" << true;
    QTest::newRow("SSN free") << true << "999-99-9999" << false;
    QTest::newRow("SSN with quotes taken") << true << kQuotedSsn << true;
    QTest::newRow("SSN injection") << true << "x' OR '1'='1" << false;
    QTest::newRow("SSN double-quote injection") << true << "x\" OR \"1\"=\"1" << false;
    QTest::newRow("SSN spelled like its column") << true << "SSN" << false;
    QTest::newRow("ID taken") << false << "E3" << true;
    QTest::newRow("ID free") << false << "E9" << false;
    QTest::newRow("ID with a quote taken") << false << "E'7" << true;
    QTest::newRow("ID spelled like its column") << false << "EmployeeID" << false;
    QTest::newRow("ID spelled like another column") << false << "SSN" << false;
}

void TestFormRoutines::duplicateTests()
{
    QFETCH(bool, ssnTest);
    QFETCH(QString, value);
    QFETCH(bool, found);
    QCOMPARE(ssnTest ? checkDuplicateSsn(db(), value) : checkDuplicateEmployeeId(db(), value), found);
    const QList<Messages::Shown> shown = Messages::shown();
    // A duplicate produces exactly one error message that names the kind of number and quotes the
    // value; a free value produces none.
    QCOMPARE(shown.size(), found ? 1 : 0);
    if (found) {
        const QString what = ssnTest ? QStringLiteral("SSN") : QStringLiteral("Employee ID");
        QCOMPARE(shown.first().text,
                 QStringLiteral("The %1 number \"%2\" is already \nassigned to another employee record.")
                     .arg(what, value));
        QCOMPARE(shown.first().type, ui::MessageType::Error);
    }
}

// Worked example: sick use is 8+4=12, so the current sick balance is 40-12=28. Vacation is
// 10+2+3=15 with nothing used, so it stays 15. For 100-00-0002, which has no Tallies row, sick is
// 0-5=-5 and vacation is 0-7=-7.
void TestFormRoutines::leaveTallies_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QList<double>>("sick");     // Use, Cur
    QTest::addColumn<QList<double>>("vacation"); // Use, Cur
    QTest::newRow("plain SSN") << "100-00-0001" << QList<double>{12, 28} << QList<double>{0, 15};
    QTest::newRow("SSN with quotes") << kQuotedSsn << QList<double>{12, 28} << QList<double>{0, 15};
    QTest::newRow("no balances row yet") << "100-00-0002" << QList<double>{5, -5} << QList<double>{7, -7};
}

void TestFormRoutines::leaveTallies()
{
    QFETCH(QString, ssn);
    QFETCH(QList<double>, sick);
    QFETCH(QList<double>, vacation);
    // recalculateLeaveBalances works on the employee that qEmployee is positioned on, so the row
    // is located first.
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {ssn}));
    recalculateLeaveBalances(*m_dm);
    // Browse shows that the routine posted its changes instead of leaving the tallies in edit.
    QCOMPARE(m_dm->tTallies->state(), data::Dataset::State::Browse);
    const QList<std::pair<const char *, double>> expected = {
        {"UseSick", sick[0]},         {"CurSick", sick[1]}, {"UseVacation", vacation[0]},
        {"CurVacation", vacation[1]}, {"UsePersonal", 0},   {"CurPersonal", 0}};
    // Each value is checked both in the database and in the open table, so the stored row and the
    // dataset's fields must agree.
    for (const auto &[column, value] : expected) {
        QCOMPARE(stored(db(), ssn, QLatin1String(column)).toDouble(), value);
        QCOMPARE(m_dm->tTallies->fieldByName(QString::fromLatin1(column))->asFloat(), value);
    }
    // Columns that were empty are filled in; every employee keeps one row.
    QCOMPARE(stored(db(), ssn, QStringLiteral("MaxOther")).isNull(), false);
    QCOMPARE(
        SqlCommand::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Tallies WHERE SSN = ?"), {ssn}).toInt(),
        1);
}

// Builds a multi-select grid over tsLeaveDetails. The selection is cleared first, so that only the
// listed rows are selected, each as a whole row.
std::unique_ptr<widgets::DataGrid> TestFormRoutines::leaveGrid(const QList<int> &selected)
{
    auto grid = std::make_unique<widgets::DataGrid>();
    widgets::GridColumn date, amount;
    date.fieldName = QStringLiteral("LeaveDate");
    amount.fieldName = QStringLiteral("Amount");
    grid->setColumns({date, amount});
    grid->setDataSource(m_dm->tsLeaveDetails);
    grid->setMultiSelect(true);
    grid->selectionModel()->clearSelection();
    for (int row : selected)
        grid->selectionModel()->select(grid->gridModel()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return grid;
}

// refused adds a trigger that blocks deleting the 4-hour row. Worked example: selecting rows 0 and
// 2 removes Sick 8 and Vacation 6 and leaves Sick 4, so UseSick becomes 4. The cancelled and
// refused rows expect UseSick 0, whereas a recalculation over 8+4 would give 12.
void TestFormRoutines::deleteSelectedRows_data()
{
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("refused"); // the database refuses to delete the row of 4 hours
    QTest::addColumn<QList<double>>("remaining");
    QTest::addColumn<double>("useSick");
    // The employee's leave rows, newest first: Sick 8, Sick 4, Vacation 6.
    QTest::newRow("first and last") << MessageButton::Ok << QList<int>{0, 2} << false << QList<double>{4}
                                    << 4.0;
    QTest::newRow("all") << MessageButton::Ok << QList<int>{0, 1, 2} << false << QList<double>{} << 0.0;
    QTest::newRow("cancelled") << MessageButton::Cancel << QList<int>{0, 2} << false << QList<double>{8, 4, 6}
                               << 0.0;
    QTest::newRow("one refused, none deleted")
        << MessageButton::Ok << QList<int>{0, 1, 2} << true << QList<double>{8, 4, 6} << 0.0;
}

void TestFormRoutines::deleteSelectedRows()
{
    QFETCH(MessageButton, answer);
    QFETCH(QList<int>, selected);
    QFETCH(bool, refused);
    QFETCH(QList<double>, remaining);
    if (refused)
        SqlCommand::exec(db(),
                         QStringLiteral("CREATE TRIGGER KeepFour BEFORE DELETE ON LeaveDetails WHEN "
                                        "old.Amount = 4 BEGIN SELECT RAISE(ABORT, 'row 4 is kept'); END"));
    // Gives the employee a third, oldest leave row. The table is refreshed after locating the
    // employee so that it includes this row, which was inserted straight into the database.
    addLeave(db(), QStringLiteral("100-00-0001"), QStringLiteral("2024-01-01"), QStringLiteral("Vacation"),
             6);
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0001")}));
    m_dm->tLeaveDetails->refresh();
    auto grid = leaveGrid(selected);
    // Makes sure the grid really holds the selection the row asks for before deleting.
    QCOMPARE(grid->selectedRows(), selected);

    Messages::queueAnswers({answer});
    kodal::forms::deleteSelectedRows(grid.get(), m_dm.get());
    const QList<Messages::Shown> shown = Messages::shown();
    // A refused deletion shows the confirmation and then the database's error text. The "none
    // deleted" row expects all three rows to remain, so the trigger stopped every deletion.
    QCOMPARE(shown.size(), refused ? 2 : 1);
    QCOMPARE(shown.first().text, QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    if (refused)
        QVERIFY2(shown.last().text.contains(QLatin1String("row 4 is kept")), qPrintable(shown.last().text));
    QList<double> amounts;
    // Reads the rows back from the database newest first, in the same order as the expected list.
    data::RowReader q(db(),
                      QStringLiteral("SELECT Amount FROM LeaveDetails WHERE SSN = ? ORDER BY LeaveDate DESC"),
                      {QStringLiteral("100-00-0001")});
    while (q.next())
        amounts.append(q.value(u"Amount").toDouble());
    QCOMPARE(amounts, remaining);
    QCOMPARE(m_dm->tLeaveDetails->recordCount(), int(remaining.size()));
    // The balances follow the deletions (and are not recalculated when nothing was deleted).
    QTEST(stored(db(), QStringLiteral("100-00-0001"), QStringLiteral("UseSick")).toDouble(), "useSick");
}

// Any dataset on the database counts, including a standalone Table that belongs to no module.
// Entering append or edit makes the check true, and cancel makes it false again.
void TestFormRoutines::editingOnAnyDatasetOfTheDatabase()
{
    QCOMPARE(isAnyDatasetEditing(&db()), false);
    // A dataset of another window on the same database counts as much as the module's own.
    data::Table other;
    other.setDatabase(m_dm->Database1);
    other.setTableName(QStringLiteral("Lookups"));
    other.open();
    other.append();
    QCOMPARE(isAnyDatasetEditing(&db()), true);
    other.cancel();
    QCOMPARE(isAnyDatasetEditing(&db()), false);
    m_dm->qEmployee->edit();
    QCOMPARE(isAnyDatasetEditing(&db()), true);
    m_dm->qEmployee->cancel();
}

namespace {

// Creates a named control with a "tag" property and adds it to the parent's layout; the parent
// must already have a layout.
template <typename T> T *addControl(QWidget *parent, const char *name, int tag)
{
    auto *control = new T(parent);
    control->setObjectName(QLatin1String(name));
    control->setProperty("tag", tag);
    parent->layout()->addWidget(control);
    return control;
}

void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

// Entries tagged 19 count as required here. MiddleName, tagged 0, is empty in every row and never
// reported. Blanks and a numeric 0 count as missing. In "first in order" both Salary and
// Department are empty, but only Salary, which comes first, is reported.
void TestFormRoutines::missingRequiredField_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("salary");
    QTest::addColumn<QString>("hired");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("missing");
    // clang-format off
    QTest::newRow("all filled")              << "Ann" << "1200.50" << "2/14/2001" << "Sales" << "";
    QTest::newRow("text in a box in a page") << ""    << "1200.50" << "2/14/2001" << "Sales" << "FirstName";
    QTest::newRow("text of blanks")          << "   " << "1200.50" << "2/14/2001" << "Sales" << "FirstName";
    QTest::newRow("numeric 0")               << "Ann" << "0"       << "2/14/2001" << "Sales" << "Salary";
    QTest::newRow("numeric empty")           << "Ann" << ""        << "2/14/2001" << "Sales" << "Salary";
    QTest::newRow("date empty")              << "Ann" << "1200.50" << ""          << "Sales" << "HireDate";
    QTest::newRow("lookup empty")            << "Ann" << "1200.50" << "2/14/2001" << ""      << "Department";
    QTest::newRow("first in order")          << "Ann" << "0"       << "2/14/2001" << ""      << "Salary";
    // clang-format on
}

void TestFormRoutines::missingRequiredField()
{
    QFETCH(QString, firstName);
    QFETCH(QString, salary);
    QFETCH(QString, hired);
    QFETCH(QString, department);
    QFETCH(QString, missing);
    // A page of a tab control, holding a group box with the entries; required controls that are no entries,
    // and a disabled empty entry, are passed over.
    QTabWidget window;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgPersonal"));
    page->setLayout(new QVBoxLayout);
    window.addTab(page, QStringLiteral("Personal"));
    addControl<QLabel>(page, "lblFirstName", 19);
    addControl<widgets::DBMemo>(page, "Comments", 19);
    auto *group = addControl<QGroupBox>(page, "grpPersonal", 0);
    group->setLayout(new QVBoxLayout);
    addControl<widgets::DBEdit>(group, "Disabled", 19)->setEnabled(false);
    addControl<widgets::DBEdit>(group, "MiddleName", 0);
    addControl<widgets::DBEdit>(group, "FirstName", 19)->setText(firstName);
    addControl<widgets::DBNumericEdit>(group, "Salary", 19)->setText(salary);
    addControl<widgets::DBDateEdit>(group, "HireDate", 19)->setText(hired);
    addControl<widgets::DBLookupCombo>(group, "Department", 19)->setEditText(department);
    showActive(&window);

    // The routine receives the tab page and must search through the group box nested inside it.
    QCOMPARE(kodal::forms::missingRequiredField(page), !missing.isEmpty());
    const QList<Messages::Shown> shown = Messages::shown();
    QCOMPARE(shown.size(), missing.isEmpty() ? 0 : 1);
    if (!missing.isEmpty()) {
        QCOMPARE(shown.first().text, QStringLiteral("Field value required - \"%1\"").arg(missing));
        QCOMPARE(shown.first().type, ui::MessageType::Information);
        // A combo box hands the focus to its line edit, so the loop walks up through the parents
        // to the control with the expected name.
        QWidget *focused = QApplication::focusWidget();
        // A combo box gives the focus to its entry line.
        while (focused && focused->objectName() != missing && focused->parentWidget())
            focused = focused->parentWidget();
        QCOMPARE(focused ? focused->objectName() : QString(), missing);
    }
}

void TestFormRoutines::badDate_data()
{
    QTest::addColumn<bool>("dateEdit");
    QTest::newRow("date edit") << true;
    QTest::newRow("other control") << false;
}

// Only a date edit as sender is handled: handled is set, one error names the text, and the focus
// moves to the date entry. Any other sender leaves the focus where it was and shows nothing.
void TestFormRoutines::badDate()
{
    QFETCH(bool, dateEdit);
    QWidget window;
    window.setLayout(new QVBoxLayout);
    auto *other = addControl<widgets::DBEdit>(&window, "LastName", 0);
    auto *date = addControl<widgets::DBDateEdit>(&window, "DOB", 0);
    date->setDataSource(m_dm->qsEmployee);
    date->setDataField(QStringLiteral("DOB"));
    showActive(&window);
    other->setFocus();
    QWidget *sender = dateEdit ? static_cast<QWidget *>(date) : other;
    // The impossible date is set while another control has the focus, so any move of the focus to
    // the date entry is made by reportBadDate.
    date->setText(QStringLiteral("31/02/2001"));

    bool handled = false;
    reportBadDate(sender, handled);
    QCOMPARE(handled, dateEdit);
    const QList<Messages::Shown> shown = Messages::shown();
    QCOMPARE(shown.size(), dateEdit ? 1 : 0);
    if (dateEdit) {
        QCOMPARE(shown.first().text, QStringLiteral("31/02/2001 is not a valid date."));
        QCOMPARE(shown.first().type, ui::MessageType::Error);
    }
    QCOMPARE(QApplication::focusWidget(), dateEdit ? static_cast<QWidget *>(date) : other);
}

// With a buddy entry, the address is trimmed and confirmation is asked before a mailto request is
// opened; a blank address asks nothing and opens nothing. A label without an entry opens its own
// text without asking.
void TestFormRoutines::mailLink_data()
{
    QTest::addColumn<bool>("withEntry");
    QTest::addColumn<QString>("address");
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("address, confirmed")
        << true << "  ann@example.com " << MessageButton::Ok << true << QStringList{"mailto:ann@example.com"};
    QTest::newRow("address, cancelled")
        << true << "ann@example.com" << MessageButton::Cancel << true << QStringList{};
    QTest::newRow("no address") << true << "  " << MessageButton::Ok << false << QStringList{};
    QTest::newRow("label without an entry")
        << false << "" << MessageButton::Ok << false << QStringList{"https://example.com/kodal"};
}

void TestFormRoutines::mailLink()
{
    QFETCH(bool, withEntry);
    QFETCH(QString, address);
    QFETCH(MessageButton, answer);
    QFETCH(bool, asked);
    QWidget window;
    window.setLayout(new QVBoxLayout);
    auto *label = addControl<QLabel>(&window, "lblEmail", 0);
    label->setText(QStringLiteral("https://example.com/kodal"));
    if (withEntry) {
        auto *entry = addControl<widgets::DBEdit>(&window, "EmailAddr1", 0);
        entry->setText(address);
        label->setBuddy(entry);
    }
    // An answer is queued for every row, even those that ask nothing; asked checks whether a
    // question was actually shown.
    Messages::queueAnswers({answer});
    openLinkLabel(label);
    QCOMPARE(Messages::shown().size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(Messages::shown().first().text, QStringLiteral("\nSend Email message now?"));
    // In Desktop test mode, requests() lists what would have been opened.
    QTEST(ui::Desktop::requests(), "opened");
}

QTEST_MAIN(TestFormRoutines)
#include "tst_formroutines.moc"
