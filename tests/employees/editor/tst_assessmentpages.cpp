// The editor's Reporting, Reviews, Compensation and Organization pages driven as a user drives them: the
// required entries Apply asks for, a refused row, the employee record carrying the newest review, wage and
// organisation row after Apply and after Delete, and the list boxes.
#include "EditorHarness.h"
#include "ModalDriver.h"

#include "forms/UserLabels.h"
#include "platform/data/DataSource.h"
#include "platform/system/IniFile.h"
#include "platform/data/Field.h"
#include "platform/widgets/BoundControl.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DataGrid.h"

#include <QLineEdit>
#include <QTabBar>

using namespace kodal;
using employees::EmployeeEditor;
using ui::MessageButton;
using ui::Messages;
using widgets::PageControl;

namespace {

// Where a row of a table is entered: the editor's tab, its sub-page and the inner pages.
struct Place
{
    // Object name of the editor's top-level tab page, handed to showEditor, which passes it to
    // openOn.
    QString tab;
    // Object name of the sub-page within that tab, opened together with the tab.
    QString subPage;
    // Object name of the PageControl holding the entry pages. widget() ends the whole test program
    // through qFatal when no child has this name, so a wrong name aborts rather than failing one
    // test.
    QString innerPages;
    // The inner page openEditor makes current. refusedRowShowsItsKeyDate expects the editor to
    // come back to this page after a refused Apply.
    QString entryPage;
};

// Matches the table name exactly. Any name that matches none of the four checks falls through to
// the Organization place, including a misspelt name. Incentives share the Compensation sub-page
// and the nbkWages notebook with Wages and differ only in their entry page.
Place placeOf(const QString &table)
{
    if (table == QLatin1String("Reporting"))
        return {"tsAssessments", "tsReporting", "nbkReporting", "tsReporting_General"};
    if (table == QLatin1String("Reviews"))
        return {"tsAssessments", "tsReviews", "nbkReviews", "tsReviews_General"};
    if (table == QLatin1String("Wages"))
        return {"tsAssessments", "tsCompensation", "nbkWages", "tsWages_General"};
    if (table == QLatin1String("Incentives"))
        return {"tsAssessments", "tsCompensation", "nbkWages", "tsWages_Incentives"};
    return {"tsEEOCData", "tsOrganization", "nbkOrganization", "tsOrganization_General"};
}

} // namespace

// Ames has a history in every mirrored table; Bell has no detail rows.
class TestAssessmentPages : public QObject, public test::EditorHarness
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and before each of its data rows, so each row starts from a
    // freshly seeded database and a freshly opened module.
    void init();
    // Runs after every row, including failed ones, so a row left in edit never reaches the next
    // row.
    void cleanup();
    // Each _data slot fills the table that QtTest runs its same-named slot over, once per named
    // row.
    void requiredEntryStopsApply_data();
    void requiredEntryStopsApply();
    void refusedRowShowsItsKeyDate_data();
    void refusedRowShowsItsKeyDate();
    void employeeCarriesNewestRowAfterApply_data();
    void employeeCarriesNewestRowAfterApply();
    void employeeCarriesNewestRowAfterDelete_data();
    void employeeCarriesNewestRowAfterDelete();
    // Checks that a delete whose employee update fails is undone in the database and in the open
    // employee record.
    void refusedDeleteKeepsTheEmployee();
    // Drives the real question box rather than a queued answer, so the focus can be followed
    // through a modal dialog.
    void cancelledDeleteLeavesTheFocusInTheGrid();
    void organizationGridsFollowTheEdit();
    void organizationHeadingsFollowUserLabels();
    void incentiveAmountShownAsMoney();
    void listBoxesStoreWholeValues_data();
    void listBoxesStoreWholeValues();
    void leavingIncentivesAsks_data();
    void leavingIncentivesAsks();
    void typedDateReachesTheCommand_data();
    void typedDateReachesTheCommand();

private:
    // Remembers the employee for employeeValue, shows the editor on the place's tab and sub-page,
    // and selects its entry page.
    void openEditor(const QString &ssn, const Place &place);
    // Presses Add and writes the given values straight into the fields of whichever dataset Add
    // put in edit.
    void addRow(const QString &table, const QVariantMap &values);
    // Reads a column of m_ssn's stored Employee row as text, not the open dataset's copy. The
    // column name is spliced into the SQL, so it must be a column and never a value.
    QString employeeValue(const QString &column) const
    {
        return stored(QStringLiteral("SELECT %1 FROM Employee WHERE SSN = ?").arg(column), {m_ssn})
            .toString();
    }

    // Set by openEditor. employeeValue reads it, so each test must call openEditor before
    // employeeValue.
    QString m_ssn;
};

