// Leave Settings: the General page stores the current employee's balances and recalculates them, the
// Advanced page stores the rules and rebuilds everyone's balances; Apply and the close question post
// whichever page is being edited, whatever page shows; while editing the employee cannot change; and with
// no current employee no balance row is made.
#include "LeaveFixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "leave/LeaveRecalculation.h"
#include "leave/LeaveSettingsWindow.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBFixedCombo.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QLineEdit>
#include <QTest>

using namespace kodal;
using data::SqlCommand;
using employees::EmployeeDataModule;
using kodal::test::Fixture;
using kodal::test::LeaveFixture;
using kodal::test::TestEnvironment;
using ui::MessageButton;
using ui::Messages;

namespace {

const QString kAnn = QStringLiteral("100-00-0001");  // Full Time Regular, Salaried
const QString kBen = QStringLiteral("100-00-0002");  // Full Time Regular, Hourly
const QString kCara = QStringLiteral("100-00-0003"); // Part Time Regular, Salaried
const QString kNote = QStringLiteral("Kodal will now update your changes.");

double stored(data::Database &db, const QString &sql)
{
    return SqlCommand::scalar(db, sql).toDouble();
}

} // namespace

class TestLeaveSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheFirstEntryWithTheFocusShown();
    void generalApplyRecalculates_data();
    void generalApplyRecalculates();
    void applyPostsWhicheverPageIsEdited_data();
    void applyPostsWhicheverPageIsEdited();
    void editingHoldsTheEmployee();
    void closeQuestion_data();
    void closeQuestion();
    void advancedApplyRebuilds_data();
    void advancedApplyRebuilds();
    void noEmployeeNoBalanceRow();
    void focusAloneEditsNoRule_data();
    void focusAloneEditsNoRule();
    void retypedRuleRebuildsNothing();
    void refusedRebuildStoresNothing_data();
    void refusedRebuildStoresNothing();

private:
    void open();
    void type(const char *entry, const QString &text);
    QAbstractButton *button(const char *name) const;
    QWidget *widget(const char *name) const;
    void showPage(int index);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_dm;
    std::unique_ptr<leave::LeaveSettingsWindow> m_window;
    // Counts how often the window calls the recalculation callback handed to it in open(). General
    // Apply is expected to leave it at 0, and only a rebuild that changes balances raises it.
    int m_recalculations = 0;
};

// Messages runs in test mode, so questions take their answers from the queue and every shown text
// is recorded for the checks. Ann gets 10 + 6 = 16 hours of vacation and 3 of sick leave, the used
// figures that the balance checks rely on.
void TestLeaveSettingsWindow::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    m_recalculations = 0;
    auto db = m_env->openDatabase();
    Fixture::addStaff(*db);
    LeaveFixture::setJob(*db, kAnn, QStringLiteral("Full Time Regular"), QStringLiteral("Salaried"));
    LeaveFixture::setJob(*db, kBen, QStringLiteral("Full Time Regular"), QStringLiteral("Hourly"));
    LeaveFixture::setJob(*db, kCara, QStringLiteral("Part Time Regular"), QStringLiteral("Salaried"));
    LeaveFixture::addLeave(*db, kAnn, QStringLiteral("Vacation"), 10);
    LeaveFixture::addLeave(*db, kAnn, QStringLiteral("Vacation"), 6);
    LeaveFixture::addLeave(*db, kAnn, QStringLiteral("Sick"), 3);
}

// The window is destroyed first because it holds a reference to the data module, and the data
// module goes before the environment whose database it opened.
void TestLeaveSettingsWindow::cleanup()
{
    m_window.reset();
    m_dm.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

// The data module is created only here, after each test has written its own rows, so its datasets
// read them. Ann is made the current employee so the General page shows her balances.
void TestLeaveSettingsWindow::open()
{
    m_dm = std::make_unique<EmployeeDataModule>();
    m_dm->openAllDatasets();
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {kAnn}));
    // The callback counts each call before running the real recalculation, so a test can tell
    // whether, and how often, the window asked for one.
    m_window = std::make_unique<leave::LeaveSettingsWindow>(*m_dm, [this] {
        ++m_recalculations;
        leave::recalculateLeaveTallies(*m_dm);
    });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Types as a user would: focus first so the keys reach the entry, then select all so the text
