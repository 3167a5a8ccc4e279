// What edit windows share: a page control whose page change can be refused, and the navigator's keys and
// buttons (Enter moves to the next control, never presses a default button, skip buttons take the focus
// when pressed so that the control being left can see them).
#include "ControlFixture.h"

#include "platform/data/Field.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/PageControl.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kodal::data;
using kodal::test::ControlFixture;
using kodal::widgets::DBDateEdit;
using kodal::widgets::DBEdit;
using kodal::widgets::FormNavigator;
using kodal::widgets::PageControl;

// Each slot builds its own window, pages or dialog, so no state carries from one test or row to
// the next; QtTest runs each slot once per row that its _data slot adds.
class TestFormBehaviour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageChangeAskedFirst_data();
    void pageChangeAskedFirst();
    void pageStepsSkipHiddenTabs();
    void tabsShowWholeInTheRow_data();
    void tabsShowWholeInTheRow();
    void keysSwitchPages_data();
    void keysSwitchPages();
    void pageChangeAsksEveryListener();
    void enterKey_data();
    void enterKey();
    void skipButtonSeenByLeavingControl();
};

namespace {

// Four pages, "General" to "Finished", each with a line edit.
PageControl *makePages(QWidget *parent)
{
    auto *pages = new PageControl(parent);
    pages->setObjectName(QStringLiteral("nbkMain"));
    // Pages are added in this order, so indexes 0 to 3 are General, Contacts, Picture and
    // Finished; the tests below count on these indexes, for example index 1 is the Contacts page
    // whose tab they hide.
    for (const char *name : {"General", "Contacts", "Picture", "Finished"}) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("ts%1").arg(QLatin1String(name)));
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("edt%1").arg(QLatin1String(name)));
        pages->addPage(page, QLatin1String(name));
    }
    return pages;
}

} // namespace

// Every row starts on index 2 with tab 1 hidden, so a step back lands on 0 rather than 1 and a
// step forward lands on 3.
void TestFormBehaviour::keysSwitchPages_data()
{
    QTest::addColumn<bool>("onTabs"); // the tab bar has the focus; else the page's entry
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page");
    // Stored as an int because the modifiers column is an int column.
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Right on the tabs") << true << int(Qt::Key_Right) << 0 << 3;
    QTest::newRow("Left on the tabs") << true << int(Qt::Key_Left) << 0 << 0;
    QTest::newRow("Ctrl+Tab in an entry") << false << int(Qt::Key_Tab) << ctrl << 3;
    // Qt reports Shift+Tab as Key_Backtab, so the row sends Backtab with Shift among the
    // modifiers.
    QTest::newRow("Ctrl+Shift+Tab in an entry") << false << int(Qt::Key_Backtab) << (ctrl | int(Qt::ShiftModifier))
                                                << 0;
    // Ctrl+Tab moves forward even when the tab bar, not an entry, holds the focus.
    QTest::newRow("Ctrl+Tab on the tabs") << true << int(Qt::Key_Tab) << ctrl << 3;
}

void TestFormBehaviour::keysSwitchPages()
{
    QFETCH(bool, onTabs);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    PageControl *pages = makePages(&window);
    layout->addWidget(pages);
    // The second page's tab is hidden: the keys pass over it.
    pages->setCurrentIndex(0);
    window.show();
    window.activateWindow();
    // Key clicks go to the focus widget, which needs an active window; without the wait,
    // focusWidget could still be null.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    pages->setTabVisible(1, false);
    // Passes when selectPage reports success or when the third page is current anyway; the keys
    // are sent from index 2.
    QVERIFY(pages->selectPage(2) || pages->currentIndex() == 2);
    // The row decides whether the key goes to the tab bar or to the line edit on the current page.
    if (onTabs)
        pages->tabBar()->setFocus(Qt::TabFocusReason);
    else
        pages->currentPage()->findChild<QLineEdit *>()->setFocus(Qt::TabFocusReason);
    QVERIFY(QApplication::focusWidget());
    // From the third page, one step each way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The page control and its tab bar must agree, so both are compared with the row's page.
    QTEST(pages->currentIndex(), "page");
    QTEST(pages->tabBar()->currentIndex(), "page");
}