// Seeds Ames's history in every mirrored table; Bell keeps only the row the harness writes.
void TestAssessmentPages::init()
{
    // The seed runs after the harness inserts the two employees and before the module opens its
    // datasets, so every dataset sees these rows when it opens.
    startHarness([](data::Database &db) {
        // Binds exec to the seeding connection. values defaults to empty for statements without
        // placeholders.
        const auto run = [&db](const char *sql, const QVariantList &values = {}) {
            data::SqlCommand::exec(db, QLatin1String(sql), values);
        };
        // Ames carries the newest wage, review and organisation row below; Bell has none of them.
        run("UPDATE Employee SET PayRate = 20, PayType = 'Hourly', LastPayReview = '2024-05-01', "
            "NextPayReview = '2025-05-01', Department = 'Sales', JobTitle = 'Clerk', "
            "LastReview = '2024-02-01', NextReview = '2025-02-01' WHERE SSN = ?",
            {kAmes});
        // Two rows on one date: the later time is the newer one.
        run("INSERT INTO Wages (SSN, WageChangeDate, WageChangeTime, AdjReason, PayRate, PayType, PayPeriod) "
            "VALUES (?, '2023-01-10', '09:00:00', 'Hire', 15, 'Hourly', 'Weekly'), "
            "(?, '2024-05-01', '08:00:00', 'Merit', 18, 'Hourly', 'Weekly'), "
            "(?, '2024-05-01', '16:00:00', 'Promotion', 20, 'Hourly', 'Biweekly')",
            {kAmes, kAmes, kAmes});
        // Two annual reviews. The newer one's date and next-review date equal the LastReview and
        // NextReview set above, so the employee already carries its newest review.
        run("INSERT INTO Reviews (SSN, ReviewDate, ReviewType, NextReview) VALUES "
            "(?, '2023-02-01', 'Annual', '2024-02-01'), (?, '2024-02-01', 'Annual', '2025-02-01')",
            {kAmes, kAmes});
        // The newer organisation row matches the employee's Department and JobTitle. The older
        // Trainee row is what the employee must fall back to when the newer row is deleted.
        run("INSERT INTO Organization (SSN, ChangeDate, ChangeTime, JobTitle, Department, Location) VALUES "
            "(?, '2022-01-01', '10:00:00', 'Trainee', 'Stores', 'Depot'), "
            "(?, '2024-05-01', '10:00:00', 'Clerk', 'Sales', 'Head Office')",
            {kAmes, kAmes});
        // The choices of the Location list box: "head" completes to "Head Office", while a
        // location not listed here is refused.
        run("INSERT INTO Locations (LocationName) VALUES ('Depot'), ('Head Office')");
        // One incentive of 1000. The grid shows it as $1,000.00, and it is the amount that stays
        // stored when leavingIncentivesAsks is answered No or Cancel.
        run("INSERT INTO Incentives (SSN, ReceiveDate, Amount) VALUES (?, '2025-01-08', 1000)", {kAmes});
    });
}

// Every case needs this teardown, because the clock, the desktop and the messages stay in test
// mode until stopHarness switches them back.
void TestAssessmentPages::cleanup()
{
    // Cancels any dataset still in edit, then destroys the editor before the module and the module
    // before the environment.
    stopHarness();
}

// A failure inside showEditor ends only showEditor, so this helper checks for it itself.
void TestAssessmentPages::openEditor(const QString &ssn, const Place &place)
{
    // Set before showing the editor, so employeeValue reads this employee even when the caller
    // checks the stored row without using the editor.
    m_ssn = ssn;
    // Passing m_commands gives the editor main-window commands, all of them available unless a
    // test lists them in unavailable.
    showEditor(ssn, place.tab, place.subPage, &m_commands);
    // QVERIFY returns only from the function it is in. Stopping here keeps widget() from reaching
    // qFatal on an editor that was never shown.
    if (QTest::currentTestFailed())
        return;
    // The inner notebook is found by name, and its entry page is made current as a user's click
    // would make it.
    auto *pages = widget<PageControl>(place.innerPages);
    // widget() without a type finds the page as a plain QWidget, which setCurrentPage takes.
    pages->setCurrentPage(widget(place.entryPage));
}

// Add on the page, then the given values typed into the new row's entries (a null value empties one).
void TestAssessmentPages::addRow(const QString &table, const QVariantMap &values)
{
    // btnAdd acts on the page now shown, so the caller must open the right entry page first.
    clickAdd();
    // When several datasets are in edit, the last one in the module's datasets() order is taken.
    data::Dataset *rows = nullptr;
    for (data::Dataset *ds : m_module->datasets()) {
        if (ds->isEditing())
            rows = ds;
    }
    // The table name becomes the failure text when Add left no dataset in edit.
    QVERIFY2(rows, qPrintable(table));
    // Values are set on the fields directly, bypassing the entry widgets. A null QVariant empties
    // a field that Add had already filled.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rows->fieldByName(it.key())->setValue(it.value());
}