// replaces the current value instead of being added to it, so 71 typed over 7 gives 71, not 771.
void TestLeaveSettingsWindow::type(const char *entry, const QString &text)
{
    auto *edit = m_window->findChild<QLineEdit *>(QLatin1String(entry));
    QVERIFY2(edit, entry);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QAbstractButton *TestLeaveSettingsWindow::button(const char *name) const
{
    return m_window->findChild<QAbstractButton *>(QLatin1String(name));
}

QWidget *TestLeaveSettingsWindow::widget(const char *name) const
{
    return m_window->findChild<QWidget *>(QLatin1String(name));
}

// Switches the page without a click, and only when needed; the result of selectPage is verified so
// a refused switch fails the test.
void TestLeaveSettingsWindow::showPage(int index)
{
    auto *pages = m_window->findChild<widgets::PageControl *>(QStringLiteral("nbkAdjustLeave"));
    if (pages->currentIndex() != index)
        QVERIFY(pages->selectPage(index));
}

void TestLeaveSettingsWindow::opensOnTheFirstEntryWithTheFocusShown()
{
    open();
    // The first balance entry must hold the focus as soon as the window opens.
    QWidget *first = widget("OvcDbNumericField1");
    QCOMPARE(QApplication::focusWidget(), first);
    // ... and shows it before any key was pressed.
    const QImage focused = first->grab().toImage();
    first->clearFocus();
    QVERIFY(focused != first->grab().toImage());
    // Nothing has been edited yet, so Apply starts disabled.
    QVERIFY(!button("ApplyBtn")->isEnabled());
}

void TestLeaveSettingsWindow::generalApplyRecalculates_data()
{
    QTest::addColumn<bool>("hasRow");
    QTest::newRow("employee with balances") << true;
    QTest::newRow("employee without balances") << false;
}

void TestLeaveSettingsWindow::generalApplyRecalculates()
{
    QFETCH(bool, hasRow);
    if (hasRow) {
        auto db = m_env->openDatabase();
        // Every leave type gets the same figure set, so, for example, each carry-over is 2, as the
        // SickCarryOver checks further down read it.
        LeaveFixture::addTallies(*db, kAnn, LeaveFixture::sameFigures({1, 2, 3, 0, 6, 9}));
    }
    open();
    QVERIFY(!button("ApplyBtn")->isEnabled());
    // Field 1 is the vacation begin, field 3 the vacation earned and field 4 the sick begin, as
    // the later checks show; field 2 also adds to the current vacation.
    type("OvcDbNumericField1", QStringLiteral("40"));
    type("OvcDbNumericField2", QStringLiteral("8"));
    type("OvcDbNumericField3", QStringLiteral("80"));
    type("OvcDbNumericField4", QStringLiteral("12"));
    QVERIFY(button("ApplyBtn")->isEnabled());

    // In the row without balances, Apply must create Ann's row instead of failing.
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);

    data::Database &db = *m_dm->Database1;
    // 16 is Ann's 10 + 6 vacation hours from init, counted by the recalculation.
    QCOMPARE(stored(db, QStringLiteral("SELECT UseVacation FROM Tallies WHERE SSN = '%1'").arg(kAnn)), 16.0);
    // 112 is the typed 40 + 8 + 80, less the 16 hours used.
    QCOMPARE(stored(db, QStringLiteral("SELECT CurVacation FROM Tallies WHERE SSN = '%1'").arg(kAnn)), 112.0);
    // With the seeded row, the sick carry-over 2 and earned 3 are kept, so the current sick
    // balance is 12 + 5 - 3 = 14. Without a row they start at 0 and it is 12 - 3 = 9.
    const double sickBase = hasRow ? 2 + 3 : 0;
    QCOMPARE(stored(db, QStringLiteral("SELECT CurSick FROM Tallies WHERE SSN = '%1'").arg(kAnn)),
             12 + sickBase - 3);
    // Exactly one row: Apply inserts a missing row once and never adds a second one beside an
    // existing row.
    QCOMPARE(stored(db, QStringLiteral("SELECT COUNT(*) FROM Tallies")), 1.0);
    QVERIFY(!button("ApplyBtn")->isEnabled());
    QVERIFY(button("CloseBtn")->isEnabled());
    // General Apply does its recalculation without the callback.
    QCOMPARE(m_recalculations, 0);
}

