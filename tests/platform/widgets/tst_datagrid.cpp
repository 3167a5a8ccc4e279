// The data grid over the employee query: the grid's row and the dataset's row follow each other, headings
// report their field, several rows can be selected, columns are shown, hidden and moved by field name, the
// fixed column stays while the others scroll, a large list opens with one page of rows and takes its whole
// extent once counted.
#include "Fixture.h"
#include "GridPainting.h"
#include "GridTestData.h"
#include "TestEnvironment.h"

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::GridTestData;
using kodal::test::TestEnvironment;
using kodal::ui::Messages;
using kodal::widgets::DataGrid;
using kodal::widgets::DataGridModel;
using kodal::widgets::GridColumn;

class TestDataGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clickingARowMovesTheDataset_data();
    void clickingARowMovesTheDataset();
    void clickingAwayFromAnEditPostsItAndMoves();
    void refusedPostKeepsTheRow();
    void datasetMoveSelectsItsRow_data();
    void datasetMoveSelectsItsRow();
    void headingClickReportsItsField();
    void multiSelectReturnsSelectedRows();
    void clickBelowTheLastRowKeepsTheCurrentRowHighlighted_data();
    void clickBelowTheLastRowKeepsTheCurrentRowHighlighted();
    void columnsShownHiddenAndMovedByField();
    void fixedColumnStaysWhileOthersScroll();
    void fixedColumnPassesOnMenuRequests();
    void largeListOpensWithOnePage();
    void countedListTakesItsExtentInOneStep();
    void wheelOverTheFixedColumnScrollsBoth();
    void tabLeavesTheGridArrowsMoveInIt();
    void bothViewsShowTheCurrentRowAtOneHeight_data();
    void bothViewsShowTheCurrentRowAtOneHeight();

private:
    QModelIndex cell(int row, const QString &field) const;
    void click(int row, const QString &field, Qt::KeyboardModifiers modifiers = {});
    QTableView *fixedView() const;
    QStringList shownOrder() const;
    // What the views paint now (a grab of each), or what the window shows.
    enum class Picture { Painted, Shown };
    // What is wrong with how the grid and its fixed column show the current row, or nothing.
    QString currentRowDrawnWrongly(Picture picture) const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Query> m_query;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<DataGrid> m_grid;
};

void TestDataGrid::init()
{
    // A refused move reports through the message routine; no box may wait for a user here.
    Messages::setTestMode(true);
    Messages::clearShown();
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db);
    m_query = Fixture::employeeQuery(*m_db);
    m_source = std::make_unique<DataSource>(m_query.get(), nullptr);
    m_grid = std::make_unique<DataGrid>();
    m_grid->setObjectName(QStringLiteral("grdEmployeeList"));
    m_grid->setColumns(GridTestData::employeeColumns());
    m_grid->setFixedColumnCount(1);
    m_grid->setDataSource(m_source.get());
    m_grid->resize(420, 220);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

void TestDataGrid::cleanup()
{
    m_grid.reset();
    m_source.reset();
    m_query.reset();
    m_db.reset();
    m_env.reset();
}

QModelIndex TestDataGrid::cell(int row, const QString &field) const
{
    return m_grid->gridModel()->index(row, m_grid->gridModel()->columnOf(field));
}

QTableView *TestDataGrid::fixedView() const
{
    return m_grid->findChild<QTableView *>(QStringLiteral("fixedColumns"));
}

// Clicks a cell where the user sees it: the fixed column on the view laid over the grid.
void TestDataGrid::click(int row, const QString &field, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = cell(row, field);
    QAbstractItemView *view = index.column() < m_grid->fixedColumnCount() ? fixedView() : m_grid.get();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

QStringList TestDataGrid::shownOrder() const
{
    QStringList fields;
    for (const GridColumn &column : m_grid->columns())
        fields << column.fieldName + (column.visible ? QString() : QStringLiteral("(hidden)"));
    return fields;
}

void TestDataGrid::clickingARowMovesTheDataset_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::newRow("scrolling column") << "SSN" << 3;
    QTest::newRow("fixed column") << "LastFirstName" << 2;
    QTest::newRow("last row") << "HireDate" << 4;
}

