/*
 * Drives the report designer's data view dialogs the way a user would and checks what ends up in
 * the TemplateDocument. Most cases hand a callback to ModalDriver::next and then click a
 * DataViewsEditor button. The callback fills in the dialog that click opens and accepts it. A
 * refusal shows as a dialog still visible after accept plus one entry in ui::Messages::shown().
 * init builds a fresh fixture database, document and editor for every case, and cleanup drops them
 * in reverse order. Stored views name tables and fields by their database names while the dialogs
 * list the dictionary's names for users, so expected values differ from the text clicked.
 */
#include "../data/ReportDataFixture.h"
#include "ModalDriver.h"
#include "WindowLayout.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/designer/DataViewDialogs.h"
#include "platform/report/designer/DataViewsEditor.h"
#include "platform/report/designer/GroupsDialog.h"
#include "platform/report/designer/PageSetupDialog.h"
#include "platform/report/designer/QueryViewDialog.h"
#include "platform/report/designer/TemplateDocument.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace kodal;
using namespace kodal::report;
using kodal::test::ModalDriver;
using ui::MessageButton;

namespace {

// Ticks the list's item of that text with the space bar, as a user moving through the list would.
void tick(QListWidget *list, const QString &text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    // Exactly one match is required, so a missing item or two items sharing the text both fail;
    // QVERIFY2 only returns from this helper, and the caller carries on after it.
    QVERIFY2(items.size() == 1, qPrintable(text));
    list->setCurrentItem(items.first());
    QTest::keyClick(list, Qt::Key_Space);
}

// Selects the item of that text in the combo box with that object name, failing on either a
// missing box or a missing item.
void choose(QWidget *parent, const QString &combo, const QString &text)
{
    auto *box = parent->findChild<QComboBox *>(combo);
    QVERIFY2(box, qPrintable(combo));
    // findText gives -1 when no item has the text, which the check below turns into a failure
    // naming the text.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// Toggles a check cell of a table with the space bar.
void toggle(QTableWidget *table, int row, int column)
{
    table->setCurrentCell(row, column);
    QTest::keyClick(table->viewport(), Qt::Key_Space);
}

// Only name, kind and sql are set, so a view stored from an SQL dialog compares equal to this one
// only if the dialog left every other field at its default.
DataView sqlView(const QString &name, const QString &sql)
{
    DataView view;
    view.name = name;
    view.kind = DataViewKind::Sql;
    view.sql = sql;
    return view;
}

} // namespace

// Each private slot is run with its own fixture, document and editor, built by init and dropped by
// cleanup.
class DataViewsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void queryViewWithJoinAndSearchField();
    void searchRowsFitTheDialog();
    void sqlViewCheck_data();
    void sqlViewCheck();
    void filterIsCheckedBeforeItIsKept_data();
    void filterIsCheckedBeforeItIsKept();
    void renameKeepsNamesUniqueAndReferencesFollow_data();
    void renameKeepsNamesUniqueAndReferencesFollow();
    void linkToMasterAndDeleteTheMaster();
    void queryViewRowsThatCannotRunAreRefused_data();
    void queryViewRowsThatCannotRunAreRefused();
    void rowsOfferTheFieldsOfTablesTickedLater();
    void rowsOfferWhatTheDictionaryAllowsAndKeepWhatTheyHad();
    void linkPairsNeedBothFields_data();
    void linkPairsNeedBothFields();
    void enterMovesOnAndNoButtonIsPressedBySurprise_data();
    void enterMovesOnAndNoButtonIsPressedBySurprise();

private:
    // Owns the database that the editor and the dialogs read through a plain pointer, so it has to
    // outlive both.
    std::unique_ptr<test::ReportDataFixture> m_fixture;
    std::unique_ptr<TemplateDocument> m_document;
    std::unique_ptr<DataViewsEditor> m_editor;
};

void DataViewsTest::init()
{
    m_fixture = std::make_unique<test::ReportDataFixture>();
    // With test mode on, the cases read messages through shown() and answer questions through
    // queueAnswers instead of waiting for a user.
    ui::Messages::setTestMode(true);
    // Clearing here keeps shown() down to the messages of the current case, which the checks
    // count.
    ui::Messages::clearShown();
    ModalDriver::clearLog();
    m_document = std::make_unique<TemplateDocument>();
    // The editor works on the document it is given, so every change the dialogs make is read back
    // from m_document.
    m_editor = std::make_unique<DataViewsEditor>(*m_document);
    // The dictionary has to be set again whenever a case changes the fixture's rbField rows, as
    // searchRowsFitTheDialog and rowsOfferWhatTheDictionaryAllowsAndKeepWhatTheyHad do.
    m_editor->setDictionary(m_fixture->dictionary());
    m_editor->setDatabase(m_fixture->db.get());
}

