// The combo boxes: the lookup box completes typed text from its pick list and raises the new-value event
// for a value the list lacks (not for a listed one typed in another case); the fixed-list box stores the
// item a text names; the record-search box moves its dataset as the user types or picks.
#include "ControlFixture.h"

#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBFixedCombo.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRecordSearchCombo.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

using namespace kodal::data;
using kodal::test::ControlFixture;
using kodal::widgets::DBComboBox;
using kodal::widgets::DBEdit;
using kodal::widgets::DBFixedCombo;
using kodal::widgets::DBLookupCombo;
using kodal::widgets::DBRecordSearchCombo;

// Tests for three bound combo boxes, all built on a ControlFixture that supplies the Employee
// dataset, its DataSource and a database. init seeds a Lookups table and opens it filtered to the
// City items, which feeds the lookup box as its list source. cityBox wires that box to both
// sources and adds an edit to leave for. Each test drives the boxes with simulated keys, focus
// changes and pop-ups, then checks the box text, the field value, the dataset's row and state, and
// any events raised.
class TestDBCombos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void lookupCompletesTypedText_data();
    void lookupCompletesTypedText();
    void lookupNewValueOnLeaving_data();
    void lookupNewValueOnLeaving();
    void lookupListFollowsItsSource();
    void fixedListStoresNamedItem_data();
    void fixedListStoresNamedItem();
    void passingThroughEditsNothing_data();
    void passingThroughEditsNothing();
    void recordSearchMovesDataset();
    void recordSearchLeftOnItsRowStays();

private:
    QVariant value(const QString &field) const { return m_f->employees.fieldByName(field)->value(); }
    DBLookupCombo *cityBox();

    // Recreated for every test by init, so each test starts from fresh data and a fresh window.
    std::unique_ptr<ControlFixture> m_f;
    // The list table behind the lookup box; filtered to the 'City' items, so it holds four of the
    // five seeded rows.
    std::unique_ptr<Table> m_lookups;
    std::unique_ptr<DataSource> m_lookupSource;
    // The control focus moves to when a test leaves the lookup box; set by cityBox.
    DBEdit *m_next = nullptr;
};

void TestDBCombos::init()
{
    m_f = std::make_unique<ControlFixture>();
    // Four City items, already in name order; the 'States' row below shares the table but is kept
    // out of the box's list by the filter.
    for (const char *city : {"Boston", "San Diego", "San Jose", "Springfield"})
        SqlCommand::exec(*m_f->db,
                         QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('City', ?)"),
                         {QString::fromLatin1(city)});
    SqlCommand::exec(*m_f->db,
                     QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('States', 'Sao')"));
    m_lookups = std::make_unique<Table>();
    m_lookups->setObjectName(QStringLiteral("tLookups"));
    m_lookups->setDatabase(m_f->db.get());
    m_lookups->setTableName(QStringLiteral("Lookups"));
    // Set before the filter, so the filter is applied ignoring case from the start.
    m_lookups->setFilterCaseInsensitive(true);
    m_lookups->setFilter(QStringLiteral("ItemLink = 'City'"));
    m_lookups->setFiltered(true);
    m_lookups->open();
    m_lookupSource = std::make_unique<DataSource>(m_lookups.get(), nullptr);
}

// The fixture's boxes hold m_lookupSource as their list source, so the fixture goes first; the
// DataSource then goes before the Table it wraps.
void TestDBCombos::cleanup()
{
    m_f.reset();
    m_lookupSource.reset();
    m_lookups.reset();
}

DBLookupCombo *TestDBCombos::cityBox()
{
    auto *box = m_f->add<DBLookupCombo>(QStringLiteral("City"));
    box->setDataSource(&m_f->source);
    box->setDataField(QStringLiteral("City"));
    box->setListSource(m_lookupSource.get());
    // Added after the box so a test has another control to move focus to when it leaves the box.
    m_next = m_f->add<DBEdit>(QStringLiteral("Addr1"));
    return box;
}

void TestDBCombos::lookupCompletesTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");

    // "s" starts both "San Diego" and "Springfield"; the first in the list wins, and the completed
    // tail after the typed "S" stays selected.
    QTest::newRow("first match in list order") << "s"
                                               << "San Diego"
                                               << "an Diego";
    QTest::newRow("typing on narrows it") << "san j"
                                          << "San Jose"
                                          << "ose";
    QTest::newRow("case ignored") << "SPR"
                                  << "Springfield"
                                  << "ingfield";
    // "Sao" exists only under 'States', so the filtered list has no match and the text stays as
    // typed, with nothing selected.
    QTest::newRow("another list's value is not offered") << "Sao"
                                                         << "Sao"
                                                         << "";
    QTest::newRow("no match") << "Denver"
                              << "Denver"
                              << "";
}