void TestDataGrid::clickingARowMovesTheDataset()
{
    QFETCH(QString, field);
    QFETCH(int, row);
    m_query->open();
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    click(row, field);
    // Also from the fixed column: the windows switch the grid's colours as it gains the focus.
    QVERIFY(m_grid->hasFocus());
    QCOMPARE(m_query->currentIndex(), row);
    QCOMPARE(m_query->fieldByName(u"LastFirstName")->asString(),
             cell(row, QStringLiteral("LastFirstName")).data());
    QCOMPARE(m_grid->selectedRows(), QList<int>{row});
    QCOMPARE(m_grid->currentIndex(), cell(row, field));
}

void TestDataGrid::clickingAwayFromAnEditPostsItAndMoves()
{
    m_query->open();
    m_query->edit(); // Abbot
    m_query->fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    click(3, QStringLiteral("SSN"));
    QTRY_COMPARE(m_query->currentIndex(), 3);
    QCOMPARE(m_query->state(), Dataset::State::Browse);
    QCOMPARE(
        SqlCommand::scalar(*m_db, QStringLiteral("SELECT FirstName FROM Employee WHERE SSN = '100-00-0002'"))
            .toString(),
        QStringLiteral("Bert"));
    QTRY_COMPARE(m_grid->selectedRows(), QList<int>{3});
}

void TestDataGrid::refusedPostKeepsTheRow()
{
    m_query->open();
    m_query->edit(); // Abbot
    m_query->fieldByName(u"SSN")->clear();
    click(3, QStringLiteral("SSN"));
    QTRY_COMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().text.contains(QStringLiteral("SSN")));
    QCOMPARE(m_query->currentIndex(), 0);
    QCOMPARE(m_query->state(), Dataset::State::Edit);
    QTRY_COMPARE(m_grid->selectedRows(), QList<int>{0});
}

void TestDataGrid::datasetMoveSelectsItsRow_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("row");
    QTest::newRow("next") << "next" << 1;
    QTest::newRow("last") << "last" << 4;
    QTest::newRow("locate") << "locate" << 2;
    QTest::newRow("first after last") << "first" << 0;
}

void TestDataGrid::datasetMoveSelectsItsRow()
{
    QFETCH(QString, move);
    QFETCH(int, row);
    m_query->open();
    click(3, QStringLiteral("HireDate")); // a row and a column of the user's own before the dataset moves
    if (move == QLatin1String("next")) {
        m_query->first();
        m_query->next();
    } else if (move == QLatin1String("last")) {
        m_query->last();
    } else if (move == QLatin1String("locate")) {
        QVERIFY(m_query->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0001")}));
    } else {
        m_query->last();
        m_query->first();
    }
    QCOMPARE(m_query->currentIndex(), row);
    QCOMPARE(m_grid->currentIndex(), cell(row, QStringLiteral("HireDate")));
    QCOMPARE(m_grid->selectedRows(), QList<int>{row});
}

void TestDataGrid::headingClickReportsItsField()
{
    m_query->open();
    QSignalSpy clicked(m_grid.get(), &DataGrid::headingClicked);
    // The window re-sorts by changing its SQL, as the employee list does.
    connect(m_grid.get(), &DataGrid::headingClicked, this, [this](const QString &field) {
        ControlsDisabler hold(m_query.get());
        m_query->setSqlLine(3, QStringLiteral("ORDER BY %1 DESC").arg(field));
        m_query->open();
    });
    const auto clickHeading = [](QTableView *view, int column) {
        QHeaderView *heading = view->horizontalHeader();
        const QPoint at(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2,
                        heading->height() / 2);
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, at);
    };

    clickHeading(m_grid.get(), cell(0, QStringLiteral("SSN")).column());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.last().at(0).toString(), QStringLiteral("SSN"));
    QCOMPARE(cell(0, QStringLiteral("SSN")).data().toString(), QStringLiteral("100-00-0005"));
    QCOMPARE(m_grid->selectedRows(), QList<int>{0});

    clickHeading(fixedView(), 0);
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(clicked.last().at(0).toString(), QStringLiteral("LastFirstName"));
    QCOMPARE(cell(0, QStringLiteral("LastFirstName")).data().toString(), QStringLiteral("O'Neil, Eve"));
}