void DataViewsTest::cleanup()
{
    // The editor goes first since it refers to the document and the database, then the document,
    // and the fixture, which holds the database, last.
    m_editor.reset();
    m_document.reset();
    m_fixture.reset();
}

void DataViewsTest::queryViewWithJoinAndSearchField()
{
    // The callback is given the dialog that the NewQueryBtn click below opens and runs while that
    // dialog is up.
    ModalDriver::next([](QDialog *dialog) {
        ModalDriver::type(dialog, "ViewName", QStringLiteral("Wages"));
        auto *tables = dialog->findChild<QListWidget *>(QStringLiteral("TableList"));
        // Ticking the second table makes the dialog propose a join row on its own, which the next
        // lines check.
        tick(tables, QStringLiteral("Employees"));
        tick(tables, QStringLiteral("Wage History"));
        auto *joins = dialog->findChild<QTableWidget *>(QStringLiteral("JoinTable"));
        QCOMPARE(joins->rowCount(), 1);
        QCOMPARE(joins->item(0, 1)->text(), QStringLiteral("Wage History"));
        // The proposed inner join made a left outer one.
        qobject_cast<QComboBox *>(joins->cellWidget(0, 2))->setCurrentText(QStringLiteral("Left outer"));
        auto *fields = dialog->findChild<QListWidget *>(QStringLiteral("FieldList"));
        tick(fields, QStringLiteral("Employees.Last Name"));
        tick(fields, QStringLiteral("Wage History.Wage"));
        // A new search row gets combo boxes named with its row index, so this first row's are
        // CriterionField0 and CriterionOperator0.
        ModalDriver::click(dialog, "AddCriterionBtn");
        choose(dialog, QStringLiteral("CriterionField0"), QStringLiteral("Employees.Department"));
        choose(dialog, QStringLiteral("CriterionOperator0"), QStringLiteral("begins with"));
        auto *criteria = dialog->findChild<QTableWidget *>(QStringLiteral("CriteriaTable"));
        criteria->item(0, 2)->setText(QStringLiteral("Sa"));
        // Case-sensitive starts ticked, so toggling column 6 turns it off, which is what
        // caseSensitive = false below expects.
        toggle(criteria, 0, 4); // search field
        toggle(criteria, 0, 5); // mandatory
        toggle(criteria, 0, 6); // case-sensitive off
        ModalDriver::click(dialog, "AddSortBtn");
        choose(dialog, QStringLiteral("SortField0"), QStringLiteral("Wage History.Change Date"));
        // Toggling the sort row's column 1 stores true as the third value of the SortField;
        // rowsOfferTheFieldsOfTablesTickedLater shows the untoggled row storing false.
        toggle(dialog->findChild<QTableWidget *>(QStringLiteral("SortTable")), 0, 1);
        dialog->accept();
    });
    // Clicking opens the query dialog, whose callback above runs before this call returns.
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("NewQueryBtn")), Qt::LeftButton);

    // The dialog listed Employees, Wage History, Last Name, Wage and Change Date, but the view is
    // kept as Employee, Wages, LastName, PayRate and WageChangeDate. The proposed join pairs SSN
    // with SSN.
    DataView expected;
    expected.name = QStringLiteral("Wages");
    expected.tables = {QStringLiteral("Employee"), QStringLiteral("Wages")};
    expected.joins = {{QStringLiteral("Employee"),
                       QStringLiteral("Wages"),
                       JoinKind::LeftOuter,
                       {QStringLiteral("SSN")},
                       {QStringLiteral("SSN")}}};
    expected.fields = {{QStringLiteral("Employee"), QStringLiteral("LastName"), {}},
                       {QStringLiteral("Wages"), QStringLiteral("PayRate"), {}}};
    SearchCriterion criterion;
    criterion.table = QStringLiteral("Employee");
    criterion.field = QStringLiteral("Department");
    criterion.op = CriterionOperator::BeginsWith;
    criterion.value = QStringLiteral("Sa");
    criterion.searchField = true;
    criterion.mandatory = true;
    criterion.caseSensitive = false;
    // The criterion carries the field's data type, here String, besides the value typed into it.
    criterion.dataType = QStringLiteral("String");
    expected.criteria = {criterion};
    expected.sort = {{QStringLiteral("Wages"), QStringLiteral("WageChangeDate"), true}};
    QCOMPARE(m_document->report().dataViews, QList<DataView>({expected}));
    // The first view made in an empty document also becomes its main view.
    QCOMPARE(m_document->report().mainView, QStringLiteral("Wages"));
    QVERIFY(ui::Messages::shown().isEmpty());
    // The view the dialog built runs: every employee, with the wages where there are any.
    DatabaseDataProvider provider(*m_fixture->db, m_fixture->dictionary());
    QStringList rows =
        test::readRows(provider, expected, {QStringLiteral("LastName"), QStringLiteral("PayRate")});
    // The two rows that have wages come first in the sort order. The remaining rows have no wage,
    // so the sort does not fix their order and they are sorted before the comparison. The empty
    // text after the bar is the PayRate the left outer join left empty.
    QCOMPARE(rows.mid(0, 2), QStringList({"Cole|20.5", "Cole|20"}));
    rows = rows.mid(2);
    rows.sort();
    QCOMPARE(rows, QStringList({"50%_off|", "5000 off|"}));
}

