// The applicant record editor: Apply on the General page with a changed SSN (the detail rows follow in the
// same transaction, a used SSN is refused, a failure half-way keeps nothing), the Experience page's checks
// and years, the duplicate message kept for real key violations, the job-interest row and New, money shown
// as money, and the detail grids' pop-up menu.
#include "FocusRound.h"
#include "RequiredMarks.h"
#include "TestEnvironment.h"
#include "WindowLayout.h"

#include "applicants/data/ApplicantDataModule.h"
#include "applicants/editor/ApplicantEditor.h"
#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/system/Clock.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBNumericEdit.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridPopupMenu.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>

#include <algorithm>

using namespace kodal;
using kodal::applicants::ApplicantEditor;
using kodal::data::SqlCommand;
using kodal::ui::Messages;

namespace {

const QString kAnn = QStringLiteral("111-22-3333");
const QString kBob = QStringLiteral("444-55-6666");
// Duplicate-row text that the tests expect only when an insert breaks a key; the other refusals
// must show the database's own text without it. It starts with a newline, so the checks use
// contains() rather than equality.
const QString kRowExists = QStringLiteral("\nThis record already exists and cannot be applied.");

} // namespace

// init builds a fresh environment, database, data module and shown editor for every test function
// and every data row, and cleanup releases them, so no test sees another's edits.
class TestApplicantEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void requiredEntriesMarked();
    void ssnChangeMovesTheDetailRows_data();
    void ssnChangeMovesTheDetailRows();
    void ssnChangeRefused_data();
    void ssnChangeRefused();
    void experienceApply_data();
    void experienceApply();
    void duplicateOnlyForKeyViolation_data();
    void duplicateOnlyForKeyViolation();
    void jobInterestRowCreatedAndCopied_data();
    void jobInterestRowCreatedAndCopied();
    void newRowDefaults();
    void detailPagesGreyedWithoutRows();
    void closeWithPendingChanges_data();
    void closeWithPendingChanges();
    void payEntriesShowMoney_data();
    void payEntriesShowMoney();
    void detailGridsOfferTheirMenu();
    void valuePickedFromAListIsKept();
    void tabRunsThroughThePageBeforeTheButtons_data();
    void tabRunsThroughThePageBeforeTheButtons();
    void tabsAndValuesShownWhole_data();
    void tabsAndValuesShownWhole();

private:
    // Finds an editor child by object name and stops the whole run with qFatal when none matches,
    // so a renamed widget is reported by name instead of crashing later on a null pointer.
    template <typename T = QWidget> T *widget(const char *name) const
    {
        auto *w = m_editor->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    // The Page enum values are used directly as tab indexes of the page control.
    void showPage(ApplicantEditor::Page page) const
    {
        widget<widgets::PageControl>("nbkApplicants")->setCurrentIndex(page);
    }
    void click(const char *button) const { widget<QAbstractButton>(button)->click(); }
    // Calls edit() only when the table is not already editing, so a row being inserted stays in
    // insert state; on an empty dataset such as Ann's job interest, edit() starts an insert (see
    // jobInterestRowCreatedAndCopied).
    void set(data::Table *table, const char16_t *field, const QVariant &value) const
    {
        if (!table->isEditing())
            table->edit();
        table->fieldByName(field)->setValue(value);
    }
    // Queries the database directly with bound values, not through the module's datasets, so the
    // checks see only what Apply actually wrote.
    QVariant stored(const QString &sql, const QVariantList &values = {}) const
    {
        return SqlCommand::scalar(*m_db, sql, values);
    }
    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        SqlCommand::exec(*m_db, sql, values);
    }
    // Rows of `ssn` in each applicant table, in the module's order.
    QList<int> rowsOf(const QString &ssn) const;
    // First recorded message text, or empty when nothing was shown; QVERIFY2 prints it so a
    // refused Apply explains itself.
    QString firstMessage() const
    {
        return Messages::shown().isEmpty() ? QString() : Messages::shown().first().text;
    }

    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    std::unique_ptr<applicants::ApplicantDataModule> m_module;
    std::unique_ptr<ApplicantEditor> m_editor;
};

