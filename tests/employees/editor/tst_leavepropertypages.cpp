// The editor's Leave Tallies and Property Assignments pages driven as a user drives them: Add, the entries,
// Apply with its required entries, the balances that follow the leave rows, and the property lookup.
#include "EditorHarness.h"

#include "platform/data/Table.h"
#include "platform/widgets/DBFixedCombo.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBNumericEdit.h"
#include "platform/widgets/DataGrid.h"

#include <QLabel>
#include <QLineEdit>

using namespace kodal;
using employees::EmployeeEditor;
using ui::MessageButton;
using ui::Messages;

namespace {

const QString kLaptop = QStringLiteral("PC-7 - Laptop [Head Office]");

} // namespace

// Ames has leave rows and balances; Bell has no rows at all, no balances.
class TestLeavePropertyPages : public QObject, public test::EditorHarness
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void requiredEntries_data();
    void requiredEntries();
    void leaveRowRecalculatesBalances_data();
    void leaveRowRecalculatesBalances();
    void deletedLeaveRowLeavesTheBalances();
    void refusedLeaveRowKeepsEntriesAndBalances_data();
    void refusedLeaveRowKeepsEntriesAndBalances();
    void leaveDescriptionJoinsItsPickList_data();
    void leaveDescriptionJoinsItsPickList();
    void propertyAssignmentCopiesItem_data();
    void propertyAssignmentCopiesItem();
    void returnOfRenamedItemKeepsItsCopy();
    void quantityArrowKeys_data();
    void quantityArrowKeys();

private:
    // Shows the editor for one employee on the named tab and hands it the fixture's command list,
    // so clickAdd and clickApply reach that editor.
    void openEditor(const QString &ssn, const QString &tab) { showEditor(ssn, tab, {}, &m_commands); }
    // Reads the label named "txt" plus the column, e.g. "txtCurVacation"; the shown figures carry
    // two decimals, and they are empty when the employee has no tally row.
    QString figure(const char *column) const
    {
        return widget<QLabel>(QStringLiteral("txt") + QLatin1String(column))->text();
    }
};

// Each test runs on a new harness database seeded by this callback: two leave rows and a tally row
// for Ames, nothing for Bell, and two property items whose FullName is the text the property
// lookup matches.
void TestLeavePropertyPages::init()
{
    startHarness([](data::Database &db) {
        // Runs Latin-1 SQL with positional parameters, so an SSN is passed once for each
        // placeholder that uses it.
        const auto exec = [&db](const char *sql, const QVariantList &params = {}) {
            data::SqlCommand::exec(db, QString::fromLatin1(sql), params);
        };
        exec("INSERT INTO LeaveDetails (SSN, LeaveDate, LeaveType, Amount) VALUES "
             "(?, '2025-01-02', 'Vacation', 8), (?, '2025-03-04', 'Sick', 2)",
             {kAmes, kAmes});
        // The seeded balances agree with the two leave rows: CurVacation 92 = 80 + 4 + 16 - 8 and
        // CurSick 38 = 40 - 2, with UseVacation 8 and UseSick 2.
        exec("INSERT INTO Tallies (SSN, BeginVacation, VacationCarryOver, EarnVacation, UseVacation, "
             "CurVacation, BeginSick, UseSick, CurSick) VALUES (?, 80, 4, 16, 8, 92, 40, 2, 38)",
             {kAmes});
        // The first item's FullName is bound from kLaptop; the second is written literally. Both
        // are the text the lookup box shows and matches.
        exec("INSERT INTO Property (PropertyID, PropertyDescription, Location, FullName) VALUES "
             "('PC-7', 'Laptop', 'Head Office', ?), ('K-1', 'Key', 'Depot', 'K-1 - Key [Depot]')",
             {kLaptop});
    });
}

void TestLeavePropertyPages::cleanup()
{
    stopHarness();
}

// Each row names the tab, the one entry left empty, and the COUNT query that must not change when
// Apply is refused.
void TestLeavePropertyPages::requiredEntries_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("cleared"); // the entry emptied after Add; the others are filled in
    QTest::addColumn<QString>("countSql");

    const QString leave = QStringLiteral("SELECT COUNT(*) FROM LeaveDetails");
    const QString property = QStringLiteral("SELECT COUNT(*) FROM PropertyDetails");
    QTest::newRow("leave: begin date") << "tsLeaveTallies"
                                       << "Leave_BeginDate" << leave;
    QTest::newRow("leave: type") << "tsLeaveTallies"
                                 << "Leave_Type" << leave;
    QTest::newRow("property: assigned on") << "tsProperty"
                                           << "Assigned" << property;
    // The test never sets Qty, so the quantity stays at the 0 that Add leaves, and the required
    // check must treat 0 as missing.
    QTest::newRow("property: quantity 0 counts as empty") << "tsProperty"
                                                          << "Qty" << property;
}

