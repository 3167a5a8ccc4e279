// Benefit elections: the coverage types a plan offers, the plan values per employee type, and the window's
// Apply (a new election takes the employee, the plan and the eligible date; COBRA against the waiver; a
// payment takes the election's coverage type and plan name), with no election while the list is empty.
#include "BenefitsFixture.h"
#include "TestEnvironment.h"
#include "WindowLayout.h"

#include "benefits/BenefitElectionsWindow.h"
#include "benefits/ElectionRules.h"
#include "benefits/EligibleBenefitsWindow.h"
#include "ModalDriver.h"
#include "forms/MainCommands.h"
#include "forms/UserLabels.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/security/PasswordHasher.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QTabBar>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace kodal;
using namespace kodal::benefits;
using data::SqlCommand;
using kodal::test::TestEnvironment;
using Fx = kodal::test::BenefitsFixture;

namespace {

// The hash is captured by value, so the lookup outlives its argument; a name missing from the hash
// yields an invalid QVariant, which is how the data rows leave a coverage flag out.
EligibleField rowOf(const QVariantHash &values)
{
    return [values](const QString &name) { return values.value(name); };
}

// Searches the whole object tree by objectName; a missing name stops the run with qFatal instead
// of handing a null pointer to the test.
template <typename T> T *child(QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// Clicks the centre of the named button, the way a user would, so a disabled or covered button
// behaves as it would on screen.
void click(QObject &window, const char *button)
{
    QTest::mouseClick(child<QAbstractButton>(window, button), Qt::LeftButton);
}

} // namespace

// QTest calls init before each test function and cleanup after it, and does so for every data row,
// so each case starts from a fresh database holding only the Dental plan and employee Ames.
class TestBenefitElections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void coverageTypesOffered_data();
    void coverageTypesOffered();
    void planValues_data();
    void planValues();
    void newElectionTakesEmployeePlanAndEligibleDate();
    void cobraAgainstWaiver_data();
    void cobraAgainstWaiver();
    void paymentTakesCoverageAndPlanName();
    void paymentDeletedByItsKey_data();
    void paymentDeletedByItsKey();
    void noElectionWithoutEligibleRow();
    void closeQuestion_data();
    void closeQuestion();
    void userFieldsReachedByTheirTab();
    void cobraTabFollowsTheApply();
    void windowKeepsItsSize();
    void entriesKeepTheirPlace_data();
    void entriesKeepTheirPlace();
    void noControlOverAnotherOnAnyPage_data();
    void noControlOverAnotherOnAnyPage();
    void listNamesThePlan();
    void userLabelsRenamed();

private:
    // The eligibility window on the first row of its All Eligible list, and an elections window over it.
    void openWindows();
    // Both tables are looked up by object name on the elections window at each call, so they are
    // valid only while m_elections exists.
    data::Table &details() { return *child<data::Table>(*m_elections, "tBenefitDetails"); }
    data::Table &payments() { return *child<data::Table>(*m_elections, "tCobraPayments"); }
    // Returns the first BenefitDetails row, or an empty hash when there is none; the comparisons
    // then fail on invalid values instead of crashing.
    QVariantHash storedElection();
    // Clicks a tab by its on-screen rectangle rather than setting the index, so a hidden or
    // clipped tab fails the test.
    void clickTab(const char *pages, int index);
    // Clicks the entry, checks that it took focus, then types key by key.
    void typeInto(const char *entry, const QString &text);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    std::unique_ptr<EligibleBenefitsWindow> m_list;
    std::unique_ptr<BenefitElectionsWindow> m_elections;
    int m_plan = 0;
};

// In test mode the tests read messages through Messages::shown() and answer them from
// queueAnswers(). Dental flags only the two full-time columns, so the full-time hourly employee
// hired 2021-03-01 is eligible for it.
void TestBenefitElections::init()
{
    ui::Messages::setTestMode(true);
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    m_plan = Fx::addPlan(*m_db, QStringLiteral("Dental"), {1, 1, 0, 0}, 90);
    Fx::addEmployee(*m_db, QStringLiteral("1"), QStringLiteral("Ames"), QStringLiteral("Full Time Regular"),
                    QStringLiteral("Hourly"), QStringLiteral("2021-03-01"));
}

