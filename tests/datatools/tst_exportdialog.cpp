// The export dialog: the fields it offers, the file it writes whatever order the fields were chosen in, and
// the messages that end an export, including one that could not be written.
#include "CsvReadBack.h"
#include "Fixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "datatools/export/ExportDialog.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using kodal::datatools::ExportDialog;
using kodal::test::Fixture;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

// Drives ExportDialog against a test database seeded with staff. TableList chooses a table, List1
// holds the fields that can be exported and List2 the chosen ones. RightBtn, AllRightBtn and
// AllLeftBtn move fields between the lists, and ExportBtn writes a CSV file. The save dialog that
// ExportBtn opens is answered by a callback registered with ModalDriver::next before the click,
// and message boxes by answers queued in Messages test mode. exportData reads the written file
// back with readCsv and compares it row by row.
class TestExportDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheTableChoice();
    void everyTableIsKnown();
    void tableChoiceFillsTheFields();
    void allBackLeavesOnlyTheFirstChosen();
    void exportData_data();
    void exportData();

private:
    // Item texts in display order, so whole lists can be compared in one step.
    static QStringList items(QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }
    // Selects the combo entry with this exact text; an unknown text gives index -1 and leaves no
    // table chosen.
    static void choose(ExportDialog &d, const QString &table)
    {
        auto *list = d.findChild<QComboBox *>(QStringLiteral("TableList"));
        list->setCurrentIndex(list->findText(table));
    }
    // Moves the fields to "Fields to Export" one at a time, in the order given.
    static void pick(ExportDialog &d, const QStringList &fields)
    {
        auto *available = d.findChild<QListWidget *>(QStringLiteral("List1"));
        for (const QString &f : fields) {
            // Clearing the selection first makes each click move exactly one field, so List2 ends
            // up in the order given.
            available->clearSelection();
            available->findItems(f, Qt::MatchExactly).first()->setSelected(true);
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("RightBtn")), Qt::LeftButton);
        }
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<kodal::data::Database> m_db;
};

void TestExportDialog::init()
{
    Messages::setTestMode(true);
    Messages::clearShown();
    // ModalDriver's log is reset together with the message record, so each test starts with
    // neither.
    ModalDriver::clearLog();
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db);
}

void TestExportDialog::cleanup()
{
    m_db.reset();
    m_env.reset();
}

// The window opens with the focus on the table list, the first thing a user does here, and shown.
void TestExportDialog::opensOnTheTableChoice()
{
    ExportDialog dialog(*m_db);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), QStringLiteral("TableList"));
    QVERIFY(dialog.testAttribute(Qt::WA_KeyboardFocusChange));
}

void TestExportDialog::everyTableIsKnown()
{
    // Every name the dialog offers must be a table the schema catalog knows once trimmed. Trimming
    // matters because names such as "BenefitDetails " carry a trailing blank.
    for (const QString &t : ExportDialog::tableNames())
        QVERIFY2(kodal::data::SchemaCatalog::instance().table(t.trimmed()), qPrintable(t));
}

void TestExportDialog::tableChoiceFillsTheFields()
{
    ExportDialog d(*m_db);
    auto *available = d.findChild<QListWidget *>(QStringLiteral("List1"));
    auto *chosen = d.findChild<QListWidget *>(QStringLiteral("List2"));
    // With no table chosen, ExportBtn is off.
    QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("ExportBtn"))->isEnabled());
    // findText finds no such entry, so no table is chosen and List1 stays empty.
    choose(d, QStringLiteral("Incentives") /* not offered */);
    QCOMPARE(available->count(), 0);

    choose(d, QStringLiteral("Reviews"));
    const QStringList fields = items(available);
    QVERIFY(!fields.contains(QStringLiteral("Comments"))); // a memo is never offered
    // Fields are offered in name order, checked against a sorted copy of the list.
    QStringList sorted = fields;
    sorted.sort();
    QCOMPARE(fields, sorted);
    pick(d, {QStringLiteral("SSN")});
    QCOMPARE(items(chosen), QStringList{QStringLiteral("SSN")});
    // A single chosen field is enough to turn ExportBtn on.
    QVERIFY(d.findChild<QPushButton *>(QStringLiteral("ExportBtn"))->isEnabled());

    // Choosing another table empties List2 and refills List1 with that table's fields, which turns
    // ExportBtn off again.
    choose(d, QStringLiteral("Wages"));
    QCOMPARE(chosen->count(), 0);
    QVERIFY(items(available).contains(QStringLiteral("PayRate")));
    QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("ExportBtn"))->isEnabled());
}