// Runs before every test and every data row, so each starts from the same seeded data with the
// editor open on Ann.
void TestApplicantEditor::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    // In test mode messages are recorded for Messages::shown() and answered from
    // Messages::queueAnswers(); clearing drops any left over so firstMessage() sees only this
    // test's.
    Messages::setTestMode(true);
    Messages::clearShown();
    ui::Desktop::setTestMode(true);
    // Fixes today at 2026-03-09, the date newRowDefaults expects in a new interview row.
    system::Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(14, 25, 30)));
    m_db = m_env->openDatabase();
    // Ann applied last, so the editor opens on her; she has rows in every detail table but the job interest.
    exec(QStringLiteral(
             "INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, FirstName, Init) "
             "VALUES (?, '2024-06-01', 'Ames', 'Ann', 'Q'), (?, '2024-01-10', 'Burr', 'Bob', NULL)"),
         {kAnn, kBob});
    // Ann's Acme row already holds a years text, which the "stored row loses its end date" case
    // expects to be cleared.
    exec(QStringLiteral(
             "INSERT INTO ApplicantsExperience (SSN, EmployerName, JobTitle, BeginDate, EndDate, "
             "YearsExperience) VALUES (?, 'Acme', 'Clerk', '2015-01-01', '2020-01-01', '5.00 Years')"),
         {kAnn});
    // Two education rows, so the moves can be checked by a count of 2 rather than 1.
    exec(QStringLiteral("INSERT INTO ApplicantsEducation (SSN, DegreeType, CourseName, InstitutionName) "
                        "VALUES (?, 'BA', 'History', 'State'), (?, 'MA', 'History', 'State')"),
         {kAnn, kAnn});
    exec(QStringLiteral("INSERT INTO ApplicantsReferences (SSN, ReferenceName) VALUES (?, 'Rex')"), {kAnn});
    exec(QStringLiteral(
             "INSERT INTO ApplicantsNotes (SSN, InterviewDate, Supervisor) VALUES (?, '2024-06-09', "
             "'Kim')"),
         {kAnn});
    exec(QStringLiteral("INSERT INTO ApplicantsTraining (SSN, CompletionDate, TrainingDescription) "
                        "VALUES (?, '2023-05-01', 'Forklift')"),
         {kAnn});
    // Only Bob has a job-interest row, which is why Ann's counts have 0 in the fourth place and
    // her job-interest page starts empty.
    exec(QStringLiteral("INSERT INTO ApplicantsJobInterest (SSN, Position1) VALUES (?, 'Typist')"), {kBob});
    // The module is built after the seed rows are inserted, so openAllDatasets loads them.
    m_module = std::make_unique<applicants::ApplicantDataModule>(*m_db);
    m_module->openAllDatasets();
    m_editor = std::make_unique<ApplicantEditor>(*m_module, nullptr);
    m_editor->show();
    // The window must be active for the focus, keyboard and mouse checks in later tests.
    QApplication::setActiveWindow(m_editor.get());
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    // Precondition for every test: the editor opened on Ann, the applicant with the latest
    // ApplyDate.
    QCOMPARE(m_module->tApplicants->fieldByName(u"SSN")->asString(), kAnn);
}

void TestApplicantEditor::cleanup()
{
    // Pending inserts and edits are cancelled before the editor and module are destroyed, so
    // teardown starts from browse state.
    for (data::Dataset *ds : m_module->datasets()) {
        if (ds->isEditing())
            ds->cancel();
    }
    m_editor.reset();
    m_module.reset();
    m_db.reset();
    m_env.reset();
    // Undoes the fixed clock and the test modes set in init.
    system::Clock::setFixed(QDateTime());
    ui::Desktop::setTestMode(false);
    Messages::setTestMode(false);
}