void TestDataGrid::multiSelectReturnsSelectedRows()
{
    m_query->open();
    m_grid->setMultiSelect(true);
    click(1, QStringLiteral("SSN"));
    click(3, QStringLiteral("SSN"), Qt::ControlModifier);
    click(4, QStringLiteral("LastFirstName"), Qt::ControlModifier);
    QCOMPARE(m_grid->selectedRows(), (QList<int>{1, 3, 4}));
    QCOMPARE(m_query->currentIndex(), 4);
    click(3, QStringLiteral("HireDate"), Qt::ControlModifier);
    QCOMPARE(m_grid->selectedRows(), (QList<int>{1, 4}));

    // A move of the dataset by its own means starts a new selection at its row.
    m_query->last();
    QCOMPARE(m_grid->selectedRows(), QList<int>{4});

    m_grid->setMultiSelect(false);
    click(1, QStringLiteral("SSN"));
    click(2, QStringLiteral("SSN"), Qt::ControlModifier);
    QCOMPARE(m_grid->selectedRows(), QList<int>{2});
}

void TestDataGrid::clickBelowTheLastRowKeepsTheCurrentRowHighlighted_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("multiSelect");
    QTest::newRow("fixed column") << "LastFirstName" << false;
    QTest::newRow("scrolling column") << "SSN" << false;
    QTest::newRow("fixed column, several rows") << "LastFirstName" << true;
    QTest::newRow("scrolling column, several rows") << "SSN" << true;
}

// Five employees leave room below the last row. A click there picks no row: the record stays where it was
// and so does the highlight on its row, where the user sees what the next command acts on.
void TestDataGrid::clickBelowTheLastRowKeepsTheCurrentRowHighlighted()
{
    QFETCH(QString, field);
    QFETCH(bool, multiSelect);
    m_grid->setMultiSelect(multiSelect);
    m_query->open();
    click(2, field);
    QAbstractItemView *view =
        cell(0, field).column() < m_grid->fixedColumnCount() ? fixedView() : m_grid.get();
    const QRect last = view->visualRect(cell(4, field));
    QVERIFY(last.bottom() + 20 < view->viewport()->height());

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));

    QCOMPARE(m_query->currentIndex(), 2);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    QCOMPARE(m_grid->selectedRows(), QList<int>{2});
    QCOMPARE(kodal::test::gridPaintingFaults(m_grid.get()), QStringList());
}

void TestDataGrid::columnsShownHiddenAndMovedByField()
{
    m_query->open();
    QVERIFY(m_grid->setColumnVisible(QStringLiteral("SSN"), false));
    QVERIFY(m_grid->moveColumn(QStringLiteral("HireDate"), 1));
    QVERIFY(m_grid->moveColumn(QStringLiteral("Location"), 0)); // not before the fixed column
    QVERIFY(!m_grid->moveColumn(QStringLiteral("LastFirstName"), 3));
    QVERIFY(!m_grid->setColumnVisible(QStringLiteral("LastFirstName"), false));
    QVERIFY(!m_grid->setColumnVisible(QStringLiteral("Nickname"), false));
    QVERIFY(m_grid->setHeading(QStringLiteral("ssn"), QStringLiteral("Soc. Sec. No.")));
    const QStringList expected{"LastFirstName", "Location",   "HireDate",
                               "SSN(hidden)",   "EmployeeID", "Department"};
    QCOMPARE(shownOrder(), expected);

    // A new set of rows keeps the columns as they are.
    m_query->close();
    m_query->open();
    QCOMPARE(shownOrder(), expected);

    // Shown again at the width it had.
    QVERIFY(m_grid->setColumnVisible(QStringLiteral("SSN"), true));
    const GridColumn ssn = m_grid->columns().at(3);
    QCOMPARE(ssn.fieldName, QStringLiteral("SSN"));
    QCOMPARE(ssn.heading, QStringLiteral("Soc. Sec. No."));
    QCOMPARE(ssn.width, 70);
    QCOMPARE(m_grid->columnWidth(cell(0, QStringLiteral("SSN")).column()), 70);
}