// Six rows: each of the three ways to change page, once refused and once allowed.
void TestFormBehaviour::pageChangeAskedFirst_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("allow");

    for (const bool allow : {false, true}) {
        const char *answer = allow ? "allowed" : "refused";
        QTest::addRow("tab clicked, %s", answer) << "click" << allow;
        QTest::addRow("arrow key on the tabs, %s", answer) << "key" << allow;
        QTest::addRow("selectPage, %s", answer) << "select" << allow;
    }
}

void TestFormBehaviour::pageChangeAskedFirst()
{
    QFETCH(QString, how);
    QFETCH(bool, allow);

    QWidget window;
    auto *pages = makePages(&window);
    (new QVBoxLayout(&window))->addWidget(pages);
    QList<QPair<int, int>> asked;
    bool leftPageShownWhileAsked = false;
    // The listener records each request, checks that the page being left is still shown and the
    // target not yet shown, and answers with the row's allow value.
    pages->changing().add([&](int from, int to, bool &allowed) {
        asked.append({from, to});
        leftPageShownWhileAsked = pages->page(from)->isVisible() && !pages->page(to)->isVisible();
        allowed = allow;
    });
    // currentChanged should fire once when the change is allowed and never when it is refused.
    QSignalSpy changed(pages, &PageControl::currentChanged);
    window.show();
    // The window must be exposed so that tabRect gives real positions and isVisible reflects what
    // is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTabBar *tabs = pages->tabBar();
    if (how == QLatin1String("click")) {
        // Clicks the middle of tab 1's rectangle, which asks to go from page 0 to page 1.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    } else if (how == QLatin1String("key")) {
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Right);
    } else {
        // selectPage returns the listener's answer.
        QCOMPARE(pages->selectPage(1), allow);
    }

    // Whichever route was taken, the listener was asked exactly once, for the step from page 0 to
    // page 1.
    QCOMPARE(asked, (QList<QPair<int, int>>{{0, 1}}));
    QVERIFY(leftPageShownWhileAsked);
    QCOMPARE(pages->currentIndex(), allow ? 1 : 0);
    QCOMPARE(tabs->currentIndex(), allow ? 1 : 0);
    // After a refusal page 0 is still the one shown; after an allowed change page 1 is shown.
    QCOMPARE(pages->currentPage()->isVisible(), true);
    QCOMPARE(changed.size(), allow ? 1 : 0);

    // A page shown from code is not asked about.
    pages->setCurrentIndex(3);
    // Still one request: setCurrentIndex does not call the listener.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(pages->currentIndex(), 3);
}

// Tab 1 is hidden and so is the whole tab bar; the steps still skip tab 1 and still work without
// the bar.
void TestFormBehaviour::pageStepsSkipHiddenTabs()
{
    QWidget window;
    auto *pages = makePages(&window);
    pages->setTabBarShown(false);
    pages->setTabVisible(1, false);
    QList<int> asked;
    // The listener only records each target and leaves the answer untouched; every step below
    // still goes through.
    pages->changing().add([&](int, int to, bool &) { asked.append(to); });

    // From 0 the next visible page is 2, because tab 1 is hidden.
    QVERIFY(pages->selectNextPage(true));
    QCOMPARE(pages->currentIndex(), 2);
    QVERIFY(pages->selectNextPage(true));
    // At page 3 there is no next page, so the call returns false and the listener is not asked,
    // which is why asked has no entry for it.
    QVERIFY(!pages->selectNextPage(true)); // no page after the last
    QCOMPARE(pages->currentIndex(), 3);
    // Going back from 3 lands on 2, then on 0 with 1 skipped, which makes the recorded targets 2,
    // 3, 2, 0.
    QVERIFY(pages->selectNextPage(false));
    QVERIFY(pages->selectNextPage(false));
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(asked, (QList<int>{2, 3, 2, 0}));
    // Stepping between pages does not bring back the hidden tab bar.
    QVERIFY(!pages->isTabBarShown());
}

void TestFormBehaviour::tabsShowWholeInTheRow_data()
{
    // For example, with spare 9 and six tabs the window is the sum of the caption widths plus 54
    // pixels.
    QTest::addColumn<int>("spare"); // pixels beside the captions for each tab
    QTest::addColumn<bool>("stylePadding");
    QTest::newRow("room to spare") << 60 << true;
    QTest::newRow("tight") << 9 << false;
    QTest::newRow("at the least padding") << 7 << false;
}