void TestApplicantEditor::requiredEntriesMarked()
{
    // At least one entry carries the required mark, and no required entry is left without one.
    const test::RequiredMarks marks = test::requiredMarks(m_editor.get());
    QVERIFY(!marks.marked.isEmpty());
    QCOMPARE(marks.unmarkedRequired, QStringList());
}

// Counts follow the fixed order PerInfo, Experience, Education, JobInterest, References, Notes,
// Training; Ann's seed gives {1, 1, 2, 0, 1, 1, 1}.
QList<int> TestApplicantEditor::rowsOf(const QString &ssn) const
{
    QList<int> counts;
    for (const char *table :
         {"ApplicantsPerInfo", "ApplicantsExperience", "ApplicantsEducation", "ApplicantsJobInterest",
          "ApplicantsReferences", "ApplicantsNotes", "ApplicantsTraining"})
        counts.append(
            stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(QLatin1String(table)), {ssn})
                .toInt());
    return counts;
}

// Besides a plain SSN, values with quotes and a statement separator: they only arrive intact under
// the new SSN if they are bound as values and never pasted into the SQL text.
void TestApplicantEditor::ssnChangeMovesTheDetailRows_data()
{
    QTest::addColumn<QString>("newSsn");
    QTest::newRow("plain") << QStringLiteral("123-45-6789");
    QTest::newRow("quotes") << QStringLiteral("1\" OR \"\"=\"");
    QTest::newRow("statement") << QStringLiteral("1';DELETE FROM x;--");
}

