// The report holder: the settings it gives the runner, the explorer over the user's own database, the
// Reports command, and the hand-over of the employee list's filter once a report's search values are known.
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/report/preview/ReportRunner.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Messages.h"
#include "reports/EmployeeFilterHandOver.h"
#include "reports/ReportHolder.h"
#include "reports/ReportWindows.h"
#include "reports/SampleReports.h"
#include "schema/ReportDictionary.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>

using namespace kodal;
using namespace kodal::report;
using kodal::reports::ReportHolder;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;

namespace {

// The list filter most rows hand over; it names Department, which is among the fields of the
// fixture's main view, so it can be applied exactly as written.
const QString kSales = QStringLiteral("Department = 'Sales'");

// A main view over Employee and a second query view, with criteria of each kind the hand-over tells apart:
// a typed text, a date, and two saved without a type (the dictionary knows one as text, one as money).
ReportTemplate fixture(bool searchFields)
{
    // Staff is named as the main view, so the hand-over works on dataViews[0]. Wages is a second
    // view whose filter must stay empty in every case.
    ReportTemplate report;
    report.mainView = QStringLiteral("Staff");
    DataView staff;
    staff.name = QStringLiteral("Staff");
    staff.tables = {QStringLiteral("Employee")};
    for (const char *field : {"LastName", "Department", "HireDate"})
        staff.fields.append({QStringLiteral("Employee"), QLatin1String(field), {}});
    // Only the LastName criterion takes the searchFields flag. With false, the report has no
    // search field at all. caseSensitive is left at its default, which the untouched row expects
    // to be true for every criterion.
    const auto add = [](DataView &view, const char *field, const char *type, bool search) {
        SearchCriterion c;
        c.table = QStringLiteral("Employee");
        c.field = QLatin1String(field);
        c.dataType = QLatin1String(type);
        c.searchField = search;
        view.criteria.append(c);
    };
    add(staff, "LastName", "String", searchFields);
    add(staff, "HireDate", "Date", false);
    add(staff, "Department", "", false);
    // PayRate is a criterion but not a field of the view. Its case is kept because the dictionary
    // types it as Currency, not because it is missing from the view.
    add(staff, "PayRate", "", false);
    DataView wages;
    wages.name = QStringLiteral("Wages");
    wages.tables = {QStringLiteral("Wages")};
    add(wages, "AdjReason", "String", false);
    report.dataViews = {staff, wages};
    return report;
}

// Registers only Department and PayRate, the two criteria saved without a type. LastName, HireDate
// and AdjReason carry their own types in the fixture.
DataDictionary dictionary()
{
    DataDictionary d;
    d.addField({QStringLiteral("Employee"),
                QStringLiteral("Department"),
                {},
                true,
                true,
                true,
                QStringLiteral("String")});
    d.addField({QStringLiteral("Employee"),
                QStringLiteral("PayRate"),
                {},
                true,
                true,
                true,
                QStringLiteral("Currency")});
    return d;
}

// Gives the hand-over a view's columns as the view's own fields. HireDate is typed as a date and
// every other field as text, so "HireDate > 'soon'" meets a value its field cannot take. The
// lookup never returns an empty optional.
std::optional<QList<data::FilterField>> fieldsOf(const DataView &view)
{
    QList<data::FilterField> fields;
    for (const ViewField &f : view.fields)
        fields.append({f.field, f.field == u"HireDate" ? data::FieldType::Date : data::FieldType::Text});
    return fields;
}

// Flattens the flags view by view, then criterion by criterion, so the second view's AdjReason
// always comes last.
QList<bool> caseSensitivity(const ReportTemplate &report)
{
    QList<bool> result;
    for (const DataView &view : report.dataViews) {
        for (const SearchCriterion &c : view.criteria)
            result.append(c.caseSensitive);
    }
    return result;
}

} // namespace

class TestReportHolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newTemplatesTakeTheCompanyPage();
    void employeeFilterHandOver_data();
    void employeeFilterHandOver();
    void holderSetsUpTheRunnerOverTheListsDatabase();
    void filterFitsAnSqlViewOnlyWithItsColumns_data();
    void filterFitsAnSqlViewOnlyWithItsColumns();
    void reportsCommandTellsWhyTheExplorerCannotRun();
    void reportReadsTheListsRowsThatMeetItsSearch_data();
    void reportReadsTheListsRowsThatMeetItsSearch();
    void openedReportPreviewsMaximisedWithTheNotice_data();
    void openedReportPreviewsMaximisedWithTheNotice();
    void previewGoesByTheReportsName();
    void unreadableTemplateIsRefusedByName();
    void designedReportIsSavedInItsFolder();
    void unusedStoreStartsWithTheReadyReports();

private:
    // A fresh environment for each test function, made in init and dropped in cleanup, so rows
    // written by one case never reach the next.
    std::unique_ptr<TestEnvironment> m_env;
};

void TestReportHolder::init()
{
    // In test mode, Messages keeps each note it is asked to show, for cases to read through
    // shown(). Clearing it and ModalDriver's log here makes every count start from zero.
    ui::Messages::setTestMode(true);
    ui::Messages::clearShown();
    ModalDriver::clearLog();
    m_env = std::make_unique<TestEnvironment>();
}