void TestDBCombos::lookupCompletesTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    DBLookupCombo *box = cityBox();
    QVERIFY(m_f->show());
    box->setFocus();
    // All four City items are in the list before any typing.
    QCOMPARE(box->count(), 4);
    QTest::keyClicks(box, typed);
    QCOMPARE(box->currentText(), text);
    QCOMPARE(box->lineEdit()->selectedText(), selected);
    // Typing alone puts the row into edit, whether or not the text completed.
    QCOMPARE(m_f->employees.state(), Dataset::State::Edit);
}

void TestDBCombos::lookupNewValueOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("typedAtStart"); // after Home, where typing does not complete
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("newValues");

    // Typing at the start (after Home) adds text without completion, so a listed value reaches
    // leaving in its typed case instead of being completed. For "PRINGFIELD" plus "s" the box
    // holds "sPRINGFIELD"; leaving stores the list's "Springfield" and raises no event.
    QTest::newRow("completed to a listed value")
        << "san d"
        << "" << QVariant(QStringLiteral("San Diego")) << QStringList();
    QTest::newRow("listed value in other case")
        << "PRINGFIELD"
        << "s" << QVariant(QStringLiteral("Springfield")) << QStringList();
    // "ew york" then "n" at the start gives "new york", which no item matches: it is stored as
    // typed and raised once.
    QTest::newRow("value not in the list")
        << "ew york"
        << "n" << QVariant(QStringLiteral("new york")) << QStringList{QStringLiteral("new york")};
    // Clearing the text stores NULL, and an empty text raises no event.
    QTest::newRow("emptied") << ""
                             << "" << QVariant() << QStringList();
}

void TestDBCombos::lookupNewValueOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, typedAtStart);
    QFETCH(QVariant, stored);
    QFETCH(QStringList, newValues);

    // Every employee starts with a listed city, so the test begins from a known stored value.
    SqlCommand::exec(*m_f->db, QStringLiteral("UPDATE Employee SET City = 'Boston'"));
    m_f->employees.refresh();
    DBLookupCombo *box = cityBox();
    QStringList raised;
    connect(box, &DBLookupCombo::newValueTyped, this, [&](const QString &text) { raised.append(text); });
    QVERIFY(m_f->show());
    box->setFocus();
    QCOMPARE(box->currentText(), QStringLiteral("Boston"));

    // Select all and Backspace empties the box before the row's typing.
    box->lineEdit()->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClicks(box, typedAtStart);
    ControlFixture::leaveFor(m_next);
    QCOMPARE(value(QStringLiteral("City")), stored);
    // The box shows what was stored; for NULL, toString gives the empty string.
    QCOMPARE(box->currentText(), stored.toString());
    QCOMPARE(raised, newValues);
}

