// Where the help window comes up and who has the keyboard: on a desktop screen with window frames, the help
// opens whole on the screen beside the window that asked (or over its right part), as an ordinary window
// that takes the keyboard; Esc closes it and hands the keyboard back to the entry the user was in; its
// Index and Search tabs put the cursor into their entry with the old text selected.
#include "TestEnvironment.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace kodal::ui;

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;

// The asking window: a dialog with an entry the user is in.
struct Asker
{
    QDialog window;
    QLineEdit *entry = nullptr;
    QLineEdit *other = nullptr;

    explicit Asker(const QRect &frame)
    {
        window.setObjectName(QStringLiteral("frmAsking"));
        auto *layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        entry = new QLineEdit(&window);
        layout->addWidget(other);
        layout->addWidget(entry);
        window.resize(frame.size());
        window.move(frame.topLeft());
    }
};

QString hiddenText(const QRect &covered, const QRect &help)
{
    return QStringLiteral("help at %1,%2 %3x%4 over %5,%6 %7x%8")
        .arg(help.x())
        .arg(help.y())
        .arg(help.width())
        .arg(help.height())
        .arg(covered.x())
        .arg(covered.y())
        .arg(covered.width())
        .arg(covered.height());
}

} // namespace

class TestHelpWindowPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensWholeBesideTheAskingWindow_data();
    void opensWholeBesideTheAskingWindow();
    void escClosesAndTheUserCarriesOn();
    void entryTakesTheCursorWithTheOldTextSelected_data();
    void entryTakesTheCursorWithTheOldTextSelected();

private:
    std::unique_ptr<kodal::test::TestEnvironment> m_env;
};

void TestHelpWindowPlace::init()
{
    m_env = std::make_unique<kodal::test::TestEnvironment>();
    Messages::setTestMode(true);
    // The screen of a desktop, with window frames (see the test's environment in CMake).
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, screenWidth, screenHeight));
    if (HelpWindow::instance()->isVisible())
        HelpWindow::instance()->close();
}

void TestHelpWindowPlace::cleanup()
{
    if (HelpWindow::instance()->isVisible())
        HelpWindow::instance()->close();
    Messages::setTestMode(false);
    m_env.reset();
}

void TestHelpWindowPlace::opensWholeBesideTheAskingWindow_data()
{
    QTest::addColumn<QRect>("asker");
    QTest::addColumn<bool>("beside"); // room beside it: the help covers none of it
    QTest::newRow("on the left") << QRect(20, 200, 544, 375) << true;
    QTest::newRow("on the right") << QRect(screenWidth - 600, 80, 544, 375) << true;
    QTest::newRow("in the middle") << QRect(368, 324, 544, 375) << false;
    QTest::newRow("at the top left corner") << QRect(0, 0, 544, 375) << true;
    QTest::newRow("near the bottom") << QRect(40, 900, 544, 375) << true;
    QTest::newRow("the whole screen") << QRect(0, 0, screenWidth - 10, screenHeight - 40) << false;
}

void TestHelpWindowPlace::opensWholeBesideTheAskingWindow()
{
    QFETCH(QRect, asker);
    QFETCH(bool, beside);
    Asker asking(asker);
    asking.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&asking.window));
    asking.entry->setFocus();
    QVERIFY(Desktop::showHelp(2030, asking.entry));
    HelpWindow *help = HelpWindow::instance();
    QTRY_VERIFY(help->isActiveWindow());
    const QRect screen = asking.window.screen()->availableGeometry();
    const QRect frame = help->frameGeometry();
    // The frame (title bar included) is on the screen, so the window can be moved and closed.
    QVERIFY2(screen.contains(frame), qPrintable(hiddenText(screen, frame)));
    QVERIFY(frame.top() < help->geometry().top());
    QVERIFY(help->width() >= 480);
    // An ordinary window: not above every other window.
    QVERIFY(!(help->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(help->windowType(), Qt::Window);
    const QRect askerFrame = asking.window.frameGeometry();
    if (beside)
        QVERIFY2(!frame.intersects(askerFrame), qPrintable(hiddenText(askerFrame, frame)));
    // The asking window's top left, where its tabs are, stays in sight.
    const QRect corner(askerFrame.topLeft(), QSize(150, 60));
    QVERIFY2(!frame.intersects(corner), qPrintable(hiddenText(corner, frame)));
}

// The help has the keyboard (Alt+F4 or Esc meant for it never reach the window that asked); Esc closes it,
// and the asking window has the keyboard back in the entry the user was in.
void TestHelpWindowPlace::escClosesAndTheUserCarriesOn()
{
    Asker asking(QRect(100, 100, 400, 200));
    asking.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&asking.window));
    asking.entry->setFocus();
    QVERIFY(Desktop::showHelp(2030, asking.entry));
    HelpWindow *help = HelpWindow::instance();
    QTRY_VERIFY(help->isActiveWindow());
    QVERIFY(help->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    QVERIFY(asking.window.isVisible());
    QTRY_VERIFY(asking.window.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), asking.entry);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(asking.entry->text(), QStringLiteral("7"));
}

void TestHelpWindowPlace::entryTakesTheCursorWithTheOldTextSelected_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("byClick"); // the tab clicked, or Help > Index asked again
    QTest::newRow("index, asked again") << int(HelpWindow::Tab::Index) << false;
    QTest::newRow("index, tab clicked") << int(HelpWindow::Tab::Index) << true;
    QTest::newRow("search, tab clicked") << int(HelpWindow::Tab::Search) << true;
}

void TestHelpWindowPlace::entryTakesTheCursorWithTheOldTextSelected()
{
    QFETCH(int, tab);
    QFETCH(bool, byClick);
    HelpWindow *help = HelpWindow::instance();
    auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("helpTabs"));
    const auto open = [&] {
        if (byClick) {
            QVERIFY(Desktop::showHelpContents());
            QTRY_VERIFY(help->isActiveWindow());
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        } else {
            QVERIFY(Desktop::showHelpIndex());
            QTRY_VERIFY(help->isActiveWindow());
        }
    };
    // The search entry waits while the search index is being built, and then takes the cursor.
    const auto inEntry = [&] {
        QWidget *focus = QApplication::focusWidget();
        return qobject_cast<QLineEdit *>(focus) && tabs->currentWidget()->isAncestorOf(focus);
    };
    open();
    QCOMPARE(int(help->currentTab()), tab);
    QTRY_VERIFY_WITH_TIMEOUT(inEntry(), 30000);
    QWidget *entry = QApplication::focusWidget();
    QTest::keyClicks(entry, QStringLiteral("group"));
    help->close();
    open();
    QTRY_COMPARE(QApplication::focusWidget(), entry);
    QTest::keyClicks(entry, QStringLiteral("folder"));
    QCOMPARE(static_cast<QLineEdit *>(entry)->text(), QStringLiteral("folder"));
}

QTEST_MAIN(TestHelpWindowPlace)
#include "tst_helpwindowplace.moc"
