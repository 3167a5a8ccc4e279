// The employee filter window: which buttons a user can press after each step, what Apply does to the list
// and to the last settings, the files it saves and opens, and a sample that counts only the employees the
// user may see.
#include "Fixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WindowLayout.h"

#include "datatools/filter/FilterWindow.h"
#include "platform/data/Query.h"
#include "platform/query/FilterConditions.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace kodal::query;
using kodal::data::Query;
using kodal::datatools::FilterWindow;
using kodal::test::Fixture;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

// Drives FilterWindow over an employee Query opened with case-insensitive filtering on the staff
// fixture. openWindow passes a clearing callback, which counts its calls in m_clears and unfilters
// the list, and a Filters folder for saved and last-settings files. Tests build conditions with
// addCondition and press toolbar buttons with click. They read the result from the enabled-button
// letters, the memo's first line, the window's sample query, the list's own filter and the
// Messages record. File dialogs are answered by callbacks set with ModalDriver::next before the
// button that opens them. Layout tests check the window at 609 by 408 with the WindowLayout
// helpers.
class TestFilterWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void buttonStates_data();
    void buttonStates();
    void applyKeepsLastSettings();
    void clearAndApplyRemovesTheFilter();
    void saveAndOpen();
    void sampleKeepsTheRestriction();
    void everyStopReachedAndShown();
    void closingWithApplyEnabled_data();
    void closingWithApplyEnabled();
    void sampleAndButtonsShownWhole();
    void nothingCutAtTheDesignedSize_data();
    void nothingCutAtTheDesignedSize();
    void operatorsFitTheField_data();
    void operatorsFitTheField();
    void fileListShownWhole_data();
    void fileListShownWhole();
    void valuesShownWhole_data();
    void valuesShownWhole();
    void typedFieldNameThenTab_data();
    void typedFieldNameThenTab();

private:
    std::unique_ptr<FilterWindow> openWindow();
    // Each test gets its own folder, since m_env is created anew in init.
    QString folder() const { return m_env->path(QStringLiteral("Filters")); }
    static void addCondition(FilterWindow &w, const QString &field, const QString &op, const QString &value);
    static void click(FilterWindow &w, const char *button);
    // The enabled toolbar buttons as letters: S(et) C(lear) V (save) O(pen) A(pply).
    static QString enabled(FilterWindow &w);
    static QString memoFirstLine(FilterWindow &w);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<kodal::data::Database> m_db;
    std::unique_ptr<Query> m_employees;
    // Calls of the clearing callback; reset to 0 in init so each test counts its own.
    int m_clears = 0;
};

void TestFilterWindow::init()
{
    Messages::setTestMode(true);
    Messages::clearShown();
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db); // Abbot Finance, Baker -, Cole Sales, Drake sales, O'Neil Shipping
    m_employees = Fixture::employeeQuery(*m_db);
    // Case-insensitive filtering lets the value sales match both the Sales and the sales
    // departments, which is why those conditions find 2 records.
    m_employees->setFilterCaseInsensitive(true);
    m_employees->open();
    m_clears = 0;
}

void TestFilterWindow::cleanup()
{
    m_employees.reset();
    m_db.reset();
    m_env.reset();
}

std::unique_ptr<FilterWindow> TestFilterWindow::openWindow()
{
    // The callback does what the caller does to clear its list: it unfilters it, blanks the filter
    // text and counts the call.
    auto w = std::make_unique<FilterWindow>(
        *m_employees,
        [this] {
            ++m_clears;
            m_employees->setFiltered(false);
            m_employees->setFilter(QString());
        },
        folder());
    w->show();
    return w;
}

void TestFilterWindow::addCondition(FilterWindow &w, const QString &field, const QString &op,
                                    const QString &value)
{
    // Clicks the root group's add button and takes the last ConditionRow found as the new one.
    QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("RootGroup"))
                          ->findChild<QPushButton *>(QStringLiteral("AddConditionBtn")),
                      Qt::LeftButton);
    const QList<QWidget *> rows = w.findChildren<QWidget *>(QStringLiteral("ConditionRow"));
    QWidget *row = rows.last();
    // The field is set as text and the operator picked by index; findText gives -1 for an operator
    // the field is not offered.
    row->findChild<QComboBox *>(QStringLiteral("FieldCombo"))->setCurrentText(field);
    auto *ops = row->findChild<QComboBox *>(QStringLiteral("OperatorCombo"));
    ops->setCurrentIndex(ops->findText(op));
    // The value is typed key by key, so the row sees the same edits a user makes.
    QTest::keyClicks(row->findChild<QLineEdit *>(QStringLiteral("ValueEdit")), value);
}