// Each row adds a record for Bell, shows applyFrom, and expects one message naming the first entry
// still missing.
void TestAssessmentPages::requiredEntryStopsApply_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("applyFrom"); // the inner page shown at Apply
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QString>("missing"); // the entry named and focused

    const QVariantMap report{{"Reference", "Desk"}, {"ReportType", "Memo"}, {"ReportDescription", "Late"}};
    // Only the report type is typed, so the reference is the first entry missing, named by the
    // object name of its entry, Reporting_Reference.
    QTest::newRow("Reporting: reference first")
        << "Reporting"
        << "tsReporting_General" << QVariantMap{{"ReportType", "Memo"}} << "Reporting_Reference";
    // The null value empties the report date while every other required entry is typed, leaving
    // the date as the only one missing.
    QTest::newRow("Reporting from Additional Info: report date") << "Reporting"
                                                                 << "tsReporting_AdditionalInfo"
                                                                 << QVariantMap{{"Reference", "Desk"},
                                                                                {"ReportType", "Memo"},
                                                                                {"ReportDescription", "Late"},
                                                                                {"ReportDate", QVariant()}}
                                                                 << "ReportDate";
    // Nothing is typed, and the review type is what Apply names.
    QTest::newRow("Reviews from Additional Info: review type")
        << "Reviews"
        << "tsReviews_AdditionalInfo" << QVariantMap{} << "Reviews_Review_Type";
    // The reason is typed and the pay type is not, so Apply names PayType.
    QTest::newRow("Wages: pay type") << "Wages"
                                     << "tsWages_General" << QVariantMap{{"AdjReason", "Merit"}} << "PayType";
    // The pay type is typed, so the missing reason is named by its entry on the General page while
    // Apply is pressed from Additional Info.
    QTest::newRow("Wages: reason before pay type")
        << "Wages"
        << "tsWages_AdditionalInfo" << QVariantMap{{"PayType", "Hourly"}} << "Wages_Adjustment_Reason";
    // The wage entries are not asked for on the Incentives page.
    QTest::newRow("Incentives: receive date")
        << "Incentives"
        << "tsWages_Incentives" << QVariantMap{{"ReceiveDate", QVariant()}} << "edtReceiveDate";
    // The job title is typed, so the department is the entry Apply asks for.
    QTest::newRow("Organization: department after job title")
        << "Organization"
        << "tsOrganization_AdditionalInfo" << QVariantMap{{"JobTitle", "Clerk"}} << "Department";
}

// Apply must refuse the row, write nothing, keep the row in edit and, where it can, focus the
// missing entry.
void TestAssessmentPages::requiredEntryStopsApply()
{
    QFETCH(QString, table);
    QFETCH(QString, applyFrom);
    QFETCH(QVariantMap, typed);
    QFETCH(QString, missing);
    // Bell has no detail rows, so the count of zero below shows that Apply wrote nothing.
    const Place place = placeOf(table);
    openEditor(kBell, place);
    addRow(table, typed);
    // The inner page is switched after the values are typed, so Apply runs from the page this row
    // names.
    widget<PageControl>(place.innerPages)->setCurrentPage(widget(applyFrom));
    // Clears any message left from opening or adding, so the count below holds only Apply's
    // message.
    Messages::clearShown();
    clickApply();
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Field value required - \"%1\"").arg(missing));
    // The editor reports nothing applied, so a caller watching isApplied does not take the refused
    // row as stored.
    QVERIFY(!m_editor->isApplied());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(table), {kBell}).toInt(), 0);
    // At least one dataset must still be in edit: the user's typing is kept so the entry can be
    // completed.
    bool editing = false;
    for (data::Dataset *ds : m_module->datasets())
        editing = editing || ds->isEditing();
    QVERIFY(editing);
    // An entry on another inner page cannot take the focus until the user goes there.
    if (widget(missing)->isVisible())
        QCOMPARE(QApplication::focusWidget(), widget(missing));
}

// Each row types every required entry, so the clash on the key date is the only reason Apply can
// refuse.
void TestAssessmentPages::refusedRowShowsItsKeyDate_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("applyFrom");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QString>("keyDate");

    // Both the reason and the pay type are typed, so only the duplicate date stops Apply.
    QTest::newRow("Wages from Additional Info")
        << "Wages"
        << "tsWages_AdditionalInfo" << QVariantMap{{"AdjReason", "Merit"}, {"PayType", "Hourly"}}
        << "Wages_ChangeDate";
    QTest::newRow("Organization from Additional Info")
        << "Organization"
        << "tsOrganization_AdditionalInfo" << QVariantMap{{"JobTitle", "Clerk"}, {"Department", "Sales"}}
        << "Organization_ChangeDate";
    QTest::newRow("Reviews") << "Reviews"
                             << "tsReviews_AdditionalInfo" << QVariantMap{{"ReviewType", "Annual"}}
                             << "ReviewDate";
}

// Apply refuses a row whose key date clashes, shows the entry page with its key date focused, and
// leaves the employee's carried values alone.
void TestAssessmentPages::refusedRowShowsItsKeyDate()
{
    QFETCH(QString, table);
    QFETCH(QString, applyFrom);
    QFETCH(QVariantMap, typed);
    QFETCH(QString, keyDate);
    // One row a day: the row Add dates today collides with one stored for today.
    const QString dateColumn = table == QLatin1String("Wages")     ? QStringLiteral("WageChangeDate")
                               : table == QLatin1String("Reviews") ? QStringLiteral("ReviewDate")
                                                                   : QStringLiteral("ChangeDate");
    // The unique index covers only the fixed clock's day. A full index on SSN and date could not
    // be built over Ames's two wage rows that share a date.
    exec(QStringLiteral("CREATE UNIQUE INDEX OneToday ON %1 (SSN, %2) WHERE %2 = '2026-03-09'")
             .arg(table, dateColumn));
    // One stored row for Ames on the clock's day. Add dates its new row that day, so the insert at
    // Apply breaks the index.
    data::SqlCommand::exec(
        *m_module->Database1,
        QStringLiteral("INSERT INTO %1 (SSN, %2) VALUES (?, '2026-03-09')").arg(table, dateColumn), {kAmes});
    const Place place = placeOf(table);
    // Ames is opened because the clash needs the row stored above.
    openEditor(kAmes, place);
    // Department and PayType come from the seed, Sales and Hourly. Checking that they are
    // non-empty shows the comparison at the end has something to lose.
    const QString before =
        employeeValue(QStringLiteral("Department")) + employeeValue(QStringLiteral("PayType"));
    QVERIFY(!before.isEmpty());
    addRow(table, typed);
    widget<PageControl>(place.innerPages)->setCurrentPage(widget(applyFrom));
    Messages::clearShown();
    clickApply();
    // Exactly one message: the refusal, with no message about a missing entry before it.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text,
             QStringLiteral("\nThis record already exists and cannot be applied."));
    QVERIFY(!m_editor->isApplied());
    // The editor returns to the entry page whatever page Apply was pressed from, because that page
    // holds the key date it focuses.
    QCOMPARE(widget<PageControl>(place.innerPages)->currentPage(), widget(place.entryPage));
    QCOMPARE(QApplication::focusWidget(), widget(keyDate));
    // The refused row carries nothing into the employee, whichever table it belongs to.
    QCOMPARE(employeeValue(QStringLiteral("Department")) + employeeValue(QStringLiteral("PayType")), before);
}