void TestApplicantEditor::ssnChangeMovesTheDetailRows()
{
    QFETCH(QString, newSsn);
    set(m_module->tApplicants, u"SSN", newSsn);
    set(m_module->tApplicants, u"LastName", QStringLiteral("Ames-Lee"));
    click("ApplyBtn");
    QVERIFY2(m_editor->isApplied(), qPrintable(firstMessage()));
    // Every one of Ann's rows, including both education rows, is now under the new SSN.
    QCOMPARE(rowsOf(newSsn), (QList<int>{1, 1, 2, 0, 1, 1, 1}));
    QCOMPARE(rowsOf(kAnn), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    // Bob's rows are untouched: one applicant row and his job-interest row.
    QCOMPARE(rowsOf(kBob), (QList<int>{1, 0, 0, 1, 0, 0, 0}));
    // The combined name columns are rebuilt on Apply from the new last name and Ann's initial,
    // e.g. "Ames-Lee, Ann Q." and "Ann Q. Ames-Lee".
    QCOMPARE(stored(QStringLiteral("SELECT LastFirstName || '|' || FirstLastName FROM ApplicantsPerInfo "
                                   "WHERE SSN = ?"),
                    {newSsn})
                 .toString(),
             QStringLiteral("Ames-Lee, Ann Q.|Ann Q. Ames-Lee"));
    // The pages show the rows that moved.
    QCOMPARE(m_module->tEducation->recordCount(), 2);
}

void TestApplicantEditor::ssnChangeRefused_data()
{
    QTest::addColumn<QString>("newSsn");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    // Taking Bob's SSN is refused with a message that names it.
    QTest::newRow("used by another applicant")
        << kBob << QString()
        << QStringLiteral("The SSN/NI \"%1\" is already used by another applicant.").arg(kBob);
    // A lone reference row under "777" with no applicant also makes the SSN count as used.
    QTest::newRow("orphan rows under it")
        << QStringLiteral("777") << QStringLiteral("INSERT INTO ApplicantsReferences (SSN) VALUES ('777')")
        << QStringLiteral("The SSN/NI \"777\" is already used by another applicant.");
    // Experience, education, job interest and references have moved when the interviews refuse.
    QTest::newRow("failure half-way")
        << QStringLiteral("888")
        << QStringLiteral("CREATE TRIGGER failNotes BEFORE UPDATE ON ApplicantsNotes "
                          "BEGIN SELECT RAISE(ABORT, 'interviews are locked'); END")
        << QStringLiteral("interviews are locked");
}

void TestApplicantEditor::ssnChangeRefused()
{
    QFETCH(QString, newSsn);
    QFETCH(QString, failure);
    QFETCH(QString, message);
    // The failure setup is run before the edit begins.
    if (!failure.isEmpty())
        exec(failure);
    // Counted first, so the orphan row under "777" is expected to stay exactly as it was.
    const QList<int> before = rowsOf(newSsn);
    set(m_module->tApplicants, u"SSN", newSsn);
    click("ApplyBtn");
    QVERIFY(!m_editor->isApplied());
    QVERIFY2(firstMessage().contains(message), qPrintable(firstMessage()));
    // A refused SSN change must not be reported as a duplicate record.
    QVERIFY(!firstMessage().contains(kRowExists));
    // All of Ann's rows are still under her old SSN, so nothing moved, not even the tables handled
    // before the failing one.
    QCOMPARE(rowsOf(kAnn), (QList<int>{1, 1, 2, 0, 1, 1, 1}));
    QCOMPARE(rowsOf(newSsn), before);
    // The row stays in edit with what was typed, to be mended.
    QCOMPARE(m_module->tApplicants->state(), data::Dataset::State::Edit);
    QCOMPARE(m_module->tApplicants->fieldByName(u"SSN")->asString(), newSsn);
}

void TestApplicantEditor::experienceApply_data()
{
    QTest::addColumn<bool>("existingRow");
    QTest::addColumn<QString>("jobTitle");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("years");

    const QDate begin(2018, 3, 1);
    const QString clerk = QStringLiteral("Clerk");
    // 803 days from 2018-03-01 are stored as "2.20 Years"; the rule itself is checked in
    // tst_applicantrules.
    QTest::newRow("both dates") << false << clerk << begin << begin.addDays(803) << QString()
                                << QStringLiteral("2.20 Years");
    // With only one date, no years text is stored.
    QTest::newRow("begin only") << false << clerk << begin << QDate() << QString() << QString();
    QTest::newRow("end only") << false << clerk << QDate() << begin << QString() << QString();
    // Ann's Acme row keeps its begin date but loses its end date, so its stored "5.00 Years" must
    // become empty.
    QTest::newRow("stored row loses its end date")
        << true << clerk << begin << QDate() << QString() << QString();
    // An end date 182 days before the begin date refuses Apply with this message.
    QTest::newRow("end before begin")
        << false << clerk << begin << begin.addDays(-182)
        << QStringLiteral("The employment cannot end before it began") << QString();
    // A missing job title is refused with the required-field message, which names the field as
    // "Job_Title".
    QTest::newRow("no job title") << false << QString() << begin << begin.addDays(803)
                                  << QStringLiteral("Field value required - \"Job_Title\"") << QString();
}

void TestApplicantEditor::experienceApply()
{
    QFETCH(bool, existingRow);
    QFETCH(QString, jobTitle);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(QString, message);
    QFETCH(QString, years);

    showPage(ApplicantEditor::Experience);
    data::Table *experience = m_module->tExperience;
    // New rows use "Bolt" because a second "Acme" row for Ann would break the key (see
    // duplicateOnlyForKeyViolation).
    const QString employer = existingRow ? QStringLiteral("Acme") : QStringLiteral("Bolt");
    if (!existingRow) {
        // For a new row the employer details are toggled first; the no-job-title case then checks
        // that the failed Apply leaves them collapsed, with the job title in view.
        m_editor->toggleEmployerDetails();
        click("NewBtn");
        set(experience, u"EmployerName", employer);
    }
    set(experience, u"JobTitle", jobTitle.isEmpty() ? QVariant() : QVariant(jobTitle));
    set(experience, u"BeginDate", begin.isValid() ? QVariant(begin) : QVariant());
    set(experience, u"EndDate", end.isValid() ? QVariant(end) : QVariant());
    click("ApplyBtn");

    const QString sql =
        QStringLiteral("SELECT %1 FROM ApplicantsExperience WHERE SSN = ? AND EmployerName = ?");
    // Refused branch: the message, no Apply, the row still in edit, and nothing written (the
    // seeded Acme row counts 1, a new Bolt row 0).
    if (!message.isEmpty()) {
        QVERIFY2(firstMessage().startsWith(message), qPrintable(firstMessage()));
        QVERIFY(!m_editor->isApplied());
        QVERIFY(experience->isEditing());
        QCOMPARE(stored(sql.arg(QStringLiteral("COUNT(*)")), {kAnn, employer}).toInt(), existingRow ? 1 : 0);
        if (jobTitle.isEmpty()) // the job title is brought into view
            QVERIFY(!m_editor->isEmployerExpanded());
        return;
    }
    QVERIFY2(m_editor->isApplied(), qPrintable(firstMessage()));
    // No years text at all for a row without both dates (not even the row's earlier text).
    QCOMPARE(stored(sql.arg(QStringLiteral("IFNULL(YearsExperience, '')")), {kAnn, employer}).toString(),
             years);
}

void TestApplicantEditor::duplicateOnlyForKeyViolation_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    // Ann already has an Acme row, so inserting Acme again breaks the key and gives the duplicate
    // message.
    QTest::newRow("same employer twice") << QString() << kRowExists;
    // The trigger refuses every experience insert for another reason; its own text must be shown,
    // without "already exists".
    QTest::newRow("refused by the database")
        << QStringLiteral("CREATE TRIGGER failExperience BEFORE INSERT ON ApplicantsExperience "
                          "BEGIN SELECT RAISE(ABORT, 'experience is locked'); END")
        << QStringLiteral("experience is locked");
}