// The elections window is built over the eligibility window and the database, and the eligibility
// window over the database, so they are released in that order before the environment they depend
// on.
void TestBenefitElections::cleanup()
{
    m_elections.reset();
    m_list.reset();
    m_db.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestBenefitElections::openWindows()
{
    // The eligibility window comes first, because the elections window takes the election's
    // employee and plan from its current row.
    m_list = std::make_unique<EligibleBenefitsWindow>(*m_db);
    m_elections = std::make_unique<BenefitElectionsWindow>(*m_list, *m_db);
    m_elections->show();
    // Waiting for the window to be exposed makes widget geometry and mouse clicks real in the
    // later steps.
    QVERIFY(QTest::qWaitForWindowExposed(m_elections.get()));
}

QVariantHash TestBenefitElections::storedElection()
{
    // Each test leaves at most one election, so row 0 is the one just applied.
    return SqlCommand::rows(*m_db, QStringLiteral("SELECT * FROM BenefitDetails")).value(0);
}

void TestBenefitElections::coverageTypesOffered_data()
{
    QTest::addColumn<QVariantHash>("plan");
    QTest::addColumn<QStringList>("types");
    // Employee Only is expected in every row even where the hash leaves it out, and a false flag,
    // such as Employee_Children in the second row, drops its type; the order is always Only,
    // Spouse, Children, Family.
    QTest::newRow("employee only") << QVariantHash{{"Employee_Only", true}} << QStringList{"Employee Only"};
    QTest::newRow("spouse and family")
        << QVariantHash{{"Employee_Spouse", true}, {"Employee_Children", false}, {"Employee_Family", true}}
        << QStringList{"Employee Only", "Employee and Spouse", "Employee and Family"};
    QTest::newRow("every coverage") << QVariantHash{{"Employee_Spouse", true},
                                                    {"Employee_Children", true},
                                                    {"Employee_Family", true}}
                                    << QStringList{"Employee Only", "Employee and Spouse",
                                                   "Employee and Children", "Employee and Family"};
}

void TestBenefitElections::coverageTypesOffered()
{
    QFETCH(QVariantHash, plan);
    QFETCH(QStringList, types);
    // The plan row reaches coverageTypes only through the field lookup, so no database is needed.
    QCOMPARE(coverageTypes(rowOf(plan)), types);
}

void TestBenefitElections::planValues_data()
{
    QTest::addColumn<QString>("employeeType");
    QTest::addColumn<QString>("coverage");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("planText");
    QTest::addColumn<QString>("benefitText");
    // Full-time uses ESFTPay: 300 less 120 gives a benefit of 180.
    QTest::newRow("full time spouse")
        << "Full Time Regular"
        << "Employee and Spouse" << true << "Plan Value = $300.00  Employee Pay = $120.00"
        << "Benefit Value to Employee = $180.00 Monthly";
    // Part-time uses ESPTPay: 300 less 1,250.50 is -950.50, which is shown in parentheses with a
    // thousands separator.
    QTest::newRow("part time pays more than the cost")
        << "Part Time Regular"
        << "Employee and Spouse" << true << "Plan Value = $300.00  Employee Pay = $1,250.50"
        << "Benefit Value to Employee = ($950.50) Monthly";
    // A temporary employee still shows the panel, but with both texts empty.
    QTest::newRow("temporary pays no named share") << "Temporary"
                                                   << "Employee and Spouse" << true << ""
                                                   << "";
    // With no coverage type chosen, the values are not shown at all.
    QTest::newRow("no coverage type") << "Full Time Regular"
                                      << "" << false << ""
                                      << "";
}

void TestBenefitElections::planValues()
{
    QFETCH(QString, employeeType);
    QFETCH(QString, coverage);
    QFETCH(bool, shown);
    QFETCH(QString, planText);
    QFETCH(QString, benefitText);
    // Only the ES (Employee and Spouse) columns are priced here; EOCost is 99 so that a lookup
    // under the wrong coverage prefix would show up in the text.
    const QVariantHash row{{"EmployeeType", employeeType},
                           {"ESCost", 300.0},
                           {"ESFTPay", 120.0},
                           {"ESPTPay", 1250.5},
                           {"EOCost", 99.0},
                           {"Plan_CostPeriod", "Monthly"}};
    const PlanValues values = benefits::planValues(rowOf(row), coverage);
    QCOMPARE(values.shown, shown);
    QCOMPARE(values.planText, planText);
    QCOMPARE(values.benefitText, benefitText);
}

void TestBenefitElections::newElectionTakesEmployeePlanAndEligibleDate()
{
    openWindows();
    // Two entries, because the fixture's Dental plan flags only Employee_Only and Employee_Spouse.
    QCOMPARE(child<QComboBox>(*m_elections, "CoverageTypes")->count(), 2); // only and spouse
    // BenefitDetails is empty, so edit() starts a new row; the Insert state checked in
    // closeQuestion shows this.
    details().edit();
    details().fieldByName(u"Effective")->setValue(QDate(2021, 6, 1));
    details().fieldByName(u"CoverageType")->setValue(QStringLiteral("Employee and Spouse"));
    QCOMPARE(child<QLabel>(*m_elections, "lblPlanValue")->text(),
             QStringLiteral("Plan Value = $300.00  Employee Pay = $120.00"));
    click(*m_elections, "ApplyBtn");

    QVERIFY(m_elections->isApplied());
    const QVariantHash row = storedElection();
    QCOMPARE(row.value("SSN").toString(), QStringLiteral("1"));
    QCOMPARE(row.value("PlanID").toInt(), m_plan);
    QCOMPARE(row.value("PlanType").toString(), QStringLiteral("Health"));
    QCOMPARE(row.value("PlanName").toString(), QStringLiteral("Dental"));
    // The expected date is the hire date 2021-03-01 plus the plan's 90-day probation: 30 days
    // reach March 31, 61 reach May 1, and 90 reach May 30.
    QCOMPARE(row.value("Eligible").toDate(), QDate(2021, 5, 30));
}

void TestBenefitElections::cobraAgainstWaiver_data()
{
    QTest::addColumn<bool>("cobra");
    // COBRA and a waiver exclude each other; these columns say which side should survive the
    // Apply.
    QTest::addColumn<bool>("waivedKept");
    QTest::addColumn<bool>("cobraDatesKept");
    QTest::newRow("COBRA ticked clears the waiver") << true << false << true;
    QTest::newRow("no COBRA clears the COBRA dates") << false << true << false;
}

void TestBenefitElections::cobraAgainstWaiver()
{
    QFETCH(bool, cobra);
    QFETCH(bool, waivedKept);
    QFETCH(bool, cobraDatesKept);
    openWindows();
    details().edit();
    details().fieldByName(u"Effective")->setValue(QDate(2021, 6, 1));
    details().fieldByName(u"CoverageType")->setValue(QStringLiteral("Employee Only"));
    // Both the waiver and the COBRA dates are filled before the COBRA flag is set, so the flag
    // alone decides what is cleared on Apply.
    details().fieldByName(u"Waived")->setValue(QDate(2021, 7, 1));
    details().fieldByName(u"Cobra_BeginDate")->setValue(QDate(2021, 8, 1));
    details().fieldByName(u"Cobra_EndDate")->setValue(QDate(2022, 8, 1));
    details().fieldByName(u"COBRA")->setValue(cobra);
    // The enabled state of the date entries follows the COBRA flag at once, before any Apply.
    QCOMPARE(child<QWidget>(*m_elections, "WaivedDate")->isEnabled(), !cobra);
    QCOMPARE(child<QWidget>(*m_elections, "CobraBeginDate")->isEnabled(), cobra);
    click(*m_elections, "ApplyBtn");

    QVERIFY(m_elections->isApplied());
    const QVariantHash row = storedElection();
    QCOMPARE(!row.value("Waived").isNull(), waivedKept);
    QCOMPARE(!row.value("Cobra_BeginDate").isNull(), cobraDatesKept);
    QCOMPARE(!row.value("Cobra_EndDate").isNull(), cobraDatesKept);
}

void TestBenefitElections::paymentTakesCoverageAndPlanName()
{
    // An election with COBRA and COBRA dates makes the COBRA page (index 1 of nbkMain) visible
    // when the window opens.
    Fx::addElection(*m_db, QStringLiteral("1"), m_plan, {}, true);
    SqlCommand::exec(*m_db, QStringLiteral("UPDATE BenefitDetails SET Effective = '2021-06-01', "
                                           "Cobra_BeginDate = '2021-08-01', Cobra_EndDate = '2022-08-01'"));
    openWindows();
    auto *pages = m_elections->findChild<widgets::PageControl *>(QStringLiteral("nbkMain"));
    QVERIFY(pages->isTabVisible(1));
    QVERIFY(pages->selectPage(1));
    // On the COBRA page, New starts a payment rather than an election.
    click(*m_elections, "NewBtn");
    QCOMPARE(payments().state(), data::Dataset::State::Insert);
    payments().fieldByName(u"Payment_Date")->setValue(QDate(2021, 9, 1));
    payments().fieldByName(u"Payment_Method")->setValue(QStringLiteral("Check"));
    click(*m_elections, "ApplyBtn");
    // An amount of 0 is missing.
    QCOMPARE(ui::Messages::shown().last().text,
             QStringLiteral("Field value required - \"OvcDbNumericField1\""));
    QVERIFY(!m_elections->isApplied());

    payments().fieldByName(u"Payment_Received")->setValue(250.0);
    click(*m_elections, "ApplyBtn");
    QVERIFY(m_elections->isApplied());
    // SSN, PlanID, coverage type and plan name are never set on the payment, so they must come
    // from the current election.
    const QVariantHash row = SqlCommand::rows(*m_db, QStringLiteral("SELECT * FROM CobraPayments")).value(0);
    QCOMPARE(row.value("SSN").toString(), QStringLiteral("1"));
    QCOMPARE(row.value("PlanID").toInt(), m_plan);
    QCOMPARE(row.value("Coverage_Type").toString(), QStringLiteral("Employee Only"));
    QCOMPARE(row.value("Plan_Name").toString(), QStringLiteral("Dental"));
}

void TestBenefitElections::paymentDeletedByItsKey_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::addColumn<QByteArray>("focus");
    // Ok deletes the clicked payment, leaves one, and moves focus to the Received On entry; Cancel
    // keeps both payments and leaves focus on the grid.
    QTest::newRow("deleted: on to Received On")
        << int(ui::MessageButton::Ok) << 1 << QByteArray("PaymentDate");
    QTest::newRow("kept: still in the list")
        << int(ui::MessageButton::Cancel) << 2 << QByteArray("grdCobraPayments");
}

