// The applicant tracker: its states, deleting an applicant with all its rows (hostile SSNs, a failure half
// way), hiring through the main window's commands (refused, cancelled, done), the list's pop-up menu, and its
// columns at the window's designed size.
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WindowLayout.h"

#include "applicants/data/ApplicantDataModule.h"
#include "applicants/tracker/ApplicantTracker.h"
#include "forms/MainCommands.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridPopupMenu.h"
#include "samples/SampleGenerator.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QToolButton>
#include <QApplication>
#include <QTest>

using namespace kodal;
using kodal::applicants::ApplicantTracker;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

namespace {

// Checks the applicant tracker window against a database built by TestEnvironment. Each slot seeds
// applicant rows through exec or addApplicant, then opens the tracker over m_db with m_commands as
// the main window's commands. It then drives the tracker's buttons, data module or dialogs and
// reads the tables back with rowsOf and allRows. init gives every slot a new environment, database
// and cleared message record, and cleanup releases them in reverse order. Answers to questions are
// queued with Messages::queueAnswers before the call that asks. Modal dialogs are handled by a
// ModalDriver callback, set before the action that opens them.
const QStringList kTables{QStringLiteral("ApplicantsPerInfo"),    QStringLiteral("ApplicantsExperience"),
                          QStringLiteral("ApplicantsEducation"),  QStringLiteral("ApplicantsJobInterest"),
                          QStringLiteral("ApplicantsReferences"), QStringLiteral("ApplicantsNotes"),
                          QStringLiteral("ApplicantsTraining")};

// The main window as the tracker sees it: a hire is answered as the new-employee wizard would end.
class FakeCommands : public forms::MainCommands
{
public:
    security::UserSecurity *userSecurity() const override { return nullptr; }
    void userLabelsChanged() override {}
    // A command is available unless its name was put in unavailable; hire() puts mnuNewRecord
    // there to take away the right to add employees.
    bool isCommandAvailable(const QString &name) const override { return !unavailable.contains(name); }
    void runCommand(const QString &) override {}
    // Records the SSN of the applicant current when the tracker hands over its module, then
    // answers with hireSaves: true is read as an employee saved, false as a wizard cancelled or
    // failed.
    bool hireApplicant(applicants::ApplicantDataModule &module) override
    {
        hired.append(module.tApplicants->fieldByName(u"SSN")->asString());
        // The wizard's own moves of the list must not decide which applicant leaves it.
        if (moveDuringHire)
            module.tApplicants->first();
        return hireSaves;
    }

    // Names for which isCommandAvailable answers false.
    QSet<QString> unavailable;
    // SSNs passed to hireApplicant, in call order; hire() expects exactly one when the right is
    // there and none when it is refused.
    QStringList hired;
    // What hireApplicant returns.
    bool hireSaves = true;
    bool moveDuringHire = false;
};

} // namespace

// Slots with a _data partner run once per row that the partner adds, each between its own init and
// cleanup.
class TestApplicantTracker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void statesFollowTheList_data();
    void statesFollowTheList();
    void deleteRemovesOnlyThatApplicant_data();
    void deleteRemovesOnlyThatApplicant();
    void deleteCancelledKeepsEverything();
    void deleteFailingHalfWayKeepsEverything();
    void hire_data();
    void hire();
    void listOffersPrintPreviewAndExport();
    void columnsFitTheDesignedSize_data();
    void columnsFitTheDesignedSize();
    void editorPagesInReachAtItsSize_data();
    void editorPagesInReachAtItsSize();