void TestReportHolder::cleanup()
{
    // The window factory is held by ReportExplorer itself, so the one set in
    // reportsCommandTellsWhyTheExplorerCannotRun would otherwise carry over into later tests.
    ReportExplorer::setWindowFactory({});
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestReportHolder::newTemplatesTakeTheCompanyPage()
{
    // Reads the page set-up of a default-constructed template, with no holder or database
    // involved.
    const PageSetup page = ReportTemplate().page;
    QCOMPARE(page.paperName, QStringLiteral("Letter"));
    QCOMPARE(page.paperSize, QSizeF(215.9, 279.401));
    QCOMPARE(page.orientation, PageOrientation::Portrait);
    for (double margin : {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom})
        QCOMPARE(margin, 6.35);
    QCOMPARE(page.documentName, QStringLiteral("Report"));
    QCOMPARE(page.printerName, QStringLiteral("Default"));
    QCOMPARE(page.binName, QStringLiteral("Default"));
}

void TestReportHolder::employeeFilterHandOver_data()
{
    QTest::addColumn<bool>("searchFields");
    QTest::addColumn<QString>("listFilter");
    QTest::addColumn<QString>("viewFilter");
    QTest::addColumn<bool>("notice");
    // LastName, HireDate, Department, PayRate of the main view, then AdjReason of the second view.
    QTest::addColumn<QList<bool>>("caseSensitive");

    // untouched keeps every criterion case-sensitive. textFolded turns the text criteria
    // insensitive: typed LastName, Department (text in the dictionary) and AdjReason of the second
    // view. HireDate (date) and PayRate (money) stay true.
    const QList<bool> untouched{true, true, true, true, true};
    const QList<bool> textFolded{false, true, false, true, false};
    // Without search fields, even the Sales filter is not handed over, and no notice is given.
    QTest::newRow("no search fields: untouched, filtered list or not")
        << false << kSales << QString() << false << untouched;
    QTest::newRow("unfiltered list: no filter, text criteria fold case")
        << true << QString() << QString() << false << textFolded;
    // A filter of only spaces leaves the view's filter empty, as an empty one does, and the text
    // criteria still fold.
    QTest::newRow("blank list filter counts as none")
        << true << QStringLiteral("  ") << QString() << false << textFolded;
    QTest::newRow("filtered on a department") << true << kSales << kSales << false << textFolded;
    // The field is matched whatever its letter case. The filter text is copied as given, not
    // rewritten into the view's spelling.
    QTest::newRow("field named in other letter case")
        << true << QStringLiteral("department = 'Sales'") << QStringLiteral("department = 'Sales'") << false
        << textFolded;
    // One unknown field stops the whole filter, the Department clause included, and the notice is
    // set.
    QTest::newRow("a field the view lacks: not applied, said so")
        << true << QStringLiteral("Department = 'Sales' and Location = 'East'") << QString() << true
        << textFolded;
    // HireDate is a column, but fieldsOf types it as a date, so 'soon' keeps the filter out and
    // gives the notice.
    QTest::newRow("a value the field cannot take: not applied")
        << true << QStringLiteral("HireDate > 'soon'") << QString() << true << textFolded;
}

void TestReportHolder::employeeFilterHandOver()
{
    QFETCH(bool, searchFields);
    QFETCH(QString, listFilter);
    QFETCH(QString, viewFilter);
    QFETCH(bool, notice);
    QFETCH(QList<bool>, caseSensitive);

    // said receives the notice and starts empty, so a hand-over that applies its filter leaves it
    // as QString().
    ReportTemplate report = fixture(searchFields);
    QString said;
    reports::handOverEmployeeFilter(report, said, listFilter, dictionary(), fieldsOf);

    // filterCaseInsensitive is set exactly when a filter was applied. The second view never
    // receives the list filter.
    QCOMPARE(report.dataViews[0].filter, viewFilter);
    QCOMPARE(report.dataViews[0].filterCaseInsensitive, !viewFilter.isEmpty());
    QVERIFY(report.dataViews[1].filter.isEmpty());
    QCOMPARE(said, notice ? reports::filterNotAppliedNotice() : QString());
    QCOMPARE(caseSensitivity(report), caseSensitive);
}

void TestReportHolder::holderSetsUpTheRunnerOverTheListsDatabase()
{
    // The list shows the samples; the templates stay in the user's own database.
    auto samples = m_env->openDatabase(QStringLiteral("KodalSamples"));
    // The report dictionary is written into the sample database the list shows, not into the
    // database the explorer uses.
    QSqlDatabase connection = samples->connection();
    schema::writeReportDictionary(connection);
    QString listFilter = kSales;
    // listFilter is captured by reference, so the holder reads its current value on each call.
    // That is why clearing it further down changes what the same hook does.
    ReportHolder holder(
        *samples, [&listFilter] { return listFilter; }, nullptr);

    // caption is static and needs no holder.
    QCOMPARE(ReportHolder::caption(), QStringLiteral("End-User Reporting Solution"));
    QCOMPARE(holder.explorer().database().aliasName(), QStringLiteral("Kodal"));
    QVERIFY(holder.explorer().database().isConnected());
    QVERIFY(holder.runner().previewMaximized());
    QVERIFY(holder.runner().allowPrintToFile());
    // The designer's help is the reports' help file of the program's help folder, as the explorer's is.
    QCOMPARE(holder.designerHelpFile(), QStringLiteral("Reports.Hlp"));

    // The runner's hook is the holder's, and reads the list's filter as it is when the report runs.
    QVERIFY(holder.runner().searchValuesKnown());
    // The fixture has search fields, so the hook's call hands the Sales filter to the main view.
    ReportTemplate report = fixture(true);
    QString notice;
    holder.runner().searchValuesKnown()(report, notice);
    QCOMPARE(report.dataViews[0].filter, kSales);
    QVERIFY(notice.isEmpty());
    // Once cleared, the same hook applies no filter but still folds LastName's case, so the first
    // flag reads false.
    listFilter.clear();
    report = fixture(true);
    holder.runner().searchValuesKnown()(report, notice);
    QVERIFY(report.dataViews[0].filter.isEmpty());
    QCOMPARE(caseSensitivity(report).first(), false);
}

// The filter fits an SQL view only when its result has a Department column. "Dept" hides it, and a
// query that cannot run has no columns at all.
void TestReportHolder::filterFitsAnSqlViewOnlyWithItsColumns_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("applied");

    QTest::newRow("has the column") << QStringLiteral("SELECT LastName, Department FROM Employee;") << true;
    QTest::newRow("column renamed away")
        << QStringLiteral("SELECT Department AS Dept FROM Employee") << false;
    QTest::newRow("does not run") << QStringLiteral("SELECT Department FROM NoSuchTable") << false;
    // This text closes a bracket and adds a DELETE after the read. The filter must not be applied,
    // and the row count at the end shows the table still holds its one employee.
    QTest::newRow("a write behind a read") << QStringLiteral("SELECT Department FROM Employee); "
                                                             "DELETE FROM Employee; --")
                                           << false;
}