// ">" on a clicked field, then "<<": the next ">" moves the first field alone, not also the one that was
// left selected before.
void TestExportDialog::allBackLeavesOnlyTheFirstChosen()
{
    ExportDialog d(*m_db);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("TableList"));
    combo->setFocus();
    // Typing the name into the focused combo chooses Reviews the way a keyboard user would.
    QTest::keyClicks(combo, QStringLiteral("Reviews"));
    auto *available = d.findChild<QListWidget *>(QStringLiteral("List1"));
    auto *chosen = d.findChild<QListWidget *>(QStringLiteral("List2"));
    QVERIFY(available->count() > 3);
    const auto button = [&](const char *name) {
        QTest::mouseClick(d.findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    };
    // The third field is scrolled into view and clicked at the centre of its rectangle, so it is
    // selected the way a mouse user selects it.
    QListWidgetItem *third = available->item(2);
    available->scrollToItem(third);
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(third).center());
    const QString thirdName = third->text();
    button("RightBtn");
    QCOMPARE(items(chosen), QStringList{thirdName});
    // AllLeftBtn returns every field to List1, the clicked third one included.
    button("AllLeftBtn");
    QCOMPARE(chosen->count(), 0);
    const QString first = available->item(0)->text();
    // Nothing has been clicked since, and RightBtn must move only List1's first item, not the
    // third field selected before.
    button("RightBtn");
    QCOMPARE(items(chosen), QStringList{first});
}

void TestExportDialog::exportData_data()
{
    QTest::addColumn<QString>("table");
    // The file column holds the expected CSV rows, header first; messages holds texts each shown
    // message must contain, in order.
    QTest::addColumn<QString>("target"); // "" cancels the save dialog
    QTest::addColumn<QList<QStringList>>("file");
    QTest::addColumn<QStringList>("messages");

    // Fields are picked as Department, SSN, LastName, yet the file's columns come out SSN,
    // LastName, Department, with one row per employee. A blank department is written as an empty
    // field.
    QTest::newRow("fields picked out of order")
        << "Employee"
        << "employees.csv"
        << QList<QStringList>{{"SSN", "LastName", "Department"},   {"100-00-0001", "Cole", "Sales"},
                              {"100-00-0002", "Abbot", "Finance"}, {"100-00-0003", "Drake", "sales"},
                              {"100-00-0004", "Baker", ""},        {"100-00-0005", "O'Neil", "Shipping"}}
        << QStringList{"\n5 record(s) successfully exported."};
    // The trailing blank in the table name shows in the message as two blanks before "table". No
    // save dialog is expected, because the table has no rows.
    QTest::newRow("empty table names it with its blank")
        << "BenefitDetails "
        << "details.csv" << QList<QStringList>{}
        << QStringList{"\nThe BenefitDetails  table does not have any records to export."};
    // Cancelling the save dialog ends the export with no message, and no file is compared.
    QTest::newRow("save dialog cancelled") << "Employee"
                                           << "" << QList<QStringList>{} << QStringList{};
    // A file that cannot be written is told, and never followed by the success message.
    QTest::newRow("file cannot be written")
        << "Employee"
        << "full.csv" << QList<QStringList>{} << QStringList{"could not be written"};
}

void TestExportDialog::exportData()
{
    QFETCH(QString, table);
    QFETCH(QString, target);
    QFETCH(QList<QStringList>, file);
    QFETCH(QStringList, messages);
    ExportDialog d(*m_db);
    d.show();
    choose(d, table);
    // The target file lives in the test environment's own directory.
    const QString path = m_env->path(target);
    // A file that takes no byte, as on a full disk.
    const bool full = target == QLatin1String("full.csv");
    // QFile::link makes path a symbolic link to /dev/full, where every write fails for lack of
    // space. If the link cannot be made, the row is skipped.
    if (full && !QFile::link(QStringLiteral("/dev/full"), path))
        QSKIP("no full device here");
    // Employee fields are picked out of order; the other table takes every field at once with
    // AllRightBtn.
    if (table == QLatin1String("Employee"))
        pick(d, {QStringLiteral("Department"), QStringLiteral("SSN"), QStringLiteral("LastName")});
    else
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("AllRightBtn")), Qt::LeftButton);
    // Only Employee has rows, so only it gets a save-dialog callback. An empty target cancels;
    // otherwise the full path is typed and accepted.
    if (table == QLatin1String("Employee")) { // a table with rows asks for the file
        ModalDriver::next([target, path](QDialog *dialog) {
            QVERIFY(qobject_cast<QFileDialog *>(dialog));
            if (target.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            dialog->accept();
        });
    }
    // The link already exists at path, so the overwrite question comes first, and Yes lets the
    // write reach /dev/full.
    if (full)
        Messages::queueAnswers({MessageButton::Yes}); // it exists: overwrite it
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("ExportBtn")), Qt::LeftButton);

    QStringList shown;
    // The overwrite question is dropped, so only the messages that end the export are compared.
    for (const Messages::Shown &s : Messages::shown()) {
        if (!s.text.contains(QStringLiteral("already exists")))
            shown.append(s.text);
    }
    QCOMPARE(shown.size(), messages.size());
    // Each expected text need only be part of the shown one, in the same order.
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(shown[i].contains(messages[i]), qPrintable(shown[i]));
    // Rows without an expected file skip the read-back, including the write that fails.
    if (!file.isEmpty())
        QCOMPARE(readCsv(path), file);
}

QTEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