// A row of tabs that is too narrow for the style's padding narrows the padding rather than hide the last
// tabs behind scroll arrows; a row with room keeps the style's look.
void TestFormBehaviour::tabsShowWholeInTheRow()
{
    QFETCH(int, spare);
    QFETCH(bool, stylePadding);
    // Six captions, each wide enough that the style's own padding overflows the tight rows.
    const QStringList captions{"Assessments", "EEOC Data", "Employee Data", "Knowledge Base", "Leave Tallies",
                               "Property Assignments"};
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // No margins, so the page control and its tab bar get the whole width of the window.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *pages = new PageControl(&window);
    layout->addWidget(pages);
    // A QTabBar on its own, outside the window, shown only so its tab widths can be measured.
    QTabBar plain; // the style's own tabs, for comparison
    int captionsWidth = 0;
    for (const QString &caption : captions) {
        pages->addPage(new QWidget, caption);
        plain.addTab(caption);
        // Measured with the page control's own tab bar font, the font the bar draws its captions
        // with.
        captionsWidth += pages->tabBar()->fontMetrics().horizontalAdvance(caption);
    }
    window.resize(captionsWidth + spare * int(captions.size()), 200);
    window.show();
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QTabBar *bar = pages->tabBar();
    for (int i = 0; i < captions.size(); ++i) {
        const QRect tab = bar->tabRect(i);
        // Each tab must lie fully inside the bar, not past its right edge.
        QVERIFY2(tab.left() >= 0 && tab.right() < bar->width(), qPrintable(captions.at(i)));
        // Even when padding shrinks, each tab keeps at least 6 pixels beside its caption.
        QVERIFY2(tab.width() >= bar->fontMetrics().horizontalAdvance(captions.at(i)) + 6,
                 qPrintable(captions.at(i)));
    }
    // No scroll arrows: every tab is where a click reaches it.
    for (const QWidget *arrow : bar->findChildren<QWidget *>())
        QVERIFY(!arrow->isVisible());
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(bar->tabRect(i).width() == plain.tabRect(i).width(), stylePadding);
}

// A second listener (a window's own check beside the edit form's) joins the first instead of replacing it;
// the first refusal keeps the page.
void TestFormBehaviour::pageChangeAsksEveryListener()
{
    QWidget window;
    auto *pages = makePages(&window);
    QStringList asked;
    bool firstAllows = true;
    pages->changing().add([&](int, int, bool &allow) {
        asked << QStringLiteral("first");
        allow = firstAllows;
    });
    // add returns an id that remove takes later, so only the second listener can be taken out.
    const int second = pages->changing().add([&](int, int, bool &) { asked << QStringLiteral("second"); });

    // Both listeners are asked, in the order they were added.
    QVERIFY(pages->selectPage(1));
    QCOMPARE(asked, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

    asked.clear();
    firstAllows = false;
    // The first listener refuses, so the second is never asked and page 1 stays current.
    QVERIFY(!pages->selectPage(2));
    QCOMPARE(asked, QStringList{QStringLiteral("first")});
    QCOMPARE(pages->currentIndex(), 1);

    asked.clear();
    firstAllows = true;
    // After the second listener is removed, only the first one is asked.
    pages->changing().remove(second);
    QVERIFY(pages->selectPage(2));
    QCOMPARE(asked, QStringList{QStringLiteral("first")});
}

void TestFormBehaviour::enterKey_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<int>("clicks");

    // from is the control that gets Enter, focusAfter where the focus must end up, clicks how
    // often Apply fires.
    QTest::newRow("entry to the next") << "edtFirst"
                                       << "edtLast" << 0;
    QTest::newRow("into a multi-line editor") << "edtLast"
                                              << "memComments" << 0;
    QTest::newRow("multi-line editor keeps Enter") << "memComments"
                                                   << "memComments" << 0;
    QTest::newRow("focused button is clicked") << "btnApply"
                                               << "btnApply" << 1;
    // edtCity is created last and btnClose takes no focus, so the focus wraps from edtCity back to
    // edtFirst.
    QTest::newRow("last control wraps to the first") << "edtCity"
                                                     << "edtFirst" << 0;
}