private:
    // Runs a statement on m_db with values filling its ? placeholders in order. This is how SSNs
    // with quotes reach the tables as written.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        data::SqlCommand::exec(*m_db, sql, values);
    }
    // The applicant with one row in each of its seven tables.
    void addApplicant(const QString &ssn, const QString &applyDate);
    // Counts the rows carrying ssn across the seven tables: 7 after addApplicant, 0 once every row
    // is gone.
    int rowsOf(const QString &ssn) const;
    // Counts all rows of the seven tables for every SSN, so a delete that reached another
    // applicant shows as a shortfall; three applicants give 21, one removed gives 14.
    int allRows() const;
    // Builds the tracker on m_db with m_commands, so slots seed the tables and set m_commands
    // before calling it. hiringAllowed false is the samples-open row of statesFollowTheList, where
    // Hire is hidden.
    void openTracker(bool hiringAllowed = true);
    QAbstractButton *button(const char *name) const
    {
        // Looks up a tracker button by its object name.
        return m_tracker->findChild<QAbstractButton *>(QLatin1String(name));
    }
    bool goTo(const QString &ssn)
    {
        // Moves the tracker's list to the applicant with that SSN; false when no record matches,
        // which every caller checks with QVERIFY.
        return m_tracker->dataModule().tApplicants->locate(QStringLiteral("SSN"), {ssn});
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    FakeCommands m_commands;
    std::unique_ptr<ApplicantTracker> m_tracker;
};

void TestApplicantTracker::init()
{
    // Test mode is what queueAnswers and shown() below rely on; clearShown empties the record left
    // by the previous slot.
    Messages::setTestMode(true);
    Messages::clearShown();
    ui::Desktop::setTestMode(true);
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // Resets unavailable, hired and both flags to their defaults, so no slot sees another's
    // settings.
    m_commands = {};
}

void TestApplicantTracker::cleanup()
{
    // The tracker goes first because it was built on *m_db; then the database, before the
    // environment that opened it.
    m_tracker.reset();
    m_db.reset();
    m_env.reset();
    ui::Desktop::setTestMode(false);
    Messages::setTestMode(false);
}

void TestApplicantTracker::addApplicant(const QString &ssn, const QString &applyDate)
{
    exec(QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, FirstName, LastFirstName) "
                        "VALUES (?, ?, 'Doe', 'Jo', 'Doe, Jo')"),
         {ssn, applyDate});
    exec(QStringLiteral("INSERT INTO ApplicantsExperience (SSN, EmployerName) VALUES (?, 'Acme')"), {ssn});
    exec(QStringLiteral("INSERT INTO ApplicantsEducation (SSN, DegreeType) VALUES (?, 'BA')"), {ssn});
    exec(QStringLiteral("INSERT INTO ApplicantsJobInterest (SSN, Position1) VALUES (?, 'Clerk')"), {ssn});
    exec(QStringLiteral("INSERT INTO ApplicantsReferences (SSN, ReferenceName) VALUES (?, 'Rex')"), {ssn});
    exec(QStringLiteral("INSERT INTO ApplicantsNotes (SSN, InterviewDate) VALUES (?, '2024-03-09')"), {ssn});
    exec(QStringLiteral("INSERT INTO ApplicantsTraining (SSN, TrainingDescription) VALUES (?, 'Forklift')"),
         {ssn});
}

int TestApplicantTracker::rowsOf(const QString &ssn) const
{
    int rows = 0;
    for (const QString &table : kTables)
        rows += data::SqlCommand::scalar(
                    *m_db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(table), {ssn})
                    .toInt();
    return rows;
}

int TestApplicantTracker::allRows() const
{
    int rows = 0;
    for (const QString &table : kTables)
        rows += data::SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    return rows;
}

void TestApplicantTracker::openTracker(bool hiringAllowed)
{
    m_tracker = std::make_unique<ApplicantTracker>(*m_db, &m_commands, hiringAllowed);
}

void TestApplicantTracker::statesFollowTheList_data()
{
    QTest::addColumn<int>("applicants");
    QTest::addColumn<bool>("hiringAllowed");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hireShown");
    // Per row: the applicants seeded, the hiringAllowed given to the tracker, whether Delete,
    // Properties and Hire are enabled, and whether Hire is shown.
    QTest::newRow("none") << 0 << true << false << true;
    QTest::newRow("one") << 1 << true << true << true;
    QTest::newRow("samples open") << 2 << false << true << false;
}