void TestFilterWindow::click(FilterWindow &w, const char *button)
{
    auto *b = w.findChild<QToolButton *>(QLatin1String(button));
    // Fails the test with the button's name if the button is missing or disabled, instead of
    // clicking a disabled button without effect.
    QVERIFY2(b && b->isEnabled(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

QString TestFilterWindow::enabled(FilterWindow &w)
{
    QString word;
    // The five buttons are checked in a fixed order, so the result reads like "CVOA", with a
    // letter only for each enabled button.
    for (const auto &[name, letter] :
         {std::pair{"tbSetFilter", 'S'}, std::pair{"tbClearFilter", 'C'}, std::pair{"tbSaveFilter", 'V'},
          std::pair{"tbOpenFilter", 'O'}, std::pair{"tbApply", 'A'}}) {
        if (w.findChild<QToolButton *>(QLatin1String(name))->isEnabled())
            word += QLatin1Char(letter);
    }
    return word;
}

QString TestFilterWindow::memoFirstLine(FilterWindow &w)
{
    // Only Memo1's first line is compared, such as "Result = 2 record(s) found."; with no newline,
    // section returns the whole text.
    return w.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))
        ->toPlainText()
        .section(QLatin1Char('\n'), 0, 0);
}

void TestFilterWindow::buttonStates_data()
{
    // listFiltered filters the list before the window opens; messages is the number of messages
    // the steps must show.
    QTest::addColumn<bool>("listFiltered");
    QTest::addColumn<QStringList>("steps"); // "cond <field> <op> <value>" (op with _ for blanks), or a button
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("messages");

    // A fresh window on an unfiltered list offers only Open.
    QTest::newRow("opened") << false << QStringList{} << "O"
                            << "" << 0;
    // A changed condition enables Set and Clear, but not Save or Apply until it is set.
    QTest::newRow("a condition changed") << false << QStringList{"cond LastName equal Cole"} << "SCO"
                                         << "" << 0;
    // A filter set with matches enables Clear, Save, Open and Apply, and the memo gives the
    // sample's count.
    QTest::newRow("set with matches")
        << false << QStringList{"cond Department equal sales", "tbSetFilter"} << "CVOA"
        << "Result = 2 record(s) found." << 0;
    // Changing a condition after setting it returns to SCO, while the memo keeps the last count.
    QTest::newRow("set, then changed again")
        << false << QStringList{"cond Department equal sales", "tbSetFilter", "cond LastName equal Cole"}
        << "SCO"
        << "Result = 2 record(s) found." << 0;
    // With no matches, neither Save nor Apply is enabled.
    QTest::newRow("set without matches")
        << false << QStringList{"cond LastName equal Nobody", "tbSetFilter"} << "CO"
        << "Result = 0 record(s) found." << 0;
    // Text that is not a date is refused with one message, and the memo says the conditions were
    // not set.
    QTest::newRow("refused text") << false << QStringList{"cond HireDate equal not_a_date", "tbSetFilter"}
                                  << "SCO"
                                  << "The conditions were not set." << 1;
    // A refused set after an accepted one also withdraws Save and Apply.
    QTest::newRow("refused after an accepted one")
        << false
        << QStringList{"cond Department equal sales", "tbSetFilter", "cond HireDate equal 13/45/2001",
                       "tbSetFilter"}
        << "SCO"
        << "The conditions were not set." << 1;
    QTest::newRow("cleared, list unfiltered")
        << false << QStringList{"cond Department equal sales", "tbSetFilter", "tbClearFilter"} << "O"
        << "" << 0;
    // After Clear on a list that was filtered, Apply stays on, so the clearing can be applied to
    // the list.
    QTest::newRow("cleared, list filtered")
        << true << QStringList{"cond Department equal sales", "tbSetFilter", "tbClearFilter"} << "OA"
        << "" << 0;
    // Once applied, Apply turns itself off.
    QTest::newRow("applied") << false << QStringList{"cond Department equal sales", "tbSetFilter", "tbApply"}
                             << "CVO"
                             << "Result = 2 record(s) found." << 0;
}

void TestFilterWindow::buttonStates()
{
    QFETCH(bool, listFiltered);
    QFETCH(QStringList, steps);
    QFETCH(QString, enabled);
    QFETCH(QString, memo);
    QFETCH(int, messages);
    // The list is filtered before the window opens, for the rows that start from a filtered list.
    if (listFiltered) {
        m_employees->setFilter(QStringLiteral("LastName = 'Cole'"));
        m_employees->setFiltered(true);
    }
    std::unique_ptr<FilterWindow> w = openWindow();
    for (const QString &step : std::as_const(steps)) {
        // Each step is split on blanks; a cond step gives field, operator and value, and
        // underscores in the value become blanks, so not_a_date is typed as three words.
        const QStringList parts = step.split(QLatin1Char(' '));
        if (parts.first() == QLatin1String("cond"))
            addCondition(*w, parts[1], parts[2],
                         QString(parts[3]).replace(QLatin1Char('_'), QLatin1Char(' ')));
        else
            click(*w, qPrintable(step));
    }
    QCOMPARE(this->enabled(*w), enabled);
    QCOMPARE(memoFirstLine(*w), memo);
    QCOMPARE(Messages::shown().size(), messages);
    // The refusal message must say where in the text the value was refused, checked through the
    // word position.
    if (messages > 0)
        QVERIFY2(Messages::shown().constFirst().text.contains(QStringLiteral("position")),
                 qPrintable(Messages::shown().constFirst().text));
}

void TestFilterWindow::applyKeepsLastSettings()
{
    {
        // The window is destroyed at the end of this block, so the checks after it see only what
        // Apply left on the list and on disk.
        std::unique_ptr<FilterWindow> w = openWindow();
        addCondition(*w, QStringLiteral("Department"), QStringLiteral("starts with"), QStringLiteral("S"));
        addCondition(*w, QStringLiteral("LastName"), QStringLiteral("not equal"), QStringLiteral("O'Neil"));
        click(*w, "tbSetFilter");
        click(*w, "tbApply");
    }
    QVERIFY(m_employees->isFiltered());
    // Conditions join with and, starts with becomes = 'S*', and the quote inside the value is
    // doubled.
    QCOMPARE(m_employees->filter(), QStringLiteral("Department = 'S*' and LastName <> 'O''Neil'"));
    // Three departments start with S; the second condition excludes one of those rows, leaving 2.
    QCOMPARE(m_employees->recordCount(), 2);
    // Apply writes LastSettingsFile into the filters folder.
    QVERIFY(QFile::exists(QDir(folder()).filePath(FilterWindow::LastSettingsFile)));

    // The next opening starts where the list stands.
    std::unique_ptr<FilterWindow> again = openWindow();
    // A window opened on a filtered list starts its sample from the list's filter, with Clear and
    // Open on but not Apply.
    QCOMPARE(again->sample().filter(), m_employees->filter());
    QCOMPARE(again->sample().recordCount(), 2);
    QCOMPARE(enabled(*again), QStringLiteral("CO"));
    QCOMPARE(memoFirstLine(*again), QStringLiteral("Result = 2 record(s) found."));
}

void TestFilterWindow::clearAndApplyRemovesTheFilter()
{
    {
        std::unique_ptr<FilterWindow> w = openWindow();
        addCondition(*w, QStringLiteral("Department"), QStringLiteral("equal"), QStringLiteral("Finance"));
        click(*w, "tbSetFilter");
        click(*w, "tbApply");
    }
    QVERIFY(m_employees->isFiltered());
    {
        std::unique_ptr<FilterWindow> w = openWindow();
        click(*w, "tbClearFilter");
        click(*w, "tbApply");
    }
    // Clear followed by Apply calls the clearing callback exactly once.
    QCOMPARE(m_clears, 1);
    QVERIFY(!m_employees->isFiltered());
    // LastSettings.flt stays, but an unfiltered list opens an empty window.
    QVERIFY(QFile::exists(QDir(folder()).filePath(FilterWindow::LastSettingsFile)));
    std::unique_ptr<FilterWindow> w = openWindow();
    // With the list unfiltered, no condition row is restored, the sample shows all 5 employees,
    // and only Open is on.
    QCOMPARE(w->findChildren<QWidget *>(QStringLiteral("ConditionRow")).size(), 0);
    QCOMPARE(w->sample().recordCount(), 5);
    QCOMPARE(enabled(*w), QStringLiteral("O"));
}

void TestFilterWindow::saveAndOpen()
{
    const QString file = QDir(folder()).filePath(QStringLiteral("sales.flt"));
    {
        std::unique_ptr<FilterWindow> w = openWindow();
        addCondition(*w, QStringLiteral("Department"), QStringLiteral("equal"), QStringLiteral("sales"));
        click(*w, "tbSetFilter");
        // The callback checks the dialog's name and that it starts in the Filters folder.
        ModalDriver::next([file](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("SaveDlg"));
            auto *dialog = qobject_cast<QFileDialog *>(d);
            QCOMPARE(QDir(dialog->directory()).dirName(), QStringLiteral("Filters"));
            // The name typed as a user would (the dialog's list of the folder fills in later).
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file.chopped(4));
            d->accept(); // the extension is added
        });
        click(*w, "tbSaveFilter");
        QVERIFY(QFile::exists(file));
        // After saving, Set is off while Clear, Open and Apply stay on.
        QCOMPARE(enabled(*w), QStringLiteral("COA"));
    }
    std::unique_ptr<FilterWindow> w = openWindow();
    ModalDriver::next([file](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("OpenDlg"));
        d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file);
        d->accept();
    });
    // Opening the saved file rebuilds the sample's filter from it and re-enables Apply.
    click(*w, "tbOpenFilter");
    QCOMPARE(w->sample().filter(), QStringLiteral("Department = 'sales'"));
    QCOMPARE(w->sample().recordCount(), 2);
    QCOMPARE(enabled(*w), QStringLiteral("COA"));

    // Cancelling the dialog still sets the sample from the conditions in the panel.
    addCondition(*w, QStringLiteral("LastName"), QStringLiteral("equal"), QStringLiteral("Cole"));
    ModalDriver::next([](QDialog *d) { d->reject(); });
    click(*w, "tbOpenFilter");
    // The added condition is joined after the opened one with and, which leaves one employee.
    QCOMPARE(w->sample().filter(), QStringLiteral("Department = 'sales' and LastName = 'Cole'"));
    QCOMPARE(w->sample().recordCount(), 1);
}