void TestDBCombos::lookupListFollowsItsSource()
{
    // The program's handler adds the value, capitalised, and puts it into the box.
    DBLookupCombo *box = cityBox();
    // The handler adds the new item to the list table and sets the box value itself; the checks
    // below show the box picks up the table change.
    connect(box, &DBLookupCombo::newValueTyped, this, [this, box](const QString &) {
        m_lookups->append();
        m_lookups->fieldByName(QStringLiteral("ItemLink"))->setValue(QStringLiteral("City"));
        m_lookups->fieldByName(QStringLiteral("ItemName"))->setValue(QStringLiteral("Austin"));
        m_lookups->post();
        box->setValue(QStringLiteral("Austin"));
    });
    QVERIFY(m_f->show());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("austin"));
    ControlFixture::leaveFor(m_next);

    // The list now holds five items, and Austin sorts ahead of Boston at index 0.
    QCOMPARE(box->count(), 5);
    QCOMPARE(box->itemText(0), QStringLiteral("Austin"));
    QCOMPARE(box->currentText(), QStringLiteral("Austin"));
    QCOMPARE(value(QStringLiteral("City")), QVariant(QStringLiteral("Austin")));

    // Another list for the box: the box's text stays.
    m_lookups->setFilter(QStringLiteral("ItemLink = 'States'"));
    // Changing the list table's filter reloads the list to the one 'States' item, but the box
    // keeps its text and does not look it up again.
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->currentText(), QStringLiteral("Austin"));
}

void TestDBCombos::fixedListStoresNamedItem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");

    // "ma" completes to the only item starting with it; a typed whole item in another case is
    // stored in the list's case.
    QTest::newRow("completed") << "ma" << QVariant(QStringLiteral("Married"));
    QTest::newRow("whole item in other case") << "SINGLE" << QVariant(QStringLiteral("Single"));
    // Text that names no item is still stored as typed.
    QTest::newRow("text of no item") << "Engaged" << QVariant(QStringLiteral("Engaged"));
    // The box's entry limit cuts the typed text: the stored value is the first twelve characters,
    // "Divorced and".
    QTest::newRow("entry limit") << "Divorced and remarried" << QVariant(QStringLiteral("Divorced and"));
}

void TestDBCombos::fixedListStoresNamedItem()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);

    auto *marital = m_f->add<DBFixedCombo>(QStringLiteral("Marital"));
    marital->setItems({QStringLiteral("Divorced"), QStringLiteral("Married"), QStringLiteral("Separated"),
                       QStringLiteral("Single"), QStringLiteral("Widowed")});
    marital->setDataSource(&m_f->source);
    marital->setDataField(QStringLiteral("MaritalStatus"));
    auto *next = m_f->add<DBEdit>(QStringLiteral("Gender"));
    QVERIFY(m_f->show());
    // The row's MaritalStatus starts empty, so the box shows no item.
    QCOMPARE(marital->currentText(), QString());
    marital->setFocus();

    QTest::keyClicks(marital, typed);
    ControlFixture::leaveFor(next);
    QCOMPARE(value(QStringLiteral("MaritalStatus")), stored);
    QCOMPARE(marital->currentText(), stored.toString());
}

void TestDBCombos::passingThroughEditsNothing_data()
{
    QTest::addColumn<bool>("lookup");
    QTest::addColumn<QString>("value");
    // A value that is not the first item checks that entering the box does not pick the first
    // item; the other-case row checks that the box does not swap the stored text for the list's
    // spelling.
    QTest::newRow("fixed list, not its first item") << false << "Single";
    QTest::newRow("fixed list, in other case") << false << "married";
    QTest::newRow("lookup list, not its first item") << true << "San Jose";
}

