// The training type editor and the new-training-type wizard: Apply and Finished derive the company's share
// of the fee and the renewal text; a renamed type carries its new name into the employees' training
// records under the old one, in the same transaction as the type, all or nothing.
#include "RequiredMarks.h"
#include "TestEnvironment.h"

#include "company/NewTrainingWizard.h"
#include "company/TrainingEditor.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

using namespace kodal;
using data::SqlCommand;
using kodal::test::TestEnvironment;
using ui::Messages;
using ui::MessageType;

// Drives the training type editor and the new-training-type wizard through their widgets, typing
// as a user would, then reads the Training and TrainingDetails tables directly to check what was
// written. init seeds the Safety types Forklift and Ladder, each with a fee of 150, employee pay
// 50, employer pay 100 and a 12-month renewal. It also seeds records tagged ann and ben
// (Safety/Forklift), cara (Office/Forklift) and dan (Safety/Ladder), and positions tTraining on
// Safety/Forklift. The tests check the derived employer pay and renewal text, that a rename moves
// only that group's records, and that a failed Apply leaves the dataset in edit with both tables
// unchanged. Messages stay in test mode, so each test counts and reads what the windows reported.
class TestTrainingWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void applyDerivesAndRenames_data();
    void applyDerivesAndRenames();
    void failedApplyKeepsEverything_data();
    void failedApplyKeepsEverything();
    void hoursRequired();
    void nameTypedJustBeforeApply();
    void helpGivesTheFocusBack();
    void wizardFinished_data();
    void wizardFinished();
    void requiredEntriesMarked_data();
    void requiredEntriesMarked();

private:
    // Returns the Comments tags of one group and name's records, sorted so the lists compare
    // directly.
    QStringList recordsOf(const QString &group, const QString &name) const;
    // Returns the stored employer pay and renewal text, or an empty hash when no such type exists.
    QVariantHash storedType(const QString &group, const QString &name) const;
    void openEditor();
    // A missing widget stops the whole run with its name, instead of leaving a null pointer to
    // crash later.
    template <class T> T *child(QWidget *window, const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    // Types into an entry and leaves it, as a user moving on does.
    static void enter(QWidget *entry, const QString &text);
    // Clicks ApplyBtn, the way a user would.
    void apply();

    // Declared so that cleanup can drop the editor first, then the module whose datasets it uses,
    // then the environment.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<company::TrainingEditor> m_editor;
};

void TestTrainingWindows::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    // Clears the recorded messages so each test's counts start at zero.
    Messages::clearShown();
    m_module = std::make_unique<employees::EmployeeDataModule>();
    data::Database &db = *m_module->Database1;
    // Every seeded type has 4 hours, a fee of 150, employee pay 50 and employer pay 100. These
    // give the expected 100 and "Every 12 month(s)" for rows that leave the figures alone.
    const QString type = QStringLiteral(
        "INSERT INTO Training (GroupName, TrainingName, RequiredHours, TrainingCost, EmployeePay, "
        "EmployerPay, "
        "RenewPeriod, RenewDescription) VALUES (?, ?, 4, 150, 50, 100, 12, 'Every 12 month(s)')");
    SqlCommand::exec(db, type, {QStringLiteral("Safety"), QStringLiteral("Forklift")});
    SqlCommand::exec(db, type, {QStringLiteral("Safety"), QStringLiteral("Ladder")});
    // All records belong to one SSN and are told apart only by their Comments tag.
    const QString record = QStringLiteral("INSERT INTO TrainingDetails (SSN, GroupName, TrainingName, "
                                          "Comments) VALUES ('100-00-0001', ?, ?, ?)");
    SqlCommand::exec(db, record,
                     {QStringLiteral("Safety"), QStringLiteral("Forklift"), QStringLiteral("ann")});
    SqlCommand::exec(db, record,
                     {QStringLiteral("Safety"), QStringLiteral("Forklift"), QStringLiteral("ben")});
    // Same training name, other group: a separate type whose record must never follow a Safety
    // rename.
    SqlCommand::exec(db, record,
                     {QStringLiteral("Office"), QStringLiteral("Forklift"), QStringLiteral("cara")});
    SqlCommand::exec(db, record, {QStringLiteral("Safety"), QStringLiteral("Ladder"), QStringLiteral("dan")});
    // Datasets open after the seeding, so they see the seeded rows.
    m_module->openAllDatasets();
    // If the seeded type can't be found, init fails and so does the test.
    QVERIFY(m_module->tTraining->locate(QStringLiteral("GroupName;TrainingName"),
                                        {QStringLiteral("Safety"), QStringLiteral("Forklift")}));
}