void TestApplicantEditor::duplicateOnlyForKeyViolation()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    if (!failure.isEmpty())
        exec(failure);
    showPage(ApplicantEditor::Experience);
    click("NewBtn");
    set(m_module->tExperience, u"EmployerName", QStringLiteral("Acme"));
    set(m_module->tExperience, u"JobTitle", QStringLiteral("Typist"));
    click("ApplyBtn");
    QVERIFY(!m_editor->isApplied());
    // Exactly one message, so the duplicate text is not shown as well as the database's.
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(firstMessage().contains(message), qPrintable(firstMessage()));
    if (message != kRowExists)
        QVERIFY2(!firstMessage().contains(QStringLiteral("already exists")), qPrintable(firstMessage()));
    // The refused row stays in insert state with what was typed.
    QCOMPARE(m_module->tExperience->state(), data::Dataset::State::Insert);
    // Only the seeded Acme row exists, so the refused insert wrote nothing.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM ApplicantsExperience")).toInt(), 1);
}

void TestApplicantEditor::jobInterestRowCreatedAndCopied_data()
{
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("message");
    QTest::newRow("primary position given") << QStringLiteral("Clerk") << QString();
    QTest::newRow("no primary position")
        << QString() << QStringLiteral("Field value required - \"Applicants_Primary_Position\"");
}

