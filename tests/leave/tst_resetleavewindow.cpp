// Reset Leave History: moving types between the lists (the chosen ones sorted, those moved back appended),
// double-click moving every selected item, the buttons that follow the lists, and the reset itself: asked
// first, told when done, and not offered again until the lists change.
#include "LeaveFixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "leave/ResetLeaveWindow.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QApplication>
#include <QTest>

using namespace kodal;
using employees::EmployeeDataModule;
using kodal::test::Fixture;
using kodal::test::LeaveFixture;
using kodal::test::TestEnvironment;
using ui::MessageButton;
using ui::Messages;

namespace {

// Ann is the only employee given balances and leave in init.
const QString kAnn = QStringLiteral("100-00-0001");

// Returns the item texts in display order, the order that the move checks compare.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Selects exactly the listed texts and clears any earlier selection; listed texts that are not in
// the list are ignored.
void select(QListWidget *list, const QStringList &items)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(items.contains(list->item(i)->text()));
}

} // namespace

class TestResetLeaveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheTypesWithTheFocusShown();
    void movesFollowTheLists();
    void doubleClickMovesTheSelection();
    void reset_data();
    void reset();
    void helpClosesTheWindow();

private:
    void open();
    QListWidget *list(const char *name) const
    {
        return m_window->findChild<QListWidget *>(QLatin1String(name));
    }
    QAbstractButton *button(const char *name) const
    {
        return m_window->findChild<QAbstractButton *>(QLatin1String(name));
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Enabled states of List1, RightBtn, AllRightBtn, List2, LeftBtn, AllLeftBtn, ResetBtn.
    QList<bool> states() const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_dm;
    std::unique_ptr<leave::ResetLeaveWindow> m_window;
};

// Ann's balances use one figure set for every type, with a carry-over of 5 among them, and she has
// a 4-hour leave row of each type, so a reset's effect on one type can be checked against another
// type.
void TestResetLeaveWindow::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    ui::Desktop::setTestMode(true);
    auto db = m_env->openDatabase();
    Fixture::addStaff(*db);
    LeaveFixture::addTallies(*db, kAnn, LeaveFixture::sameFigures({10, 5, 80, 30, 120, 40}));
    for (const QString &type : LeaveFixture::types)
        LeaveFixture::addLeave(*db, kAnn, type, 4);
}

// The window goes first because it holds a reference to the data module; both test modes are
// switched off so later tests start clean.
void TestResetLeaveWindow::cleanup()
{
    m_window.reset();
    m_dm.reset();
    m_env.reset();
    Messages::setTestMode(false);
    ui::Desktop::setTestMode(false);
}