void TestFilterWindow::sampleKeepsTheRestriction()
{
    // The list's restriction, as the main window writes it: Finance is hidden from this user.
    m_employees->close();
    // Replaces the query's SQL line at index 2 with the restriction and binds Finance to rst0.
    // NULL departments stay visible, so 4 of the 5 rows remain.
    m_employees->setSqlLine(2, QStringLiteral("Where (\"Department\" IS NULL OR \"Department\" <> :rst0)"));
    m_employees->setParamValue(QStringLiteral("rst0"), QStringLiteral("Finance"));
    m_employees->open();
    QCOMPARE(m_employees->recordCount(), 4);

    std::unique_ptr<FilterWindow> w = openWindow();
    // The sample carries the list's restriction from the moment the window opens.
    QCOMPARE(w->sample().recordCount(), 4);
    addCondition(*w, QStringLiteral("LastName"), QStringLiteral("less than"), QStringLiteral("C"));
    click(*w, "tbSetFilter");
    QCOMPARE(memoFirstLine(*w), QStringLiteral("Result = 1 record(s) found.")); // Baker; Abbot is hidden
    click(*w, "tbApply");
    // After Apply, the list shows exactly what the sample showed, restriction included.
    QCOMPARE(m_employees->recordCount(), w->sample().recordCount());
}