// Each row adds a record and lists the employee's stored values after Apply as text.
void TestAssessmentPages::employeeCarriesNewestRowAfterApply_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QVariantMap>("employee"); // the employee's stored values afterwards

    // Bell has no earlier review, and Add dates the row on the fixed clock's day. That day becomes
    // LastReview, and the empty next review leaves NextReview empty.
    QTest::newRow("first review, no next review: only LastReview")
        << kBell << "Reviews" << QVariantMap{{"ReviewType", "Annual"}}
        << QVariantMap{{"LastReview", "2026-03-09"}, {"NextReview", ""}};
    // The typed QDate comes back from the Employee row as ISO text.
    QTest::newRow("first review with next review")
        << kBell << "Reviews" << QVariantMap{{"ReviewType", "Annual"}, {"NextReview", QDate(2027, 3, 9)}}
        << QVariantMap{{"LastReview", "2026-03-09"}, {"NextReview", "2027-03-09"}};
    // The typed review is dated before Ames's newest, so the employee keeps the newest review's
    // two dates.
    QTest::newRow("older review: the newest stays carried")
        << kAmes << "Reviews" << QVariantMap{{"ReviewType", "Probation"}, {"ReviewDate", QDate(2020, 1, 1)}}
        << QVariantMap{{"LastReview", "2024-02-01"}, {"NextReview", "2025-02-01"}};
    // Today's salaried row is newer than every stored wage, so its rate, type and period are
    // carried. Its empty next change leaves NextPayReview as it was.
    QTest::newRow("newer wage, next change empty: kept") << kAmes << "Wages"
                                                         << QVariantMap{{"AdjReason", "Merit"},
                                                                        {"PayType", "Salaried"},
                                                                        {"PayRate", 52000},
                                                                        {"PayPeriod", "Monthly"}}
                                                         << QVariantMap{{"PayRate", "52000"},
                                                                        {"PayType", "Salaried"},
                                                                        {"PayPeriod", "Monthly"},
                                                                        {"LastPayReview", "2026-03-09"},
                                                                        {"NextPayReview", "2025-05-01"}};
    // The row is older than the two rows sharing the newest date. Of those two, the later one
    // (rate 20, Biweekly) stays carried rather than the earlier Merit row.
    QTest::newRow("older wage: the latest of a day's two rows stays")
        << kAmes << "Wages"
        << QVariantMap{{"AdjReason", "Fix"},
                       {"PayType", "Hourly"},
                       {"PayRate", 99},
                       {"WageChangeDate", QDate(2023, 6, 1)}}
        << QVariantMap{{"PayRate", "20"}, {"PayPeriod", "Biweekly"}, {"LastPayReview", "2024-05-01"}};
    // Same date as the two stored rows, but 17:00 is after 16:00, so this rate of 21 becomes the
    // employee's.
    QTest::newRow("same date, later time: the new wage wins")
        << kAmes << "Wages"
        << QVariantMap{{"AdjReason", "Fix"},
                       {"PayType", "Hourly"},
                       {"PayRate", 21},
                       {"PayPeriod", "Weekly"},
                       {"WageChangeDate", QDate(2024, 5, 1)},
                       {"WageChangeTime", QTime(17, 0)}}
        << QVariantMap{{"PayRate", "21"}, {"PayPeriod", "Weekly"}};
    // Ties with the 16:00 row on both date and time. The row written last, this one at rate 22, is
    // carried.
    QTest::newRow("same date and time: the row written last wins")
        << kAmes << "Wages"
        << QVariantMap{{"AdjReason", "Fix"},
                       {"PayType", "Hourly"},
                       {"PayRate", 22},
                       {"WageChangeDate", QDate(2024, 5, 1)},
                       {"WageChangeTime", QTime(16, 0)}}
        << QVariantMap{{"PayRate", "22"}};
    // A newer organisation row carries all five typed fields to the employee.
    QTest::newRow("newer organisation row") << kAmes << "Organization"
                                            << QVariantMap{{"JobTitle", "Manager"},
                                                           {"Department", "Finance"},
                                                           {"Location", "Depot"},
                                                           {"Supervisor", "Kim"},
                                                           {"EEOClass", "Officials"}}
                                            << QVariantMap{{"JobTitle", "Manager"},
                                                           {"Department", "Finance"},
                                                           {"Location", "Depot"},
                                                           {"Supervisor", "Kim"},
                                                           {"EEOClass", "Officials"}};
    // Incentives are not mirrored: the employee's pay and last pay review stay as seeded.
    QTest::newRow("incentive: employee untouched")
        << kAmes << "Incentives" << QVariantMap{{"Amount", 100}}
        << QVariantMap{{"PayRate", "20"}, {"LastPayReview", "2024-05-01"}};
    // Reports are not mirrored either: review and department stay as seeded.
    QTest::newRow("report: employee untouched")
        << kAmes << "Reporting"
        << QVariantMap{{"Reference", "Desk"}, {"ReportType", "Memo"}, {"ReportDescription", "Late"}}
        << QVariantMap{{"LastReview", "2024-02-01"}, {"Department", "Sales"}};
}