void TestApplicantEditor::jobInterestRowCreatedAndCopied()
{
    QFETCH(QString, primary);
    QFETCH(QString, message);
    showPage(ApplicantEditor::JobInterest);
    // Ann has no job-interest row: the first entry creates it.
    set(m_module->tJobInterest, u"Position2", QStringLiteral("Typist"));
    // Setting a field on Ann's empty job-interest page starts the new row as an insert.
    QCOMPARE(m_module->tJobInterest->state(), data::Dataset::State::Insert);
    if (!primary.isEmpty())
        set(m_module->tJobInterest, u"Position1", primary);
    click("ApplyBtn");
    // The applicant row keeps its own Position1 and Position2, read here to see whether Apply
    // copied the positions across.
    const QString positions =
        stored(QStringLiteral("SELECT IFNULL(Position1, '') || '|' || IFNULL(Position2, '') "
                              "FROM ApplicantsPerInfo WHERE SSN = ?"),
               {kAnn})
            .toString();
    // Without a primary position: the exact required message, no job-interest row, and both copied
    // positions still null, which shows as "|".
    if (!message.isEmpty()) {
        QCOMPARE(firstMessage(), message);
        QCOMPARE(rowsOf(kAnn).at(3), 0);
        QCOMPARE(positions, QStringLiteral("|"));
        return;
    }
    QVERIFY2(m_editor->isApplied(), qPrintable(firstMessage()));
    // On success the job-interest row holds the primary position and the applicant row carries
    // both positions, e.g. "Clerk|Typist".
    QCOMPARE(stored(QStringLiteral("SELECT Position1 FROM ApplicantsJobInterest WHERE SSN = ?"), {kAnn}),
             QVariant(primary));
    QCOMPARE(positions, primary + QStringLiteral("|Typist"));
}

void TestApplicantEditor::newRowDefaults()
{
    showPage(ApplicantEditor::Interviews);
    click("NewBtn");
    // A new interview defaults to today from the fixed clock, 2026-03-09.
    QCOMPARE(m_module->tInterviews->fieldByName(u"InterviewDate")->asDate(), QDate(2026, 3, 9));
    // The interview insert is cancelled before the Experience page is used.
    click("CancelBtn");

    showPage(ApplicantEditor::Experience);
    m_editor->toggleEmployerDetails();
    click("NewBtn");
    data::Table *experience = m_module->tExperience;
    // A new employer row starts with a pay rate of 0.0 and OKtoContact false.
    QCOMPARE(experience->fieldByName(u"PayRate")->value(), QVariant(0.0));
    QCOMPARE(experience->fieldByName(u"OKtoContact")->value(), QVariant(false));
    set(experience, u"EmployerName", QStringLiteral("Bolt"));
    set(experience, u"JobTitle", QStringLiteral("Clerk"));
    // Ticking "Do NOT Contact this employer" stores True.
    click("chkOKtoContact");
    click("ApplyBtn");
    QVERIFY2(m_editor->isApplied(), qPrintable(firstMessage()));
    // The ticked box is read back from the database as 1.
    QCOMPARE(
        stored(QStringLiteral("SELECT OKtoContact FROM ApplicantsExperience WHERE EmployerName = 'Bolt'"))
            .toInt(),
        1);
}

void TestApplicantEditor::detailPagesGreyedWithoutRows()
{
    showPage(ApplicantEditor::Education);
    // Ann has education rows, so the page's entries start enabled.
    QWidget *entries = widget("grpEducation");
    QVERIFY(entries->isEnabled());
    // The last applicant is Bob; the editor opened on Ann, who applied later.
    m_module->tApplicants->last(); // Bob, who has no education rows
    QCOMPARE(m_module->tApplicants->fieldByName(u"SSN")->asString(), kBob);
    // Without detail rows the entries are greyed until New starts one.
    QVERIFY(!entries->isEnabled());
    click("NewBtn");
    QVERIFY(entries->isEnabled());
    // While the new row is pending New is disabled and Apply is enabled.
    QVERIFY(!widget("NewBtn")->isEnabled());
    QVERIFY(widget("ApplyBtn")->isEnabled());
}

void TestApplicantEditor::closeWithPendingChanges_data()
{
    QTest::addColumn<ui::MessageButton>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("storedName");
    QTest::newRow("yes stores and closes") << ui::MessageButton::Yes << true << QStringLiteral("Ames-Lee");
    QTest::newRow("no drops every edit and closes")
        << ui::MessageButton::No << true << QStringLiteral("Ames");
    // Cancel keeps the window open and writes nothing.
    QTest::newRow("cancel stays") << ui::MessageButton::Cancel << false << QStringLiteral("Ames");
}