void TestDataGrid::fixedColumnStaysWhileOthersScroll()
{
    m_query->open();
    QTableView *fixed = fixedView();
    QVERIFY(fixed && fixed->isVisible());
    QCOMPARE(fixed->geometry().topLeft(), QPoint(m_grid->viewport()->x(), m_grid->horizontalHeader()->y()));
    QCOMPARE(fixed->width(), 160);
    QCOMPARE(m_grid->horizontalHeader()->height(), 19);
    QCOMPARE(fixed->horizontalHeader()->height(), 19);
    QCOMPARE(m_grid->rowHeight(0), 16);
    QCOMPARE(fixed->rowHeight(0), 16);

    // The go-to-column box: EmployeeID becomes the first column right of the fixed one.
    m_query->setRecNo(3);
    QVERIFY(m_grid->scrollToColumn(QStringLiteral("EmployeeID")));
    QVERIFY(m_grid->horizontalScrollBar()->value() > 0);
    QCOMPARE(m_grid->columnViewportPosition(cell(0, QStringLiteral("EmployeeID")).column()), 160);
    QCOMPARE(m_grid->currentIndex(), cell(2, QStringLiteral("EmployeeID")));
    QCOMPARE(m_query->currentIndex(), 2);
    QCOMPARE(fixed->geometry().topLeft(), QPoint(m_grid->viewport()->x(), m_grid->horizontalHeader()->y()));
    QCOMPARE(fixed->visualRect(cell(2, QStringLiteral("LastFirstName"))).top(),
             m_grid->visualRect(cell(2, QStringLiteral("EmployeeID"))).top());

    // The last column cannot come first: the grid scrolls as far as it goes.
    QVERIFY(m_grid->scrollToColumn(QStringLiteral("Location")));
    QCOMPARE(m_grid->horizontalScrollBar()->value(), m_grid->horizontalScrollBar()->maximum());
    m_grid->setColumnVisible(QStringLiteral("SSN"), false);
    QVERIFY(!m_grid->scrollToColumn(QStringLiteral("SSN")));

    // Widened on the grid or on its own heading, the fixed column is as wide in both.
    m_grid->setColumnWidth(0, 180);
    QCOMPARE(fixed->width(), 180);
    fixed->horizontalHeader()->resizeSection(0, 150);
    QCOMPARE(m_grid->columnWidth(0), 150);
    QCOMPARE(fixed->width(), 150);
    m_grid->setFixedColumnCount(0);
    QVERIFY(!fixed->isVisible());
}

void TestDataGrid::fixedColumnPassesOnMenuRequests()
{
    m_query->open();
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy requested(m_grid.get(), &QWidget::customContextMenuRequested);
    QWidget *cells = fixedView()->viewport();
    const QPoint at = fixedView()->visualRect(cell(1, QStringLiteral("LastFirstName"))).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, cells->mapToGlobal(at));
    QCoreApplication::sendEvent(cells, &event);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.last().at(0).toPoint(), m_grid->viewport()->mapFromGlobal(cells->mapToGlobal(at)));
}

