// The eligibility window: the status bar count, Elections only with a row, the list rebuilt after the
// elections for the views they change, and the heading click order through the window.
#include "BenefitsFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WindowLayout.h"

#include "benefits/EligibleBenefitsWindow.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace kodal;
using namespace kodal::benefits;
using data::SqlCommand;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using Fx = kodal::test::BenefitsFixture;

namespace {

// qFatal stops the whole run when the named child is missing, so callers use the pointer without a
// null check.
template <typename T> T *child(QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// Walks every row for one field, then rewinds to the first row so the window's list is left at its
// start.
QStringList column(data::Query &list, const QString &field)
{
    QStringList values;
    for (list.first(); !list.eof(); list.next())
        values << list.fieldByName(field)->asString();
    list.first();
    return values;
}

} // namespace

class TestEligibleBenefitsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void countAndElectionsFollowTheList_data();
    void countAndElectionsFollowTheList();
    void electionsRebuildTheViewsTheyChange_data();
    void electionsRebuildTheViewsTheyChange();
    void headingClicksSortTheList();
    void columnsFitAndShowTheSort();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    // ID of the one Dental plan, open to all four flags, so both employees are eligible for it.
    int m_plan = 0;
};

void TestEligibleBenefitsWindow::init()
{
    ui::Messages::setTestMode(true);
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    m_plan = Fx::addPlan(*m_db, QStringLiteral("Dental"), {1, 1, 1, 1});
    // Hire dates 2019 for Ames and 2021 for Bell fix the order that a hire-date sort must produce.
    Fx::addEmployee(*m_db, QStringLiteral("1"), QStringLiteral("Ames"), QStringLiteral("Full Time Regular"),
                    QStringLiteral("Hourly"), QStringLiteral("2019-01-01"));
    Fx::addEmployee(*m_db, QStringLiteral("2"), QStringLiteral("Bell"), QStringLiteral("Part Time Regular"),
                    QStringLiteral("Salaried"), QStringLiteral("2021-01-01"));
}

void TestEligibleBenefitsWindow::cleanup()
{
    m_db.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestEligibleBenefitsWindow::countAndElectionsFollowTheList_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("rows");
    QTest::newRow("all eligible") << "rbShowAll" << 2;
    QTest::newRow("empty waived") << "rbShowWaived" << 0;
}