void TestReportHolder::filterFitsAnSqlViewOnlyWithItsColumns()
{
    QFETCH(QString, sql);
    QFETCH(bool, applied);

    auto db = m_env->openDatabase();
    // The single employee gives the table one row, and the case checks it is still there
    // afterwards.
    data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Employee (SSN, LastName, Department) "
                                               "VALUES ('1', 'Ames', 'Sales')"));
    ReportHolder holder(
        *db, [] { return kSales; }, nullptr);
    ReportTemplate report = fixture(true);
    // As an SQL view, the main view's columns come from the holder's own lookup over its database,
    // not from fieldsOf.
    report.dataViews[0].kind = DataViewKind::Sql;
    report.dataViews[0].sql = sql;
    QString notice;
    // Called on the holder directly, the method the runner's hook leads to.
    holder.searchValuesKnown(report, notice);

    QCOMPARE(report.dataViews[0].filter, applied ? kSales : QString());
    QCOMPARE(notice.isEmpty(), applied);
    // The count stays 1 in every row, so neither finding the columns nor turning a query away
    // removed the employee.
    QCOMPARE(data::SqlCommand::scalar(*db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt(), 1);
}

void TestReportHolder::reportsCommandTellsWhyTheExplorerCannotRun()
{
    employees::EmployeeDataModule module;
    // An explorer made straight on the module's database cannot run here. Its errorMessage is the
    // text showReports is expected to repeat, word for word.
    ReportExplorer unregistered(*module.Database1);
    QVERIFY(!unregistered.run(nullptr));
    // No explorer window: the component's own reason, in a plain note.
    reports::showReports(module, nullptr);
    QCOMPARE(ui::Messages::shown().size(), 1);
    QCOMPARE(ui::Messages::shown().first().text, unregistered.errorMessage());
    QCOMPARE(ui::Messages::shown().first().type, ui::MessageType::Information);

    // With a window, it is shown over the user's folders while the list shows the samples, and nothing is
    // said.
    ui::Messages::clearShown();
    module.Database1->setAliasName(QStringLiteral("KodalSamples"));
    module.Database1->open();
    QString shownOver;
    // The factory replaces the explorer's window and only records the alias it was given, so
    // nothing modal opens. cleanup clears it again.
    ReportExplorer::setWindowFactory(
        [&shownOver](ReportExplorer &explorer, QWidget *) { shownOver = explorer.database().aliasName(); });
    reports::showReports(module, nullptr);
    QCOMPARE(shownOver, QStringLiteral("Kodal"));
    QVERIFY(ui::Messages::shown().isEmpty());
}

void TestReportHolder::reportReadsTheListsRowsThatMeetItsSearch_data()
{
    QTest::addColumn<bool>("searchField");
    QTest::addColumn<QString>("listFilter");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("notice");

    // BeginsWith with "a" finds Abbott and Adams as well as ames, because the search folds case.
    // Only Bell fails it.
    const QStringList allA{QStringLiteral("Abbott"), QStringLiteral("Adams"), QStringLiteral("ames")};
    // With no search field, the value stays empty and all four employees are read.
    QTest::newRow("no search fields: every row, list filtered or not")
        << false << kSales
        << QStringList{QStringLiteral("Abbott"), QStringLiteral("Adams"), QStringLiteral("ames"),
                       QStringLiteral("Bell")}
        << false;
    QTest::newRow("unfiltered list: the search value in small letters finds capitals")
        << true << QString() << allA << false;
    // 'SALES' matches both Sales and sales because the applied filter ignores case. Adams
    // (Finance) drops out, and Bell fails the search, leaving Abbott and ames.
    QTest::newRow("filtered on a department, in other letters than stored")
        << true << QStringLiteral("Department = 'SALES'")
        << QStringList{QStringLiteral("Abbott"), QStringLiteral("ames")} << false;
    // The table has Location but the view does not, so the filter is dropped with a notice and
    // only the name search narrows the rows.
    QTest::newRow("filtered on a field the report lacks: its own criteria only")
        << true << QStringLiteral("Location = 'East'") << allA << true;
}