void TestLeaveSettingsWindow::applyPostsWhicheverPageIsEdited_data()
{
    QTest::addColumn<bool>("editBalances");
    QTest::addColumn<bool>("editRules");
    // pageShown is the page in front when Apply is clicked. In the single-page rows it differs
    // from the page that was edited.
    QTest::addColumn<int>("pageShown");
    QTest::newRow("balances, Advanced showing") << true << false << 1;
    QTest::newRow("rules, General showing") << false << true << 0;
    QTest::newRow("both, Advanced showing") << true << true << 1;
    QTest::newRow("both, General showing") << true << true << 0;
}

void TestLeaveSettingsWindow::applyPostsWhicheverPageIsEdited()
{
    QFETCH(bool, editBalances);
    QFETCH(bool, editRules);
    QFETCH(int, pageShown);
    open();
    if (editBalances)
        type("OvcDbNumericField3", QStringLiteral("80"));
    if (editRules) {
        showPage(1);
        type("EarnVacation", QStringLiteral("24"));
        // Nobody eligible: the rules alone are stored.
        m_window->findChild<widgets::DBFixedCombo *>(QStringLiteral("PTEligibleTypes"))
            ->setValue(QStringLiteral("none"));
    }
    // Bringing another page forward before Apply checks that what gets posted does not depend on
    // the visible page.
    showPage(pageShown);

    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);

    data::Database &db = *m_dm->Database1;
    // The balance row carries EarnVacation 80, the value typed into field 3, only when the General
    // page was edited.
    QCOMPARE(stored(db, QStringLiteral("SELECT COUNT(*) FROM Tallies WHERE EarnVacation = 80")),
             editBalances ? 1.0 : 0.0);
    // Rules that were not edited keep a stored EarnVacation of 0 in this fixture.
    QCOMPARE(stored(db, QStringLiteral("SELECT EarnVacation FROM LeaveRules")), editRules ? 24.0 : 0.0);
    // Neither table may stay in edit state after Apply, whichever of them was changed.
    QVERIFY(!m_dm->tTallies->isEditing());
    QVERIFY(!m_dm->tLeaveRules->isEditing());
    QVERIFY(m_window->isApplied());
    QVERIFY(!button("ApplyBtn")->isEnabled());
}

void TestLeaveSettingsWindow::editingHoldsTheEmployee()
{
    {
        auto db = m_env->openDatabase();
        LeaveFixture::addTallies(*db, kAnn, LeaveFixture::sameFigures({1, 2, 3, 0, 6, 9}));
        LeaveFixture::setRules(*db, {{QStringLiteral("BeginSick"), 7.0}});
    }
    open();
    // Controls that would move to another employee or close the window must be disabled while
    // editing, leaving Apply and Cancel as the only way on.
    const QList<QWidget *> browsing{widget("EmployeeList"), widget("Navigator"), button("CloseBtn")};
    const QList<QWidget *> editing{button("ApplyBtn"), button("CancelBtn")};
    // The General entry is edited first, then the Advanced one while the first is still pending;
    // after each step browsing must stay locked.
    for (const char *entry : {"OvcDbNumericField5", "BeginSick"}) {
        if (QByteArray(entry) == "BeginSick")
            showPage(1);
        type(entry, QStringLiteral("55"));
        for (QWidget *w : browsing)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        for (QWidget *w : editing)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    }

    // Cancel discards both pending edits and unlocks browsing.
    QTest::mouseClick(button("CancelBtn"), Qt::LeftButton);

    for (QWidget *w : browsing)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    for (QWidget *w : editing)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // 1 is the seeded BeginPersonal, so the 55 typed into field 5 was discarded.
    QCOMPARE(m_dm->tTallies->fieldByName(u"BeginPersonal")->value().toDouble(), 1.0);
    QCOMPARE(m_dm->tLeaveRules->fieldByName(u"BeginSick")->value().toDouble(), 7.0);
    // The entry is refreshed from the restored rule too, not just the dataset field.
    QCOMPARE(qobject_cast<QLineEdit *>(widget("BeginSick"))->text().toDouble(), 7.0);
}

void TestLeaveSettingsWindow::closeQuestion_data()
{
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("storedAfter");
    QTest::newRow("yes stores both") << MessageButton::Yes << true << true;
    QTest::newRow("no discards both") << MessageButton::No << true << false;
    QTest::newRow("cancel stays") << MessageButton::Cancel << false << false;
}