void TestEligibleBenefitsWindow::countAndElectionsFollowTheList()
{
    QFETCH(QString, view);
    QFETCH(int, rows);
    EligibleBenefitsWindow window(*m_db);
    window.show();
    // Clicking the radio button named in the data row switches the window to that view before the
    // count is read.
    QTest::mouseClick(child<QRadioButton>(window, view.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(child<QLabel>(window, "StatusBar")->text(),
             QString::number(rows) + QStringLiteral(" Total Record(s) for this group"));
    // Elections is enabled only when the list has at least one row.
    QCOMPARE(child<QAbstractButton>(window, "AssignBtn")->isEnabled(), rows > 0);
    if (rows == 0) {
        // A double-click on the empty list opens nothing.
        bool shown = false;
        // The driver is armed to refuse any dialog; shown stays false unless a dialog reaches it.
        ModalDriver::refuseAny(shown);
        window.openElections();
        QCoreApplication::processEvents(); // lets the refusal run here when no dialog ran it
        QVERIFY(!shown);
    }
}

void TestEligibleBenefitsWindow::electionsRebuildTheViewsTheyChange_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("after"); // SSNs listed once the elections window is closed
    QTest::newRow("unassigned is rebuilt") << "rbShowUnassigned" << QStringList{"2"};
    QTest::newRow("all eligible is left") << "rbShowAll" << QStringList{"1", "2"};
}

void TestEligibleBenefitsWindow::electionsRebuildTheViewsTheyChange()
{
    QFETCH(QString, view);
    QFETCH(QStringList, after);
    EligibleBenefitsWindow window(*m_db);
    window.show();
    QTest::mouseClick(child<QRadioButton>(window, view.toLatin1().constData()), Qt::LeftButton);
    // Both employees start unassigned, since neither has an election yet.
    QCOMPARE(column(window.eligibleList(), QStringLiteral("SSN")), (QStringList{"1", "2"}));
    ModalDriver::clearLog();
    // An election for Ames, made in the elections window while it is open.
    ModalDriver::next([this](QDialog *elections) {
        SqlCommand::exec(*m_db,
                         QStringLiteral("INSERT INTO BenefitDetails (SSN, PlanID, PlanType, PlanName) "
                                        "VALUES ('1', ?, 'Health', 'Dental')"),
                         {m_plan});
        elections->reject();
    });
    QTest::mouseClick(child<QAbstractButton>(window, "AssignBtn"), Qt::LeftButton);
    // Confirms that the one dialog opened was the elections window.
    QCOMPARE(ModalDriver::log(), QStringList{"frmBenefitElections"});
    // The Unassigned view is rebuilt and drops Ames; All eligible lists both employees before and
    // after, since an election does not change eligibility.
    QCOMPARE(column(window.eligibleList(), QStringLiteral("SSN")), after);
}

void TestEligibleBenefitsWindow::headingClicksSortTheList()
{
    EligibleBenefitsWindow window(*m_db);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grid = child<widgets::DataGrid>(window, "grdEligibleList");
    QCOMPARE(column(window.eligibleList(), QStringLiteral("EmployeeName")),
             (QStringList{"Ames, Pat", "Bell, Pat"}));
    // Emitted directly, as the grid would on a click; a first click sorts descending, so Bell
    // (2021) comes before Ames (2019).
    Q_EMIT grid->headingClicked(QStringLiteral("HireDate"));
    // Newest hire first.
    QCOMPARE(column(window.eligibleList(), QStringLiteral("SSN")), (QStringList{"2", "1"}));
    // A click on another column still flips the direction, so this one sorts by name ascending:
    // Ames, then Bell.
    Q_EMIT grid->headingClicked(QStringLiteral("EmployeeName"));
    QCOMPARE(column(window.eligibleList(), QStringLiteral("SSN")), (QStringList{"1", "2"}));
}

void TestEligibleBenefitsWindow::columnsFitAndShowTheSort()
{
    // A hire date of two-digit month and day, the widest a date gets.
    Fx::addEmployee(*m_db, QStringLiteral("3"), QStringLiteral("Farrow"), QStringLiteral("Full Time Regular"),
                    QStringLiteral("Hourly"), QStringLiteral("2020-10-18"));
    EligibleBenefitsWindow window(*m_db);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grid = child<widgets::DataGrid>(window, "grdEligibleList");
    QHeaderView *header = grid->horizontalHeader();
    // All seven columns in sight at the window's size, each heading and each entry whole.
    QStringList faults = test::gridLayoutFaults(grid);
    // gridLayoutFaults returns one text per clipped heading or entry; they are joined into the
    // failure message.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // With no click yet the list uses its default order and the header shows no sort arrow.
    QVERIFY(!header->isSortIndicatorShown());

    // A click on the heading sorts by it, and the heading shows it, still whole.
    const int hired = grid->gridModel()->columnOf(QStringLiteral("HireDate"));
    // Ten pixels into the HireDate section, at mid height, lands on that heading whatever its
    // width.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(hired) + 10, header->height() / 2));
    // Descending hire dates: Bell 2021-01-01, Farrow 2020-10-18, Ames 2019-01-01.
    QCOMPARE(column(window.eligibleList(), QStringLiteral("SSN")), (QStringList{"2", "3", "1"}));
    header = grid->horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), hired);
    // The arrow matches the list's descending order from the first click.
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    faults = test::gridLayoutFaults(grid);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestEligibleBenefitsWindow)
#include "tst_eligiblebenefitswindow.moc"