void TestTrainingWindows::cleanup()
{
    m_editor.reset();
    // Tests that end in a failed Apply or with help open leave tTraining in edit, so the edit is
    // cancelled before the module is destroyed.
    if (m_module && m_module->tTraining->isEditing())
        m_module->tTraining->cancel();
    m_module.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

QStringList TestTrainingWindows::recordsOf(const QString &group, const QString &name) const
{
    QStringList tags;
    for (const QVariantHash &row : SqlCommand::rows(
             *m_module->Database1,
             QStringLiteral("SELECT Comments FROM TrainingDetails WHERE GroupName = ? AND TrainingName = ? "
                            "ORDER BY Comments"),
             {group, name}))
        tags.append(row.value(QStringLiteral("Comments")).toString());
    return tags;
}

QVariantHash TestTrainingWindows::storedType(const QString &group, const QString &name) const
{
    const QList<QVariantHash> rows = SqlCommand::rows(
        *m_module->Database1,
        QStringLiteral(
            "SELECT EmployerPay, RenewDescription FROM Training WHERE GroupName = ? AND TrainingName = ?"),
        {group, name});
    return rows.isEmpty() ? QVariantHash() : rows.first();
}

void TestTrainingWindows::openEditor()
{
    // The editor works on the module's own datasets, so its Apply shows up in the database read by
    // recordsOf and storedType.
    m_editor = std::make_unique<company::TrainingEditor>(*m_module);
    m_editor->show();
    // Made active so the typed keys reach its entries.
    QApplication::setActiveWindow(m_editor.get());
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
}

void TestTrainingWindows::enter(QWidget *entry, const QString &text)
{
    // Accepts a line edit or an editable combo box; for the combo box, its line edit takes the
    // keys.
    auto *line = qobject_cast<QLineEdit *>(entry);
    if (auto *box = qobject_cast<QComboBox *>(entry))
        line = box->lineEdit();
    line->setFocus();
    // Select-all and Backspace clear the old text so the typed text replaces it.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
    // Tab leaves the entry, which is when a user's change is taken.
    QTest::keyClick(line, Qt::Key_Tab);
    // A new pick-list value is taken once the focus has settled.
    QTRY_VERIFY(!line->hasFocus());
    // Lets any handling queued by the focus change run before the test goes on.
    QCoreApplication::processEvents();
}

void TestTrainingWindows::apply()
{
    QTest::mouseClick(child<QAbstractButton>(m_editor.get(), "ApplyBtn"), Qt::LeftButton);
}

// An empty cell means the entry is left untouched. Worked figures: fee 150 with employee pay 200
// gives -50, fee 0 with 25 gives 0, and fee 90 with 0 gives 90. A period of 0 months reads "Not
// renewable", 1 reads "Every month", and 6 reads "Every 6 month(s)".
void TestTrainingWindows::applyDerivesAndRenames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("employeePay");
    QTest::addColumn<QString>("months");
    QTest::addColumn<double>("employerPay");
    QTest::addColumn<QString>("renewal");
    QTest::newRow("the employee pays more than the fee") << ""
                                                         << "150"
                                                         << "200"
                                                         << "6" << -50.0 << "Every 6 month(s)";
    QTest::newRow("a free course") << ""
                                   << "0"
                                   << "25"
                                   << "0" << 0.0 << "Not renewable";
    QTest::newRow("monthly") << ""
                             << "90"
                             << "0"
                             << "1" << 90.0 << "Every month";
    QTest::newRow("renamed") << "Forklift Basics"
                             << ""
                             << ""
                             << "" << 100.0 << "Every 12 month(s)";
    // Quotes and a column's name in the new name must be stored as plain text, both in the type
    // and in its records.
    QTest::newRow("renamed with quotes and a column's name") << "Bob's \"GroupName\""
                                                             << ""
                                                             << ""
                                                             << "" << 100.0 << "Every 12 month(s)";
}