// Apply must succeed silently, store the employee's carried values and keep the applied row
// current in its grid.
void TestAssessmentPages::employeeCarriesNewestRowAfterApply()
{
    QFETCH(QString, ssn);
    QFETCH(QString, table);
    QFETCH(QVariantMap, typed);
    QFETCH(QVariantMap, employee);
    // The editor opens on the table's own place, so Add creates a row of that table.
    openEditor(ssn, placeOf(table));
    addRow(table, typed);
    Messages::clearShown();
    clickApply();
    // The first message shown, if any, becomes the failure text.
    QVERIFY2(Messages::shown().isEmpty(),
             Messages::shown().isEmpty() ? "" : qPrintable(Messages::shown().first().text));
    QVERIFY(m_editor->isApplied());
    // No pending updates means the carried values were stored, not only set in the open record.
    QVERIFY(!m_module->qEmployee->updatesPending());
    // Compared as text, so a stored number such as 52000 must read back as "52000".
    for (auto it = employee.cbegin(); it != employee.cend(); ++it)
        QCOMPARE(employeeValue(it.key()), it.value().toString());
    // The applied row stays the current one, whichever row the employee took.
    data::Dataset *rows = widget<widgets::DataGrid>(table == QLatin1String("Incentives")     ? "grdIncentives"
                                                    : table == QLatin1String("Organization") ? "tsDBGrid8"
                                                    : table == QLatin1String("Wages")   ? "grdCompensation1"
                                                    : table == QLatin1String("Reviews") ? "grdReviews1"
                                                                                        : "grdReporting1")
                              ->dataSource()
                              ->dataset();
    // QVariantMap keys are sorted, so this is the alphabetically first typed field. For the
    // organisation row it is Department, which must still read Finance.
    const QString firstTyped = typed.firstKey();
    QCOMPARE(rows->fieldByName(firstTyped)->value().toString(), typed.first().toString());
}

// Each row deletes Ames's newest rows in one grid and lists the employee's stored values
// afterwards.
void TestAssessmentPages::employeeCarriesNewestRowAfterDelete_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("rows"); // how many of the newest rows are deleted
    QTest::addColumn<QVariantMap>("employee");

    // Deleting the 16:00 row leaves the Merit row of the same date (18, Weekly) as the newest.
    QTest::newRow("newest wage: the next one of the same day")
        << "grdCompensation1" << 1
        << QVariantMap{{"PayRate", "18"}, {"PayPeriod", "Weekly"}, {"LastPayReview", "2024-05-01"}};
    // With both rows of that date gone, the Hire row at 15 is the newest.
    QTest::newRow("two newest wages")
        << "grdCompensation1" << 2 << QVariantMap{{"PayRate", "15"}, {"LastPayReview", "2023-01-10"}};
    // With no wage left, the employee keeps its rate of 20 and its last pay review rather than
    // being emptied.
    QTest::newRow("every wage: the employee keeps its pay")
        << "grdCompensation1" << 3 << QVariantMap{{"PayRate", "20"}, {"LastPayReview", "2024-05-01"}};
    // The Trainee row becomes the newest and is carried.
    QTest::newRow("newest organisation row")
        << "tsDBGrid8" << 1
        << QVariantMap{{"JobTitle", "Trainee"}, {"Department", "Stores"}, {"Location", "Depot"}};
    // The older annual review is carried back with its own next-review date.
    QTest::newRow("newest review") << "grdReviews1" << 1
                                   << QVariantMap{{"LastReview", "2023-02-01"}, {"NextReview", "2024-02-01"}};
}