void TestApplicantTracker::statesFollowTheList()
{
    QFETCH(int, applicants);
    QFETCH(bool, hiringAllowed);
    QFETCH(bool, enabled);
    QFETCH(bool, hireShown);
    // SSNs 100, 101 and apply dates 2024-01-10, 2024-01-11 come from the index.
    for (int i = 0; i < applicants; ++i)
        addApplicant(QString::number(100 + i), QStringLiteral("2024-01-1%1").arg(i));
    openTracker(hiringAllowed);
    // Each button's name is its failure text.
    for (const char *name : {"DeleteBtn", "PropertiesBtn", "HireBtn"})
        QVERIFY2(button(name)->isEnabled() == enabled, name);
    for (const char *name : {"AddBtn", "HelpBtn", "CloseBtn"})
        QVERIFY2(button(name)->isEnabled(), name);
    // isHidden rather than isVisible: before show() every button reports isVisible false, while
    // isHidden is true only for one explicitly hidden.
    QCOMPARE(!button("HireBtn")->isHidden(), hireShown);
    // Opened with the focus in the list, or on Add while the list is empty.
    m_tracker->show();
    // Made active and waited for, so focusWidget reports the focus the tracker gives itself on
    // opening.
    QApplication::setActiveWindow(m_tracker.get());
    QVERIFY(QTest::qWaitForWindowActive(m_tracker.get()));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(),
             enabled ? QStringLiteral("grdApplicants") : QStringLiteral("AddBtn"));
    // The last applicant leaving disables what needs one.
    if (applicants == 1) {
        Messages::queueAnswers({MessageButton::Ok});
        QVERIFY(m_tracker->deleteApplicant());
        QVERIFY(!button("DeleteBtn")->isEnabled());
        QVERIFY(!button("HireBtn")->isEnabled());
    }
}

void TestApplicantTracker::deleteRemovesOnlyThatApplicant_data()
{
    QTest::addColumn<QString>("ssn");
    // Plain, quoted, always-true, statement-carrying and wildcard SSNs; each must match only its
    // own applicant.
    QTest::newRow("plain") << QStringLiteral("222-33-4444");
    QTest::newRow("double quote") << QStringLiteral("12\"34");
    QTest::newRow("always true, double") << QStringLiteral("1\" OR \"1\"=\"1");
    QTest::newRow("always true, single") << QStringLiteral("1' OR '1'='1");
    QTest::newRow("statement") << QStringLiteral("1\"; DELETE FROM ApplicantsPerInfo; --");
    QTest::newRow("wildcard") << QStringLiteral("%");
}

void TestApplicantTracker::deleteRemovesOnlyThatApplicant()
{
    QFETCH(QString, ssn);
    // The neighbours 111 and 1 are chosen so that treating the SSN as a prefix, a pattern or part
    // of the statement would also reach them.
    addApplicant(QStringLiteral("111"), QStringLiteral("2024-01-10"));
    addApplicant(ssn, QStringLiteral("2024-02-10"));
    addApplicant(QStringLiteral("1"), QStringLiteral("2024-03-10"));
    openTracker();
    QVERIFY(goTo(ssn));
    // Ok is queued before the call because deleteApplicant asks first.
    Messages::queueAnswers({MessageButton::Ok});
    QVERIFY(m_tracker->deleteApplicant());
    // Exactly one message: the question, with no error after it.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text,
             QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    // The deleted SSN has none of its 7 rows left, while both neighbours keep all 7.
    QCOMPARE(rowsOf(ssn), 0);
    QCOMPARE(rowsOf(QStringLiteral("111")), 7);
    QCOMPARE(rowsOf(QStringLiteral("1")), 7);
    // The list stands on a neighbour, with its details.
    data::Dataset &list = *m_tracker->dataModule().tApplicants;
    // Two records remain; which neighbour becomes current is not fixed, only that it is one of
    // them.
    QCOMPARE(list.recordCount(), 2);
    const QString now = list.fieldByName(u"SSN")->asString();
    QVERIFY(now == QLatin1String("111") || now == QLatin1String("1"));
    // tEducation follows the new current applicant and holds only that neighbour's one education
    // row, not both.
    QCOMPARE(m_tracker->dataModule().tEducation->recordCount(), 1);
}