void TestFilterWindow::everyStopReachedAndShown()
{
    std::unique_ptr<FilterWindow> w = openWindow();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(QApplication::focusWidget());
    // Tab once round the window; every control it stops at draws itself otherwise with the focus (a text
    // caret that does not blink counts).
    QApplication::setCursorFlashTime(0);
    QStringList stops;
    QStringList unshown;
    // At most 60 stops. The loop ends early when a name comes round again, which means the tab
    // order has closed.
    for (int i = 0; i < 60; ++i) {
        QWidget *focus = QApplication::focusWidget();
        // Controls without an object name go by class name, so a second unnamed control of the
        // same class also ends the loop.
        const QString name = focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className())
                                                           : focus->objectName();
        if (stops.contains(name))
            break;
        stops.append(name);
        // Grabs the control with and without the focus, then gives the focus back with a Tab
        // reason so the next Tab continues from it.
        const QImage focused = focus->grab().toImage();
        focus->clearFocus();
        const QImage unfocused = focus->grab().toImage();
        focus->setFocus(Qt::TabFocusReason);
        if (focused == unfocused)
            unshown.append(name);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QVERIFY2(stops.contains(QStringLiteral("AddConditionBtn")), qPrintable(stops.join(u' ')));
    QVERIFY2(unshown.isEmpty(), qPrintable(unshown.join(u' ')));

    // Reached from the keyboard, the button adds a condition.
    while (QApplication::focusWidget()->objectName() != QLatin1String("AddConditionBtn"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Space on the focused button adds exactly one row, seen as one FieldCombo in the root group.
    QCOMPARE(w->findChild<QWidget *>(QStringLiteral("RootGroup"))->findChildren<QComboBox *>(QStringLiteral("FieldCombo")).size(), 1);
}

void TestFilterWindow::closingWithApplyEnabled_data()
{
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("applied");
    // Yes closes and applies, No closes without applying, Cancel keeps the window open and the
    // list unfiltered.
    QTest::newRow("yes") << MessageButton::Yes << true << true;
    QTest::newRow("no") << MessageButton::No << true << false;
    QTest::newRow("cancel") << MessageButton::Cancel << false << false;
}

void TestFilterWindow::closingWithApplyEnabled()
{
    QFETCH(MessageButton, answer);
    QFETCH(bool, closed);
    QFETCH(bool, applied);
    std::unique_ptr<FilterWindow> w = openWindow();
    addCondition(*w, QStringLiteral("Department"), QStringLiteral("equal"), QStringLiteral("sales"));
    click(*w, "tbSetFilter");
    Messages::queueAnswers({answer});
    // Closing while Apply is on asks one question that names the Employee table.
    click(*w, "tbClose");
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().constFirst().text,
             QStringLiteral("Would you like to Apply this filter to the Employee table?"));
    QCOMPARE(w->isVisible(), !closed);
    QCOMPARE(m_employees->isFiltered(), applied);
    // Whatever the answer, the condition row is still there.
    QCOMPARE(w->findChildren<QWidget *>(QStringLiteral("ConditionRow")).size(), 1);
}

void TestFilterWindow::sampleAndButtonsShownWhole()
{
    std::unique_ptr<FilterWindow> w = openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *grid = w->findChild<kodal::widgets::DataGrid *>(QStringLiteral("grdFilterList"));
    const int ssn = grid->gridModel()->columnOf(QStringLiteral("SSN"));
    // The width of a sample SSN in the grid's font; the column must be more than 6 pixels wider.
    const int needed = grid->fontMetrics().horizontalAdvance(QStringLiteral("770-28-6543"));
    QVERIFY2(grid->columnWidth(ssn) > needed + 6,
             qPrintable(QStringLiteral("%1 for %2").arg(grid->columnWidth(ssn)).arg(needed)));
    // Every toolbar button whose name starts with tb must carry an icon.
    for (QToolButton *button : w->findChildren<QToolButton *>()) {
        if (button->objectName().startsWith(QLatin1String("tb")))
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
    }
}

void TestFilterWindow::nothingCutAtTheDesignedSize_data()
{
    QTest::addColumn<int>("conditions");
    QTest::newRow("no condition") << 0;
    QTest::newRow("two conditions") << 2;
    QTest::newRow("more than the panel shows") << 6;
}

// The sample grid keeps its scroll bar in sight (its columns are wider than the window), and the conditions
// with their heading fit the panel's width.
void TestFilterWindow::nothingCutAtTheDesignedSize()
{
    QFETCH(int, conditions);
    std::unique_ptr<FilterWindow> w = openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The window opens at its designed size.
    QCOMPARE(w->size(), QSize(609, 408));
    for (int i = 0; i < conditions; ++i)
        addCondition(*w, QStringLiteral("Department"), QStringLiteral("equal"), QStringLiteral("Finance"));
    // A short wait lets the added rows lay out before the checks.
    QTest::qWait(50);
    // Each helper returns descriptions of what it finds, so an empty list passes and a failure
    // names each control.
    QStringList faults = kodal::test::cutControls(w.get());
    faults += kodal::test::sidewaysScrolling(w->findChild<QWidget *>(QStringLiteral("FilterPanel")));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    auto *grid = w->findChild<QAbstractScrollArea *>(QStringLiteral("grdFilterList"));
    QVERIFY(grid->horizontalScrollBar()->isVisible());
}

void TestFilterWindow::fileListShownWhole_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("Save Filter As") << QByteArray("tbSaveFilter");
    QTest::newRow("Open a Saved Filter File") << QByteArray("tbOpenFilter");
}

