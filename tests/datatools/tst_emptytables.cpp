// Emptying tables: which tables a choice empties, what it asks and tells, that a table and its detail table
// go together or not at all, and that open datasets stop showing the rows that are gone.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "datatools/empty/EmptyTablesDialog.h"
#include "datatools/empty/TableEmptier.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using kodal::data::Query;
using kodal::data::SqlCommand;
using kodal::data::Table;
using kodal::datatools::EmptyTablesDialog;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

// Drives EmptyTablesDialog and the emptyTables function against a fresh test database. init seeds
// it with staff, two Benefits rows, two BenefitDetails rows and one Contacts row. Each dialog test
// picks an item in the TableList combo, queues the answer to the confirmation in Messages test
// mode and clicks EmptyBtn. It then compares the row counts, every message text shown, whether the
// filter-clearing callback ran, and dataChanged(). Answers must be queued before the click,
// because the dialog asks its question during the click. cleanup releases the database before the
// environment that opened it.
class TestEmptyTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheTableChoice();
    void emptyChoice_data();
    void emptyChoice();
    void detailFailureLeavesBothTables();
    void openDatasetsReRead();

private:
    // Counts a table's rows with a scalar query. The name is appended to the SQL as it is, so only
    // the fixed names listed in counts() are passed here.
    int rows(const QString &table) const
    {
        return SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // Row counts of the tables a test looks at, as one word: "Benefits 1, BenefitDetails 2, ...".
    QString counts() const;

    std::unique_ptr<TestEnvironment> m_env;
    // Opened through m_env in init and released before it in cleanup.
    std::unique_ptr<kodal::data::Database> m_db;
};

void TestEmptyTables::init()
{
    // In test mode every message is recorded in Messages::shown() and answered from the queue.
    // Clearing the record keeps one test's messages out of the next test's comparisons.
    Messages::setTestMode(true);
    Messages::clearShown();
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db); // five employees, four organisation rows
    // Two plans with one detail row each, pointing at PlanID 1 and 2. The counts after a choice
    // show whether the lookup table, its detail table, or both were emptied.
    SqlCommand::exec(*m_db, QStringLiteral("INSERT INTO Benefits (PlanName) VALUES ('Dental'), ('Vision')"));
    SqlCommand::exec(*m_db,
                     QStringLiteral("INSERT INTO BenefitDetails (SSN, PlanID, PlanType, PlanName) VALUES "
                                    "('100-00-0001', 1, 'Health', 'Dental'), "
                                    "('100-00-0002', 2, 'Health', 'Vision')"));
    // One contact row gives the EmployeeContacts item something to delete, so its count visibly
    // drops from 1 to 0.
    SqlCommand::exec(*m_db,
                     QStringLiteral("INSERT INTO Contacts (SSN, ContactName) VALUES ('100-00-0001', 'Al')"));
}

void TestEmptyTables::cleanup()
{
    m_db.reset();
    m_env.reset();
}

// The window opens with the focus on the table list, the first thing a user does here, and shown.
void TestEmptyTables::opensOnTheTableChoice()
{
    // An empty callback, since this test looks only at focus and not at filter clearing.
    EmptyTablesDialog dialog(*m_db, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), QStringLiteral("TableList"));
    // Qt sets this attribute on the top-level window when focus moves by keyboard, and styles use
    // it to draw the focus frame; the test takes it as the focus being shown.
    QVERIFY(dialog.testAttribute(Qt::WA_KeyboardFocusChange));
}

QString TestEmptyTables::counts() const
{
    QStringList parts;
    // Fixed order and separator, so one string comparison checks all five tables at once and a
    // mismatch prints every count.
    for (const char *t : {"Benefits", "BenefitDetails", "Contacts", "Employee", "Organization"})
        parts.append(QStringLiteral("%1 %2").arg(QLatin1String(t)).arg(rows(QLatin1String(t))));
    return parts.join(QStringLiteral(", "));
}

void TestEmptyTables::emptyChoice_data()
{
    // item is the combo text, lookup the expected label text (empty when the label is hidden),
    // counts the counts() string after the click, messages every shown text in order, and
    // filterCleared whether the callback ran.
    QTest::addColumn<QString>("item");
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("filterCleared");

    // The counts right after init; the cancelled row expects them unchanged.
    const QString all =
        QStringLiteral("Benefits 2, BenefitDetails 2, Contacts 1, Employee 5, Organization 4");
    // Only one confirmation is asked and the success message names Benefits alone, yet both
    // Benefits and BenefitDetails drop to 0.
    QTest::newRow("lookup table takes its detail table along")
        << "Benefits.db - master lookup" << MessageButton::Ok
        << "Lookup table - BenefitDetails.db will be emptied also."
        << "Benefits 0, BenefitDetails 0, Contacts 1, Employee 5, Organization 4"
        << QStringList{"All data in the Benefits.db table will be deleted.\nDo you wish to continue?",
                       "\nBenefits.db successfully emptied."}
        << false;
    QTest::newRow("contacts item empties Contacts")
        << "EmployeeContacts.db --> links to Employee" << MessageButton::Ok << ""
        << "Benefits 2, BenefitDetails 2, Contacts 0, Employee 5, Organization 4"
        << QStringList{"All data in the Contacts.db table will be deleted.\nDo you wish to continue?",
                       "\nContacts.db successfully emptied."}
        << false;
    // The reverse direction: emptying the detail table leaves both plans in Benefits.
    QTest::newRow("a detail table leaves its lookup table")
        << "BenefitDetails.db --> links to Employee" << MessageButton::Ok << ""
        << "Benefits 2, BenefitDetails 0, Contacts 1, Employee 5, Organization 4"
        << QStringList{"All data in the BenefitDetails.db table will be deleted.\nDo you wish to continue?",
                       "\nBenefitDetails.db successfully emptied."}
        << false;
    // Emptying the employees leaves their detail rows behind, as the command always has: they are pinned
    // here so that a change to that is a decision, not an accident.
    QTest::newRow("employees go, their details stay")
        << "Employee.db - master" << MessageButton::Ok << ""
        << "Benefits 2, BenefitDetails 2, Contacts 1, Employee 0, Organization 4"
        << QStringList{"All data in the Employee.db table will be deleted.\nDo you wish to continue?",
                       "\nEmployee.db successfully emptied."}
        << true;
    // The callback runs for the Employee item even when the answer is Cancel, while every count
    // stays as after init.
    QTest::newRow("cancelled: data stays, the filter is gone")
        << "Employee.db - master" << MessageButton::Cancel << "" << all
        << QStringList{"All data in the Employee.db table will be deleted.\nDo you wish to continue?"}
        << true;
}

