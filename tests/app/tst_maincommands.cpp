// The main window's commands on the records and its own windows: Delete with its confirmation and counts,
// the calculated-fields pass at start and from the Tools menu, the database switch, the leave tallies under
// the progress window, Forms, About, and the explorer's groups that run nothing.
#include "MainWindowHarness.h"
#include "ModalDriver.h"
#include "ProgressOnScreen.h"

#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

using namespace kodal;
using namespace kodal::app;
using data::SqlCommand;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using ui::MessageButton;
using ui::Messages;

namespace {

// Keeps the object names in list order, so comparing two such lists checks both which datasets
// there are and their order.
QStringList namesOf(const QList<data::Dataset *> &datasets)
{
    QStringList names;
    for (const data::Dataset *ds : datasets)
        names.append(ds->objectName());
    return names;
}

// Records the caption of every progress window shown while it is on the screen.
class ShownWindows : public QObject
{
public:
    // Watches every object of the application for as long as this object lives. The destructor
    // removes the filter.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    // Returns false, so each event still reaches its object. Only Show events of a widget named
    // frmProgressBar are recorded, by window title.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmProgressBar"))
            captions.append(static_cast<QWidget *>(watched)->windowTitle());
        return false;
    }
    QStringList captions;
};

} // namespace

// init fills the database but starts no window. Each test starts its own, so it can first prepare
// the database or files the window opens on.
class TestMainCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void deleteEmployee_data();
    void deleteEmployee();
    void deleteWithoutCurrentEmployeeAsksNothing();
    void refusedDeleteKeepsEmployeeAndCounts();
    void calculatedFieldsSilentAtStart();
    void calculatedFieldsFromTheMenu();
    void databaseSwitch();
    void switchToTheOpenDatabaseChangesNothing();
    void clickedDatabaseTicks_data();
    void clickedDatabaseTicks();
    void leaveTallies();
    void leaveTalliesFailure();
    void leaveTalliesOnTheScreen();
    void about_data();
    void about();
    void explorerGroupsRunNothing();
    void forms();

private:
    // Valid only once the test has started m_window.
    employees::EmployeeDataModule *dm() const { return m_window->context().dataModule(); }
    // The text of the status bar label named stbPanel followed by the index. The label is looked
    // up on every call.
    QString panel(int i) const
    {
        return m_window->statusBar()->findChild<QLabel *>(QStringLiteral("stbPanel%1").arg(i))->text();
    }
    // Runs the query on the data module's own database, so it counts whichever database the window
    // has open.
    int count(const QString &sql, const QVariantList &values = {}) const
    {
        return SqlCommand::scalar(*dm()->Database1, sql, values).toInt();
    }
    // Sets the filter and turns filtering on, then recounts and updates the window's states, so
    // the counts and the status panel follow the filter.
    void filterSales()
    {
        dm()->qEmployee->setFilter(QStringLiteral("Department = 'Sales'"));
        dm()->qEmployee->setFiltered(true);
        m_window->recountEmployees();
        m_window->updateStates();
    }
    // Matches exactly and at any depth, and returns the first match, or nullptr if none.
    QTreeWidgetItem *node(const QString &caption) const
    {
        auto *tree = m_window->findChild<QTreeWidget *>(QStringLiteral("tvExplorer"));
        const QList<QTreeWidgetItem *> found =
            tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Emits the tree's double-click signal directly instead of sending mouse events, so the item
    // does not have to be scrolled into view.
    void doubleClick(const QString &caption)
    {
        auto *tree = m_window->findChild<QTreeWidget *>(QStringLiteral("tvExplorer"));
        QTreeWidgetItem *item = node(caption);
        QVERIFY2(item, qPrintable(caption));
        Q_EMIT tree->itemDoubleClicked(item, 0);
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainCommands::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    // In this mode the Desktop requests are recorded, and forms() reads them back.
    ui::Desktop::setTestMode(true);
    ModalDriver::clearLog();
    kodal::test::fillMainWindowData(*m_env);
}

void TestMainCommands::cleanup()
{
    m_window.reset();
    m_env.reset();
    Messages::setTestMode(false);
    ui::Desktop::setTestMode(false);
}

// The fixture has five employees, two in Sales. A confirmed delete leaves 4 in total, or 1 of 4
// under the Sales filter. A cancelled one leaves 5, or 2 of 5.
void TestMainCommands::deleteEmployee_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<QString>("counts");
    QTest::newRow("confirmed") << false << MessageButton::Ok << "4 Total Employee records";
    QTest::newRow("cancelled") << false << MessageButton::Cancel << "5 Total Employee records";
    QTest::newRow("filtered, confirmed")
        << true << MessageButton::Ok << "1 filtered record(s) of 4 total record count.";
    QTest::newRow("filtered, cancelled")
        << true << MessageButton::Cancel << "2 filtered record(s) of 5 total record count.";
}