// Grid row 0 is taken as the newest, so the expected values rely on each grid listing its newest
// row first.
void TestAssessmentPages::employeeCarriesNewestRowAfterDelete()
{
    QFETCH(QString, grid);
    QFETCH(int, rows);
    QFETCH(QVariantMap, employee);
    // The grid name is mapped back to its table. Any grid not listed opens the Wages place.
    openEditor(kAmes, placeOf(grid == QLatin1String("tsDBGrid8")     ? QStringLiteral("Organization")
                              : grid == QLatin1String("grdReviews1") ? QStringLiteral("Reviews")
                                                                     : QStringLiteral("Wages")));
    // Focus goes to the grid so that Delete is its key press; the first row is selected.
    auto *g = widget<widgets::DataGrid>(grid);
    g->setFocus();
    g->selectRow(0);
    // Rows 1 to rows-1 are added to the selection, so rows = 2 selects the two newest rows.
    for (int row = 1; row < rows; ++row)
        g->selectionModel()->select(g->model()->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Ok answers the deletion question. A count of one message below means no error message
    // followed it.
    Messages::queueAnswers({MessageButton::Ok});
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(Messages::shown().size(), 1);
    // The employee's carried values are stored at once and are not left pending.
    QVERIFY(!m_module->qEmployee->updatesPending());
    for (auto it = employee.cbegin(); it != employee.cend(); ++it)
        QCOMPARE(employeeValue(it.key()), it.value().toString());
}

// A Cancel on the real question must leave the focus and the rows where they were.
void TestAssessmentPages::cancelledDeleteLeavesTheFocusInTheGrid()
{
    openEditor(kAmes, placeOf(QStringLiteral("Wages")));
    auto *g = widget<widgets::DataGrid>(QStringLiteral("grdCompensation1"));
    // A point 5 pixels inside the first cell of row 0, so the click lands on a row and not on the
    // grid's edge.
    const QPoint row(g->columnViewportPosition(0) + 5, g->rowViewportPosition(0) + 5);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, row);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g));
    // Row count before the cancelled delete, compared at the end.
    const int wages = g->model()->rowCount();

    // The real question, answered Cancel as a user does.
    Messages::setTestMode(false);
    // Set by the dialog callback and checked afterwards, so a question that never appeared fails
    // the test.
    bool asked = false;
    // The callback records that it ran and rejects the dialog it is handed, which stands for
    // Cancel.
    test::ModalDriver::next([&asked](QDialog *box) {
        asked = true;
        box->reject();
    });
    // Delete goes to whatever holds the focus, which the check above showed is the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // Test mode comes back right after the question, so later messages are recorded and not shown.
    Messages::setTestMode(true);
    QVERIFY(asked);
    // The closed dialog may have taken activation, so the editor is made active again before the
    // focus is read.
    QApplication::setActiveWindow(m_editor.get());
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g));
    // Enter goes on from the grid and leaves the employee where it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter must not move the employee dataset off Ames.
    QCOMPARE(m_module->qEmployee->fieldByName(u"SSN")->asString(), kAmes);
    // The cancelled delete removed no wage row.
    QCOMPARE(g->model()->rowCount(), wages);
}

// The wage delete succeeds, but the employee update it causes is aborted by the trigger.
void TestAssessmentPages::refusedDeleteKeepsTheEmployee()
{
    // The row goes, the employee's copy of the next one is refused: the deletion is rolled back with it.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Employee "
                        "BEGIN SELECT RAISE(ABORT, 'Employee is locked by the test'); END"));
    // The trigger is created before the editor opens, so the refusal applies to the employee
    // update that the delete causes.
    openEditor(kAmes, placeOf(QStringLiteral("Wages")));
    auto *g = widget<widgets::DataGrid>(QStringLiteral("grdCompensation1"));
    g->setFocus();
    g->selectRow(0);
    // Ok confirms the delete. The error message is the last one shown, after the confirmation.
    Messages::queueAnswers({MessageButton::Ok});
    QTest::keyClick(g, Qt::Key_Delete);
    // The program's words first, the trigger's own text kept as the detail.
    QCOMPARE(Messages::shown().last().text,
             QStringLiteral("The employee could not be saved.\n\nDetail: Employee is locked by the test"));
    // All three wage rows are still stored: the deletion was rolled back together with the refused
    // update.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Wages WHERE SSN = ?"), {kAmes}).toInt(), 3);
    // Every row is back, and so is the pay the employee shows and will store.
    QCOMPARE(employeeValue(QStringLiteral("PayRate")), QStringLiteral("20"));
    QCOMPARE(m_module->qEmployee->fieldByName(u"PayRate")->value().toDouble(), 20.0);
    QCOMPARE(m_module->qEmployee->fieldByName(u"LastPayReview")->value().toDate(), QDate(2024, 5, 1));
}