// At the dialog's designed size, with a field name as long as the samples' longest, every column of the
// search rows shows whole without scrolling sideways (the ticks at the end too), and each row's boxes lie
// inside the list.
void DataViewsTest::searchRowsFitTheDialog()
{
    // Adds a searchable field whose alias is long, so the field column of a search row needs real
    // width.
    m_fixture->exec(
        "INSERT INTO rbField (TableName, FieldName, FieldAlias, Selectable, Searchable, Sortable, "
        "DataType, AutoSearch, Mandatory) VALUES ('Employee', 'Address1', 'Home Address of the "
        "Employee, First Line', 'T', 'T', 'T', 'String', 'F', 'F')");
    // Reloads the dictionary so the dialog offers the field inserted above.
    m_editor->setDictionary(m_fixture->dictionary());
    // Starts with a fault so that if the dialog callback never ran, the final comparison fails
    // instead of passing on an empty list.
    QStringList faults{QStringLiteral("not looked at")};
    ModalDriver::next([&](QDialog *dialog) {
        QCOMPARE(dialog->size(), QSize(800, 420));
        tick(dialog->findChild<QListWidget *>(QStringLiteral("TableList")), QStringLiteral("Employees"));
        QTabBar *pages = dialog->findChild<QTabWidget *>(QStringLiteral("QueryPages"))->tabBar();
        // Clicks the fourth tab by its rectangle, as a user would, so the criteria table is shown
        // and gets a real geometry.
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(3).center());
        ModalDriver::click(dialog, "AddCriterionBtn");
        // Lets the new row and its combo boxes be laid out before their geometry is read.
        QCoreApplication::processEvents();
        auto *criteria = dialog->findChild<QTableWidget *>(QStringLiteral("CriteriaTable"));
        QVERIFY(criteria->isVisible());
        faults = test::gridLayoutFaults(criteria);
        for (QWidget *box : criteria->viewport()->findChildren<QComboBox *>()) {
            // The combo boxes are children of the viewport, so their geometry is in viewport
            // coordinates and can be compared with the viewport's own rect.
            if (!criteria->viewport()->rect().contains(box->geometry()))
                faults << box->objectName() + QStringLiteral(" not whole");
        }
        // Rejecting keeps nothing, so the document is not checked here.
        dialog->reject();
    });
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("NewQueryBtn")), Qt::LeftButton);
    QCOMPARE(faults, QStringList());
}

void DataViewsTest::sqlViewCheck_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message"); // a part of the message shown; empty = none
    QTest::newRow("select lists its fields")
        << "SELECT SSN, LastName AS Name FROM Employee" << QStringList{"SSN", "Name"} << QString();
    QTest::newRow("a write is refused") << "DELETE FROM Employee" << QStringList() << "not allowed in a report";
    QTest::newRow("no statement") << "  " << QStringList() << "no SQL statement";
    QTest::newRow("a fault in the statement") << "SELECT Nothing FROM Employee" << QStringList() << "Nothing";
}