void TestMainCommands::deleteEmployee()
{
    QFETCH(bool, filtered);
    QFETCH(MessageButton, answer);
    QFETCH(QString, counts);
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    if (filtered)
        filterSales();
    // The current employee is the one deleteEmployee removes.
    const QString ssn = dm()->qEmployee->fieldByName(u"SSN")->asString();
    // A related CobraPayments row. Its count must follow the employee's, 0 or 1, to show whether
    // the delete reaches related rows.
    SqlCommand::exec(*dm()->Database1,
                     QStringLiteral("INSERT INTO CobraPayments (SSN, PlanID) VALUES (?, 1)"), {ssn});
    Messages::clearShown();
    // Queued before the call, as the answer to the confirmation the delete asks.
    Messages::queueAnswers({answer});

    m_window->deleteEmployee();

    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text,
             QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    QCOMPARE(Messages::shown().first().type, ui::MessageType::Confirmation);
    // 0 rows left for the same SSN when Ok was answered, otherwise 1.
    const int left = answer == MessageButton::Ok ? 0 : 1;
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE SSN = ?"), {ssn}), left);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CobraPayments WHERE SSN = ?"), {ssn}), left);
    QCOMPARE(panel(1), counts);
    QCOMPARE(dm()->qEmployee->locate(QStringLiteral("SSN"), {ssn}), left == 1);
}

void TestMainCommands::deleteWithoutCurrentEmployeeAsksNothing()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    // A filter that matches no one leaves no current employee, so there is nothing to confirm and
    // all five rows stay.
    dm()->qEmployee->setFilter(QStringLiteral("LastName = 'Nobody'"));
    dm()->qEmployee->setFiltered(true);
    Messages::clearShown();

    m_window->deleteEmployee();

    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employee")), 5);
}

void TestMainCommands::refusedDeleteKeepsEmployeeAndCounts()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    const QString ssn = dm()->qEmployee->fieldByName(u"SSN")->asString();
    // A dependent Wages row, which must survive the refused delete.
    SqlCommand::exec(*dm()->Database1,
                     QStringLiteral("INSERT INTO Wages (SSN, PayType) VALUES (?, 'Hourly')"), {ssn});
    // This trigger aborts any delete from Employee with its own message, which the test then
    // expects to find in the second message shown.
    SqlCommand::exec(*dm()->Database1, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Employee "
                                                      "BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    Messages::clearShown();
    Messages::queueAnswers({MessageButton::Ok});

    m_window->deleteEmployee();

    // The confirmation, then the database's own words; everything stays, counts included.
    QCOMPARE(Messages::shown().size(), 2);
    QVERIFY(Messages::shown().last().text.contains(QStringLiteral("refused here")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Wages WHERE SSN = ?"), {ssn}), 1);
    // The counts are the same as before the attempt.
    QCOMPARE(panel(1), QStringLiteral("5 Total Employee records"));
    QVERIFY(dm()->qEmployee->locate(QStringLiteral("SSN"), {ssn}));
    // No wait cursor is left behind after the failure.
    QVERIFY(!QApplication::overrideCursor());
}

// The employees of the fixture have no location, nickname or pay type: the pass at start gives them theirs
// and says nothing, and the list shows what it wrote.
void TestMainCommands::calculatedFieldsSilentAtStart()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    QVERIFY(Messages::shown().isEmpty());
    // All five fixture employees must match after the pass at start.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE Location = 'Main Location' "
                                  "AND PayType = 'Hourly' AND Nickname = FirstName")),
             5);
    // The pass creates a single Main Location row, not one per employee.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Main Location'")), 1);
    QCOMPARE(dm()->qEmployee->fieldByName(u"Location")->asString(), QStringLiteral("Main Location"));
}