void TestDBCombos::passingThroughEditsNothing()
{
    // Tabbing into a box and out again changes no value, so the row stays unedited.
    QFETCH(bool, lookup);
    QFETCH(QString, value);
    const QString field = lookup ? QStringLiteral("City") : QStringLiteral("MaritalStatus");
    SqlCommand::exec(*m_f->db, QStringLiteral("UPDATE Employee SET %1 = ?").arg(field), {value});
    m_f->employees.refresh();
    // Added before the box, so one Tab from it lands on the box.
    auto *before = m_f->add<DBEdit>(QStringLiteral("Before"));
    DBComboBox *box = nullptr;
    if (lookup) {
        box = cityBox();
    } else {
        auto *marital = m_f->add<DBFixedCombo>(QStringLiteral("Marital"));
        marital->setItems({QStringLiteral("Married"), QStringLiteral("Single")});
        marital->setDataSource(&m_f->source);
        marital->setDataField(field);
        box = marital;
        // Gives the fixed-list box a control to Tab on to; cityBox already adds one for the lookup
        // box.
        m_f->add<DBEdit>(QStringLiteral("After"));
    }
    QVERIFY(m_f->show());
    before->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != box);
    // Lets queued handling of the focus change run before the dataset state is checked.
    QCoreApplication::processEvents();

    QCOMPARE(m_f->employees.state(), Dataset::State::Browse);
    QCOMPARE(box->currentText(), value);
}

void TestDBCombos::recordSearchMovesDataset()
{
    auto *list = m_f->add<DBRecordSearchCombo>(QStringLiteral("EmployeeList"));
    list->setDataSource(&m_f->source);
    list->setDataField(QStringLiteral("LastFirstName"));
    // A limit long enough for the whole names.
    list->setEntryLimit(50);
    auto *next = m_f->add<DBEdit>(QStringLiteral("Other"));
    QVERIFY(m_f->show());
    QCOMPARE(list->currentText(), QStringLiteral("Abbot, Ben"));
    list->setFocus();
    list->lineEdit()->selectAll();

    // "d" moves the dataset to the first row starting with it, the fourth, and selects the rest of
    // the name.
    QTest::keyClicks(list, QStringLiteral("d"));
    QCOMPARE(m_f->employees.recNo(), 4);
    QCOMPARE(list->currentText(), QStringLiteral("Drake, Cara"));
    QCOMPARE(list->lineEdit()->selectedText(), QStringLiteral("rake, Cara"));

    // A text no row begins with leaves the dataset where it is; leaving shows its row again.
    QTest::keyClicks(list, QStringLiteral("x"));
    QCOMPARE(m_f->employees.recNo(), 4);
    ControlFixture::leaveFor(next);
    QCOMPARE(list->currentText(), QStringLiteral("Drake, Cara"));
    // Searching moves rows only; it never puts the dataset into edit.
    QCOMPARE(m_f->employees.state(), Dataset::State::Browse);

    // Picking from the list: it opens on the current row; one down is the next row.
    list->setFocus();
    list->showPopup();
    QAbstractItemView *view = list->view();
    QTRY_VERIFY(view->isVisible());
    // View rows count from zero, so row 3 is the dataset's fourth row, Drake.
    QCOMPARE(view->currentIndex().row(), 3);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(m_f->employees.recNo(), 5);
    QCOMPARE(list->currentText(), QStringLiteral("O'Neil, Eve"));

    // A move made elsewhere shows in the box.
    m_f->employees.first();
    QCOMPARE(list->currentText(), QStringLiteral("Abbot, Ben"));
}

void TestDBCombos::recordSearchLeftOnItsRowStays()
{
    // Leaving the box can make it announce its current item again (the line edit's editing finished, as
    // when a window disables the box because a new detail row was added). That is no move: the dataset
    // must not leave its row, which would drop the detail's new row.
    auto *list = m_f->add<DBRecordSearchCombo>(QStringLiteral("EmployeeList"));
    list->setDataSource(&m_f->source);
    list->setDataField(QStringLiteral("LastFirstName"));
    QVERIFY(m_f->show());
    // From the first row, two rows on is row 3.
    m_f->employees.moveBy(2);
    int leaving = 0;
    connect(&m_f->employees, &Dataset::aboutToLeaveRow, list, [&leaving] { ++leaving; });
    // Emits activated by hand with the row the box already shows, standing in for the
    // re-announcement when the box is left.
    Q_EMIT list->activated(m_f->employees.currentIndex());
    QCOMPARE(leaving, 0);
    QCOMPARE(m_f->employees.recNo(), 3);
}

QTEST_MAIN(TestDBCombos)
#include "tst_dbcombos.moc"