void DataViewsTest::sqlViewCheck()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    // Read before and compared after, so a DELETE that Check or OK actually ran would show up as
    // lost rows.
    const QStringList before = m_fixture->lastNames();
    QStringList listed;
    bool stayedOpen = false;
    ModalDriver::next([&](QDialog *dialog) {
        ModalDriver::type(dialog, "ViewName", QStringLiteral("Names"));
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("SqlEdit"))->setPlainText(sql);
        // Check fills FieldList with the fields the statement returns; on a refused statement it
        // lists nothing.
        ModalDriver::click(dialog, "CheckBtn");
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("FieldList"));
        for (int i = 0; i < list->count(); ++i)
            listed.append(list->item(i)->text());
        // A refused view keeps the dialog open after accept. The reject then closes it, so the
        // modal call behind the click can return.
        dialog->accept();
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            dialog->reject();
    });
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("NewSqlBtn")), Qt::LeftButton);
    QCOMPARE(m_fixture->lastNames(), before);
    if (fields.isEmpty()) {
        QVERIFY(!ui::Messages::shown().isEmpty());
        // Only part of the message is matched, case-insensitively; for a faulty statement the part
        // is the unknown column's name.
        QVERIFY2(ui::Messages::shown().first().text.contains(message, Qt::CaseInsensitive),
                 qPrintable(ui::Messages::shown().first().text));
        QVERIFY(stayedOpen);
        QVERIFY(m_document->report().dataViews.isEmpty());
    } else {
        QVERIFY(ui::Messages::shown().isEmpty());
        QCOMPARE(listed, fields);
        // The stored view is exactly the name and text that were typed, with nothing else filled
        // in.
        QCOMPARE(m_document->report().dataViews, QList<DataView>({sqlView(QStringLiteral("Names"), sql)}));
    }
}

void DataViewsTest::filterIsCheckedBeforeItIsKept_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message"); // empty = taken
    // Name is the alias the SQL view gives LastName, so a filter may use the names the view
    // returns.
    QTest::newRow("a good filter is kept") << "Department = 'Sales' and Name <> ''" << QString();
    QTest::newRow("an unknown field") << "Salary > 3"
                                      << "position 1";
    // The filter text is 13 characters long and stops right after the equals sign and a space.
    QTest::newRow("a text that stops early") << "Department = "
                                             << "position 13";
    // A blank filter is taken, and replaces the one the view already had.
    QTest::newRow("blank clears it") << "" << QString();
}

void DataViewsTest::filterIsCheckedBeforeItIsKept()
{
    QFETCH(QString, filter);
    QFETCH(QString, message);
    ReportTemplate report;
    report.dataViews = {sqlView(QStringLiteral("Names"),
                                QStringLiteral("SELECT LastName AS Name, Department FROM Employee"))};
    // Starting with a filter lets the cases tell a blank that clears it from a refused one that
    // keeps it.
    report.dataViews.first().filter = QStringLiteral("Name = 'x'");
    m_document->reset(report);
    bool stayedOpen = false;
    ModalDriver::next([&](QDialog *dialog) {
        ModalDriver::type(dialog, "FilterEdit", filter);
        dialog->accept();
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            dialog->reject();
    });
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("FilterBtn")), Qt::LeftButton);
    QCOMPARE(stayedOpen, !message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(ui::Messages::shown().isEmpty());
        QCOMPARE(m_document->report().dataViews.first().filter, filter);
    } else {
        QCOMPARE(ui::Messages::shown().size(), 1);
        QVERIFY2(ui::Messages::shown().first().text.contains(message),
                 qPrintable(ui::Messages::shown().first().text));
        // A refused filter leaves the whole report as it was, not only the filter.
        QCOMPARE(m_document->report(), report);
    }
}

void DataViewsTest::renameKeepsNamesUniqueAndReferencesFollow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result"); // the view's name after; the old one when refused
    QTest::addColumn<bool>("refused");
    QTest::newRow("a new name") << "People"
                                << "People" << false;
    // WAGES differs from the other view's name only in letter case, and the rename is still
    // refused with one message.
    QTest::newRow("another view's name in other letters") << "WAGES"
                                                          << "Names" << true;
    // A blank name is neither refused nor applied, so no message is shown and nothing is pushed on
    // the undo stack.
    QTest::newRow("blank keeps the name") << "  "
                                          << "Names" << false;
}