void TestLeaveSettingsWindow::closeQuestion()
{
    QFETCH(MessageButton, answer);
    QFETCH(bool, closed);
    QFETCH(bool, storedAfter);
    open();
    // Field 6 is the begin figure for other leave, as the BeginOther check below shows.
    type("OvcDbNumericField6", QStringLiteral("30"));
    showPage(1);
    type("MaxOther", QStringLiteral("20"));
    m_window->findChild<widgets::DBFixedCombo *>(QStringLiteral("PTEligibleTypes"))
        ->setValue(QStringLiteral("none"));
    // General is brought back, so the question must also cover the Advanced edit, which is no
    // longer showing.
    showPage(0);
    Messages::queueAnswers({answer});

    m_window->close();

    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Save current changes?"));
    // Cancel keeps the window open; Yes and No both close it.
    QCOMPARE(m_window->isVisible(), !closed);
    data::Database &db = *m_dm->Database1;
    QCOMPARE(stored(db, QStringLiteral("SELECT COUNT(*) FROM Tallies WHERE BeginOther = 30")),
             storedAfter ? 1.0 : 0.0);
    QCOMPARE(stored(db, QStringLiteral("SELECT COUNT(*) FROM LeaveRules WHERE MaxOther = 20")),
             storedAfter ? 1.0 : 0.0);
    // Only Cancel leaves a table in edit state. No cancels the edits instead of leaving them
    // pending.
    QCOMPARE(m_dm->tTallies->isEditing() || m_dm->tLeaveRules->isEditing(), answer == MessageButton::Cancel);
}

void TestLeaveSettingsWindow::advancedApplyRebuilds_data()
{
    QTest::addColumn<QString>("fullTime");
    QTest::addColumn<QString>("partTime");
    QTest::addColumn<QStringList>("rows"); // the employees with balances afterwards; empty: as before
    // Ben is full time hourly and Cara part time salaried, so Salaried for full time and none for
    // part time picks Ann alone, while both kinds on both sides picks all three.
    QTest::newRow("full time salaried") << "Salaried"
                                        << "none" << QStringList{kAnn};
    QTest::newRow("both of both") << "Hourly and Salaried"
                                  << "Hourly and Salaried" << QStringList{kAnn, kBen, kCara};
    // With Hourly on both sides only Ben could qualify, and the test deletes him, so nobody does
    // and the balances must stay as they were.
    QTest::newRow("nobody eligible") << "Hourly"
                                     << "Hourly" << QStringList{};
}

void TestLeaveSettingsWindow::advancedApplyRebuilds()
{
    QFETCH(QString, fullTime);
    QFETCH(QString, partTime);
    QFETCH(QStringList, rows);
    {
        auto db = m_env->openDatabase();
        // Without Ben nobody is hourly.
        if (rows.isEmpty())
            SqlCommand::exec(*db, QStringLiteral("DELETE FROM Employee WHERE SSN = ?"), {kBen});
        // Ann plus two employees who appear in no row's expected set get balances, so a rebuild
        // must remove those other two.
        for (const QString &ssn : {kAnn, QStringLiteral("100-00-0004"), QStringLiteral("100-00-0005")})
            LeaveFixture::addTallies(*db, ssn, LeaveFixture::sameFigures({1, 2, 3, 0, 6, 9}));
    }
    open();
    // Taken after open, so it reflects the rows the window started with.
    const QStringList before = LeaveFixture::talliesSsns(*m_dm->Database1);
    showPage(1);
    m_window->findChild<widgets::DBFixedCombo *>(QStringLiteral("FTEligibleTypes"))->setValue(fullTime);
    m_window->findChild<widgets::DBFixedCombo *>(QStringLiteral("PTEligibleTypes"))->setValue(partTime);
    type("BeginVacation", QStringLiteral("40"));
    type("EarnVacation", QStringLiteral("80"));
    type("MaxVacation", QStringLiteral("16"));

    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);

    data::Database &db = *m_dm->Database1;
    // A rebuild leaves exactly the eligible employees' rows; with nobody eligible, the three
    // seeded rows stay.
    QCOMPARE(LeaveFixture::talliesSsns(db), rows.isEmpty() ? before : rows);
    QCOMPARE(stored(db, QStringLiteral("SELECT BeginVacation FROM LeaveRules")), 40.0);
    // The callback runs once per rebuild and not at all when nobody qualifies, and the note
    // appears only with a rebuild.
    QCOMPARE(m_recalculations, rows.isEmpty() ? 0 : 1);
    QCOMPARE(Messages::shown().size(), rows.isEmpty() ? 0 : 1);
    // Ann's figures read begin 40, carry-over 0, earned 80, used 16, current 40 + 80 - 16 = 104
    // and maximum 16: the three typed rules plus the recalculated use.
    if (!rows.isEmpty()) {
        QCOMPARE(Messages::shown().first().text, kNote);
        // Ann's 16 hours of vacation were counted by the recalculation; her carry-over is gone.
        QCOMPARE(LeaveFixture::figuresOf(db, kAnn, QStringLiteral("Vacation")),
                 (QVariantList{40.0, 0.0, 80.0, 16.0, 104.0, 16.0}));
        // The General page shows her new balances.
        QCOMPARE(qobject_cast<QLineEdit *>(widget("OvcDbNumericField1"))->text().toDouble(), 40.0);
    }
    // Once everything is stored nothing is pending: Apply is off and browsing is open again.
    QVERIFY(!button("ApplyBtn")->isEnabled());
    QVERIFY(button("CloseBtn")->isEnabled());
    QVERIFY(widget("EmployeeList")->isEnabled());
}