void TestTrainingWindows::applyDerivesAndRenames()
{
    QFETCH(QString, name);
    QFETCH(QString, cost);
    QFETCH(QString, employeePay);
    QFETCH(QString, months);
    openEditor();
    // In the editor the renewal period is typed into the entry named Renewable.
    const struct
    {
        const char *entry;
        QString text;
    } entries[] = {
        {"Training_Name", name}, {"TrainingCost", cost}, {"EmployeePay", employeePay}, {"Renewable", months}};
    for (const auto &e : entries) {
        if (!e.text.isEmpty())
            enter(child<QWidget>(m_editor.get(), e.entry), e.text);
    }
    apply();
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(m_editor->isApplied());
    // A successful Apply returns tTraining to browsing.
    QCOMPARE(m_module->tTraining->state(), data::Dataset::State::Browse);
    const QString stored = name.isEmpty() ? QStringLiteral("Forklift") : name;
    const QVariantHash type = storedType(QStringLiteral("Safety"), stored);
    QTEST(type.value(QStringLiteral("EmployerPay")).toDouble(), "employerPay");
    QTEST(type.value(QStringLiteral("RenewDescription")).toString(), "renewal");
    // Only the renamed type's records follow it: the same name in another group is another type.
    QCOMPARE(recordsOf(QStringLiteral("Safety"), stored), QStringList({"ann", "ben"}));
    QCOMPARE(recordsOf(QStringLiteral("Office"), QStringLiteral("Forklift")), QStringList{"cara"});
    QCOMPARE(recordsOf(QStringLiteral("Safety"), QStringLiteral("Ladder")), QStringList{"dan"});
}

void TestTrainingWindows::failedApplyKeepsEverything_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Ladder already exists in Safety, so the rename is refused with the window's own text, which
    // begins with a newline.
    QTest::newRow("the name of another type of the group")
        << ""
        << "Ladder"
        << "\nThis record already exists and cannot be applied.";
    QTest::newRow("the records cannot be written")
        << "CREATE TRIGGER refuse BEFORE UPDATE ON TrainingDetails BEGIN SELECT RAISE(ABORT, 'records "
           "locked'); END"
        << "Forklift Basics"
        << "records locked";
    // The trigger aborts the type's update, which comes after its records. The records still under
    // Forklift afterwards show that their update was undone too.
    QTest::newRow("the type cannot be written after its records")
        << "CREATE TRIGGER refuse BEFORE UPDATE ON Training BEGIN SELECT RAISE(ABORT, 'types locked'); END"
        << "Forklift Basics"
        << "types locked";
}

void TestTrainingWindows::failedApplyKeepsEverything()
{
    QFETCH(QString, trigger);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The trigger is created before the editor opens, so it is in place when Apply writes.
    if (!trigger.isEmpty())
        SqlCommand::exec(*m_module->Database1, trigger);
    openEditor();
    enter(child<QWidget>(m_editor.get(), "Training_Name"), name);
    apply();
    QCOMPARE(Messages::shown().size(), 1);
    // A duplicate key in the window's words, anything else in the database's own.
    QVERIFY2(Messages::shown().first().text.contains(message), qPrintable(Messages::shown().first().text));
    // Only the duplicate case says "already exists"; database errors reach the user in their own
    // words.
    QCOMPARE(Messages::shown().first().text.contains(QStringLiteral("already exists")),
             message.contains(QStringLiteral("already exists")));
    QCOMPARE(Messages::shown().first().type, MessageType::Error);
    // The dataset stays in edit so the user can correct the entry and try again.
    QCOMPARE(m_module->tTraining->state(), data::Dataset::State::Edit);
    QCOMPARE(recordsOf(QStringLiteral("Safety"), QStringLiteral("Forklift")), QStringList({"ann", "ben"}));
    QCOMPARE(recordsOf(QStringLiteral("Safety"), QStringLiteral("Ladder")), QStringList{"dan"});
    QVERIFY(!storedType(QStringLiteral("Safety"), QStringLiteral("Forklift")).isEmpty());
}