void TestReportHolder::reportReadsTheListsRowsThatMeetItsSearch()
{
    QFETCH(bool, searchField);
    QFETCH(QString, listFilter);
    QFETCH(QStringList, names);
    QFETCH(bool, notice);

    auto db = m_env->openDatabase();
    data::SqlCommand::exec(*db,
                           QStringLiteral("INSERT INTO Employee (SSN, LastName, Department, Location) VALUES "
                                          "('1', 'Abbott', 'Sales', 'East'), ('2', 'Adams', 'Finance', "
                                          "'East'), ('3', 'ames', 'sales', 'West'), ('4', 'Bell', 'Sales', "
                                          "'East')"));
    ReportTemplate report;
    report.mainView = QStringLiteral("Staff");
    DataView staff;
    staff.name = QStringLiteral("Staff");
    staff.tables = {QStringLiteral("Employee")};
    staff.fields = {{QStringLiteral("Employee"), QStringLiteral("LastName"), {}},
                    {QStringLiteral("Employee"), QStringLiteral("Department"), {}}};
    staff.sort = {{QStringLiteral("Employee"), QStringLiteral("LastName"), false}};
    SearchCriterion name;
    name.table = QStringLiteral("Employee");
    name.field = QStringLiteral("LastName");
    name.op = CriterionOperator::BeginsWith;
    name.dataType = QStringLiteral("String");
    name.searchField = searchField;
    // As the search dialog leaves it: the value the user typed.
    name.value = searchField ? QStringLiteral("a") : QString();
    staff.criteria = {name};
    report.dataViews = {staff};

    ReportHolder holder(
        *db, [&listFilter] { return listFilter; }, nullptr);
    QString said;
    // The hook fills the view's filter and case flags before any row is read, as it would when a
    // report runs.
    holder.runner().searchValuesKnown()(report, said);
    QCOMPARE(said.isEmpty(), !notice);

    DatabaseDataProvider data(*db, DataDictionary::load(*db));
    // Reads the main view with the criteria and filter now stored in the report. Column 0 is
    // LastName, the first field.
    const std::unique_ptr<RowSource> rows = data.open(*report.view(report.mainView), {});
    QStringList read;
    while (rows->next())
        read.append(rows->value(0).toString());
    // Sorting without regard to case makes the comparison independent of the order the database
    // returns rows in.
    read.sort(Qt::CaseInsensitive);
    QCOMPARE(read, names);
}

void TestReportHolder::openedReportPreviewsMaximisedWithTheNotice_data()
{
    QTest::addColumn<QString>("listFilter");
    QTest::addColumn<QString>("notice");

    QTest::newRow("list filtered on a field the report has") << kSales << QString();
    // A Location filter cannot fit the phone list's view, so the preview shows the same notice the
    // hand-over gives.
    QTest::newRow("list filtered on a field it lacks")
        << QStringLiteral("Location = 'East'") << reports::filterNotAppliedNotice();
}

void TestReportHolder::openedReportPreviewsMaximisedWithTheNotice()
{
    QFETCH(QString, listFilter);
    QFETCH(QString, notice);

    // The phone list asks for a department; saved with a normal window, it still previews maximised.
    auto db = m_env->openDatabase();
    ReportTemplate phones = reports::phoneList();
    // The template is stored as bytes in folder 0, with its byte length as Size.
    const QByteArray stored = writeTemplate(phones);
    data::SqlCommand::exec(*db,
                           QStringLiteral("INSERT INTO rbItem (FolderId, Name, Size, ItemType, Template) "
                                          "VALUES (0, 'Phones', ?, 1, ?)"),
                           {stored.size(), stored});
    // MAX(ItemId) picks the newest row, the one just inserted.
    const int id = data::SqlCommand::scalar(*db, QStringLiteral("SELECT MAX(ItemId) FROM rbItem")).toInt();
    ReportHolder holder(
        *db, [&listFilter] { return listFilter; }, nullptr);

    bool previewed = false;
    // ModalDriver handles the next modal dialogs in order. The search dialog is accepted as it
    // stands, and only then is the preview's handler queued. The log size of 2 confirms exactly
    // these two dialogs opened.
    ModalDriver::next([&](QDialog *search) {
        ModalDriver::next([&](QDialog *dialog) {
            auto *window = qobject_cast<PreviewWindow *>(dialog);
            QVERIFY(window);
            QVERIFY(window->isMaximized());
            // NoticeLabel carries the hand-over's notice; it stays empty when the filter was
            // applied.
            QCOMPARE(window->findChild<QLabel *>(QStringLiteral("NoticeLabel"))->text(), notice);
            previewed = true;
            dialog->accept();
        });
        search->accept();
    });
    QVERIFY(holder.explorer().perform(ReportExplorer::ItemAction::Preview, id));
    QVERIFY(previewed);
    QCOMPARE(ModalDriver::log().size(), 2);
    QVERIFY(ui::Messages::shown().isEmpty());
}