void TestBenefitElections::paymentDeletedByItsKey()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    QFETCH(QByteArray, focus);
    Fx::addElection(*m_db, QStringLiteral("1"), m_plan, {}, true);
    // Two payments that differ only in date are copied from the single election row.
    for (const char *paid : {"2021-09-01", "2021-10-01"})
        SqlCommand::exec(
            *m_db,
            QStringLiteral("INSERT INTO CobraPayments (SSN, PlanID, PlanType, PlanName, Payment_Date, "
                           "Payment_Received, Payment_Method) SELECT SSN, PlanID, PlanType, "
                           "PlanName, ?, 250, 'Check' FROM BenefitDetails"),
            {QString::fromLatin1(paid)});
    openWindows();
    clickTab("nbkMain", 1);
    auto *grid = child<widgets::DataGrid>(*m_elections, "grdCobraPayments");
    QCOMPARE(grid->model()->rowCount(), 2);
    // Five pixels into the cell keeps the click inside column 2 of row 0 rather than on a border.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(grid->columnViewportPosition(2) + 5, grid->rowViewportPosition(0) + 5));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));

    // The answer is queued before the key press, because the confirmation is asked while the
    // Delete is handled.
    ui::Messages::queueAnswers({ui::MessageButton(answer)});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(ui::Messages::shown().last().text,
             QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM CobraPayments")).toInt(), left);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(*m_elections, focus.constData()));
}