void TestDataGrid::largeListOpensWithOnePage()
{
    const int total = 3005;
    GridTestData::addEmployees(*m_db, total - 5);
    m_query->open();
    QCoreApplication::processEvents();
    DataGridModel *model = m_grid->gridModel();
    // What the grid shows, not a whole page of rows: the rows in view and one more, read by one statement.
    const int inView = (m_grid->viewport()->height() + m_grid->rowHeight() - 1) / m_grid->rowHeight();
    QVERIFY2(model->rowCount() >= inView && model->rowCount() <= inView + 1,
             qPrintable(QStringLiteral("%1 rows for %2 in view").arg(model->rowCount()).arg(inView)));
    QCOMPARE(m_query->fetchedRowCount(), model->rowCount());
    QVERIFY(!m_query->allRowsFetched());

    m_query->last();
    QCOMPARE(model->rowCount(), total);
    QCOMPARE(m_grid->selectedRows(), QList<int>{total - 1});
    QVERIFY(m_grid->viewport()->rect().contains(m_grid->visualRect(cell(total - 1, QStringLiteral("SSN")))));
    QCOMPARE(fixedView()->verticalScrollBar()->value(), m_grid->verticalScrollBar()->value());

    // Scrolling down reads on, a page at a time, up to the end.
    m_query->close();
    m_query->open();
    for (int i = 0; i < 100 && model->canFetchMore({}); ++i) {
        m_grid->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(model->rowCount(), total);
    QVERIFY(m_query->allRowsFetched());
    QCOMPARE(m_query->currentIndex(), 0);
}

void TestDataGrid::countedListTakesItsExtentInOneStep()
{
    const int total = 3005;
    GridTestData::addEmployees(*m_db, total - 5);
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_query->open();
    QCoreApplication::processEvents();
    DataGridModel *model = m_grid->gridModel();
    // The user has gone a screen down the first rows while the list is being counted elsewhere.
    click(1, QStringLiteral("SSN"));
    QCOMPARE(QApplication::focusWidget(), m_grid.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCoreApplication::processEvents();
    const int firstRows = model->rowCount();
    QVERIFY(firstRows < total);
    const int current = m_grid->currentIndex().row();
    QVERIFY(current > 1);
    const int scrolled = m_grid->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    // The count arrives: the rows not read yet take their places in one insert, and what the user looks at
    // stays as it was.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    m_query->adoptCount(m_query->countStatement(false), total);
    QCoreApplication::processEvents();
    QCOMPARE(model->rowCount(), total);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.constFirst().at(1).toInt(), firstRows);
    QCOMPARE(inserted.constFirst().at(2).toInt(), total - 1);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(m_grid->currentIndex().row(), current);
    QCOMPARE(m_query->currentIndex(), current);
    QCOMPARE(m_grid->selectedRows(), QList<int>{current});
    QCOMPARE(m_grid->verticalScrollBar()->value(), scrolled);
    QCOMPARE(fixedView()->verticalScrollBar()->value(), scrolled);
    // The scroll bar spans the whole list: the user can drag it to the end.
    QVERIFY(m_grid->verticalScrollBar()->maximum() > firstRows);

    // Ctrl+End: the last employee, selected, in the grid and in its fixed column, with no second change of
    // extent; the grid scrolls down only and stays in the column the user was in.
    const int across = m_grid->horizontalScrollBar()->value();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(m_query->currentIndex(), total - 1);
    QCOMPARE(m_grid->currentIndex(), cell(total - 1, QStringLiteral("SSN")));
    QCOMPARE(m_grid->horizontalScrollBar()->value(), across);
    QCOMPARE(m_grid->selectedRows(), QList<int>{total - 1});
    QCOMPARE(model->rowCount(), total);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(reset.size(), 0);
    const QRect shown = m_grid->visualRect(cell(total - 1, QStringLiteral("SSN")));
    QVERIFY(m_grid->viewport()->rect().contains(shown));
    QCOMPARE(fixedView()->verticalScrollBar()->value(), m_grid->verticalScrollBar()->value());
    const QModelIndex fixedCell = cell(total - 1, QStringLiteral("LastFirstName"));
    const QRect fixedShown = fixedView()->visualRect(fixedCell);
    QVERIFY(fixedView()->viewport()->rect().contains(fixedShown));
    QCOMPARE(fixedShown.top(), shown.top());
    QCOMPARE(model->data(fixedCell).toString(),
             m_query->fieldByName(QStringLiteral("LastFirstName"))->displayText());
}

void TestDataGrid::wheelOverTheFixedColumnScrollsBoth()
{
    GridTestData::addEmployees(*m_db, 95);
    m_query->open();
    m_query->last();
    m_query->first();
    QCoreApplication::processEvents();
    QCOMPARE(m_grid->verticalScrollBar()->value(), 0);

    // A turn of the wheel down, where the user's mouse is: over the fixed column.
    QWidget *cells = fixedView()->viewport();
    const QPoint at = fixedView()->visualRect(cell(1, QStringLiteral("LastFirstName"))).center();
    QWheelEvent turn(at, cells->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(cells, &turn);
    QCoreApplication::processEvents();
    const int top = m_grid->verticalScrollBar()->value();
    QVERIFY(top > 0);
    QCOMPARE(fixedView()->verticalScrollBar()->value(), top);
    QCOMPARE(fixedView()->visualRect(cell(top, QStringLiteral("LastFirstName"))).top(),
             m_grid->visualRect(cell(top, QStringLiteral("SSN"))).top());
    QCOMPARE(m_grid->rowAt(0), top);
    QCOMPARE(fixedView()->rowAt(0), top);
}

void TestDataGrid::tabLeavesTheGridArrowsMoveInIt()
{
    // The grid in a window with a button after it, as the tracker and the set-up window have them.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new DataGrid(&window);
    grid->setColumns(GridTestData::employeeColumns());
    grid->setDataSource(m_source.get());
    auto *button = new QPushButton(QStringLiteral("&Close"), &window);
    layout->addWidget(grid);
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (!m_query->isActive())
        m_query->open();
    m_query->first();
    grid->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), grid);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(m_query->recNo(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(m_query->recNo(), 2);
}

// The first and last line of `image`'s pixels in column x that have the colour, or -1 and -1.
static QPair<int, int> linesOfColour(const QImage &image, int x, const QColor &colour)
{
    QPair<int, int> lines{-1, -1};
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) != colour)
            continue;
        if (lines.first < 0)
            lines.first = y;
        lines.second = y;
    }
    return lines;
}