void TestLeavePropertyPages::requiredEntries()
{
    QFETCH(QString, tab);
    QFETCH(QString, cleared);
    QFETCH(QString, countSql);
    openEditor(kAmes, tab);
    const int before = stored(countSql).toInt();
    clickAdd();
    const bool leave = tab == QLatin1String("tsLeaveTallies");
    // The row being added. Entries are filled through the combos or set on the fields, so only the
    // entry under test is left empty.
    data::Table &row = leave ? *m_module->tLeaveDetails : *m_module->tPropertyDetails;
    if (leave) {
        widget<widgets::DBFixedCombo>(QStringLiteral("Leave_Type"))->setValue(QStringLiteral("Vacation"));
    } else {
        widget<widgets::DBLookupCombo>(QStringLiteral("PropertyName"))->setValue(kLaptop);
        if (cleared != QLatin1String("Qty"))
            row.fieldByName(u"Qty")->setValue(1);
    }
    // Maps each widget name (the name quoted in the message and the widget that gets focus) to the
    // field that widget edits.
    const QHash<QString, QString> columns{{"Leave_BeginDate", "LeaveDate"},
                                          {"Leave_Type", "LeaveType"},
                                          {"Assigned", "Assigned"},
                                          {"Qty", "Qty"}};
    // Add leaves the quantity at 0, which counts as empty; the others are emptied.
    if (cleared != QLatin1String("Qty"))
        row.fieldByName(columns.value(cleared))->clear();
    clickApply();
    // Apply must show exactly one message naming the empty entry, put focus on that entry, keep
    // the row in edit and store nothing.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Field value required - \"%1\"").arg(cleared));
    QCOMPARE(QApplication::focusWidget(), widget(cleared));
    QVERIFY(row.isEditing());
    QCOMPARE(stored(countSql).toInt(), before);
}

void TestLeavePropertyPages::leaveRowRecalculatesBalances_data()
{
    QTest::addColumn<QString>("employee");
    QTest::addColumn<bool>("editNewest"); // edit the newest row rather than add one
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("amount");     // typed into the Leave Amount entry
    // Four figures in this order: UseVacation, CurVacation, UseSick, CurSick.
    QTest::addColumn<QStringList>("before"); // Recorded and Remaining of Vacation, then of Sick, as shown
    QTest::addColumn<QStringList>("after");

    const QStringList ames{"8.00", "92.00", "2.00", "38.00"};
    // Adding 8 vacation hours gives UseVacation 8 + 8 = 16 and CurVacation 92 - 8 = 84. The sick
    // figures stay as they are.
    QTest::newRow("8 vacation hours") << kAmes << false << "Vacation"
                                      << "8" << ames << QStringList{"16.00", "84.00", "2.00", "38.00"};
    QTest::newRow("0 sick hours change nothing") << kAmes << false << "Sick"
                                                 << "0" << ames << ames;
    // Turning the 2-hour sick row into 5.5 vacation hours gives UseVacation 8 + 5.5 = 13.5,
    // CurVacation 92 - 5.5 = 86.5, UseSick 2 - 2 = 0 and CurSick 38 + 2 = 40.
    QTest::newRow("sick row edited to 5.5 hours of vacation")
        << kAmes << true << "Vacation"
        << "5.5" << ames << QStringList{"13.50", "86.50", "0.00", "40.00"};
    // Bell starts with no tally row, so every figure is empty. A Personal row then creates the
    // tallies with zero vacation and sick, and the Personal figures are checked at the end.
    QTest::newRow("no balances yet: the first row makes them")
        << kBell << false << "Personal"
        << "3" << QStringList{"", "", "", ""} << QStringList{"0.00", "0.00", "0.00", "0.00"};
}