// The two organisation grids show the same rows and are locked while a row is in edit.
void TestAssessmentPages::organizationGridsFollowTheEdit()
{
    openEditor(kAmes, placeOf(QStringLiteral("Organization")));
    auto *general = widget<widgets::DataGrid>(QStringLiteral("tsDBGrid8"));
    // tsDBGrid1 is the Additional Info grid; tsDBGrid8 is the General one.
    auto *additional = widget<widgets::DataGrid>(QStringLiteral("tsDBGrid1"));
    // The Additional Info grid dates its rows by the change date the page writes.
    QCOMPARE(additional->model()->index(0, 0).data().toString(),
             general->model()->index(0, 0).data().toString());
    // A non-empty first cell keeps the comparison above from passing on two empty cells.
    QVERIFY(!additional->model()->index(0, 0).data().toString().isEmpty());
    QVERIFY(general->isEnabled());
    // Add disables both grids, so the user cannot move to another row while the new one is in
    // edit.
    QTest::mouseClick(widget<QAbstractButton>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QVERIFY(!general->isEnabled());
    QVERIFY(!additional->isEnabled());
    // CancelBtn ends the edit, and both grids become usable again.
    QTest::mouseClick(widget<QAbstractButton>(QStringLiteral("CancelBtn")), Qt::LeftButton);
    QVERIFY(general->isEnabled());
    QVERIFY(additional->isEnabled());
}

// Labels from the user labels file replace the default headings of the UserFld columns in both
// organisation grids.
void TestAssessmentPages::organizationHeadingsFollowUserLabels()
{
    // The labels are written and saved before the editor opens.
    system::IniFile labels(forms::userLabelsFile());
    // Only two labels are set. By the expected list below, Label34 heads the first user field and
    // Label60 the fifth.
    labels.writeString(QStringLiteral("UserLabels"), QStringLiteral("Label34"), QStringLiteral("Badge No"));
    labels.writeString(QStringLiteral("UserLabels"), QStringLiteral("Label60"), QStringLiteral("Vest Size"));
    QVERIFY(labels.save());
    openEditor(kAmes, placeOf(QStringLiteral("Organization")));
    for (const char *gridName : {"tsDBGrid8", "tsDBGrid1"}) {
        QStringList headings;
        // Only columns bound to UserFld fields count, kept in grid order.
        for (const widgets::GridColumn &c : widget<widgets::DataGrid>(QLatin1String(gridName))->columns()) {
            if (c.fieldName.startsWith(QLatin1String("UserFld")))
                headings.append(c.heading);
        }
        // The three unset labels keep the default heading "User LabelN", with N their place among
        // the user fields.
        QCOMPARE(headings, (QStringList{"Badge No", "User Label2", "User Label3", "User Label4", "Vest Size"}));
    }
}

// Column 1 of the incentives grid shows the seeded 1000 with a currency sign, thousands separator
// and two decimals.
void TestAssessmentPages::incentiveAmountShownAsMoney()
{
    openEditor(kAmes, placeOf(QStringLiteral("Incentives")));
    QCOMPARE(
        widget<widgets::DataGrid>(QStringLiteral("grdIncentives"))->model()->index(0, 1).data().toString(),
        QStringLiteral("$1,000.00"));
}

// Each row types into a list box on a new row for Bell and checks the whole value stored in its
// field.
void TestAssessmentPages::listBoxesStoreWholeValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // How many rows the Lookups table must gain once the row is applied.
    QTest::addColumn<int>("lookupsAdded");

    // "sal" completes to the list entry "Salaried", and the whole entry is stored.
    QTest::newRow("pay type completed from its list, stored whole") << "Wages"
                                                                    << "PayType"
                                                                    << "sal"
                                                                    << "PayType"
                                                                    << "Salaried" << 0;
    // "head" completes to "Head Office", a location seeded in init.
    QTest::newRow("location from the locations") << "Organization"
                                                 << "Location"
                                                 << "head"
                                                 << "Location"
                                                 << "Head Office" << 0;
    // A location absent from the list is refused and leaves the field empty.
    QTest::newRow("location not in the list: refused") << "Organization"
                                                       << "Location"
                                                       << "Nowhere"
                                                       << "Location"
                                                       << "" << 0;
    // The reference box takes free text. It stores the text as typed except for its first letter,
    // raised to capitals, and adds one row to Lookups after Apply.
    QTest::newRow("hostile value added to its list as typed") << "Reporting"
                                                              << "Reporting_Reference"
                                                              << "x'); DROP TABLE Lookups; --"
                                                              << "Reference"
                                                              << "X'); DROP TABLE Lookups; --" << 1;
}

// Leaving a list box commits its text to the field; a typed new value joins Lookups only when its
// row is applied.
void TestAssessmentPages::listBoxesStoreWholeValues()
{
    QFETCH(QString, table);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QFETCH(int, lookupsAdded);
    openEditor(kBell, placeOf(table));
    // Lookups count before typing, compared before and after Apply.
    const int lookupsBefore = stored(QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt();
    // The row that adds to its list is applied: it gets what it needs besides.
    addRow(table, lookupsAdded ? QVariantMap{{QStringLiteral("ReportType"), QStringLiteral("Memo")},
                                             {QStringLiteral("ReportDescription"), QStringLiteral("Late")}}
                               : QVariantMap{});
    // The box is found by its object name among the editor's children.
    auto *combo = widget<QComboBox>(box);
    combo->setFocus();
    // The focus change can happen after setFocus returns, so the check is retried until it holds.
    QTRY_COMPARE(QApplication::focusWidget(), combo);
    QTest::keyClicks(combo, typed);
    // Leaving the box acts on the text.
    widget(QStringLiteral("ApplyBtn"))->setFocus();
    // The combo box must also be a BoundControl, which is how the test reaches the dataset behind
    // it.
    auto *bound = dynamic_cast<widgets::BoundControl *>(combo);
    QVERIFY(bound);
    // Leaving the box updates the field afterwards, so the check retries until the expected text
    // arrives.
    QTRY_COMPARE(bound->dataSource()->dataset()->fieldByName(field)->asString(), expected);
    // A typed value joins its list once its row is applied.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt(), lookupsBefore);
    // Rows that add nothing to Lookups end here, after showing that typing alone added nothing.
    if (lookupsAdded == 0)
        return;
    // Apply stores the report, which has the type and description it needs besides the reference.
    clickApply();
    QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
    // Retried until Lookups has grown by exactly the expected count.
    QTRY_COMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt(),
                 lookupsBefore + lookupsAdded);
}

// Each answer to the save question decides whether the page moves and which amount stays stored.
void TestAssessmentPages::leavingIncentivesAsks_data()
{
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<double>("storedAmount");
    // Yes stores the typed 1250, No drops it and keeps 1000, and Cancel keeps both the page and
    // the unsaved edit.
    QTest::newRow("yes stores") << MessageButton::Yes << true << 1250.0;
    QTest::newRow("no drops") << MessageButton::No << true << 1000.0;
    QTest::newRow("cancel stays") << MessageButton::Cancel << false << 1000.0;
}