void TestDataGrid::bothViewsShowTheCurrentRowAtOneHeight_data()
{
    QTest::addColumn<QString>("field"); // the column the user is in
    QTest::addColumn<QString>("action");
    QTest::newRow("click on the cut last row, fixed column") << "LastFirstName"
                                                             << "click";
    QTest::newRow("click on the cut last row, scrolling column") << "SSN"
                                                                 << "click";
    QTest::newRow("Down onto the cut last row, fixed column") << "LastFirstName"
                                                              << "Down";
    QTest::newRow("Down onto the cut last row, scrolling column") << "SSN"
                                                                  << "Down";
    QTest::newRow("Page Down") << "LastFirstName"
                               << "PageDown";
    QTest::newRow("Ctrl+End, fixed column") << "LastFirstName"
                                            << "Ctrl+End";
    QTest::newRow("Ctrl+End, scrolling column") << "SSN"
                                                << "Ctrl+End";
    QTest::newRow("Ctrl+Home after Ctrl+End") << "LastFirstName"
                                              << "Ctrl+Home";
    QTest::newRow("wheel over the fixed column") << "LastFirstName"
                                                 << "wheel";
}

// The list of the main window: more employees than fit, the last row in sight cut by the bottom edge. After
// each move the selection colour is on the current row in both views, at the height the grid gives that row:
// in what each view paints now and in what the window shows.
void TestDataGrid::bothViewsShowTheCurrentRowAtOneHeight()
{
    QFETCH(QString, field);
    QFETCH(QString, action);
    GridTestData::addEmployees(*m_db, 95);
    m_grid->setSelectionColors(QColor(0x12, 0x34, 0x56), Qt::white);
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_query->open();
    QCoreApplication::processEvents();
    const int bottom = m_grid->viewport()->height() - 1;
    const int cut = m_grid->rowAt(bottom);
    const QRect cutRect = m_grid->visualRect(cell(cut, field));
    QVERIFY2(cutRect.bottom() > bottom, "the last row in sight is cut");

    if (action == QLatin1String("click")) {
        QAbstractItemView *view = field == QLatin1String("LastFirstName") ? fixedView() : m_grid.get();
        const QPoint at(view->visualRect(cell(cut, field)).center().x(), (cutRect.top() + bottom) / 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    } else {
        click(cut - 1, field);
        QWidget *keys = QApplication::focusWidget();
        QCOMPARE(keys, m_grid.get());
        if (action == QLatin1String("Down")) {
            QTest::keyClick(keys, Qt::Key_Down);
        } else if (action == QLatin1String("PageDown")) {
            QTest::keyClick(keys, Qt::Key_PageDown);
        } else if (action.startsWith(QLatin1String("Ctrl+"))) {
            QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
            if (action == QLatin1String("Ctrl+Home")) {
                QCoreApplication::processEvents();
                QTest::keyClick(keys, Qt::Key_Home, Qt::ControlModifier);
            }
        } else {
            QWidget *cells = fixedView()->viewport();
            const QPoint at = fixedView()->visualRect(cell(cut - 1, field)).center();
            QWheelEvent turn(at, cells->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(cells, &turn);
        }
    }
    // What each view paints at once, and what the window shows once painted.
    QCOMPARE(currentRowDrawnWrongly(Picture::Painted), QString());
    QTRY_COMPARE(currentRowDrawnWrongly(Picture::Shown), QString());
    // A click on a cut row shows it whole a moment later (after the time a double click would take).
    QTRY_VERIFY(m_grid->viewport()->rect().contains(m_grid->visualRect(m_grid->currentIndex())));
    QCOMPARE(currentRowDrawnWrongly(Picture::Painted), QString());
    QTRY_COMPARE(currentRowDrawnWrongly(Picture::Shown), QString());
}

QString TestDataGrid::currentRowDrawnWrongly(Picture picture) const
{
    QTableView *fixed = fixedView();
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return QStringLiteral("no current row");
    const QList<int> selected = m_grid->selectedRows();
    if (selected != QList<int>{current.row()} || m_query->currentIndex() != current.row()) {
        QStringList rows;
        for (const int row : selected)
            rows << QString::number(row);
        return QStringLiteral("row %1 current, rows %2 selected, the record at %3")
            .arg(current.row())
            .arg(rows.join(QLatin1Char(',')))
            .arg(m_query->currentIndex());
    }
    const QRect shown = m_grid->visualRect(current);
    const int bottom = m_grid->viewport()->height() - 1;
    if (shown.bottom() < 0 || shown.top() > bottom)
        return QStringLiteral("the current row out of sight at %1").arg(shown.top());
    if (fixed->rowAt(0) != m_grid->rowAt(0))
        return QStringLiteral("row %1 on top of the fixed column, %2 on the grid's top")
            .arg(fixed->rowAt(0))
            .arg(m_grid->rowAt(0));

    // The selection colour down one column of cells in each view, away from the text: the fixed column's
    // right end, the left end of a right-aligned scrolling column.
    QImage fixedImage;
    QImage gridImage;
    if (picture == Picture::Painted) {
        fixedImage = fixed->viewport()->grab().toImage();
        gridImage = m_grid->viewport()->grab().toImage();
    } else {
        const QImage window = m_grid->screen()->grabWindow(m_grid->winId()).toImage();
        const auto part = [&](const QWidget *cells) {
            return window.copy(QRect(cells->mapTo(m_grid.get(), QPoint()), cells->size()));
        };
        fixedImage = part(fixed->viewport());
        gridImage = part(m_grid->viewport());
    }
    const QColor colour = m_grid->palette().color(QPalette::Active, QPalette::Highlight);
    const auto where = [&](const QImage &image, int x) {
        const QPair<int, int> lines = linesOfColour(image, x, colour);
        return QStringLiteral("%1..%2").arg(lines.first).arg(lines.second);
    };
    const QString expected = QStringLiteral("%1..%2").arg(shown.top()).arg(std::min(shown.bottom(), bottom));
    const QString inFixed = where(fixedImage, fixed->columnWidth(0) - 4);
    const QString inGrid =
        where(gridImage, m_grid->columnViewportPosition(cell(0, QStringLiteral("EmployeeID")).column()) + 3);
    if (inFixed == expected && inGrid == expected)
        return {};
    return QStringLiteral("row %1 at %2, selection colour at %3 in the fixed column and at %4 in the grid")
        .arg(current.row())
        .arg(expected, inFixed, inGrid);
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