void TestApplicantTracker::deleteCancelledKeepsEverything()
{
    addApplicant(QStringLiteral("111"), QStringLiteral("2024-01-10"));
    openTracker();
    // Cancel refuses the confirmation; deleteApplicant then returns false, and all 7 rows and the
    // list's one record stay.
    Messages::queueAnswers({MessageButton::Cancel});
    QVERIFY(!m_tracker->deleteApplicant());
    QCOMPARE(rowsOf(QStringLiteral("111")), 7);
    QCOMPARE(m_tracker->dataModule().tApplicants->recordCount(), 1);
}

void TestApplicantTracker::deleteFailingHalfWayKeepsEverything()
{
    addApplicant(QStringLiteral("111"), QStringLiteral("2024-01-10"));
    addApplicant(QStringLiteral("222"), QStringLiteral("2024-02-10"));
    // The applicant row itself, deleted after its details, cannot go.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON ApplicantsPerInfo "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    openTracker();
    QVERIFY(goTo(QStringLiteral("222")));
    Messages::queueAnswers({MessageButton::Ok});
    QVERIFY(!m_tracker->deleteApplicant());
    // 222 keeps all 7 rows and 111 its own, 14 in all: the detail deletes are undone along with
    // the failed one, not left half done.
    QCOMPARE(rowsOf(QStringLiteral("222")), 7);
    QCOMPARE(allRows(), 14);
    QCOMPARE(Messages::shown().size(), 2); // the question and the error
    QCOMPARE(Messages::shown().last().type, ui::MessageType::Error);
    // The list still holds both applicants.
    QCOMPARE(m_tracker->dataModule().tApplicants->recordCount(), 2);
}

void TestApplicantTracker::hire_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("hired");
    // allowed: whether mnuNewRecord is available; saves: what the wizard answers; moves: whether
    // it moves the list; hired: what hireApplicant returns and whether the applicant's rows go.
    QTest::newRow("saved") << true << true << false << true;
    QTest::newRow("saved, wizard moved the list") << true << true << true << true;
    QTest::newRow("cancelled or failed") << true << false << false << false;
    QTest::newRow("no right to add employees") << false << true << false << false;
}

void TestApplicantTracker::hire()
{
    QFETCH(bool, allowed);
    QFETCH(bool, saves);
    QFETCH(bool, moves);
    QFETCH(bool, hired);
    addApplicant(QStringLiteral("111"), QStringLiteral("2024-01-10"));
    // The hired SSN carries a double quote and sits between two plain ones.
    addApplicant(QStringLiteral("222\""), QStringLiteral("2024-02-10"));
    addApplicant(QStringLiteral("333"), QStringLiteral("2024-03-10"));
    // Taking mnuNewRecord away is how the tracker learns the user may not add employees.
    if (!allowed)
        m_commands.unavailable.insert(QStringLiteral("mnuNewRecord"));
    m_commands.hireSaves = saves;
    m_commands.moveDuringHire = moves;
    openTracker();
    QVERIFY(goTo(QStringLiteral("222\"")));
    QCOMPARE(m_tracker->hireApplicant(), hired);
    // When refused, the wizard is never reached and hired stays empty.
    QCOMPARE(m_commands.hired, allowed ? QStringList{QStringLiteral("222\"")} : QStringList{});
    // A hire removes 222"'s 7 rows, leaving 14 of 21; otherwise all 21 stay.
    QCOMPARE(rowsOf(QStringLiteral("222\"")), hired ? 0 : 7);
    QCOMPARE(allRows(), hired ? 14 : 21);
    // A hire asks nothing; a refused right is told.
    QCOMPARE(Messages::shown().size(), allowed ? 0 : 1);
}