void TestMainCommands::calculatedFieldsFromTheMenu()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    const QString ssn = dm()->qEmployee->fieldByName(u"SSN")->asString();
    // One employee gets an initial and loses its location, so the menu pass has to rebuild
    // LastFirstName as "Abbot, Ben K." and set Location back.
    SqlCommand::exec(*dm()->Database1,
                     QStringLiteral("UPDATE Employee SET Init = 'K', Location = NULL WHERE SSN = ?"), {ssn});
    Messages::clearShown();

    QAction *command = m_window->action(QStringLiteral("mnuUpdateCalculatedFields"));
    QVERIFY(command->isEnabled());
    command->trigger();

    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("\nEmployee fields successfully updated."));
    QCOMPARE(Messages::shown().first().type, ui::MessageType::Information);
    // The employee is found again by SSN before its fields are read.
    QVERIFY(dm()->qEmployee->locate(QStringLiteral("SSN"), {ssn}));
    QCOMPARE(dm()->qEmployee->fieldByName(u"LastFirstName")->asString(), QStringLiteral("Abbot, Ben K."));
    QCOMPARE(dm()->qEmployee->fieldByName(u"Location")->asString(), QStringLiteral("Main Location"));
}

// To the samples and back: every dataset of the module open again in the module's order, the marks on the
// open database, the filter kept and both counts taken on the database now open.
void TestMainCommands::databaseSwitch()
{
    {
        // Three employees in the samples, two of them in sales.
        auto samples = m_env->openDatabase(QStringLiteral("KodalSamples"));
        // "SALES" differs in case from "Sales". The query below uses COLLATE NOCASE, so the
        // samples hold 2 sales employees, as many as the fixture's own database.
        kodal::test::Fixture::addEmployee(*samples, QStringLiteral("900-00-0001"), QStringLiteral("Young"),
                                          QStringLiteral("Ida"), QStringLiteral("SALES"));
        kodal::test::Fixture::addEmployee(*samples, QStringLiteral("900-00-0002"), QStringLiteral("Zane"),
                                          QStringLiteral("Jo"), QStringLiteral("Sales"));
        kodal::test::Fixture::addEmployee(*samples, QStringLiteral("900-00-0003"), QStringLiteral("Xu"),
                                          QStringLiteral("Kim"), QStringLiteral("Plant"));
    }
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    filterSales();
    const QString filter = dm()->qEmployee->filter();

    // Switches to the samples and then back. Both passes check the same things on the database
    // then open.
    for (const QString &alias : {QStringLiteral("KodalSamples"), QStringLiteral("Kodal")}) {
        m_window->switchDatabase(alias);
        const bool samples = alias == QLatin1String("KodalSamples");
        QCOMPARE(dm()->Database1->aliasName(), alias);
        QCOMPARE(namesOf(dm()->Database1->openDatasets()), namesOf(dm()->datasets()));
        QCOMPARE(m_window->action(QStringLiteral("mnuSamples"))->isChecked(), samples);
        QCOMPARE(m_window->action(QStringLiteral("mnuMyDatabase"))->isChecked(), !samples);
        QCOMPARE(node(QStringLiteral("Samples"))->checkState(0), samples ? Qt::Checked : Qt::Unchecked);
        QVERIFY(dm()->qEmployee->isFiltered());
        QCOMPARE(dm()->qEmployee->filter(), filter);
        const int employees = count(QStringLiteral("SELECT COUNT(*) FROM Employee"));
        // With NOCASE this counts 2 in the samples (SALES and Sales) and 2 of the fixture's 5 in
        // Kodal.
        const int sales =
            count(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE Department = 'Sales' COLLATE NOCASE"));
        QCOMPARE(sales, 2);
        QCOMPARE(m_window->context().employeeCount(), employees);
        QCOMPARE(m_window->context().filteredCount(), sales);
        // For example, "2 filtered record(s) of 3 total record count." in the samples and "2
        // filtered record(s) of 5 total record count." back in Kodal.
        QCOMPARE(panel(1),
                 QStringLiteral("%1 filtered record(s) of %2 total record count.").arg(sales).arg(employees));
    }
}

void TestMainCommands::switchToTheOpenDatabaseChangesNothing()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    int reopened = 0;
    // Counts every reopening of the employee dataset, so 0 means neither the menu item nor the
    // explorer node reopened it.
    connect(dm()->qEmployee, &data::Dataset::opened, this, [&reopened] { ++reopened; });

    m_window->action(QStringLiteral("mnuMyDatabase"))->trigger();
    // The explorer node carries the action's icon text as its caption, so it is found through that
    // text.
    doubleClick(m_window->action(QStringLiteral("mnuMyDatabase"))->iconText());

    QCOMPARE(reopened, 0);
    QCOMPARE(dm()->Database1->aliasName(), QStringLiteral("Kodal"));
    QVERIFY(m_window->action(QStringLiteral("mnuMyDatabase"))->isChecked());
}