void TestLeavePropertyPages::leaveRowRecalculatesBalances()
{
    QFETCH(QString, employee);
    QFETCH(bool, editNewest);
    QFETCH(QString, type);
    QFETCH(QString, amount);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    openEditor(employee, QStringLiteral("tsLeaveTallies"));
    const auto shown = [this] {
        return QStringList{figure("UseVacation"), figure("CurVacation"), figure("UseSick"),
                           figure("CurSick")};
    };
    QCOMPARE(shown(), before);
    if (!editNewest) {
        clickAdd();
        // Add's defaults: today, excused, no hours.
        QCOMPARE(m_module->tLeaveDetails->fieldByName(u"LeaveDate")->value().toDate(), QDate(2026, 3, 9));
        QCOMPARE(m_module->tLeaveDetails->fieldByName(u"Excused")->value().toBool(), true);
    }
    auto *typeBox = widget<widgets::DBFixedCombo>(QStringLiteral("Leave_Type"));
    QVERIFY(typeBox->setValue(type));
    // The hours are typed so that the entry's own parsing is tested; selectAll makes the keys
    // replace any text already there.
    auto *hours = widget<QLineEdit>(QStringLiteral("LeaveAmt"));
    hours->setFocus();
    hours->selectAll();
    QTest::keyClicks(hours, amount);
    clickApply();
    QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
    QVERIFY(m_editor->isApplied());
    // The Balances page is brought forward before the after-figures are read.
    widget<widgets::PageControl>(QStringLiteral("nbkLeaveTallies"))
        ->setCurrentPage(widget(QStringLiteral("tsBalances")));
    QCOMPARE(shown(), after);
    if (employee == kBell) {
        // The 3 Personal hours are stored as used. With no beginning balance, CurPersonal shows 0
        // - 3 = -3.00.
        QCOMPARE(stored(QStringLiteral("SELECT UsePersonal FROM Tallies WHERE SSN = ?"), {kBell}).toDouble(),
                 3.0);
        QCOMPARE(figure("CurPersonal"), QStringLiteral("-3.00"));
    }
}

// Deletes a leave row from the balances grid and checks that the tallies are recalculated: one row
// remains, sick returns to 0 used and 38 + 2 = 40 remaining, and vacation keeps its 8.
void TestLeavePropertyPages::deletedLeaveRowLeavesTheBalances()
{
    openEditor(kAmes, QStringLiteral("tsLeaveTallies"));
    widget<widgets::PageControl>(QStringLiteral("nbkLeaveTallies"))
        ->setCurrentPage(widget(QStringLiteral("tsBalances")));
    auto *grid = widget<widgets::DataGrid>(QStringLiteral("grdLeaveBalances"));
    grid->setFocus();
    grid->selectRow(0); // the newest: the 2 sick hours
    // The answer is queued before the key press because the confirmation comes up during the
    // Delete.
    Messages::queueAnswers({MessageButton::Ok});
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM LeaveDetails")).toInt(), 1);
    QCOMPARE((QStringList{figure("UseSick"), figure("CurSick"), figure("UseVacation")}),
             (QStringList{"0.00", "40.00", "8.00"}));
}

void TestLeavePropertyPages::refusedLeaveRowKeepsEntriesAndBalances_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("rowInEdit"); // the row waits to be mended, on the General page

    // The refusal either hits the leave row's insert or the later tally update. In both cases
    // nothing is stored and the shown balances stay as they were.
    QTest::newRow("row refused") << "BEFORE INSERT ON LeaveDetails" << true;
    QTest::newRow("balances refused: the row is taken back with them") << "BEFORE UPDATE ON Tallies" << false;
}

void TestLeavePropertyPages::refusedLeaveRowKeepsEntriesAndBalances()
{
    QFETCH(QString, trigger);
    QFETCH(bool, rowInEdit);
    // The trigger's RAISE message is what Apply must show, word for word, as its single message.
    exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'Refused by the test'); END")
             .arg(trigger));
    openEditor(kAmes, QStringLiteral("tsLeaveTallies"));
    clickAdd();
    QVERIFY(
        widget<widgets::DBFixedCombo>(QStringLiteral("Leave_Type"))->setValue(QStringLiteral("Vacation")));
    m_module->tLeaveDetails->fieldByName(u"Amount")->setValue(8.0);
    clickApply();
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Refused by the test"));
    QVERIFY(!m_editor->isApplied());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM LeaveDetails")).toInt(), 2);
    QCOMPARE(stored(QStringLiteral("SELECT UseVacation FROM Tallies WHERE SSN = ?"), {kAmes}).toDouble(),
             8.0);
    QCOMPARE(figure("UseVacation"), QStringLiteral("8.00"));
    // A refused insert keeps the row in edit, with its amount, and focus on the first entry. A
    // refused tally update takes the row back, so it is no longer in edit.
    QCOMPARE(m_module->tLeaveDetails->isEditing(), rowInEdit);
    if (rowInEdit) {
        QCOMPARE(m_module->tLeaveDetails->fieldByName(u"Amount")->value().toDouble(), 8.0);
        QCOMPARE(QApplication::focusWidget(), widget(QStringLiteral("Leave_BeginDate")));
    }
}