void TestLeaveSettingsWindow::noEmployeeNoBalanceRow()
{
    {
        auto db = m_env->openDatabase();
        SqlCommand::exec(*db, QStringLiteral("DELETE FROM Employee"));
    }
    m_dm = std::make_unique<EmployeeDataModule>();
    m_dm->openAllDatasets();
    // Built without a recalculation callback.
    m_window = std::make_unique<leave::LeaveSettingsWindow>(*m_dm);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    auto *entry = qobject_cast<QLineEdit *>(widget("OvcDbNumericField1"));
    // With no current employee, the balance entries are disabled.
    QVERIFY(!entry->isEnabled());
    // Keys sent anyway must not start a balance edit.
    QTest::keyClicks(entry, QStringLiteral("40"));
    QVERIFY(!m_dm->tTallies->isEditing());
    m_window->close();

    // With nothing pending, close must hide the window and leave Tallies empty.
    QVERIFY(!m_window->isVisible());
    QCOMPARE(stored(*m_dm->Database1, QStringLiteral("SELECT COUNT(*) FROM Tallies")), 0.0);
}

void TestLeaveSettingsWindow::focusAloneEditsNoRule_data()
{
    QTest::addColumn<bool>("throughCloseQuestion");
    QTest::newRow("apply") << false;
    QTest::newRow("close question yes") << true;
}

void TestLeaveSettingsWindow::focusAloneEditsNoRule()
{
    // A General change, then a look at the Advanced page whose first box takes the focus: only the General
    // change is applied, and nobody's balances are rebuilt from the untouched rules.
    QFETCH(bool, throughCloseQuestion);
    // Dora's seeded carry-over of 2 changes only if a rebuild touches her row, so it shows whether
    // one ran.
    const QString dora = QStringLiteral("100-00-0004");
    {
        auto db = m_env->openDatabase();
        LeaveFixture::addTallies(*db, dora, LeaveFixture::sameFigures({1, 2, 3, 0, 6, 9}));
        // Not the first item of the box's list, which the box holds as its current item.
        LeaveFixture::setRules(*db, {{QStringLiteral("FTEligibleTypes"), QStringLiteral("Salaried")},
                                     {QStringLiteral("PTEligibleTypes"), QStringLiteral("Hourly and Salaried")}});
    }
    open();
    auto *sickBegin = qobject_cast<QLineEdit *>(widget("OvcDbNumericField4"));
    // A real click puts the focus in the sick begin entry, as a user's would, before 14 is typed.
    QTest::mouseClick(sickBegin, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), sickBegin);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("14"));
    auto *pages = m_window->findChild<widgets::PageControl *>(QStringLiteral("nbkAdjustLeave"));
    // Clicking the tab itself, rather than calling showPage, lets the page control move the focus
    // into the Advanced page as it does when a user switches pages.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    QCOMPARE(pages->currentIndex(), 1);
    QVERIFY(widget("FTEligibleTypes")->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == widget("FTEligibleTypes"));
    // Receiving the focus alone must not put the rules into edit state.
    QVERIFY(!m_dm->tLeaveRules->isEditing());

    if (throughCloseQuestion) {
        // Back to General, which takes the focus out of the box, and close with Yes.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
        QCOMPARE(pages->currentIndex(), 0);
        Messages::queueAnswers({MessageButton::Yes});
        m_window->close();
        QVERIFY(!m_window->isVisible());
    } else {
        QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    }

    data::Database &db = *m_dm->Database1;
    // Ann's General change is stored on both ways of finishing.
    QCOMPARE(stored(db, QStringLiteral("SELECT BeginSick FROM Tallies WHERE SSN = '%1'").arg(kAnn)), 14.0);
    // Dora's unchanged carry-over of 2, no callback and no note together prove that no rebuild
    // ran.
    QCOMPARE(stored(db, QStringLiteral("SELECT SickCarryOver FROM Tallies WHERE SSN = '%1'").arg(dora)), 2.0);
    QCOMPARE(m_recalculations, 0);
    for (const Messages::Shown &shown : Messages::shown())
        QVERIFY2(shown.text != kNote, qPrintable(shown.text));
}