// A click on a database node's tick, where a user clicks it: the ticks follow the open database, on the
// node clicked, on the other node and on the menu, as they are painted. Ticking the other node switches.
void TestMainCommands::clickedDatabaseTicks_data()
{
    QTest::addColumn<QString>("clicked"); // the menu item of the node whose tick is clicked
    QTest::addColumn<QString>("alias");   // the database open afterwards
    QTest::newRow("the open database") << "mnuMyDatabase"
                                       << "Kodal";
    QTest::newRow("the other database") << "mnuSamples"
                                        << "KodalSamples";
}

void TestMainCommands::clickedDatabaseTicks()
{
    QFETCH(QString, clicked);
    QFETCH(QString, alias);
    m_env->openDatabase(QStringLiteral("KodalSamples")); // the samples there, empty
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    auto *tree = m_window->findChild<QTreeWidget *>(QStringLiteral("tvExplorer"));
    QVERIFY(tree->isVisible());
    QTreeWidgetItem *clickedNode = m_window->explorerNode(m_window->action(clicked));
    QVERIFY(clickedNode);
    // Where the view draws a node's tick, and the inside of it as painted (its frame and the row behind it
    // change with the selection a click makes; the mark inside does not).
    const auto tickRect = [tree](QTreeWidgetItem *node) {
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = tree->visualItemRect(node);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = node->text(0);
        return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    };
    const auto paintedTick = [&](QTreeWidgetItem *node) {
        // Grabs that part of the viewport as an image, inset 3 px on each side. For example, a
        // 16x16 indicator leaves its inner 10x10.
        return tree->viewport()->grab(tickRect(node).adjusted(3, 3, -3, -3)).toImage();
    };
    QTreeWidgetItem *myData = m_window->explorerNode(m_window->action(QStringLiteral("mnuMyDatabase")));
    QTreeWidgetItem *samples = m_window->explorerNode(m_window->action(QStringLiteral("mnuSamples")));
    // The reference images are taken before the click, while only My Data is ticked. They must
    // differ, or the painted comparisons after the click would prove nothing.
    const QImage ticked = paintedTick(myData);
    const QImage unticked = paintedTick(samples);
    QVERIFY(ticked != unticked);

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tickRect(clickedNode).center());

    QCOMPARE(dm()->Database1->aliasName(), alias);
    const bool onSamples = alias == QLatin1String("KodalSamples");
    QCOMPARE(myData->checkState(0), onSamples ? Qt::Unchecked : Qt::Checked);
    QCOMPARE(samples->checkState(0), onSamples ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(m_window->action(QStringLiteral("mnuMyDatabase"))->isChecked(), !onSamples);
    QCOMPARE(m_window->action(QStringLiteral("mnuSamples"))->isChecked(), onSamples);
    // The painted marks must match the references swapped or kept, so the screen shows what the
    // check states say.
    QCOMPARE(paintedTick(myData), onSamples ? unticked : ticked);
    QCOMPARE(paintedTick(samples), onSamples ? ticked : unticked);
}

void TestMainCommands::leaveTallies()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    const QString ssn = dm()->qEmployee->fieldByName(u"SSN")->asString();
    // BeginSick 10 plus EarnSick 6, less the 4 days of sick leave below, gives CurSick 12, with
    // UseSick 4.
    SqlCommand::exec(*dm()->Database1,
                     QStringLiteral("INSERT INTO Tallies (SSN, BeginSick, EarnSick) VALUES (?, 10, 6)"),
                     {ssn});
    SqlCommand::exec(
        *dm()->Database1,
        QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveType, Amount) VALUES (?, 'Sick', 4)"), {ssn});
    // Refreshed so the dataset holds the row just inserted.
    dm()->tTallies->refresh();
    // Created just before the call, so only the progress windows of this one call are recorded.
    ShownWindows shown;

    m_window->updateLeaveTallies();

    QCOMPARE(shown.captions, QStringList{QStringLiteral("Leave Tallies")});
    QCOMPARE(dm()->tTallies->fieldByName(u"UseSick")->asFloat(), 4.0);
    QCOMPARE(dm()->tTallies->fieldByName(u"CurSick")->asFloat(), 12.0);
    QVERIFY(Messages::shown().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

// A job that fails: its window goes, the cursor comes back, the database's message is shown.
void TestMainCommands::leaveTalliesFailure()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    const QString ssn = dm()->qEmployee->fieldByName(u"SSN")->asString();
    SqlCommand::exec(*dm()->Database1, QStringLiteral("INSERT INTO Tallies (SSN, BeginSick) VALUES (?, 10)"),
                     {ssn});
    // Aborts any update of Tallies, so the job fails on its first write.
    SqlCommand::exec(*dm()->Database1, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Tallies "
                                                      "BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    dm()->tTallies->refresh();

    m_window->updateLeaveTallies();

    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().text.contains(QStringLiteral("refused here")));
    QVERIFY(!QApplication::overrideCursor());
    // No progress window may be left among the top-level widgets.
    for (const QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("frmProgressBar"));
    // After the failure, the dataset's controls are enabled and its master source is qsEmployee.
    QVERIFY(!dm()->tTallies->controlsDisabled());
    QCOMPARE(dm()->tTallies->masterSource(), dm()->qsEmployee);
}