void TestLeavePropertyPages::leaveDescriptionJoinsItsPickList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listed");

    // Each word's first letter is raised: "jury duty" becomes "Jury Duty", and in the second row
    // "o'b" and "x" become "O'b" and "X".
    QTest::newRow("new value, capitalised") << "jury duty"
                                            << "Jury Duty";
    // Quotes, brackets and statement text must end up in the pick list as one literal value,
    // capitalised like any other text.
    QTest::newRow("quotes and a statement, within the column's size") << "o'b \"d\"'); DROP TABLE x;--"
                                                                      << "O'b \"d\"'); DROP TABLE X;--";
}

void TestLeavePropertyPages::leaveDescriptionJoinsItsPickList()
{
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    // One existing pick-list entry, so the count starts at 1. The refresh lets the module's table
    // see it before the editor opens.
    exec(QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('Leave_Description', 'Holiday')"));
    m_module->tLookups->refresh();
    openEditor(kAmes, QStringLiteral("tsLeaveTallies"));
    clickAdd();
    auto *box = widget<widgets::DBLookupCombo>(QStringLiteral("Leave_Description"));
    box->setFocus();
    QTest::keyClicks(box, typed);
    // Moving focus out of the box commits the typed text. QTRY_COMPARE waits until the field holds
    // the capitalised value.
    widget(QStringLiteral("LeaveAmt"))->setFocus();
    // Held for the list until the row is applied.
    QTRY_COMPARE(m_module->tLeaveDetails->fieldByName(u"LeaveDescription")->asString(), listed);
    // The new value is not yet in Lookups; it is written only when the row is applied.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt(), 1);
    QVERIFY(widget<widgets::DBFixedCombo>(QStringLiteral("Leave_Type"))->setValue(QStringLiteral("Vacation")));
    clickApply();
    QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
    // After Apply, the one entry besides Holiday is exactly the capitalised text.
    QCOMPARE(stored(QStringLiteral("SELECT ItemName FROM Lookups WHERE ItemLink = 'Leave_Description' AND "
                                   "ItemName <> 'Holiday'"))
                 .toString(),
             listed);
}

void TestLeavePropertyPages::propertyAssignmentCopiesItem_data()
{
    QTest::addColumn<QString>("typed");  // the property name the row names
    QTest::addColumn<QString>("itemId"); // what is stored; empty: refused
    QTest::addColumn<QString>("fullName");

    // The typed text is the property name; itemId and fullName are the values copied into the
    // assignment row, and an empty itemId means Apply refuses.
    QTest::newRow("chosen from the list") << kLaptop << "PC-7" << kLaptop;
    // A case-insensitive match stores the list's own spelling, not the text as typed.
    QTest::newRow("typed in other case: the list's spelling") << "k-1 - key [depot]"
                                                              << "K-1"
                                                              << "K-1 - Key [Depot]";
    QTest::newRow("renamed or deleted item") << "PC-7 - Laptop [Old Office]" << QString() << QString();
    QTest::newRow("no item") << QString() << QString() << QString();
    // Each of these matches no item and must be refused. Property stays at two rows, which shows
    // the text is compared as a plain value.
    QTest::newRow("quote and wildcard") << "K-1' OR '1'='1" << QString() << QString();
    QTest::newRow("statement appended") << "x\"); DROP TABLE Property; --" << QString() << QString();
    QTest::newRow("like pattern") << "%" << QString() << QString();
}

void TestLeavePropertyPages::propertyAssignmentCopiesItem()
{
    QFETCH(QString, typed);
    QFETCH(QString, itemId);
    QFETCH(QString, fullName);
    openEditor(kBell, QStringLiteral("tsProperty"));
    const int lookupsBefore = stored(QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt();
    clickAdd();
    auto *box = widget<widgets::DBLookupCombo>(QStringLiteral("PropertyName"));
    // Add puts focus on the property box, so the keys typed next go into it.
    QCOMPARE(QApplication::focusWidget(), box);
    // Typed and left, as a user does: a name the list lacks stays as typed.
    QTest::keyClicks(box, typed);
    // A quantity of 2 meets the required check and appears at the end of the stored concatenation.
    m_module->tPropertyDetails->fieldByName(u"Qty")->setValue(2);
    // Leaving the box and then processing events lets the box commit the typed text before Apply.
    widget(QStringLiteral("Assigned"))->setFocus();
    QCoreApplication::processEvents();
    clickApply();
    // The property list is no pick list: nothing typed into its box is added to the lists.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt(), lookupsBefore);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Property")).toInt(), 2);
    const int rows = stored(QStringLiteral("SELECT COUNT(*) FROM PropertyDetails")).toInt();
    // On refusal there is one message that quotes the typed name (unless nothing was typed), focus
    // returns to the box, the row stays in edit, and no PropertyID is copied.
    if (itemId.isEmpty()) {
        QCOMPARE(rows, 0);
        QCOMPARE(Messages::shown().size(), 1);
        if (!typed.isEmpty())
            QVERIFY2(Messages::shown().first().text.contains(QLatin1Char('"') + typed + QLatin1Char('"')),
                     qPrintable(Messages::shown().first().text));
        QCOMPARE(QApplication::focusWidget(), box);
        QVERIFY(m_module->tPropertyDetails->isEditing());
        QVERIFY(m_module->tPropertyDetails->fieldByName(u"PropertyID")->isNull());
        return;
    }
    QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
    QCOMPARE(rows, 1);
    // The stored ID, full name and quantity are joined with "|" so the copied values are checked
    // in one comparison.
    QCOMPARE(stored(QStringLiteral("SELECT PropertyID || '|' || FullName || '|' || Qty FROM PropertyDetails"))
                 .toString(),
             QStringLiteral("%1|%2|2").arg(itemId, fullName));
    // The grid shows what was copied.
    auto *grid = widget<widgets::DataGrid>(QStringLiteral("grdProperty"));
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), itemId);
}