void DataViewsTest::renameKeepsNamesUniqueAndReferencesFollow()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(bool, refused);
    ReportTemplate report;
    report.dataViews = {sqlView(QStringLiteral("Names"), QStringLiteral("SELECT SSN FROM Employee")),
                        sqlView(QStringLiteral("Wages"), QStringLiteral("SELECT SSN FROM Wages"))};
    // Three references to Names, the second view's master, the main view and the component's view,
    // so the checks can see each one follow a rename.
    report.dataViews[1].masterView = QStringLiteral("Names");
    report.mainView = QStringLiteral("Names");
    Band detail;
    Component text;
    text.kind = ComponentKind::DataText;
    text.name = QStringLiteral("DBText1");
    text.dataView = QStringLiteral("Names");
    detail.components.push_back(text);
    report.bands.push_back(detail);
    m_document->reset(report);
    m_editor->viewList()->setCurrentRow(0);
    ModalDriver::next([&typed](QDialog *dialog) {
        // The rename dialog's first line edit is taken as its name entry.
        dialog->findChild<QLineEdit *>()->setText(typed);
        dialog->accept();
    });
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("RenameBtn")), Qt::LeftButton);
    const ReportTemplate &after = m_document->report();
    QCOMPARE(ui::Messages::shown().size(), refused ? 1 : 0);
    QCOMPARE(after.dataViews.first().name, result);
    QCOMPARE(after.mainView, result);
    QCOMPARE(after.dataViews[1].masterView, result);
    QCOMPARE(after.bands.front().components.front().dataView, result);
    // A rename that takes effect is one undo step; a refused or blank one pushes nothing.
    QCOMPARE(m_document->undoStack()->count(), result == QLatin1String("Names") ? 0 : 1);
}

void DataViewsTest::linkToMasterAndDeleteTheMaster()
{
    ReportTemplate report;
    report.dataViews = {
        sqlView(QStringLiteral("People"), QStringLiteral("SELECT SSN, LastName FROM Employee")),
        sqlView(QStringLiteral("Pay"), QStringLiteral("SELECT SSN AS PaySSN, PayRate FROM Wages"))};
    report.mainView = QStringLiteral("People");
    m_document->reset(report);
    m_editor->viewList()->setCurrentRow(1);
    ModalDriver::next([](QDialog *dialog) {
        choose(dialog, QStringLiteral("MasterCombo"), QStringLiteral("People"));
        ModalDriver::click(dialog, "AddPairBtn");
        auto *pairs = dialog->findChild<QTableWidget *>(QStringLiteral("PairTable"));
        auto *master = qobject_cast<QComboBox *>(pairs->cellWidget(0, 0));
        auto *detail = qobject_cast<QComboBox *>(pairs->cellWidget(0, 1));
        // The choices are the fields each view gives.
        QCOMPARE(master->findText(QStringLiteral("LastName")), 1);
        QCOMPARE(detail->findText(QStringLiteral("PayRate")), 1);
        master->setCurrentText(QStringLiteral("SSN"));
        detail->setCurrentText(QStringLiteral("PaySSN"));
        dialog->accept();
    });
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("LinkBtn")), Qt::LeftButton);
    const DataView &pay = m_document->report().dataViews[1];
    QCOMPARE(pay.masterView, QStringLiteral("People"));
    QCOMPARE(pay.masterFields, QStringList{QStringLiteral("SSN")});
    QCOMPARE(pay.detailFields, QStringList{QStringLiteral("PaySSN")});

    // Deleting the master leaves no link to a view that is gone, and no main view.
    m_editor->viewList()->setCurrentRow(0);
    // Answers the delete confirmation with Yes, so the view really goes.
    ui::Messages::queueAnswers({MessageButton::Yes});
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("DeleteBtn")), Qt::LeftButton);
    // What remains is the Pay view as it was before linking, so deleting People also cleared the
    // link the dialog had just stored.
    QCOMPARE(m_document->report().dataViews, QList<DataView>({report.dataViews[1]}));
    QCOMPARE(m_document->report().mainView, QString());
}

void DataViewsTest::queryViewRowsThatCannotRunAreRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // a part of it; empty = the view is taken
    QTest::newRow("a sort added before any table") << "sort"
                                                   << "Sort row 1 names no field";
    QTest::newRow("a search row added before any table") << "search"
                                                         << "Search row 1 names no field";
    QTest::newRow("a join with more fields on one side")
        << "join"
        << "The join of Employees and Wage History needs the same number of fields";
    QTest::newRow("a join with no fields") << "no join fields"
                                           << "needs the same number of fields";
    QTest::newRow("rows that name their fields") << "none" << QString();
}