// The recalculation keeps the thread from its first row to its last: its window is on the screen all the
// same, from before the first row, and its bar moves there row by row.
void TestMainCommands::leaveTalliesOnTheScreen()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    SqlCommand::exec(
        *dm()->Database1,
        QStringLiteral("INSERT INTO Tallies (SSN, BeginSick, EarnSick) SELECT SSN, 10, 6 FROM Employee"));
    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM Tallies"));
    QVERIFY(rows > 2);
    kodal::test::ProgressOnScreen screen;

    m_window->updateLeaveTallies();

    QCOMPARE(screen.jobs().size(), 1);
    const auto &job = screen.jobs().first();
    QCOMPARE(job.caption, QStringLiteral("Leave Tallies"));
    QVERIFY(job.drawnAtStart);
    // One bar move per tallies row.
    QCOMPARE(job.moves, rows);
    QVERIFY(job.followed);
    QVERIFY(Messages::shown().isEmpty());
}

void TestMainCommands::about_data()
{
    QTest::addColumn<QString>("command"); // a menu item, or an explorer node's caption
    QTest::addColumn<bool>("node");
    // Two rows use menu actions and two use explorer captions. All four must open the About box.
    QTest::newRow("menu") << "mnuAbout" << false;
    QTest::newRow("web page item") << "mnuWebPage" << false;
    QTest::newRow("explorer") << "About Kodal" << true;
    QTest::newRow("explorer web page") << "Vog Website..." << true;
}

void TestMainCommands::about()
{
    QFETCH(QString, command);
    QFETCH(bool, node);
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    QString title, release;
    // Registered before the command, so the About box is handed to this handler and accepted.
    ModalDriver::next([&](QDialog *dialog) {
        title = dialog->windowTitle();
        release = dialog->findChild<QLabel *>(QStringLiteral("Version"))->text();
        dialog->accept();
    });

    if (node)
        doubleClick(command);
    else
        m_window->action(command)->trigger();

    // Exactly one dialog was opened, and it was the About box.
    QCOMPARE(ModalDriver::log(), QStringList{QStringLiteral("AboutBox")});
    QCOMPARE(title, QStringLiteral("About Kodal"));
    QVERIFY(release.startsWith(QStringLiteral("Release ")));
}

void TestMainCommands::explorerGroupsRunNothing()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    for (const QString &group :
         {QStringLiteral("My Kodal"), QStringLiteral("File"), QStringLiteral("Administrator"),
          QStringLiteral("Events"), QStringLiteral("Help")}) {
        // Reset for each group, so a failure names the group that opened something.
        bool shown = false;
        ModalDriver::refuseAny(shown);
        doubleClick(group);
        QVERIFY2(!shown, qPrintable(group));
    }
    QVERIFY(Messages::shown().isEmpty());
}

void TestMainCommands::forms()
{
    // An empty PDF is placed in the program's Forms folder before the window starts.
    const QString folder = system::programPath(QStringLiteral("Forms"));
    QVERIFY(QDir().mkpath(folder));
    const QString document = QDir(folder).filePath(QStringLiteral("Leave request.pdf"));
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    QString directory;
    ModalDriver::next([&](QDialog *dialog) {
        auto *open = qobject_cast<QFileDialog *>(dialog);
        directory = open->directory().absolutePath();
        // Typed as a user would: the dialog lists its folder in the background, so a file picked by
        // selectFile() may not be known to it yet on a loaded machine.
        auto *name = open->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QFileInfo(document).fileName());
        // Called through the meta-object system by its name.
        QMetaObject::invokeMethod(open, "accept");
    });

    doubleClick(QStringLiteral("Forms"));

    // The file dialog must have opened on the Forms folder.
    QCOMPARE(directory, QDir(folder).absolutePath());
    // The typed name resolves to the full path of the document, which is the one request the
    // desktop got.
    QCOMPARE(ui::Desktop::requests(), QStringList{document});
}

QTEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