// The assignment row keeps its own copy of the item's description and location. The item is then
// moved to Annex, and both tables are refreshed so the editor sees the change. Editing QtyRet and
// applying must leave the row's Location as Head Office.
void TestLeavePropertyPages::returnOfRenamedItemKeepsItsCopy()
{
    exec(QStringLiteral("INSERT INTO PropertyDetails (SSN, FullName, PropertyID, PropertyDescription, "
                        "Location, Assigned, Qty) VALUES ('111-11-1111', 'PC-7 - Laptop [Head Office]', "
                        "'PC-7', 'Laptop', 'Head Office', '2024-05-01', 1)"));
    exec(QStringLiteral("UPDATE Property SET Location = 'Annex', FullName = 'PC-7 - Laptop [Annex]' "
                        "WHERE PropertyID = 'PC-7'"));
    m_module->tPropertyDetails->refresh();
    m_module->tProperty->refresh();
    openEditor(kAmes, QStringLiteral("tsProperty"));
    auto *returned = widget<QLineEdit>(QStringLiteral("QtyRet"));
    returned->setFocus();
    // The row was inserted without QtyRet, so one Up steps it from empty to 1. That starts the
    // edit, and the 1 is what gets stored.
    QTest::keyClick(returned, Qt::Key_Up);
    QVERIFY(m_module->tPropertyDetails->isEditing());
    clickApply();
    QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
    QCOMPARE(stored(QStringLiteral("SELECT QtyRet || '|' || Location FROM PropertyDetails")).toString(),
             QStringLiteral("1|Head Office"));
}

void TestLeavePropertyPages::quantityArrowKeys_data()
{
    // The starting Qty value (an invalid QVariant means empty), the keys pressed, and the quantity
    // that must result.
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");

    QTest::newRow("up twice") << QVariant(0) << QList<int>{Qt::Key_Up, Qt::Key_Up} << 2;
    // The quantity entry keeps its value between 0 and 999: from 1, Down gives 0 and a second Down
    // stays at 0. From 998, Up gives 999 and a second Up stays at 999.
    QTest::newRow("down stops at 0") << QVariant(1) << QList<int>{Qt::Key_Down, Qt::Key_Down} << 0;
    QTest::newRow("up stops at 999") << QVariant(998) << QList<int>{Qt::Key_Up, Qt::Key_Up} << 999;
    QTest::newRow("empty steps from 0") << QVariant() << QList<int>{Qt::Key_Up} << 1;
}

void TestLeavePropertyPages::quantityArrowKeys()
{
    QFETCH(QVariant, start);
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    openEditor(kBell, QStringLiteral("tsProperty"));
    clickAdd();
    data::Field *qty = m_module->tPropertyDetails->fieldByName(u"Qty");
    // The start is set on the field, not typed, so only the arrow keys change it.
    qty->setValue(start);
    auto *entry = widget<widgets::DBNumericEdit>(QStringLiteral("Qty"));
    entry->setFocus();
    for (int key : keys)
        QTest::keyClick(entry, Qt::Key(key));
    // Both the field and the entry's text must show the result, so the entry cannot drift from the
    // field.
    QCOMPARE(qty->value().toInt(), expected);
    QCOMPARE(entry->text(), QString::number(expected));
}

QTEST_MAIN(TestLeavePropertyPages)
#include "tst_leavepropertypages.moc"