// Each of these used to be stored and failed only when the report ran.
void DataViewsTest::queryViewRowsThatCannotRunAreRefused()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    bool stayedOpen = false;
    QString page;
    ModalDriver::next([&](QDialog *dialog) {
        // A row added before any table is ticked has no field to offer, so it names no field.
        if (fault == QLatin1String("sort"))
            ModalDriver::click(dialog, "AddSortBtn");
        if (fault == QLatin1String("search"))
            ModalDriver::click(dialog, "AddCriterionBtn");
        auto *tables = dialog->findChild<QListWidget *>(QStringLiteral("TableList"));
        tick(tables, QStringLiteral("Employees"));
        tick(tables, QStringLiteral("Wage History"));
        auto *joins = dialog->findChild<QTableWidget *>(QStringLiteral("JoinTable"));
        if (fault == QLatin1String("join"))
            joins->item(0, 3)->setText(QStringLiteral("SSN, LastName"));
        if (fault == QLatin1String("no join fields")) {
            joins->item(0, 3)->setText(QString());
            // Spaces and a lone comma name no field at all.
            joins->item(0, 4)->setText(QStringLiteral(" , "));
        }
        dialog->accept();
        stayedOpen = dialog->isVisible();
        // Read even when accept closed the dialog, since the dialog object lives until the
        // callback returns.
        page = dialog->findChild<QTabWidget *>(QStringLiteral("QueryPages"))->currentWidget()->objectName();
        if (stayedOpen)
            dialog->reject();
    });
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("NewQueryBtn")), Qt::LeftButton);
    QCOMPARE(stayedOpen, !message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(ui::Messages::shown().isEmpty());
        // With well-formed rows the view is taken and the document holds just it.
        QCOMPARE(m_document->report().dataViews.size(), 1);
        return;
    }
    QCOMPARE(ui::Messages::shown().size(), 1);
    QVERIFY2(ui::Messages::shown().first().text.contains(message),
             qPrintable(ui::Messages::shown().first().text));
    QVERIFY(m_document->report().dataViews.isEmpty());
    // The dialog turned to the page where the row is to be mended.
    const QString expectedPage = fault == QLatin1String("sort")     ? "pgSort"
                                 : fault == QLatin1String("search") ? "pgSearch"
                                                                    : "pgJoins";
    QCOMPARE(page, expectedPage);
}

void DataViewsTest::rowsOfferTheFieldsOfTablesTickedLater()
{
    ModalDriver::next([](QDialog *dialog) {
        auto *tables = dialog->findChild<QListWidget *>(QStringLiteral("TableList"));
        tick(tables, QStringLiteral("Employees"));
        ModalDriver::click(dialog, "AddSortBtn");
        ModalDriver::click(dialog, "AddCriterionBtn");
        choose(dialog, QStringLiteral("SortField0"), QStringLiteral("Employees.Last Name"));
        // Ticking a table after rows exist adds its fields to those rows' combo boxes without
        // changing what they already show.
        tick(tables, QStringLiteral("Wage History"));
        // The row keeps its field, and may now take one of the table ticked after it was added.
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("SortField0"))->currentText(),
                 QStringLiteral("Employees.Last Name"));
        choose(dialog, QStringLiteral("SortField0"), QStringLiteral("Wage History.Wage"));
        choose(dialog, QStringLiteral("CriterionField0"), QStringLiteral("Wage History.Wage"));
        dialog->accept();
    });
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("NewQueryBtn")), Qt::LeftButton);
    QCOMPARE(m_document->report().dataViews.size(), 1);
    const DataView &view = m_document->report().dataViews.first();
    // Stored by database names, with false since the sort row was never toggled.
    QCOMPARE(view.sort, QList<SortField>({{QStringLiteral("Wages"), QStringLiteral("PayRate"), false}}));
    QCOMPARE(view.criteria.size(), 1);
    QCOMPARE(view.criteria.first().field, QStringLiteral("PayRate"));
}