void TestApplicantEditor::closeWithPendingChanges()
{
    QFETCH(ui::MessageButton, answer);
    QFETCH(bool, closes);
    QFETCH(QString, storedName);
    set(m_module->tApplicants, u"LastName", QStringLiteral("Ames-Lee"));
    // A second table edited at the same time is dropped with the first on No.
    set(m_module->tReferences, u"ReferenceName", QStringLiteral("Rita"));
    // The queued answer replies to the "Save current changes?" prompt that close() raises.
    Messages::queueAnswers({answer});
    m_editor->close();
    QCOMPARE(firstMessage(), QStringLiteral("Save current changes?"));
    // The window stays visible only when Cancel is the answer.
    QCOMPARE(m_editor->isVisible(), !closes);
    QCOMPARE(
        stored(QStringLiteral("SELECT LastName FROM ApplicantsPerInfo WHERE SSN = ?"), {kAnn}).toString(),
        storedName);
    // The reference edit is written only on Yes; on No and Cancel Rex remains.
    QCOMPARE(stored(QStringLiteral("SELECT ReferenceName FROM ApplicantsReferences WHERE SSN = ?"), {kAnn})
                 .toString(),
             answer == ui::MessageButton::Yes ? QStringLiteral("Rita") : QStringLiteral("Rex"));
    // On No both pending edits are dropped, not only the first table's.
    if (answer == ui::MessageButton::No)
        QVERIFY(!m_module->tReferences->isEditing() && !m_module->tApplicants->isEditing());
}

void TestApplicantEditor::payEntriesShowMoney_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // Entry object names differ from their field names, so both are given.
    QTest::newRow("expected salary") << int(ApplicantEditor::JobInterest) << "OvcDbNumericField1"
                                     << "Salary1Expected" << 52000.0 << "$52,000.00";
    QTest::newRow("salary range") << int(ApplicantEditor::JobInterest) << "OvcDbNumericField4"
                                  << "Salary2RangeTo" << 40000.0 << "$40,000.00";
    QTest::newRow("pay rate") << int(ApplicantEditor::Experience) << "PayRate"
                              << "PayRate" << 12.5 << "$12.50";
}

void TestApplicantEditor::payEntriesShowMoney()
{
    QFETCH(int, page);
    QFETCH(QString, entry);
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, shown);
    showPage(ApplicantEditor::Page(page));
    data::Table *table = page == ApplicantEditor::Experience ? m_module->tExperience : m_module->tJobInterest;
    // The page's table must be in edit before its field can take the value.
    if (!table->isEditing())
        table->edit();
    table->fieldByName(field)->setValue(value);
    auto *edit = widget<widgets::DBNumericEdit>(entry.toLatin1().constData());
    // The check is on the text shown while the entry does not have focus.
    QVERIFY(!edit->hasFocus());
    // E.g. 52000.0 shows as "$52,000.00" and 12.5 as "$12.50".
    QCOMPARE(edit->text(), shown);
}

void TestApplicantEditor::detailGridsOfferTheirMenu()
{
    // Each of the five detail grids must carry its own pop-up menu with three actions and this
    // document title.
    for (const char *name :
         {"grdExperience", "grdEducation", "tsDBGrid1", "grdReferences", "grdInterviews"}) {
        const widgets::GridPopupMenu *menu = widget<widgets::DataGrid>(name)->popupMenu();
        QVERIFY2(menu, name);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->documentTitle(), QStringLiteral("Applicants Properties"));
    }
}

void TestApplicantEditor::valuePickedFromAListIsKept()
{
    // The lookup rows are added after the module opened, so the list must load them by the time it
    // pops up.
    exec(QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('Country', 'Canada'), "
                        "('Country', 'Mexico')"));
    auto *box = widget<QComboBox>("Citizenship");
    box->setFocus();
    box->showPopup();
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());
    // Chosen in the open list and taken with Enter; the focus then comes back from the list to the box.
    list->setCurrentIndex(list->model()->index(box->findText(QStringLiteral("Mexico")), box->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->currentText(), QStringLiteral("Mexico"));
    // The picked value reaches the applicant row's field as well as the box.
    QCOMPARE(m_module->tApplicants->fieldByName(u"Citizenship")->asString(), QStringLiteral("Mexico"));
    // The pick counts as a pending change, so Apply becomes enabled.
    QVERIFY(widget("ApplyBtn")->isEnabled());
}