void TestResetLeaveWindow::open()
{
    m_dm = std::make_unique<EmployeeDataModule>();
    m_dm->openAllDatasets();
    m_window = std::make_unique<leave::ResetLeaveWindow>(*m_dm);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

QList<bool> TestResetLeaveWindow::states() const
{
    QList<bool> out;
    // This order matches the comment on states(), and the expected lists in the tests follow it.
    for (const char *name :
         {"List1", "RightBtn", "AllRightBtn", "List2", "LeftBtn", "AllLeftBtn", "ResetBtn"})
        out.append(m_window->findChild<QWidget *>(QLatin1String(name))->isEnabled());
    return out;
}

void TestResetLeaveWindow::opensOnTheTypesWithTheFocusShown()
{
    open();
    QWidget *types = list("List1");
    QCOMPARE(QApplication::focusWidget(), types);
    // ... and shows it before any key was pressed.
    const QImage focused = types->grab().toImage();
    types->clearFocus();
    QVERIFY(focused != types->grab().toImage());
}

void TestResetLeaveWindow::movesFollowTheLists()
{
    open();
    const QStringList all{QStringLiteral("Vacation"), QStringLiteral("Sick"), QStringLiteral("Personal"),
                          QStringLiteral("Other")};
    QCOMPARE(texts(list("List1")), all);
    // At start only the available list and its move buttons are on; nothing has been chosen, so
    // Reset is off.
    QCOMPARE(states(), (QList<bool>{true, true, true, false, false, false, false}));

    select(list("List1"), {QStringLiteral("Vacation"), QStringLiteral("Other")});
    // Vacation and Other arrive sorted in the chosen list: Other before Vacation.
    click("RightBtn");
    QCOMPARE(texts(list("List2")), (QStringList{QStringLiteral("Other"), QStringLiteral("Vacation")}));
    QCOMPARE(texts(list("List1")), (QStringList{QStringLiteral("Sick"), QStringLiteral("Personal")}));
    // With items on both sides, every control is on.
    QCOMPARE(states(), (QList<bool>{true, true, true, true, true, true, true}));
    // chosenTypes() reports the chosen list in its shown order.
    QCOMPARE(m_window->chosenTypes(), texts(list("List2")));

    // Moved back, they follow the others, the lowest of the chosen list first.
    select(list("List2"), {QStringLiteral("Other"), QStringLiteral("Vacation")});
    click("LeftBtn");
    QCOMPARE(texts(list("List1")), (QStringList{QStringLiteral("Sick"), QStringLiteral("Personal"),
                                                QStringLiteral("Vacation"), QStringLiteral("Other")}));
    QCOMPARE(states(), (QList<bool>{true, true, true, false, false, false, false}));

    // All right sorts the full set and moves the focus to Reset, the next step.
    click("AllRightBtn");
    QCOMPARE(texts(list("List2")), (QStringList{QStringLiteral("Other"), QStringLiteral("Personal"),
                                                QStringLiteral("Sick"), QStringLiteral("Vacation")}));
    QCOMPARE(states(), (QList<bool>{false, false, false, true, true, true, true}));
    QCOMPARE(m_window->focusWidget(), button("ResetBtn"));

    // All left empties the chosen list, which turns its controls and Reset off and returns the
    // focus to the available list.
    click("AllLeftBtn");
    QCOMPARE(texts(list("List1")).size(), 4);
    QCOMPARE(states(), (QList<bool>{true, true, true, false, false, false, false}));
    QCOMPARE(m_window->focusWidget(), list("List1"));
}

void TestResetLeaveWindow::doubleClickMovesTheSelection()
{
    open();
    QListWidget *available = list("List1");
    select(available, {QStringLiteral("Sick"), QStringLiteral("Personal")});
    // The signal names Personal (item 1) alone, yet both selected items move, sorted.
    Q_EMIT available->itemDoubleClicked(available->item(1));

    QCOMPARE(texts(list("List2")), (QStringList{QStringLiteral("Personal"), QStringLiteral("Sick")}));
    QCOMPARE(texts(available), (QStringList{QStringLiteral("Vacation"), QStringLiteral("Other")}));
    // What stays has a selected item to go on with.
    QCOMPARE(available->selectedItems().size(), 1);
}

void TestResetLeaveWindow::reset_data()
{
    QTest::addColumn<MessageButton>("answer");
    QTest::newRow("confirmed") << MessageButton::Ok;
    QTest::newRow("cancelled") << MessageButton::Cancel;
}

void TestResetLeaveWindow::reset()
{
    QFETCH(MessageButton, answer);
    open();
    select(list("List1"), {QStringLiteral("Sick")});
    click("RightBtn");
    const QStringList leaveBefore = LeaveFixture::leaveRows(*m_dm->Database1);
    Messages::queueAnswers({answer});

    click("ResetBtn");

    const bool done = answer == MessageButton::Ok;
    // Cancel shows only the question; Ok adds the completion message.
    QCOMPARE(Messages::shown().size(), done ? 2 : 1);
    QCOMPARE(
        Messages::shown().first().text,
        QStringLiteral("This will remove the selected Leave Type records\nfrom your database.  Continue?"));
    QStringList leaveAfter = leaveBefore;
    if (done) {
        // Only Ann's 4-hour Sick leave row is removed.
        leaveAfter.removeAll(kAnn + QStringLiteral(" Sick 4"));
        QCOMPARE(Messages::shown().last().text, QStringLiteral("\nSelected records successfully reset."));
        // After a completed reset, the focus moves to Close.
        QCOMPARE(m_window->focusWidget(), button("CloseBtn"));
    }
    QCOMPARE(LeaveFixture::leaveRows(*m_dm->Database1), leaveAfter);
    const QVariantList sick = LeaveFixture::figuresOf(*m_dm->Database1, kAnn, QStringLiteral("Sick"));
    // The second Sick figure goes from 5 to 40 after a confirmed reset, while Vacation, which was
    // not chosen, keeps 5.
    QCOMPARE(sick.value(1).toDouble(), done ? 40.0 : 5.0);
    QCOMPARE(LeaveFixture::figuresOf(*m_dm->Database1, kAnn, QStringLiteral("Vacation")).value(1).toDouble(),
             5.0);
    // After a run Reset waits for the lists to change.
    QCOMPARE(button("ResetBtn")->isEnabled(), !done);
    // Any move re-enables Reset.
    select(list("List1"), {QStringLiteral("Other")});
    click("RightBtn");
    QVERIFY(button("ResetBtn")->isEnabled());
}

void TestResetLeaveWindow::helpClosesTheWindow()
{
    open();
    // Help closes the window as a rejected dialog.
    click("HelpBtn");

    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestResetLeaveWindow)
#include "tst_resetleavewindow.moc"