void TestTrainingWindows::hoursRequired()
{
    openEditor();
    // Zero hours count as a missing value, and the message names the field.
    enter(child<QWidget>(m_editor.get(), "RequiredHours"), QStringLiteral("0"));
    apply();
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Field value required - \"RequiredHours\""));
    QCOMPARE(m_module->tTraining->state(), data::Dataset::State::Edit);
}

void TestTrainingWindows::nameTypedJustBeforeApply()
{
    // A new pick-list name is taken as the user clicks Apply, while the focus settles: the stored type
    // must not go back into edit afterwards.
    openEditor();
    auto *box = child<QComboBox>(m_editor.get(), "Training_Name");
    // The name is typed without Tab, so the focus is still in the combo box when Apply is clicked.
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Reach Truck"));
    apply();
    QCoreApplication::processEvents();
    QCOMPARE(Messages::shown().size(), 0);
    QCOMPARE(m_module->tTraining->state(), data::Dataset::State::Browse);
    // After the Apply, the Apply button is disabled and Close is enabled.
    QVERIFY(!child<QAbstractButton>(m_editor.get(), "ApplyBtn")->isEnabled());
    QVERIFY(child<QAbstractButton>(m_editor.get(), "CloseBtn")->isEnabled());
    QCOMPARE(recordsOf(QStringLiteral("Safety"), QStringLiteral("Reach Truck")), QStringList({"ann", "ben"}));
    // The new name is added to the pick list exactly once, even though it is taken while the Apply
    // runs.
    QCOMPARE(
        SqlCommand::scalar(*m_module->Database1,
                           QStringLiteral("SELECT COUNT(*) FROM Lookups WHERE ItemLink = 'Training_Name' AND "
                                          "ItemName = 'Reach Truck'"))
            .toInt(),
        1);
}

void TestTrainingWindows::helpGivesTheFocusBack()
{
    openEditor();
    auto *hours = child<QLineEdit>(m_editor.get(), "RequiredHours");
    hours->setFocus();
    // Typing puts tTraining into edit; the help must not end that edit or lose the entry's focus.
    QTest::keyClicks(hours, QStringLiteral("6"));
    QTest::mouseClick(child<QAbstractButton>(m_editor.get(), "HelpBtn"), Qt::LeftButton);
    // The built help (beside the program) shows the training types' page, although the editor shares its
    // number with the property page; the user carries on where he was.
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(ui::HelpWindow::instance()->isVisible());
    QCOMPARE(ui::HelpWindow::instance()->browser()->source().fileName(), QStringLiteral("training-types.html"));
    // The help has the keyboard; Esc closes it and the user types on in the entry he left.
    QTRY_VERIFY(ui::HelpWindow::instance()->isActiveWindow());
    // While the help window is active, the editor still remembers the hours entry as its focus
    // widget.
    QCOMPARE(m_editor->focusWidget(), hours);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), hours);
    // After the help closes, the typed value is still pending in edit.
    QCOMPARE(m_module->tTraining->state(), data::Dataset::State::Edit);
}