void TestLeaveSettingsWindow::retypedRuleRebuildsNothing()
{
    const QString dora = QStringLiteral("100-00-0004");
    {
        auto db = m_env->openDatabase();
        LeaveFixture::addTallies(*db, dora, LeaveFixture::sameFigures({1, 2, 3, 0, 6, 9}));
        // Dora is made full time hourly and both kinds are eligible, so any rebuild would rewrite
        // her row.
        LeaveFixture::setRules(*db, {{QStringLiteral("BeginSick"), 7.0},
                                     {QStringLiteral("FTEligibleTypes"), QStringLiteral("Hourly and Salaried")},
                                     {QStringLiteral("PTEligibleTypes"), QStringLiteral("Hourly and Salaried")}});
        LeaveFixture::setJob(*db, dora, QStringLiteral("Full Time Regular"), QStringLiteral("Hourly"));
    }
    open();
    auto *pages = m_window->findChild<widgets::PageControl *>(QStringLiteral("nbkAdjustLeave"));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    // Typing 71 and then deleting the last digit brings BeginSick back to its stored 7: edited,
    // but not changed.
    type("BeginSick", QStringLiteral("71"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    // The edit enables Apply even though the value is back where it started.
    QVERIFY(button("ApplyBtn")->isEnabled());

    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);

    // A rule that ends unchanged rebuilds nothing: Dora keeps her carry-over of 2, the callback is
    // not called and no message appears.
    QCOMPARE(stored(*m_dm->Database1, QStringLiteral("SELECT SickCarryOver FROM Tallies WHERE SSN = '%1'").arg(dora)),
             2.0);
    QCOMPARE(m_recalculations, 0);
    QVERIFY(Messages::shown().isEmpty());
    // The rules leave edit state, and Close is enabled again.
    QVERIFY(!m_dm->tLeaveRules->isEditing());
    QVERIFY(button("CloseBtn")->isEnabled());
}

void TestLeaveSettingsWindow::refusedRebuildStoresNothing_data()
{
    QTest::addColumn<QString>("refusal"); // a trigger that refuses one write of the rebuild
    QTest::addColumn<bool>("throughClose");
    // Blocks any update to Ben's existing balance row.
    const QString recalculation =
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Tallies WHEN NEW.SSN = '%1' "
                       "BEGIN SELECT RAISE(ABORT, 'the row is locked'); END")
            .arg(kBen);
    // Blocks inserting a balance row for Ben.
    const QString rebuild =
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Tallies WHEN NEW.SSN = '%1' "
                       "BEGIN SELECT RAISE(ABORT, 'the row is locked'); END")
            .arg(kBen);
    // Blocks every update of the rules row, so even storing the rules fails.
    const QString rules = QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON LeaveRules "
                                         "BEGIN SELECT RAISE(ABORT, 'the row is locked'); END");
    QTest::newRow("recalculation refused, closed with Yes") << recalculation << true;
    QTest::newRow("recalculation refused, Apply") << recalculation << false;
    QTest::newRow("rebuild refused, closed with Yes") << rebuild << true;
    QTest::newRow("rules refused, Apply") << rules << false;
}