// The preview's title and the file Export proposes take the report's name in the explorer, not the
// document name of its page set-up.
void TestReportHolder::previewGoesByTheReportsName()
{
    auto db = m_env->openDatabase();
    // A bare report with one title label. Its documentName keeps "Report", so the title check can
    // tell the item's name was used instead.
    ReportTemplate report;
    Band title;
    title.kind = BandKind::Title;
    Component label;
    label.name = QStringLiteral("Label1");
    label.text = QStringLiteral("Wage changes");
    label.geometry = QRectF(0, 0, 50, 6);
    title.components.push_back(label);
    report.bands.push_back(title);
    QCOMPARE(report.page.documentName, QStringLiteral("Report"));
    const QByteArray stored = writeTemplate(report);
    data::SqlCommand::exec(*db,
                           QStringLiteral("INSERT INTO rbItem (FolderId, Name, Size, ItemType, Template) "
                                          "VALUES (0, 'SubTest', ?, 1, ?)"),
                           {stored.size(), stored});
    const int id = data::SqlCommand::scalar(*db, QStringLiteral("SELECT MAX(ItemId) FROM rbItem")).toInt();
    ReportHolder holder(
        *db, [] { return QString(); }, nullptr);

    QString caption;
    QString proposed;
    // The preview is handled first. Clicking Export opens a file dialog, which the nested handler
    // reads and rejects before the preview is accepted.
    ModalDriver::next([&](QDialog *preview) {
        caption = preview->windowTitle();
        ModalDriver::next([&](QDialog *files) {
            proposed = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            files->reject();
        });
        QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("ExportBtn")), Qt::LeftButton);
        preview->accept();
    });
    QVERIFY(holder.explorer().perform(ReportExplorer::ItemAction::Preview, id));
    // "SubTest" comes from the item's Name in rbItem, and Export proposes it with a .pdf ending.
    QCOMPARE(caption, QStringLiteral("Print Preview - SubTest"));
    QCOMPARE(proposed, QStringLiteral("SubTest.pdf"));
    QVERIFY(ui::Messages::shown().isEmpty());
}

// Design opens the stored report in the designer; a change saved there is stored over the same report.
void TestReportHolder::designedReportIsSavedInItsFolder()
{
    auto db = m_env->openDatabase();
    ReportTemplate phones = reports::phoneList();
    const QByteArray stored = writeTemplate(phones);
    data::SqlCommand::exec(*db,
                           QStringLiteral("INSERT INTO rbItem (FolderId, Name, Size, ItemType, Template) "
                                          "VALUES (0, 'Phones', ?, 1, ?)"),
                           {stored.size(), stored});
    const int id = data::SqlCommand::scalar(*db, QStringLiteral("SELECT MAX(ItemId) FROM rbItem")).toInt();
    // The holder is made after the insert, so the store already holds an item and no ready reports
    // are added. The final count of one relies on this.
    ReportHolder holder(
        *db, [] { return QString(); }, nullptr);

    bool designed = false;
    // The designer is not driven through ModalDriver. A zero timer fires once perform's event loop
    // is running and finds the designer as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *designer = qobject_cast<report::ReportDesigner *>(QApplication::activeModalWidget());
        QVERIFY(designer);
        QCOMPARE(designer->reportName(), QStringLiteral("Phones"));
        QCOMPARE(designer->document().report(), phones);
        // The change goes through the designer's document, so FileSave writes it over the same
        // rbItem row.
        designer->document().change(QStringLiteral("Page"), [](ReportTemplate &r) { r.page.documentName = "Phones 2"; });
        designer->findChild<QAction *>(QStringLiteral("FileSave"))->trigger();
        designed = true;
        designer->close();
    });
    QVERIFY(holder.explorer().perform(ReportExplorer::ItemAction::Design, id));
    QVERIFY(designed);
    const QByteArray saved =
        data::SqlCommand::scalar(*db, QStringLiteral("SELECT Template FROM rbItem WHERE ItemId = ?"), {id})
            .toByteArray();
    QCOMPARE(readTemplate(saved).page.documentName, QStringLiteral("Phones 2"));
    // Still one row: the save replaced the stored template rather than adding a report.
    QCOMPARE(data::SqlCommand::scalar(*db, QStringLiteral("SELECT COUNT(*) FROM rbItem")).toInt(), 1);
    QVERIFY(ui::Messages::shown().isEmpty());
}