void TestApplicantTracker::listOffersPrintPreviewAndExport()
{
    addApplicant(QStringLiteral("111"), QStringLiteral("2024-01-10"));
    // The name carries an apostrophe and an ampersand; below, the HTML must show them as O'Hara
    // &amp; Sons.
    exec(QStringLiteral("UPDATE ApplicantsPerInfo SET LastFirstName = ?, Position1 = 'Clerk'"),
         {QStringLiteral("O'Hara & Sons, Jo")});
    openTracker();
    m_tracker->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tracker.get()));
    auto *grid = m_tracker->findChild<widgets::DataGrid *>(QStringLiteral("grdApplicants"));
    QVERIFY(grid && grid->popupMenu());
    QStringList actions;
    // Each action is listed as objectName=text, with & marking its accelerator, in menu order.
    for (const QAction *action : grid->popupMenu()->actions())
        actions << action->objectName() + u'=' + action->text();
    QCOMPARE(actions,
             (QStringList{"popPrint=&Print...", "popPrintPreview=Print Pre&view...", "popExport=&Export..."}));

    // Export as a user does it: the menu's action, a file name typed and the HTML type chosen.
    const QString path = m_env->path(QStringLiteral("applicants.htm"));
    // Set before the trigger that opens the file dialog; the callback receives that dialog.
    ModalDriver::next([&path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        // Picks the HTML filter, types the path into the dialog's name field and accepts, as its
        // OK button would.
        files->selectNameFilter(QStringLiteral("HTML file (*.htm)"));
        files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(files, "accept");
    });
    grid->popupMenu()->findChild<QAction *>(QStringLiteral("popExport"))->trigger();
    // QTRY_VERIFY polls until the file appears or its timeout passes.
    QTRY_VERIFY(QFile::exists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QVERIFY2(html.contains(QStringLiteral("<title>Applicants Tracker</title>")), qPrintable(html));
    QVERIFY(
        html.contains(QStringLiteral("<th>Apply Date</th><th>Applicant Name</th><th>Primary Position</th>")));
    // The apply date 2024-01-10 is shown as 1/10/2024; the ampersand is escaped and the apostrophe
    // is left as it is.
    QVERIFY2(html.contains(QStringLiteral("<td>1/10/2024</td><td>O'Hara &amp; Sons, Jo</td><td>Clerk</td>")),
             qPrintable(html));
    // No message shown: the export ended without a question or an error.
    QCOMPARE(Messages::shown().size(), 0);
}

void TestApplicantTracker::columnsFitTheDesignedSize_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("moreApplicants"); // beside the samples' own

    // Five headings, each run twice: with the sample data alone and with 40 more applicants.
    for (const char *heading :
         {"Apply Date", "Applicant Name", "Primary Position", "Secondary Position", "Hire Status"}) {
        QTest::newRow(heading) << QString::fromLatin1(heading) << 0;
        // A list longer than the grid brings the vertical scroll bar, which takes its width from the columns.
        QTest::addRow("%s, long list", heading) << QString::fromLatin1(heading) << 40;
    }
}