void TestBenefitElections::noElectionWithoutEligibleRow()
{
    // Only the eligibility window is built first, so that its filter can be switched to Waived
    // before any election window exists.
    m_list = std::make_unique<EligibleBenefitsWindow>(*m_db);
    // Waived is empty: no employee and plan to elect for.
    QTest::mouseClick(child<QRadioButton>(*m_list, "rbShowWaived"), Qt::LeftButton);
    QCOMPARE(m_list->eligibleList().recordCount(), 0);
    // With an empty list, Assign is disabled, so the elections window can only be reached
    // directly.
    QVERIFY(!child<QAbstractButton>(*m_list, "AssignBtn")->isEnabled());

    m_elections = std::make_unique<BenefitElectionsWindow>(*m_list, *m_db);
    // Editing an empty table would start a new row; it is refused silently.
    QVERIFY_THROWS_EXCEPTION(data::Abort, details().edit());
    // The failed edit leaves the table browsing, with nothing pending.
    QCOMPARE(details().state(), data::Dataset::State::Browse);
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM BenefitDetails")).toInt(), 0);
}

void TestBenefitElections::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // No closes and drops the pending row; Yes tries to save, fails on the empty coverage type and
    // keeps the window open; Cancel just keeps it open.
    QTest::newRow("no drops the edits") << int(ui::MessageButton::No) << true;
    QTest::newRow("yes with a required entry empty stays") << int(ui::MessageButton::Yes) << false;
    QTest::newRow("cancel stays") << int(ui::MessageButton::Cancel) << false;
}