// The filter files' list in the save and open dialogs shows each column whole (name, size, date) without
// scrolling sideways.
void TestFilterWindow::fileListShownWhole()
{
    QFETCH(QByteArray, button);
    // Two .flt files holding only a section heading give the dialog's list two rows with long
    // names.
    QVERIFY(QDir().mkpath(folder()));
    for (const char *name : {"Sales Department Employees.flt", "Hired since 2004.flt"}) {
        QFile file(QDir(folder()).filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Conditions]\r\n");
    }
    std::unique_ptr<FilterWindow> w = openWindow();
    addCondition(*w, QStringLiteral("Department"), QStringLiteral("equal"), QStringLiteral("Sales"));
    click(*w, "tbSetFilter");
    QStringList faults;
    int listed = 0;
    // Runs inside the modal dialog the button opens. listed carries the row count out, so the
    // outer test can see whether the wait succeeded.
    ModalDriver::next([&](QDialog *dialog) {
        auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        // The dialog's file model fills its rows after the dialog opens, so the count is waited
        // for.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
        QApplication::processEvents();
        listed = list->model()->rowCount(list->rootIndex());
        const QHeaderView *header = list->header();
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
            // Each visible column must be at least as wide as its contents' size hint; the cast
            // reaches the public QAbstractItemView declaration of sizeHintForColumn.
            if (header->sectionSize(column) <
                static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(column))
                faults.append(
                    QStringLiteral("%1: %2 < %3")
                        .arg(heading)
                        .arg(header->sectionSize(column))
                        .arg(static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(column)));
        }
        if (list->horizontalScrollBar()->isVisible())
            faults.append(QStringLiteral("scrolls sideways"));
        // Rejecting closes the dialog with nothing saved or opened.
        dialog->reject();
    });
    click(*w, button.constData());
    QCOMPARE(listed, 2);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestFilterWindow::valuesShownWhole_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("value2");
    // The longest department name and a date test one value; the two between rows also fill
    // Value2Edit.
    QTest::newRow("the longest department") << "Department"
                                            << "equal"
                                            << "Information Systems"
                                            << "";
    QTest::newRow("a date") << "HireDate"
                            << "greater or equal"
                            << "01/01/2020"
                            << "";
    QTest::newRow("a range of dates") << "HireDate"
                                      << "between"
                                      << "1/1/2004"
                                      << "01/01/2020";
    QTest::newRow("a range of departments") << "Department"
                                            << "between"
                                            << "Accounting"
                                            << "Human Resources";
}

