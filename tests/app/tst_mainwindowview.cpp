// The main window's list and explorer as the user sees them: the go-to-column box, the designed
// headings and the samples' values shown whole, the status bar inside the window, the explorer's nodes and heading at its width, and the rights list of the user
// administration nested as the menus are.
#include "WindowLayout.h"
#include "MainWindowHarness.h"
#include "ModalDriver.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

using namespace kodal;
using namespace kodal::app;
using namespace kodal::employees;
using namespace kodal::forms;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;

// Checks the main window as it appears after start-up, finding each widget by its object name.
// init builds a fresh test environment filled with the main window's data, and each test then
// starts its own window through the harness. The tests share only the environment and the window,
// and cleanup destroys them in that order. Grid checks go through the grid's model, so they name
// fields rather than column positions. Dialogs opened by a command are handled by a callback
// registered with ModalDriver::next before the command is triggered.
class TestMainWindowView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Messages go into test mode before the data is filled, and cleanup switches it back off only
    // after the window and the environment are gone.
    void init();
    void cleanup();
    void goToColumn_data();
    void goToColumn();
    void goToColumnPickedFromTheList();
    void explorerFitsItsPanel();
    void currentEmployeeBoxFollowsTheList();
    void tabOrder();
    void designedHeadingsUncut();
    void samplesValuesUncut();
    void statusBarWithinTheWindow();
    void rightsListedAsTheMenusNest();

private:
    QString currentField() const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowView::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    kodal::test::fillMainWindowData(*m_env);
}

void TestMainWindowView::cleanup()
{
    // The environment is reset only after this line, so the data module is closed while the
    // environment that holds its database still exists.
    m_window.reset(); // its context closes the data module
    m_env.reset();
    ui::Messages::setTestMode(false);
}

// Maps the grid's current column to its field name through the grid model, so the tests compare
// field names and do not depend on where a column sits.
QString TestMainWindowView::currentField() const
{
    const widgets::DataGrid *grid = m_window->employeeGrid();
    return grid->gridModel()->fieldNameAt(grid->currentIndex().column());
}

// The field column holds a field name, not a heading, and an empty field means the list must stay
// on the column it had before typing.
void TestMainWindowView::goToColumn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys"); // pressed after typing
    QTest::addColumn<QString>("text");    // left in the box
    QTest::addColumn<QString>("field");   // where the list went; empty: it did not move

    using Keys = QList<int>;
    // A prefix such as "N" or "NextPay" leaves the list where it is, even though it starts a
    // heading; only a complete heading moves the list.
    QTest::newRow("a first letter moves nothing") << "N" << Keys{} << "N"
                                                  << "";
    QTest::newRow("part of a heading moves nothing") << "NextPay" << Keys{} << "NextPay"
                                                     << "";
    QTest::newRow("a whole heading") << "NextPayReview" << Keys{} << "NextPayReview"
                                     << "NextPayReview";
    // The typed text keeps its own case in the box, while the list reaches the field HireDate.
    QTest::newRow("a whole heading in other case") << "hire date" << Keys{} << "hire date"
                                                   << "HireDate";
    // Enter on a heading replaces the typed text with the heading as spelled, so "citizenship"
    // becomes "Citizenship". Enter on "Nowhere", which matches no heading, leaves both the text
    // and the list as they were.
    QTest::newRow("Enter on a heading") << "citizenship" << Keys{Qt::Key_Return} << "Citizenship"
                                        << "Citizenship";
    // Down selects the first heading the pop-up offers for "Next", and Return takes it: the box
    // then reads NextPayReview and the list moves there.
    QTest::newRow("Enter on an offered heading")
        << "Next" << Keys{Qt::Key_Down, Qt::Key_Return} << "NextPayReview"
        << "NextPayReview";
    QTest::newRow("Enter on no heading") << "Nowhere" << Keys{Qt::Key_Return} << "Nowhere"
                                         << "";
}

void TestMainWindowView::goToColumn()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    m_window = kodal::test::startMainWindow();
    QVERIFY(kodal::test::activateWindow(m_window.get()));
    auto *box = m_window->findChild<QComboBox *>(QStringLiteral("GotoCombo"));
    // Recorded before anything is typed, so the rows with no expected field can check that the
    // list stayed on this column.
    const QString before = currentField();
    // keyClicks goes to whatever widget has focus, so the test clicks into the box and waits until
    // it really holds focus.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), typed);
    for (int key : keys) {
        // The offered headings are a pop-up list that takes the keys while it is open.
        QWidget *popup = QApplication::activePopupWidget();
        // While the pop-up is open it takes the keys. Sending them to the focus widget instead
        // would bypass the list of offered headings.
        QTest::keyClick(popup ? popup : QApplication::focusWidget(), Qt::Key(key));
    }
    QTEST(box->currentText(), "text");
    QFETCH(QString, field);
    QCOMPARE(currentField(), field.isEmpty() ? before : field);
}