void TestBenefitElections::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    openWindows();
    details().edit();
    // The Effective date alone makes the row dirty, so closing must ask, while the empty coverage
    // type makes a save fail.
    details().fieldByName(u"Effective")->setValue(QDate(2021, 6, 1)); // no coverage type
    // The answer is queued before close(), because close() asks the question itself.
    ui::Messages::queueAnswers({ui::MessageButton(answer)});
    m_elections->close();
    QCOMPARE(m_elections->isVisible(), !closed);
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM BenefitDetails")).toInt(), 0);
    if (answer == int(ui::MessageButton::Yes)) {
        QCOMPARE(ui::Messages::shown().last().text,
                 QStringLiteral("Field value required - \"CoverageTypes\""));
        // After a refused save, the new row is still in Insert, so the user's entries are not
        // lost.
        QCOMPARE(details().state(), data::Dataset::State::Insert);
    }
}

void TestBenefitElections::clickTab(const char *pages, int index)
{
    // The tab rectangle must be non-empty and lie wholly inside the bar; a hidden or scrolled-off
    // tab fails here instead of the click silently missing it.
    QTabBar *tabs = child<widgets::PageControl>(*m_elections, pages)->tabBar();
    QVERIFY(tabs->isVisible());
    const QRect rect = tabs->tabRect(index);
    QVERIFY(!rect.isEmpty());
    QVERIFY(tabs->rect().contains(rect));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, rect.center());
}

void TestBenefitElections::typeInto(const char *entry, const QString &text)
{
    auto *w = child<QWidget>(*m_elections, entry);
    QTest::mouseClick(w, Qt::LeftButton);
    // This focus check fails when another widget covers the entry and takes the click.
    QCOMPARE(QApplication::focusWidget(), w);
    QTest::keyClicks(w, text);
}

void TestBenefitElections::userFieldsReachedByTheirTab()
{
    openWindows();
    // Tab 1 of the inner pages holds the user fields, which are hidden while the General page is
    // current.
    clickTab("nbkCoverageElections", 1);
    QCOMPARE(child<widgets::PageControl>(*m_elections, "nbkCoverageElections")->currentPage()->objectName(),
             QStringLiteral("tsAdditionalInfo"));
    QVERIFY(child<QWidget>(*m_elections, "UserFld1")->isVisible());
    typeInto("UserFld1", QStringLiteral("Dependants: 2"));
    clickTab("nbkCoverageElections", 0);
    // Dates are typed in month/day/year form, as a user would type them.
    typeInto("EffectiveDate", QStringLiteral("6/1/2021"));
    typeInto("CoverageTypes", QStringLiteral("Employee Only"));
    click(*m_elections, "ApplyBtn");
    QVERIFY(m_elections->isApplied());
    QCOMPARE(storedElection().value("UserFld1").toString(), QStringLiteral("Dependants: 2"));
}