// What the user types into a condition shows whole at the window's designed size, the second value of a
// range included, without the conditions running past the panel's edge.
void TestFilterWindow::valuesShownWhole()
{
    QFETCH(QString, field);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, value2);
    std::unique_ptr<FilterWindow> w = openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    addCondition(*w, field, op, value);
    auto *row = w->findChild<QWidget *>(QStringLiteral("ConditionRow"));
    // Only the between rows type a second value.
    if (!value2.isEmpty())
        QTest::keyClicks(row->findChild<QLineEdit *>(QStringLiteral("Value2Edit")), value2);
    QApplication::processEvents();
    QCOMPARE(w->size(), QSize(609, 408));
    auto *panel = w->findChild<QWidget *>(QStringLiteral("FilterPanel"));
    // clippedEntries and sidewaysScrolling check the whole panel, and the loop below checks each
    // visible part of the row.
    QStringList faults = kodal::test::clippedEntries(panel) + kodal::test::sidewaysScrolling(panel);
    for (QWidget *part : row->findChildren<QWidget *>()) {
        if (part->isVisible() && !kodal::test::isShownWhole(part))
            faults.append(part->objectName() + QStringLiteral(" cut off"));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestFilterWindow::typedFieldNameThenTab_data()
{
    // The typed text is what the user enters; field is the name the box must end up showing.
    QTest::addColumn<bool>("clicked"); // the box clicked (its list drops down) rather than reached by Tab
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::newRow("as it reads") << false << "Hire Date"
                                 << "HireDate";
    QTest::newRow("as it is named") << false << "JobTitle"
                                    << "JobTitle";
    QTest::newRow("two blanks") << false << "Leave Expected Return"
                                << "LeaveExpectedReturn";
    QTest::newRow("into the dropped list") << true << "Hire Date"
                                           << "HireDate";
    QTest::newRow("into the dropped list, as named") << true << "JobTitle"
                                                     << "JobTitle";
    QTest::newRow("into the dropped list, two blanks") << true << "Leave Expected Return"
                                                       << "LeaveExpectedReturn";
}

// The user types the field's name into the row's field box and goes on with one Tab to the operator.
void TestFilterWindow::typedFieldNameThenTab()
{
    QFETCH(bool, clicked);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    std::unique_ptr<FilterWindow> w = openWindow();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // The add button has the focus when the window opens, so Space adds the first row.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("AddConditionBtn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents(); // the new row shows
    auto *row = w->findChild<QWidget *>(QStringLiteral("ConditionRow"));
    QVERIFY(row);
    auto *fields = row->findChild<QComboBox *>(QStringLiteral("FieldCombo"));
    // Clicking drops the list so the typing goes into its view; otherwise Tab is pressed up to 5
    // times until the field box has the focus.
    if (clicked) {
        QTest::mouseClick(fields, Qt::LeftButton);
        QVERIFY(fields->view()->isVisible());
    } else {
        for (int i = 0; i < 5 && QApplication::focusWidget() != fields; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fields);
    }

    // A name typed with blanks between its words still chooses the joined field, so Hire Date
    // chooses HireDate.
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // A single Tab moves on to the operator and closes any dropped list.
    QCOMPARE(QApplication::focusWidget(), row->findChild<QWidget *>(QStringLiteral("OperatorCombo")));
    QVERIFY(!fields->view()->isVisible());
    QCOMPARE(fields->currentText(), field);
}

void TestFilterWindow::operatorsFitTheField_data()
{
    // prefix says whether the field's type is offered the two starts-with operators; only the text
    // field is.
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("prefix"); // "starts with" and "does not start with" offered
    QTest::newRow("text") << "LastName" << true;
    QTest::newRow("currency") << "PayRate" << false;
    QTest::newRow("whole number") << "HireMonth" << false;
    QTest::newRow("date") << "HireDate" << false;
}

void TestFilterWindow::operatorsFitTheField()
{
    std::unique_ptr<FilterWindow> w = openWindow();
    QTest::mouseClick(w->findChild<QWidget *>(QStringLiteral("RootGroup"))
                          ->findChild<QPushButton *>(QStringLiteral("AddConditionBtn")),
                      Qt::LeftButton);
    auto *row = w->findChild<QWidget *>(QStringLiteral("ConditionRow"));
    auto *fields = row->findChild<QComboBox *>(QStringLiteral("FieldCombo"));
    auto *ops = row->findChild<QComboBox *>(QStringLiteral("OperatorCombo"));
    // "starts with" is chosen on the first field (text); a field it does not fit takes "equal" instead.
    ops->setFocus();
    // Down is pressed until starts with shows or the last operator is reached, so the loop ends
    // even without it.
    while (ops->currentText() != QLatin1String("starts with") && ops->currentIndex() < ops->count() - 1)
        QTest::keyClick(ops, Qt::Key_Down);
    QCOMPARE(ops->currentText(), QStringLiteral("starts with"));
    QFETCH(QString, field);
    fields->setFocus();
    QTest::keyClicks(fields, field); // the list jumps to the name typed
    QCOMPARE(fields->currentText(), field);
    // Collects every operator now offered for the new field.
    QStringList offered;
    for (int i = 0; i < ops->count(); ++i)
        offered.append(ops->itemText(i));
    QFETCH(bool, prefix);
    QCOMPARE(offered.contains(QStringLiteral("starts with")), prefix);
    QCOMPARE(offered.contains(QStringLiteral("does not start with")), prefix);
    QCOMPARE(offered.contains(QStringLiteral("equal")), true);
    // A field without starts with falls back to equal, while a text field keeps starts with.
    QCOMPARE(ops->currentText(), prefix ? QStringLiteral("starts with") : QStringLiteral("equal"));
}

QTEST_MAIN(TestFilterWindow)
#include "tst_filterwindow.moc"