void TestTrainingWindows::wizardFinished_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("employeePay");
    QTest::addColumn<QString>("months");
    QTest::addColumn<double>("employerPay");
    QTest::addColumn<QString>("renewal");
    // With only the hours set, employer pay is 0 and the type is not renewable. With 150 and 50
    // over 12 months, employer pay is 100 and the text is "Every 12 month(s)".
    QTest::newRow("nothing but the hours") << ""
                                           << ""
                                           << "" << 0.0 << "Not renewable";
    QTest::newRow("fee shared, renewed yearly") << "150"
                                                << "50"
                                                << "12" << 100.0 << "Every 12 month(s)";
}

void TestTrainingWindows::wizardFinished()
{
    company::NewTrainingWizard wizard(*m_module);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    auto *next = child<QAbstractButton>(&wizard, "NextBtn");
    // Every figure starts at 0; hours of 0 hold Next back.
    for (const char *figure : {"RequiredHours", "TrainingCost", "EmployeePay", "EmployerPay", "RenewPeriod"})
        QCOMPARE(m_module->tTraining->fieldByName(QString::fromLatin1(figure))->value().toDouble(), 0.0);
    enter(child<QWidget>(&wizard, "Training_Group_Name"), QStringLiteral("Office"));
    enter(child<QWidget>(&wizard, "Training_Name"), QStringLiteral("Ergonomics"));
    // With the hours still at 0, Next stays disabled, and it follows the hours as they change 2,
    // 0, 2.
    QVERIFY(!next->isEnabled());
    enter(child<QWidget>(&wizard, "RequiredHours"), QStringLiteral("2"));
    QVERIFY(next->isEnabled());
    enter(child<QWidget>(&wizard, "RequiredHours"), QStringLiteral("0"));
    QVERIFY(!next->isEnabled());
    enter(child<QWidget>(&wizard, "RequiredHours"), QStringLiteral("2"));
    QFETCH(QString, cost);
    QFETCH(QString, employeePay);
    QFETCH(QString, months);
    if (!cost.isEmpty())
        enter(child<QWidget>(&wizard, "TrainingCost"), cost);
    if (!employeePay.isEmpty())
        enter(child<QWidget>(&wizard, "EmployeePay"), employeePay);
    if (!months.isEmpty())
        enter(child<QWidget>(&wizard, "RenewPeriod"), months);
    QVERIFY(next->isEnabled());
    // The first Next leads to a page showing the name entered; the second Next stores the type and
    // closes the wizard.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(child<QLabel>(&wizard, "lblTrainingName")->text(), QStringLiteral("Ergonomics"));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(!wizard.isVisible());
    const QVariantHash type = storedType(QStringLiteral("Office"), QStringLiteral("Ergonomics"));
    QTEST(type.value(QStringLiteral("EmployerPay")).toDouble(), "employerPay");
    QTEST(type.value(QStringLiteral("RenewDescription")).toString(), "renewal");
}

void TestTrainingWindows::requiredEntriesMarked_data()
{
    QTest::addColumn<bool>("wizard");
    QTest::addColumn<QStringList>("marked");
    // The editor marks hours and name as required; the wizard also marks the group name.
    QTest::newRow("editor") << false << QStringList{"lblRequiredHours", "lblTraining_Name"};
    QTest::newRow("wizard") << true << QStringList{"lblGroupName", "lblRequiredHours", "lblTraining_Name"};
}

// What holds the user back is drawn in the required colour, and only that.
void TestTrainingWindows::requiredEntriesMarked()
{
    QFETCH(bool, wizard);
    QFETCH(QStringList, marked);
    std::unique_ptr<QWidget> window;
    if (wizard)
        window = std::make_unique<company::NewTrainingWizard>(*m_module);
    else
        window = std::make_unique<company::TrainingEditor>(*m_module);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Gives the labels drawn in the required colour, plus any required entries left unmarked,
    // which must be none.
    const test::RequiredMarks marks = test::requiredMarks(window.get());
    QCOMPARE(marks.marked, marked);
    QCOMPARE(marks.unmarkedRequired, QStringList());
    if (wizard)
        window->close();
}

// Creates the application object the windows need and runs each private slot in turn.
QTEST_MAIN(TestTrainingWindows)
#include "tst_trainingwindows.moc"