// Search rows offer the searchable fields and sort rows the sortable ones, by the names users see. A view
// made before a field was taken off those lists keeps its rows as they are when it is edited.
void DataViewsTest::rowsOfferWhatTheDictionaryAllowsAndKeepWhatTheyHad()
{
    // Takes LastName off the searchable fields and Department off the sortable ones.
    m_fixture->exec(
        "UPDATE rbField SET Searchable = 'F' WHERE TableName = 'Employee' AND FieldName = 'LastName'");
    m_fixture->exec(
        "UPDATE rbField SET Sortable = 'F' WHERE TableName = 'Employee' AND FieldName = 'Department'");
    m_editor->setDictionary(m_fixture->dictionary());
    DataView view;
    view.name = QStringLiteral("People");
    view.tables = {QStringLiteral("Employee")};
    SearchCriterion criterion;
    criterion.table = QStringLiteral("Employee");
    criterion.field = QStringLiteral("LastName");
    criterion.dataType = QStringLiteral("String");
    view.criteria = {criterion};
    // The view keeps a search row on LastName and a sort row on Department, both fields now off
    // the lists.
    view.sort = {{QStringLiteral("Employee"), QStringLiteral("Department"), false}};
    ReportTemplate report;
    report.dataViews = {view};
    m_document->reset(report);
    m_editor->viewList()->setCurrentRow(0);
    QStringList searchChoices, sortChoices;
    QString keptSearch, keptSort;
    ModalDriver::next([&](QDialog *dialog) {
        // Rows whose field is no longer offered show it as table.field in database names, so they
        // still hold it.
        keptSearch = dialog->findChild<QComboBox *>(QStringLiteral("CriterionField0"))->currentText();
        keptSort = dialog->findChild<QComboBox *>(QStringLiteral("SortField0"))->currentText();
        ModalDriver::click(dialog, "AddCriterionBtn");
        ModalDriver::click(dialog, "AddSortBtn");
        // New rows at index 1 show what the dictionary now offers; their choices are collected for
        // the checks below.
        for (auto [name, list] :
             {std::pair{"CriterionField1", &searchChoices}, std::pair{"SortField1", &sortChoices}}) {
            auto *box = dialog->findChild<QComboBox *>(QLatin1String(name));
            for (int i = 0; i < box->count(); ++i)
                list->append(box->itemText(i));
        }
        // Removing the two added rows leaves the view as it came in, which the final comparison
        // relies on.
        dialog->findChild<QTableWidget *>(QStringLiteral("CriteriaTable"))->setCurrentCell(1, 0);
        ModalDriver::click(dialog, "RemoveCriterionBtn");
        dialog->findChild<QTableWidget *>(QStringLiteral("SortTable"))->setCurrentCell(1, 0);
        ModalDriver::click(dialog, "RemoveSortBtn");
        dialog->accept();
    });
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("EditBtn")), Qt::LeftButton);
    QVERIFY(ui::Messages::shown().isEmpty());
    // The choices start with a field, not with an empty entry.
    QCOMPARE(searchChoices.first(), QStringLiteral("Employees.SSN"));
    QVERIFY(!searchChoices.contains(QStringLiteral("Employees.Last Name")));
    QVERIFY(searchChoices.contains(QStringLiteral("Employees.Department")));
    QVERIFY(sortChoices.contains(QStringLiteral("Employees.Last Name")));
    QVERIFY(!sortChoices.contains(QStringLiteral("Employees.Department")));
    QCOMPARE(keptSearch, QStringLiteral("Employee.LastName"));
    QCOMPARE(keptSort, QStringLiteral("Employee.Department"));
    // Editing and accepting without a real change stores the same view.
    QCOMPARE(m_document->report().dataViews, report.dataViews);
}

void DataViewsTest::linkPairsNeedBothFields_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("refused");
    QTest::newRow("both fields") << "SSN"
                                 << "PaySSN" << false;
    // A field of only spaces counts as no field.
    QTest::newRow("no master field") << " "
                                     << "PaySSN" << true;
    QTest::newRow("no detail field") << "SSN" << QString() << true;
}

void DataViewsTest::linkPairsNeedBothFields()
{
    QFETCH(QString, master);
    QFETCH(QString, detail);
    QFETCH(bool, refused);
    ReportTemplate report;
    report.dataViews = {
        sqlView(QStringLiteral("People"), QStringLiteral("SELECT SSN, LastName FROM Employee")),
        sqlView(QStringLiteral("Pay"), QStringLiteral("SELECT SSN AS PaySSN, PayRate FROM Wages"))};
    m_document->reset(report);
    m_editor->viewList()->setCurrentRow(1);
    bool stayedOpen = false;
    ModalDriver::next([&](QDialog *dialog) {
        choose(dialog, QStringLiteral("MasterCombo"), QStringLiteral("People"));
        ModalDriver::click(dialog, "AddPairBtn");
        auto *pairs = dialog->findChild<QTableWidget *>(QStringLiteral("PairTable"));
        qobject_cast<QComboBox *>(pairs->cellWidget(0, 0))->setCurrentText(master);
        qobject_cast<QComboBox *>(pairs->cellWidget(0, 1))->setCurrentText(detail);
        dialog->accept();
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            dialog->reject();
    });
    QTest::mouseClick(m_editor->findChild<QAbstractButton *>(QStringLiteral("LinkBtn")), Qt::LeftButton);
    QCOMPARE(stayedOpen, refused);
    QCOMPARE(ui::Messages::shown().size(), refused ? 1 : 0);
    if (refused) {
        // The message numbers the pair from 1.
        QCOMPARE(ui::Messages::shown().first().text,
                 QStringLiteral("Pair 1 needs both a master field and a detail field."));
        QCOMPARE(m_document->report(), report);
    } else {
        // A taken pair stores its master field as chosen.
        QCOMPARE(m_document->report().dataViews[1].masterFields, QStringList{master});
    }
}