// A user's store that holds nothing gets "Kodal Reports" with every ready report, once; a used one is left.
void TestReportHolder::unusedStoreStartsWithTheReadyReports()
{
    auto db = m_env->openDatabase();
    // Runs a scalar query and gives its first value as an int.
    const auto count = [&db](const char *sql) { return data::SqlCommand::scalar(*db, QLatin1String(sql)).toInt(); };
    { ReportHolder first(*db, [] { return QString(); }, nullptr); }
    // The first holder on an empty store creates one top-level folder and one item for each ready
    // report.
    QCOMPARE(count("SELECT COUNT(*) FROM rbFolder WHERE Name = 'Kodal Reports' AND ParentId = 0"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM rbItem"), int(reports::sampleReports().size()));
    { ReportHolder again(*db, [] { return QString(); }, nullptr); }
    // A second holder over the same store adds nothing: there is still one folder and the same
    // number of items.
    QCOMPARE(count("SELECT COUNT(*) FROM rbFolder"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM rbItem"), int(reports::sampleReports().size()));

    // Emptying the items and renaming the folder leaves a store with a folder but no items. The
    // third holder adds no reports to it.
    data::SqlCommand::exec(*db, QStringLiteral("DELETE FROM rbItem"));
    data::SqlCommand::exec(*db, QStringLiteral("UPDATE rbFolder SET Name = 'Mine'"));
    { ReportHolder used(*db, [] { return QString(); }, nullptr); }
    QCOMPARE(count("SELECT COUNT(*) FROM rbItem"), 0);
    QVERIFY(ui::Messages::shown().isEmpty());
}

void TestReportHolder::unreadableTemplateIsRefusedByName()
{
    auto db = m_env->openDatabase();
    // The template is JSON cut off after its first key, so reading it fails.
    data::SqlCommand::exec(*db,
                           QStringLiteral("INSERT INTO rbItem (FolderId, Name, Size, ItemType, Template) "
                                          "VALUES (0, 'Broken', 9, 1, '{\"format\":')"));
    const int id = data::SqlCommand::scalar(*db, QStringLiteral("SELECT MAX(ItemId) FROM rbItem")).toInt();
    ReportHolder holder(
        *db, [] { return QString(); }, nullptr);

    bool dialogShown = false;
    // refuseAny sets dialogShown if any modal dialog opens, so the preview must never reach the
    // screen.
    ModalDriver::refuseAny(dialogShown);
    // perform still returns true. The refusal is reported through Messages as a single error note.
    QVERIFY(holder.explorer().perform(ReportExplorer::ItemAction::Preview, id));
    QVERIFY(!dialogShown);
    QCOMPARE(ui::Messages::shown().size(), 1);
    QCOMPARE(ui::Messages::shown().first().type, ui::MessageType::Error);
    // The note begins with the report's name; the full text is printed if the check fails.
    QVERIFY2(ui::Messages::shown().first().text.startsWith(
                 QStringLiteral("The report \"Broken\" cannot be opened.")),
             qPrintable(ui::Messages::shown().first().text));
}

// QTEST_MAIN creates the application object that the dialogs and widgets above need, then runs
// every private slot in order.
QTEST_MAIN(TestReportHolder)
#include "tst_reportholder.moc"