void TestApplicantEditor::tabRunsThroughThePageBeforeTheButtons_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("forward");
    QTest::newRow("General, Tab") << int(ApplicantEditor::General) << true;
    QTest::newRow("General, Shift+Tab") << int(ApplicantEditor::General) << false;
    QTest::newRow("Education, Tab") << int(ApplicantEditor::Education) << true;
}

// Browsing, Tab runs from the applicant list and the navigator through the page to the buttons, and on
// to the list again.
void TestApplicantEditor::tabRunsThroughThePageBeforeTheButtons()
{
    QFETCH(int, tab);
    QFETCH(bool, forward);
    QTabBar *bar = widget<widgets::PageControl>("nbkApplicants")->tabBar();
    // The page is opened with a real click on its tab, as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QWidget *list = widget("ApplicantsList");
    // A click in the list puts the focus there as the starting point of the round.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, list->height() / 2));
    QCOMPARE(QApplication::focusWidget(), list);
    // focusRound returns the parts met in order while tabbing from the list until it returns.
    const QStringList parts = test::focusRound(list, widget("Navigator"), widget("nbkApplicants"), forward);
    QStringList expected{QStringLiteral("navigator"), QStringLiteral("pages"), QStringLiteral("buttons")};
    // With Shift+Tab the same parts are met in reverse order.
    if (!forward)
        std::reverse(expected.begin(), expected.end());
    QCOMPARE(parts, expected);
}

void TestApplicantEditor::tabsAndValuesShownWhole_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("longest"); // the row's longest sample values, stored before the page opens
    QTest::newRow("Education") << int(ApplicantEditor::Education)
                               << "UPDATE ApplicantsEducation SET DegreeType = 'Bachelor of Science', "
                                  "CourseName = 'Business Administration'";
    // No update: the seeded interview values are checked as they are.
    QTest::newRow("Interviews") << int(ApplicantEditor::Interviews) << "";
}

// Every tab of the row shows whole without scroll arrows, and the page the user brings up with its tab
// shows the longest sample values whole, at the window's designed size.
void TestApplicantEditor::tabsAndValuesShownWhole()
{
    QFETCH(int, tab);
    QFETCH(QString, longest);
    // The long values are written straight to the database, so every dataset is refreshed to show
    // them.
    if (!longest.isEmpty()) {
        exec(longest);
        for (data::Dataset *ds : m_module->datasets())
            ds->refresh();
    }
    // Precondition: the checks hold at the window's designed size of 585 by 500.
    QCOMPARE(m_editor->size(), QSize(585, 500));
    QTabBar *bar = widget<widgets::PageControl>("nbkApplicants")->tabBar();
    QStringList faults;
    // A tab whose rectangle reaches past the bar is cut off.
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->rect().contains(bar->tabRect(i)))
            faults.append(bar->tabText(i) + QStringLiteral(": tab cut"));
    }
    // Visible buttons inside the tab bar are its scroll arrows, shown only when the tabs do not
    // fit.
    for (QAbstractButton *arrow : bar->findChildren<QAbstractButton *>()) {
        if (arrow->isVisible())
            faults.append(QStringLiteral("scroll arrows"));
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QCOMPARE(widget<widgets::PageControl>("nbkApplicants")->currentIndex(), tab);
    // Lets the newly shown page lay out before its entries are measured.
    QApplication::processEvents();
    faults += test::clippedEntries(widget<widgets::PageControl>("nbkApplicants")->currentPage());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestApplicantEditor)
#include "tst_applicanteditor.moc"