void TestApplicantTracker::columnsFitTheDesignedSize()
{
    QFETCH(QString, heading);
    QFETCH(int, moreApplicants);
    // Registers a filler under KodalSamples that writes the sample data, so the database opened
    // under that name next holds the samples.
    data::Database::setNewDatabaseFiller(QStringLiteral("KodalSamples"), [](QSqlDatabase &db) {
        samples::SampleGenerator().fillDatabase(db, samples::SampleGenerator::Options{});
    });
    // Replaces init's database; the assignment releases the old one.
    m_db = m_env->openDatabase(QStringLiteral("KodalSamples"));
    // Each added applicant copies the first sample row's columns under a new SSN, zero-padded to
    // four digits: 900-00-0000, 900-00-0001 and on.
    for (int i = 0; i < moreApplicants; ++i)
        exec(QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, FirstName, LastFirstName, "
                            "Position1, Position2, HireStatus) SELECT ?, ApplyDate, LastName, FirstName, "
                            "LastFirstName, Position1, Position2, HireStatus FROM ApplicantsPerInfo LIMIT 1"),
             {QStringLiteral("900-00-%1").arg(i, 4, 10, QLatin1Char('0'))});
    openTracker(false);
    m_tracker->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tracker.get()));
    // Shown at its maximum size, which is its designed size.
    QCOMPARE(m_tracker->size(), m_tracker->maximumSize());
    const auto *grid = m_tracker->findChild<widgets::DataGrid *>(QStringLiteral("grdApplicants"));
    QVERIFY(grid);
    // The scroll bar shows exactly when the 40 rows are added, so the width checks run both with
    // and without it.
    QCOMPARE(grid->verticalScrollBar()->isVisible(), moreApplicants > 0);

    // Found by its heading text rather than by position.
    const int column = test::columnHeaded(*grid, heading);
    QVERIFY(column >= 0);
    QVERIFY(!grid->isColumnHidden(column));
    const int width = grid->columnWidth(column);
    // Both the heading and the widest value must fit the column's width as set.
    QVERIFY2(test::headingNeeds(*grid, column) <= width,
             qPrintable(QStringLiteral("heading needs %1, has %2").arg(test::headingNeeds(*grid, column)).arg(width)));
    QVERIFY2(test::contentNeeds(*grid, column) <= width,
             qPrintable(QStringLiteral("values need %1, has %2").arg(test::contentNeeds(*grid, column)).arg(width)));
    // Nothing right of the column hides behind a scroll bar either.
    const QHeaderView *header = grid->horizontalHeader();
    // The column's right edge, its viewport position plus width, must lie inside the viewport; a
    // column at 400 with width 120 needs a viewport at least 520 wide.
    QVERIFY2(header->sectionViewportPosition(column) + width <= grid->viewport()->width(),
             qPrintable(QStringLiteral("ends at %1 of %2")
                            .arg(header->sectionViewportPosition(column) + width)
                            .arg(grid->viewport()->width())));
    QVERIFY(!test::scrollsSideways(*grid));
}

void TestApplicantTracker::editorPagesInReachAtItsSize_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("details");
    QTest::addColumn<QString>("lastEntry");
    // page: the tab index, 0 to 7; details: whether the Experience page's details button is
    // clicked; lastEntry: an object name the Tab walk must visit on that page.
    QTest::newRow("General") << 0 << false << "DBCheckBox1";
    QTest::newRow("Contact Info") << 1 << false << "EmailAddr2";
    QTest::newRow("Job Interest") << 2 << false << "sdiDBMemoPopup2";
    QTest::newRow("Experience") << 3 << false << "Term_Reason";
    QTest::newRow("Experience, employer's details") << 3 << true << "Term_Reason";
    QTest::newRow("Education") << 4 << false << "EducationMemo";
    QTest::newRow("Training/Skills") << 5 << false << "TrainingMemo";
    QTest::newRow("References") << 6 << false << "RefPhoneChk";
    QTest::newRow("Interviews") << 7 << false << "sdiDBMemoPopup3";
}