// Picks a heading with the mouse: F4 opens the list, and a click on the Location entry must close
// the list, set the box's text and move the grid.
void TestMainWindowView::goToColumnPickedFromTheList()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(kodal::test::activateWindow(m_window.get()));
    auto *box = m_window->findChild<QComboBox *>(QStringLiteral("GotoCombo"));
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_F4); // opens the list of headings
    QTRY_VERIFY(box->view()->isVisible());
    // findText returns -1 when there is no such entry, which gives an invalid index and stops the
    // test at the next check.
    const QModelIndex location = box->model()->index(box->findText(QStringLiteral("Location")), 0);
    QVERIFY(location.isValid());
    // visualRect of an entry scrolled out of view lies outside the viewport, so the entry is
    // scrolled into view before the click is aimed at its centre.
    box->view()->scrollTo(location);
    QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {}, box->view()->visualRect(location).center());
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentText(), QStringLiteral("Location"));
    QCOMPARE(currentField(), QStringLiteral("Location"));
}

void TestMainWindowView::currentEmployeeBoxFollowsTheList()
{
    // The box names the list's current employee, and moves along with it.
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    auto *box = m_window->findChild<QComboBox *>(QStringLiteral("EmployeeList"));
    QVERIFY(box);
    QCOMPARE(box->currentText(), QStringLiteral("Abbot, Ben"));
    // QTRY_COMPARE lets pending events run before the box is read again, so an update that is
    // delivered through the event loop still counts.
    m_window->action(QStringLiteral("tbLastBtn"))->trigger();
    QTRY_COMPARE(box->currentText(), QStringLiteral("O'Neil, Eve"));
}

void TestMainWindowView::tabOrder()
{
    // Tab goes from the menu band through the current employee to the explorer and the list.
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    QStringList order;
    // The focus chain is circular, so the walk ends when it comes back round to the window itself.
    for (QWidget *w = m_window->nextInFocusChain(); w != m_window.get(); w = w->nextInFocusChain()) {
        // Only named widgets that accept Tab are listed, so unnamed children in the chain do not
        // change the expected order.
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
            order.append(w->objectName());
    }
    QCOMPARE(order, (QStringList{"tbFile", "tbEdit", "tbView", "tbTools", "tbHelp", "EmployeeList", "tvExplorer",
                                 "GotoCombo", "grdEmployeeList"}));
}

void TestMainWindowView::explorerFitsItsPanel()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(kodal::test::activateWindow(m_window.get()));
    auto *header = m_window->findChild<QLabel *>(QStringLiteral("hdrExplorer"));
    auto *tree = m_window->findChild<QTreeWidget *>(QStringLiteral("tvExplorer"));
    auto *splitter = m_window->findChild<QSplitter *>(QStringLiteral("Splitter1"));

    // At the default width every node shows whole, without scrolling sideways.
    QCOMPARE(tree->horizontalScrollBar()->maximum(), 0);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QModelIndex index = tree->indexFromItem(*it);
        const QRect cell = tree->visualRect(index);
        QStyleOptionViewItem option;
        // Each item's required width comes from the tree's own delegate, as in painting. The cell
        // must be at least that wide, and its right edge must stay inside the viewport. A failure
        // reports the node's text.
        option.initFrom(tree); // the delegate adds the item's own text, font and check mark
        const int needed = tree->itemDelegate()->sizeHint(option, index).width();
        QVERIFY2(cell.width() >= needed, qPrintable((*it)->text(0)));
        QVERIFY2(cell.right() < tree->viewport()->width(), qPrintable((*it)->text(0)));
    }

    // The heading above the tree follows the splitter, wider and narrower.
    QCOMPARE(header->width(), tree->width());
    QSplitterHandle *handle = splitter->handle(1);
    // The first drag widens the tree by 80, and the second moves back by 90, so it ends narrower
    // than after the first drag. After each drag the heading must match the tree's width again.
    for (int by : {80, -90}) {
        const int was = tree->width();
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // The handle is pressed, moved halfway, moved the full distance and released at the same
        // point, so the splitter sees a drag that is in progress rather than a single jump.
        QTest::mouseMove(handle, grip + QPoint(by / 2, 0));
        QTest::mouseMove(handle, grip + QPoint(by, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(by, 0));
        // QTRY waits for the splitter and the layout to settle before the widths are compared.
        QTRY_VERIFY(by > 0 ? tree->width() > was : tree->width() < was);
        QTRY_COMPARE(header->width(), tree->width());
    }
}

// Each of the 23 designed columns must fit its heading plus the header margin on both sides. For
// example, a heading that is 60 pixels wide with a margin of 3 needs 66, so a designed width of 70
// passes. The grid must also really show the designed width, with the column found by its field
// name.
void TestMainWindowView::designedHeadingsUncut()
{
    m_window = kodal::test::startMainWindow();
    const widgets::DataGrid *grid = m_window->employeeGrid();
    const QHeaderView *header = grid->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QList<widgets::GridColumn> columns = grid->columns();
    QCOMPARE(columns.size(), 23);
    for (const widgets::GridColumn &c : columns) {
        const int needed = header->fontMetrics().horizontalAdvance(c.heading) + 2 * margin;
        QVERIFY2(needed <= c.width,
                 qPrintable(QStringLiteral("%1: %2 > %3").arg(c.heading).arg(needed).arg(c.width)));
        QCOMPARE(grid->columnWidth(grid->gridModel()->columnOf(c.fieldName)), c.width);
    }
}