void TestBenefitElections::cobraTabFollowsTheApply()
{
    openWindows();
    QTabBar *tabs = child<widgets::PageControl>(*m_elections, "nbkMain")->tabBar();
    // Without a COBRA election, the COBRA page's tab starts hidden.
    QVERIFY(!tabs->isTabVisible(1));
    typeInto("EffectiveDate", QStringLiteral("6/1/2021"));
    typeInto("CoverageTypes", QStringLiteral("Employee Only"));
    auto *cobra = child<QCheckBox>(*m_elections, "chkCobra");
    // x=6 at half height lands on the check indicator rather than the caption.
    QTest::mouseClick(cobra, Qt::LeftButton, {}, QPoint(6, cobra->height() / 2)); // on the box itself
    QVERIFY(cobra->isChecked());
    typeInto("CobraBeginDate", QStringLiteral("8/1/2021"));
    typeInto("CobraEndDate", QStringLiteral("8/1/2022"));
    // The tab follows the stored election, not the checkbox being edited.
    QVERIFY(!tabs->isTabVisible(1)); // not while the election is edited
    click(*m_elections, "ApplyBtn");
    QVERIFY(m_elections->isApplied());
    QVERIFY(tabs->isTabVisible(1));
    clickTab("nbkMain", 1);
    QCOMPARE(child<widgets::PageControl>(*m_elections, "nbkMain")->currentPage()->objectName(),
             QStringLiteral("tsCobra"));
}

void TestBenefitElections::windowKeepsItsSize()
{
    openWindows();
    // 544 by 420 is the fixed size the window must keep once the plan values fill in.
    QCOMPARE(m_elections->size(), QSize(544, 420));
    typeInto("CoverageTypes", QStringLiteral("Employee and Spouse"));
    QCOMPARE(child<QLabel>(*m_elections, "lblPlanValue")->text(),
             QStringLiteral("Plan Value = $300.00  Employee Pay = $120.00"));
    // Pending layout events are processed so that a resize caused by the longer label would show
    // before the second check.
    QApplication::processEvents();
    QCOMPARE(m_elections->size(), QSize(544, 420));
    // Every entry of the page lies whole inside its page.
    auto *page = child<QWidget>(*m_elections, "tsBenefits_General");
    for (const char *name : {"EffectiveDate", "lblEligibleDate", "CoverageTypes", "CobraBeginDate",
                             "CobraEndDate", "Premium", "lblPlanValue", "lblBenefitValue"}) {
        auto *w = child<QWidget>(*m_elections, name);
        const QRect inPage(w->mapTo(page, QPoint(0, 0)), w->size());
        QVERIFY2(page->rect().contains(inPage), name);
        // A control may be narrower than its size hint only when that hint is over 100: a hint of
        // 80 needs 80, while a hint of 250 needs just 100.
        QVERIFY2(w->width() >= std::min(w->sizeHint().width(), 100), name);
    }
}

void TestBenefitElections::entriesKeepTheirPlace_data()
{
    QTest::addColumn<QString>("coverage");
    // Both coverage types show the plan value label, so both change the layout that the positions
    // are checked against.
    QTest::newRow("priced for the employee") << "Employee and Spouse";
    QTest::newRow("plan value only") << "Employee Only";
}

void TestBenefitElections::entriesKeepTheirPlace()
{
    QFETCH(QString, coverage);
    openWindows();
    const char *const entries[] = {"EffectiveDate", "WaivedDate",     "CoverageTypes", "sdiDBMemoPopup1",
                                   "chkCobra",      "CobraBeginDate", "CobraEndDate",  "Premium"};
    QHash<QByteArray, QPoint> places;
    // Positions are taken relative to the window before any coverage is chosen.
    for (const char *name : entries)
        places.insert(name, child<QWidget>(*m_elections, name)->mapTo(m_elections.get(), QPoint(0, 0)));
    // A point 20 right and 8 down from the entry's corner is where a user would have clicked
    // before the labels appeared.
    const QPoint effectiveDate = places.value("EffectiveDate") + QPoint(20, 8);

    typeInto("CoverageTypes", coverage);
    QApplication::processEvents();
    QVERIFY(child<QLabel>(*m_elections, "lblPlanValue")->isVisible());
    for (const char *name : entries)
        QCOMPARE(child<QWidget>(*m_elections, name)->mapTo(m_elections.get(), QPoint(0, 0)),
                 places.value(name));
    // Where the user saw Effective Date, a click still lands in it.
    QTest::mouseClick(m_elections->childAt(effectiveDate), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(*m_elections, "EffectiveDate"));
}

void TestBenefitElections::noControlOverAnotherOnAnyPage_data()
{
    QTest::addColumn<QByteArray>("pages");
    QTest::addColumn<int>("page");
    QTest::newRow("General") << QByteArray("nbkCoverageElections") << 0;
    QTest::newRow("Additional Info") << QByteArray("nbkCoverageElections") << 1;
    QTest::newRow("COBRA") << QByteArray("nbkMain") << 1;
}