// The amount is edited on Incentives, the first wage page's tab is clicked, and the queued answer
// decides the rest.
void TestAssessmentPages::leavingIncentivesAsks()
{
    // From Incentives back to the wage pages asks as the other way does; while it asks, the tab row still
    // shows the page being left.
    QFETCH(MessageButton, answer);
    QFETCH(bool, moved);
    QFETCH(double, storedAmount);
    openEditor(kAmes, placeOf(QStringLiteral("Incentives")));
    auto *wages = widget<PageControl>(QStringLiteral("nbkWages"));
    // Index of the Incentives page, compared with the tab bar's index and the page's index
    // afterwards.
    const int incentives = wages->currentIndex();
    QList<int> tabShownWhileAsking;
    // Records the tab bar's index each time the page is about to change. One entry, Incentives,
    // means the page was left after the question while the tab bar still showed Incentives.
    wages->changing().add([&](int, int, bool &) { tabShownWhileAsking.append(wages->tabBar()->currentIndex()); });
    // The amount entry, edited in place to put the incentive row in edit.
    auto *amount = widget<QLineEdit>(QStringLiteral("OvcDbNumericField1"));
    QTest::mouseClick(amount, Qt::LeftButton);
    // Ctrl+A selects the current amount so the typed digits replace it and are not added to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1250"));
    // Typing put the row in edit, which enables Apply; the final check shows Apply turning off
    // once the page moves.
    QVERIFY(button("ApplyBtn")->isEnabled());
    Messages::queueAnswers({answer});

    // A click on tab 0 of the wage notebook, as a user leaves Incentives.
    QTest::mouseClick(wages->tabBar(), Qt::LeftButton, {}, wages->tabBar()->tabRect(0).center());

    // Exactly one question, whatever the answer.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Save current changes?"));
    // The probe runs after the question, only when it let the page go.
    QCOMPARE(tabShownWhileAsking, moved ? QList<int>{incentives} : QList<int>{});
    // Yes and No move to tab 0; Cancel keeps Incentives current.
    QCOMPARE(wages->currentIndex(), moved ? 0 : incentives);
    // The tab bar and the shown page agree after every answer.
    QCOMPARE(wages->tabBar()->currentIndex(), wages->currentIndex());
    // The stored amount shows whether Yes saved the edit and whether No dropped it.
    QCOMPARE(stored(QStringLiteral("SELECT Amount FROM Incentives WHERE SSN = ?"), {kAmes}).toDouble(), storedAmount);
    // Apply stays enabled only when Cancel kept the unsaved edit.
    QCOMPARE(button("ApplyBtn")->isEnabled(), !moved);
}

// Both ways of leaving the date entry: its Apply accelerator, or another main tab answered Yes.
void TestAssessmentPages::typedDateReachesTheCommand_data()
{
    QTest::addColumn<QString>("command");
    // Alt+P is sent to the date entry, which keeps the focus while Apply runs.
    QTest::newRow("Apply by its accelerator") << "apply";
    // A click on another main tab, with Yes answering the save question.
    QTest::newRow("another tab, Yes") << "tab";
}

// The typed next-review date must be stored with the row and carried to the employee.
void TestAssessmentPages::typedDateReachesTheCommand()
{
    // The focus stays in the date entry while the command runs: its text still reaches the row.
    QFETCH(QString, command);
    // Ames is opened on the Reviews page, where the newest review is the one the employee carries.
    openEditor(kAmes, placeOf(QStringLiteral("Reviews")));
    // The newest review row is made current, so the typed date edits that row.
    QVERIFY(m_module->tReviews->locate(QStringLiteral("ReviewDate"), {QDate(2024, 2, 1)}));
    // The entry for the current review's next-review date.
    auto *next = widget<QLineEdit>(QStringLiteral("DBDateEditPlus17"));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), next);
    // Ctrl+A selects the old date so the typed one replaces it.
    QTest::keyClick(next, Qt::Key_A, Qt::ControlModifier);
    // The date is typed month/day/year and must be stored as ISO text.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3/13/2027"));

    // Yes answers the save question the tab change asks.
    Messages::queueAnswers({MessageButton::Yes});
    if (command == QLatin1String("apply")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier); // A&pply
    } else {
        // Picks whichever of the first two main tabs is not current, so the click always changes
        // tab.
        auto *main = widget<PageControl>(QStringLiteral("nbkMain"));
        const int other = main->currentIndex() == 0 ? 1 : 0;
        QTest::mouseClick(main->tabBar(), Qt::LeftButton, {}, main->tabBar()->tabRect(other).center());
        // The tab change went through, so Yes let the page go.
        QCOMPARE(main->currentIndex(), other);
    }

    // Retried until the reviews dataset leaves edit, which happens once the command has stored the
    // row.
    QTRY_VERIFY(!m_module->tReviews->isEditing());
    // The stored row holds the typed date.
    QCOMPARE(stored(QStringLiteral("SELECT NextReview FROM Reviews WHERE SSN = ? AND ReviewDate = '2024-02-01'"),
                    {kAmes})
                 .toString(),
             QStringLiteral("2027-03-13"));
    // The employee's NextReview follows, because the edited row is its newest review.
    QCOMPARE(employeeValue(QStringLiteral("NextReview")), QStringLiteral("2027-03-13"));
}

// QTEST_MAIN supplies main, which creates the QApplication and runs the slots with their data
// rows.
QTEST_MAIN(TestAssessmentPages)
#include "tst_assessmentpages.moc"