// A rebuild the database refuses halfway stores nothing: neither the rules nor any balance. The window
// stays open with the error and the rules as typed, and once the database takes them they are applied.
void TestLeaveSettingsWindow::refusedRebuildStoresNothing()
{
    QFETCH(QString, refusal);
    QFETCH(bool, throughClose);
    const QString rulesEarned = QStringLiteral("SELECT EarnVacation FROM LeaveRules");
    {
        auto db = m_env->openDatabase();
        // Both kinds for full time and salaried for part time make Ann, Ben and Cara all eligible,
        // so the rebuild writes each of their rows, Ben's included.
        LeaveFixture::setRules(*db,
                               {{QStringLiteral("FTEligibleTypes"), QStringLiteral("Hourly and Salaried")},
                                {QStringLiteral("FTHourly"), 1},
                                {QStringLiteral("FTSalaried"), 1},
                                {QStringLiteral("PTEligibleTypes"), QStringLiteral("Salaried")},
                                {QStringLiteral("PTSalaried"), 1},
                                {QStringLiteral("BeginVacation"), 40.0},
                                {QStringLiteral("EarnVacation"), 80.0}});
        // The balances as the last rebuild left them: Ann took 16 hours of vacation.
        for (const QString &ssn : {kAnn, kBen, kCara}) {
            // Ann's current vacation is 120 - 16 = 104; the others keep 120.
            const double used = ssn == kAnn ? 16 : 0;
            LeaveFixture::addTallies(*db, ssn,
                                     {{QStringLiteral("BeginVacation"), 40.0},
                                      {QStringLiteral("EarnVacation"), 80.0},
                                      {QStringLiteral("UseVacation"), used},
                                      {QStringLiteral("CurVacation"), 120 - used}});
        }
        // The trigger is created after seeding, so it refuses only the writes the window makes.
        SqlCommand::exec(*db, refusal);
    }
    open();
    data::Database &db = *m_dm->Database1;
    // The snapshot is taken before the edit, so the later comparison proves that no balance row
    // changed at all.
    const QList<QVariantHash> before =
        SqlCommand::rows(db, QStringLiteral("SELECT * FROM Tallies ORDER BY SSN"));
    auto *pages = m_window->findChild<widgets::PageControl *>(QStringLiteral("nbkAdjustLeave"));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    type("EarnVacation", QStringLiteral("88"));

    if (throughClose) {
        Messages::queueAnswers({MessageButton::Yes});
        m_window->close();
    } else {
        QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    }

    // Even Yes to the close question keeps the window open when storing fails.
    QVERIFY(m_window->isVisible());
    // The database's own error text must reach the user among the shown messages.
    bool told = false;
    for (const Messages::Shown &shown : Messages::shown())
        told = told || shown.text.contains(QStringLiteral("the row is locked"));
    QVERIFY(told);
    // The rules still read 80: the refused rebuild took the rule change back with it.
    QCOMPARE(stored(db, rulesEarned), 80.0);
    QCOMPARE(SqlCommand::rows(db, QStringLiteral("SELECT * FROM Tallies ORDER BY SSN")), before);
    // Still being edited as typed, Ann's stored balance on the General page.
    QVERIFY(m_dm->tLeaveRules->isEditing());
    QCOMPARE(qobject_cast<QLineEdit *>(widget("EarnVacation"))->text().toDouble(), 88.0);
    QVERIFY(button("ApplyBtn")->isEnabled());
    // Close stays disabled while the rules are still being edited.
    QVERIFY(!button("CloseBtn")->isEnabled());
    // Ann's row shows 104 = 40 + 80 - 16, her stored balance, not one computed from 88.
    QCOMPARE(m_dm->tTallies->fieldByName(u"CurVacation")->asFloat(), 104.0);

    // With the trigger gone, the same pending edit is applied again.
    SqlCommand::exec(db, QStringLiteral("DROP TRIGGER refuse"));
    // Clearing the record leaves the note as the only new message.
    Messages::clearShown();
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);

    QCOMPARE(stored(db, rulesEarned), 88.0);
    // Begin 40, carry-over 0, earned 88, used 16, current 40 + 88 - 16 = 112, and a maximum of 0,
    // as the rules leave it.
    QCOMPARE(LeaveFixture::figuresOf(db, kAnn, QStringLiteral("Vacation")),
             (QVariantList{40.0, 0.0, 88.0, 16.0, 112.0, 0.0}));
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, kNote);
    QVERIFY(!m_dm->tLeaveRules->isEditing());
}

QTEST_MAIN(TestLeaveSettingsWindow)
#include "tst_leavesettingswindow.moc"