void TestFormBehaviour::enterKey()
{
    QFETCH(QString, from);
    QFETCH(QString, focusAfter);
    QFETCH(int, clicks);

    // A QDialog, where Enter would normally press a default button; the spies below check that
    // none is pressed and the dialog does not close.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    for (const char *name : {"edtFirst", "edtLast"}) {
        auto *edit = new QLineEdit(&dialog);
        edit->setObjectName(QLatin1String(name));
        layout->addWidget(edit);
    }
    auto *memo = new QPlainTextEdit(&dialog);
    memo->setObjectName(QStringLiteral("memComments"));
    layout->addWidget(memo);
    auto *apply = new QPushButton(QStringLiteral("&Apply"), &dialog);
    apply->setObjectName(QStringLiteral("btnApply"));
    layout->addWidget(apply);
    // Installed while close and city do not exist yet; the rows for edtCity and the two
    // autoDefault checks show that later widgets are covered too.
    FormNavigator::install(&dialog);
    // A button made after the navigator is no default button either.
    auto *close = new QPushButton(QStringLiteral("Cl&ose"), &dialog);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(close);
    auto *city = new QLineEdit(&dialog);
    city->setObjectName(QStringLiteral("edtCity"));
    layout->addWidget(city);
    QSignalSpy applied(apply, &QPushButton::clicked);
    QSignalSpy closed(close, &QPushButton::clicked);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // In a QDialog a QPushButton's autoDefault is normally true, so false here shows the navigator
    // turned it off.
    QVERIFY(!apply->autoDefault());
    QVERIFY(!close->autoDefault());

    auto *start = dialog.findChild<QWidget *>(from);
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QCOMPARE(applied.size(), clicks);
    QCOMPARE(closed.size(), 0);
    QCOMPARE(finished.size(), 0);
    // Only the multi-line editor takes Enter as text, adding one newline; in every other row it
    // stays empty.
    QCOMPARE(memo->toPlainText(), from == QLatin1String("memComments") ? QStringLiteral("\n") : QString());
}

void TestFormBehaviour::skipButtonSeenByLeavingControl()
{
    // A date entry left through a skip button: the handler sees the button focused and lets the bad date
    // pass, as a window does when the user leaves through Cancel. The button takes no focus of its own.
    ControlFixture f;
    auto *date = f.add<DBDateEdit>(QStringLiteral("HireDate"));
    date->setDataSource(&f.source);
    date->setDataField(QStringLiteral("HireDate"));
    auto *cancel = f.add<QPushButton>(QStringLiteral("CancelBtn"));
    // The tag marks Cancel as a skip button for the navigator; Apply has no tag and counts as a
    // plain button.
    cancel->setProperty("tag", FormNavigator::SkipButtonTag);
    cancel->setFocusPolicy(Qt::NoFocus);
    auto *apply = f.add<QPushButton>(QStringLiteral("ApplyBtn"));
    apply->setFocusPolicy(Qt::NoFocus);
    // Clicking Cancel cancels the dataset's edit, which puts the date back.
    connect(cancel, &QPushButton::clicked, &f.employees, &Dataset::cancel);
    FormNavigator::install(&f.window);
    QList<bool> skipFocused;
    // The handler records whether a skip button held the focus when the date was checked, and
    // marks the bad date handled only in that case.
    date->badDate().add([&](DBDateEdit &, const QString &, bool &handled) {
        skipFocused.append(FormNavigator::isSkipButton(QApplication::focusWidget()));
        handled = skipFocused.last();
    });
    QVERIFY(f.show());

    date->setFocus();
    date->selectAll();
    // February has no 30th, so leaving the entry triggers the bad date check.
    QTest::keyClicks(date, QStringLiteral("2/30/2001"));
    QTest::mousePress(apply, Qt::LeftButton);
    QVERIFY(date->hasFocus()); // a plain button takes no focus: nothing to check yet
    QTest::mouseRelease(apply, Qt::LeftButton);

    // Pressing the skip button gives it the focus even though its policy is NoFocus, so the date
    // entry loses the focus and runs its check.
    QTest::mousePress(cancel, Qt::LeftButton);
    QVERIFY(cancel->hasFocus());
    // Lets the focus change and the date check finish before the release delivers the click.
    QCoreApplication::processEvents();
    QTest::mouseRelease(cancel, Qt::LeftButton);
    QCOMPARE(skipFocused, QList<bool>{true});
    QVERIFY(kodal::ui::Messages::shown().isEmpty());
    // Browse state and the stored date in the entry show that the click cancelled the edit.
    QCOMPARE(f.employees.state(), Dataset::State::Browse);
    QCOMPARE(date->text(), QStringLiteral("2/14/2001"));
}

QTEST_MAIN(TestFormBehaviour)
#include "tst_formbehaviour.moc"