// A tab the user can click: inside the tab row and not under its scroll arrows.
static bool tabInReach(QTabBar *tabs, int index)
{
    const QRect tab = tabs->tabRect(index);
    // A tab cut off at either end of the bar is out of reach.
    if (!tabs->rect().contains(tab))
        return false;
    // The bar's scroll arrows are tool buttons among its children; a visible one over the tab
    // would take the click.
    for (QToolButton *arrow : tabs->findChildren<QToolButton *>())
        if (arrow->isVisible() && arrow->geometry().intersects(tab))
            return false;
    return true;
}

void TestApplicantTracker::editorPagesInReachAtItsSize()
{
    QFETCH(int, page);
    QFETCH(bool, details);
    QFETCH(QString, lastEntry);
    addApplicant(QStringLiteral("111"), QStringLiteral("2024-01-10"));
    openTracker();
    m_tracker->show();
    QVERIFY(QTest::qWaitForWindowActive(m_tracker.get()));
    bool checked = false;
    // Runs on the editor dialog that the Properties click at the end opens, so it is set before
    // that click.
    ModalDriver::next([&](QDialog *editor) {
        QCOMPARE(editor->objectName(), QStringLiteral("frmApplicants"));
        // The editor is 585 by 500 and cannot be resized: its minimum and maximum are equal.
        QCOMPARE(editor->size(), QSize(585, 500));
        QCOMPARE(editor->minimumSize(), editor->maximumSize());
        auto *pages = editor->findChild<widgets::PageControl *>(QStringLiteral("nbkApplicants"));
        QTabBar *tabs = pages->tabBar();
        // The tab row scrolls with its right arrow until the tab is in reach, then the tab is clicked.
        for (int i = 0; i < pages->count() && !tabInReach(tabs, page); ++i) {
            auto *right = tabs->findChild<QToolButton *>(QStringLiteral("ScrollRightButton"));
            QVERIFY(right && right->isVisible());
            QTest::mouseClick(right, Qt::LeftButton);
        }
        QVERIFY(tabInReach(tabs, page));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        QCOMPARE(pages->currentIndex(), page);
        // Checks the Experience page again with the employer's details opened.
        if (details)
            QTest::mouseClick(editor->findChild<QAbstractButton *>(QStringLiteral("ExperienceDetailsBtn")),
                              Qt::LeftButton);
        // Lets the page switch and the details take their layout before geometry is read.
        QApplication::processEvents();
        // Both checks return the names of offending controls; empty lists pass.
        QCOMPARE(test::overlappingControls(editor), QStringList());
        for (QTableView *grid : pages->currentPage()->findChildren<QTableView *>())
            QCOMPARE(test::gridLayoutFaults(grid), QStringList());
        for (QAbstractScrollArea *area : pages->currentPage()->findChildren<QAbstractScrollArea *>())
            QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(area->objectName()));
        // Tab walks into the page and through it: every control that takes the focus is in view whole.
        QStringList visited;
        // Up to 80 Tab presses. Presses before the focus enters the page are skipped, and the walk
        // ends on the first press that leaves the page after something on it was visited.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            const bool onPage = pages->currentPage()->isAncestorOf(focus);
            if (!onPage && !visited.isEmpty())
                break;
            if (!onPage)
                continue;
            QVERIFY2(test::isShownWhole(focus), qPrintable(focus->objectName()));
            // Focus may sit on an unnamed inner widget, such as a combo box's line edit; the
            // nearest named ancestor is recorded instead.
            while (focus && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            visited.append(focus->objectName());
        }
        QVERIFY2(visited.contains(lastEntry), qPrintable(visited.join(u',')));
        checked = true;
        // Closing the editor lets the Properties click below return.
        QTest::mouseClick(editor->findChild<QAbstractButton *>(QStringLiteral("CloseBtn")), Qt::LeftButton);
    });
    QTest::mouseClick(button("PropertiesBtn"), Qt::LeftButton);
    // checked shows the callback ran to its end; a failing check inside it returns early and
    // leaves checked false.
    QVERIFY(checked);
}

QTEST_MAIN(TestApplicantTracker)
#include "tst_applicanttracker.moc"