void TestMainWindowView::samplesValuesUncut()
{
    // The second argument opens the samples database, as the alias check in the wizard tests shows
    // for the same call.
    app::registerSampleData();
    m_window = kodal::test::startMainWindow(QStringLiteral("gadwil"), true);
    QVERIFY(m_window);
    const widgets::DataGrid *grid = m_window->employeeGrid();
    // Every sample employee, as a user scrolling to the end has them.
    while (grid->gridModel()->canFetchMore({}))
        grid->gridModel()->fetchMore({});
    QCOMPARE(grid->gridModel()->rowCount(), 60);
    for (int column = 0; column < grid->gridModel()->columnCount(); ++column) {
        const QString heading = grid->gridModel()->headerData(column, Qt::Horizontal).toString();
        // A failure reports the heading, the width the content needs and the width the column has.
        QVERIFY2(test::contentNeeds(*grid, column) <= grid->columnWidth(column),
                 qPrintable(QStringLiteral("%1: %2 > %3")
                                .arg(heading)
                                .arg(test::contentNeeds(*grid, column))
                                .arg(grid->columnWidth(column))));
    }
}

void TestMainWindowView::statusBarWithinTheWindow()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    QCOMPARE(m_window->size(), QSize(800, 600));
    // Lets the pending layout events run, so the status bar and its panels have their final
    // geometry before it is read.
    QApplication::processEvents();
    const auto *bar = m_window->findChild<QStatusBar *>(QStringLiteral("stbMainfrm"));
    QVERIFY(bar);
    QVERIFY(m_window->rect().contains(bar->geometry()));
    for (const char *name : {"stbPanel0", "stbPanel1", "stbPanel2"}) {
        const auto *panel = bar->findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(panel && panel->isVisible(), name);
        // A panel's geometry is relative to the status bar, so its origin is mapped into window
        // coordinates before the window's rectangle is tested.
        const QRect inWindow(panel->mapTo(m_window.get(), QPoint(0, 0)), panel->size());
        QVERIFY2(m_window->rect().contains(inWindow), name);
        // The whole panel text, measured in the panel's own font, must fit the panel's contents
        // rectangle.
        QVERIFY2(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width(),
                 qPrintable(panel->text()));
    }
}

// Records each entry of the rights tree as a map from column 1 to its parent's column 1, with an
// empty string at the top. Comparing whole hashes ignores the order of the rows, but it catches
// any missing entry, any extra entry and any wrong parent. A repeated column-1 text would keep
// only its last parent.
void TestMainWindowView::rightsListedAsTheMenusNest()
{
    m_window = kodal::test::startMainWindow();
    QHash<QString, QString> parentOf; // component -> the component it is listed under ("" at the top)
    // The handler runs on the dialog that the triggered action opens. It reads the tree and then
    // closes the dialog through btnClose, so trigger returns.
    ModalDriver::next([&parentOf](QDialog *dialog) {
        auto *rights = dialog->findChild<QTreeWidget *>(QStringLiteral("grdRights"));
        QVERIFY(rights);
        for (QTreeWidgetItemIterator it(rights); *it; ++it)
            parentOf.insert((*it)->text(1), (*it)->parent() ? (*it)->parent()->text(1) : QString());
        ModalDriver::click(dialog, "btnClose");
    });
    m_window->action(QStringLiteral("smnuUsersAdministration"))->trigger();
    const QHash<QString, QString> expected = {
        {"MainMenu1", ""},
        {"mnuFile", "MainMenu1"},
        {"mnuEdit", "MainMenu1"},
        {"mnuTools", "MainMenu1"},
        {"mnuNewRecord", "mnuFile"},
        {"mnuBenefitsEligibility", "mnuFile"},
        {"mnuEvents", "mnuFile"},
        {"mnuDelete", "mnuFile"},
        {"mnuApplicants", "mnuFile"},
        {"mnuReports", "mnuFile"},
        {"mnuChangePassword", "mnuEdit"},
        {"mnuAdministrator", "mnuEdit"},
        {"mnuFilterData", "mnuTools"},
        {"mnuImport", "mnuTools"},
        {"mnuExport", "mnuTools"},
        {"mnuAssessments", "mnuEvents"},
        {"mnuEEOCData", "mnuEvents"},
        {"mnuEmployeeData", "mnuEvents"},
        {"mnuKnowledgeBase", "mnuEvents"},
        {"mnuLeaveTallies", "mnuEvents"},
        {"mnuPropertyAssignments", "mnuEvents"},
        {"smnuCompensation", "mnuAssessments"},
        {"smnuReporting", "mnuAssessments"},
        {"smnuReviews", "mnuAssessments"},
    };
    QCOMPARE(parentOf, expected);
}

QTEST_MAIN(TestMainWindowView)
#include "tst_mainwindowview.moc"