void DataViewsTest::enterMovesOnAndNoButtonIsPressedBySurprise_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("groups") << "groups"
                            << "GroupList"
                            << "AddBtn";
    QTest::newRow("page setup") << "page"
                                << "MarginBottom"
                                << "DocumentName";
    // From the name on to the tabs of the pages.
    QTest::newRow("query view") << "query"
                                << "ViewName"
                                << "qt_tabwidget_tabbar";
    QTest::newRow("SQL view") << "sql"
                              << "ViewName"
                              << "SqlEdit";
    QTest::newRow("filter") << "filter"
                            << "FilterEdit"
                            << "CaseInsensitiveCheck";
    QTest::newRow("link") << "link"
                          << "MasterCombo"
                          << "PairTable";
}

// Enter in an entry goes on to the next one instead of pressing OK with the dialog half filled in; Cancel is
// a button that takes the focus when pressed, so the entry being left can tell.
void DataViewsTest::enterMovesOnAndNoButtonIsPressedBySurprise()
{
    QFETCH(QString, dialog);
    QFETCH(QString, from);
    QFETCH(QString, to);
    ReportTemplate report;
    report.dataViews = {sqlView(QStringLiteral("People"), QStringLiteral("SELECT SSN FROM Employee")),
                        sqlView(QStringLiteral("Pay"), QStringLiteral("SELECT SSN FROM Wages"))};
    m_document->reset(report);
    // Gives every view the one field SSN, for the link dialog's pair choices.
    const auto fieldsOf = [](const DataView &) { return QStringList{QStringLiteral("SSN")}; };
    std::unique_ptr<QDialog> window;
    // The dialogs are built directly instead of through the editor, so their buttons and focus can
    // be checked while they stay open.
    if (dialog == QLatin1String("groups"))
        window = std::make_unique<GroupsDialog>(*m_document, QStringList{QStringLiteral("SSN")});
    else if (dialog == QLatin1String("page"))
        window = std::make_unique<PageSetupDialog>(*m_document);
    else if (dialog == QLatin1String("query"))
        window = std::make_unique<QueryViewDialog>(m_fixture->dictionary(), DataView(), QStringList());
    else if (dialog == QLatin1String("sql"))
        window = std::make_unique<SqlViewDialog>(*m_fixture->db, m_fixture->dictionary(), report.dataViews[0],
                                                 QStringList());
    else if (dialog == QLatin1String("filter"))
        window = std::make_unique<FilterDialog>(*m_fixture->db, m_fixture->dictionary(), report.dataViews[0]);
    else
        window = std::make_unique<LinkDialog>(m_document->report(), report.dataViews[1], fieldsOf);
    // No button may be default or auto-default, so Return in an entry cannot press OK or Cancel.
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->objectName()));
    }
    auto *cancel = window->findChild<QPushButton *>(QStringLiteral("CancelBtn"));
    QVERIFY(cancel);
    QCOMPARE(cancel->property("tag").toInt(), 10);
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("OKBtn")));

    window->show();
    // Focus only moves in an active window, so keys are sent after it becomes active.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *start = window->findChild<QWidget *>(from);
    QVERIFY(start);
    start->setFocus();
    // Focus changes arrive through events, so QTRY_COMPARE waits for them instead of checking
    // once.
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), to);
    // Return neither closed the dialog nor accepted it, and no message was raised by leaving a
    // half-filled entry.
    QVERIFY(window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QVERIFY(ui::Messages::shown().isEmpty());
}

QTEST_MAIN(DataViewsTest)
#include "tst_dataviews.moc"