void TestEmptyTables::emptyChoice()
{
    QFETCH(QString, item);
    QFETCH(MessageButton, answer);
    QFETCH(QString, lookup);
    QFETCH(QString, counts);
    QFETCH(QStringList, messages);
    QFETCH(bool, filterCleared);
    // Set only by the callback given to the dialog, and compared with the row's filterCleared.
    bool cleared = false;
    EmptyTablesDialog dialog(*m_db, [&cleared] { cleared = true; });
    auto *list = dialog.findChild<QComboBox *>(QStringLiteral("TableList"));
    auto *empty = dialog.findChild<QPushButton *>(QStringLiteral("EmptyBtn"));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("lblLookup"));
    dialog.show();
    // Before any table is chosen, the button is off and the lookup label is hidden.
    QVERIFY(!empty->isEnabled());
    QVERIFY(label->isHidden());

    // findText gives -1 for a text the combo lacks, which would leave nothing chosen and make the
    // next check fail.
    list->setCurrentIndex(list->findText(item));
    QVERIFY(empty->isEnabled());
    // A hidden label compares as an empty string, which matches the rows that expect "" for
    // lookup.
    QCOMPARE(label->isVisible() ? label->text() : QString(), lookup);
    // Queued before the click, because the confirmation is asked inside the click handler.
    Messages::queueAnswers({answer});
    QTest::mouseClick(empty, Qt::LeftButton);

    QCOMPARE(this->counts(), counts);
    QStringList shown;
    for (const Messages::Shown &s : Messages::shown())
        shown.append(s.text);
    QCOMPARE(shown, messages);
    QCOMPARE(cleared, filterCleared);
    // The dialog must report changed data exactly when the confirmation was answered Ok, so the
    // cancelled row expects false.
    QCOMPARE(dialog.dataChanged(), answer == MessageButton::Ok);
    // Another item hides the lookup label again.
    list->setCurrentIndex(list->findText(QStringLiteral("Wages.db --> links to Employee")));
    QVERIFY(label->isHidden());
}

void TestEmptyTables::detailFailureLeavesBothTables()
{
    // The database refuses to empty the detail table: the lookup table must not stay emptied without it.
    SqlCommand::exec(*m_db, QStringLiteral("CREATE TRIGGER held BEFORE DELETE ON BenefitDetails "
                                           "BEGIN SELECT RAISE(ABORT, 'rows are held'); END"));
    EmptyTablesDialog dialog(*m_db, {});
    auto *list = dialog.findChild<QComboBox *>(QStringLiteral("TableList"));
    list->setCurrentIndex(list->findText(QStringLiteral("Benefits.db - master lookup")));
    // Two Ok answers: one for the confirmation and one for the error message that follows.
    Messages::queueAnswers({MessageButton::Ok, MessageButton::Ok});
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("EmptyBtn")), Qt::LeftButton);

    // Benefits still holds its 2 rows. Emptying the lookup table must not stick when its detail
    // table cannot be emptied.
    QCOMPARE(counts(),
             QStringLiteral("Benefits 2, BenefitDetails 2, Contacts 1, Employee 5, Organization 4"));
    // Exactly two messages, the confirmation and the error, so no success message appears.
    QCOMPARE(Messages::shown().size(), 2);
    QVERIFY2(Messages::shown().last().text.contains(QStringLiteral("rows are held")),
             qPrintable(Messages::shown().last().text));
    QVERIFY(!dialog.dataChanged());
}

void TestEmptyTables::openDatasetsReRead()
{
    // A Table and a Query are open on the two tables before emptying, and each sees the 2 seeded
    // rows.
    Table benefits;
    benefits.setDatabase(m_db.get());
    benefits.setTableName(QStringLiteral("Benefits"));
    benefits.open();
    Query details;
    details.setDatabase(m_db.get());
    details.setSql({QStringLiteral("SELECT * FROM BenefitDetails")});
    details.open();
    QCOMPARE(benefits.recordCount(), 2);
    QCOMPARE(details.recordCount(), 2);

    // emptyTables takes the same .db names the dialog uses. The open datasets report 0 afterwards
    // without the test reopening them.
    kodal::datatools::emptyTables(*m_db,
                                  {QStringLiteral("Benefits.db"), QStringLiteral("BenefitDetails.db")});
    QCOMPARE(benefits.recordCount(), 0);
    QCOMPARE(details.recordCount(), 0);
    QVERIFY(details.isEmpty());
}

QTEST_MAIN(TestEmptyTables)
#include "tst_emptytables.moc"