void TestBenefitElections::noControlOverAnotherOnAnyPage()
{
    QFETCH(QByteArray, pages);
    QFETCH(int, page);
    // An election with COBRA, so that the COBRA page shows, of the longest coverage type.
    Fx::addElection(*m_db, QStringLiteral("1"), m_plan, {}, true);
    SqlCommand::exec(*m_db, QStringLiteral("UPDATE BenefitDetails SET CoverageType = 'Employee and Family'"));
    openWindows();
    clickTab(pages.constData(), page);
    QCOMPARE(child<widgets::PageControl>(*m_elections, pages.constData())->currentIndex(), page);
    QCOMPARE(m_elections->size(), QSize(544, 420));
    // overlappingControls returns a description per overlapping pair, which is joined into the
    // failure message.
    const QStringList overlaps = test::overlappingControls(m_elections.get());
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral("; "))));
}

void TestBenefitElections::listNamesThePlan()
{
    // Vision has the same flags as Dental, so Ames is eligible for both, and the eligibility list
    // gives two employee and plan rows.
    Fx::addPlan(*m_db, QStringLiteral("Vision"), {1, 1, 0, 0}, 90);
    openWindows();
    auto *box = child<QComboBox>(*m_elections, "EmployeeList");
    QCOMPARE(box->count(), 2);
    QStringList listed;
    for (int i = 0; i < box->count(); ++i)
        listed.append(box->model()->index(i, 0).data().toString());
    // Each entry is the employee name, an en dash, then the plan type and name, while the closed
    // box shows only the employee name.
    QCOMPARE(listed, (QStringList{QString::fromUtf8("Ames, Pat \u2013 Health, Dental"),
                                  QString::fromUtf8("Ames, Pat \u2013 Health, Vision")}));
    QCOMPARE(box->currentText(), QStringLiteral("Ames, Pat"));
}

void TestBenefitElections::userLabelsRenamed()
{
    // Only userSecurity returns a real object; the other overrides do nothing, say every command
    // is available, and refuse to hire.
    struct Commands : forms::MainCommands
    {
        security::UserSecurity *userSecurity() const override { return users; }
        void userLabelsChanged() override {}
        bool isCommandAvailable(const QString &) const override { return true; }
        void runCommand(const QString &) override {}
        bool hireApplicant(applicants::ApplicantDataModule &) override { return false; }
        security::UserSecurity *users = nullptr;
    };
    security::UserSecurity users;
    // The minimum hashing cost keeps the login fast; the handler answers the login prompt without
    // a dialog.
    users.setPasswordCost(security::PasswordHasher::Cost::Minimum);
    users.addLoginHandler([] { return std::optional(security::LoginAnswer{"gadwil", "gadwil"}); });
    QVERIFY(users.login());
    Commands commands;
    commands.users = &users;
    // Both windows get the commands, because renaming a user label needs the logged-in user
    // security they provide.
    m_list = std::make_unique<EligibleBenefitsWindow>(*m_db, &commands);
    m_elections = std::make_unique<BenefitElectionsWindow>(*m_list, *m_db, &commands);
    m_elections->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_elections.get()));
    clickTab("nbkCoverageElections", 1);
    // The handler is registered before the click, because clicking the label opens a modal dialog
    // that would otherwise block the test.
    test::ModalDriver::next([](QDialog *box) {
        test::ModalDriver::type(box, "edtValue", QStringLiteral("Dependants"));
        test::ModalDriver::click(box, "btnOK");
    });
    QTest::mouseClick(child<QLabel>(*m_elections, "lblBenDet_User1"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(*m_elections, "lblBenDet_User1")->text(), QStringLiteral("Dependants"));
    m_elections->close();
    // On close, the new caption is written to the user labels INI file, in the UserLabels section,
    // under the label's object name.
    QCOMPARE(system::IniFile(forms::userLabelsFile())
                 .readString(QStringLiteral("UserLabels"), QStringLiteral("lblBenDet_User1"), QString()),
             QStringLiteral("Dependants"));
}

// QTEST_MAIN creates the QApplication and runs each private slot in declaration order, once per
// data row.
QTEST_MAIN(TestBenefitElections)
#include "tst_benefitelections.moc"
