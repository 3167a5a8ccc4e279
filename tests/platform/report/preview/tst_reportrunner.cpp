/*
 * Drives ReportRunner's three ways of running a report (preview, print and writePdf) against a
 * test database. ModalDriver answers each modal dialog the runner opens and logs the dialogs'
 * names, and ui::Messages runs in test mode so that the messages raised can be read back through
 * shown(). init builds a fresh environment and database and empties both logs, so every test
 * function and every data row starts with empty logs. The tests check what the
 * setSearchValuesKnown hook may change, that search values are asked before it runs, that a thrown
 * fault becomes one error message, and what the print dialog offers.
 */
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "platform/report/devices/DeviceError.h"
#include "platform/report/engine/Expression.h"
#include "platform/report/engine/RowSource.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/report/preview/ReportRunner.h"
#include "platform/ui/Messages.h"

#include <QLabel>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace kodal;
using namespace kodal::report;
using kodal::test::ModalDriver;

namespace {

// Smallest report the runner can run: one title band holding one label and no data views, so the
// only dialog the preview test sees is the preview itself. The document name equals the label
// text, and writePdfWritesTheFile reads both back from the written PDF.
ReportTemplate simpleReport()
{
    ReportTemplate report;
    report.name = QStringLiteral("Phone List");
    report.page.documentName = QStringLiteral("Phone List");
    Band title;
    title.kind = BandKind::Title;
    Component label;
    label.kind = ComponentKind::Label;
    label.name = QStringLiteral("Label1");
    label.geometry = QRectF(0, 0, 100, 8);
    label.text = QStringLiteral("Phone List");
    title.components.push_back(label);
    report.bands.push_back(title);
    return report;
}

} // namespace

class ReportRunnerTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void previewShowsTheHooksNotice_data();
    void previewShowsTheHooksNotice();
    void searchValuesComeBeforeTheHook_data();
    void searchValuesComeBeforeTheHook();
    void faultsReachTheUserOnce_data();
    void faultsReachTheUserOnce();
    void writePdfWritesTheFile();
    void printAsksThePrinter_data();
    void printAsksThePrinter();

private:
    // Owns the test's files; path() names a file inside it, and openDatabase supplies m_database.
    std::unique_ptr<test::TestEnvironment> m_environment;
    std::unique_ptr<data::Database> m_database;
};

void ReportRunnerTest::init()
{
    m_environment = std::make_unique<test::TestEnvironment>();
    m_database = m_environment->openDatabase();
    // Test mode lets shown() be read back, and clearShown and clearLog drop what earlier test
    // functions left, so the counts below start at zero.
    ui::Messages::setTestMode(true);
    ui::Messages::clearShown();
    ModalDriver::clearLog();
}

void ReportRunnerTest::cleanup()
{
    // The database is released first, while the environment that opened it still exists.
    m_database.reset();
    m_environment.reset();
}

void ReportRunnerTest::previewShowsTheHooksNotice_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("maximized");

    QTest::newRow("notice, maximized") << "The employee list's filter did not apply to this report." << true;
    // The empty notice is the hidden-label case: the label must be invisible and its text empty.
    QTest::newRow("no notice, normal") << "" << false;
}

void ReportRunnerTest::previewShowsTheHooksNotice()
{
    QFETCH(QString, notice);
    QFETCH(bool, maximized);

    ReportRunner runner(*m_database, nullptr);
    runner.setPreviewMaximized(maximized);
    bool hookRan = false;
    // The hook gets the template by reference and the notice text as an out parameter; renaming
    // the document proves that the preview is built from the hook's changed template and not from
    // the one passed to preview().
    runner.setSearchValuesKnown([&](ReportTemplate &report, QString &text) {
        hookRan = true;
        report.page.documentName =
            QStringLiteral("Changed by the hook"); // the run must use the hook's template
        text = notice;
    });
    bool shownAsAsked = false;
    // The next modal dialog must be the preview window; accepting it closes the window so that
    // preview() can return.
    ModalDriver::next([&](QDialog *dialog) {
        auto *window = qobject_cast<PreviewWindow *>(dialog);
        QVERIFY(window);
        auto *label = window->findChild<QLabel *>(QStringLiteral("NoticeLabel"));
        QCOMPARE(label->isVisible(), !notice.isEmpty());
        QCOMPARE(label->text(), notice);
        QCOMPARE(window->isMaximized(), maximized);
        QCOMPARE(window->document().name, QStringLiteral("Changed by the hook"));
        QVERIFY(window->pageCount() >= 1);
        shownAsAsked = true;
        dialog->accept();
    });
    QVERIFY(runner.preview(simpleReport()));
    QVERIFY(hookRan);
    QVERIFY(shownAsAsked);
    // The dialog log holds only the preview's name, so no other dialog came up for a report
    // without search fields.
    QCOMPARE(ModalDriver::log(), QStringList{QStringLiteral("ppPrintPreview")});
    QVERIFY(ui::Messages::shown().isEmpty());
}

void ReportRunnerTest::searchValuesComeBeforeTheHook_data()
{
    QTest::addColumn<bool>("cancel");

    QTest::newRow("cancelled") << true;
    QTest::newRow("given") << false;
}

// The search values are asked first; cancelling ends the run quietly, and the hook sees the values given.
void ReportRunnerTest::searchValuesComeBeforeTheHook()
{
    QFETCH(bool, cancel);

    ReportTemplate report = simpleReport();
    DataView view;
    view.name = QStringLiteral("Employees");
    view.tables = {QStringLiteral("Employee")};
    // A search field with no value: the runner must ask for it in the search values dialog, where
    // edtValue0 is its edit.
    SearchCriterion lastName;
    lastName.table = QStringLiteral("Employee");
    lastName.field = QStringLiteral("LastName");
    lastName.op = CriterionOperator::BeginsWith;
    lastName.searchField = true;
    lastName.dataType = QStringLiteral("String");
    view.criteria = {lastName};
    report.dataViews = {view};
    report.mainView = view.name;

    ReportRunner runner(*m_database, nullptr);
    // The sentinel tells a hook that never ran apart from a hook that saw an empty value.
    QString valueSeen = QStringLiteral("<hook not run>");
    runner.setSearchValuesKnown([&](ReportTemplate &hooked, QString &) {
        valueSeen = hooked.dataViews.constFirst().criteria.constFirst().value;
        // Throwing once the value is read ends the run before any preview, so the log holds only
        // the search dialog, and the DataError is the one message counted in the "given" row.
        throw DataError(QStringLiteral("Stopped by the test once the hook has run."));
    });
    ModalDriver::next([cancel](QDialog *dialog) {
        if (cancel) {
            ModalDriver::click(dialog, "btnCancel");
            return;
        }
        ModalDriver::type(dialog, "edtValue0", QStringLiteral("Sm"));
        ModalDriver::click(dialog, "btnOK");
    });
    // preview() returns false both on a cancel and when the hook throws.
    QVERIFY(!runner.preview(report));
    QCOMPARE(ModalDriver::log(), QStringList{QStringLiteral("SearchValuesDlg")}); // and no preview
    QCOMPARE(valueSeen, cancel ? QStringLiteral("<hook not run>") : QStringLiteral("Sm"));
    // A cancel raises no message; the thrown error raises exactly one.
    QCOMPARE(ui::Messages::shown().size(), cancel ? 0 : 1);
}

void ReportRunnerTest::faultsReachTheUserOnce_data()
{
    QTest::addColumn<QString>("fault");

    QTest::newRow("data") << "data";
    QTest::newRow("expression") << "expression";
    QTest::newRow("template") << "template";
    QTest::newRow("device") << "device";
}

// Whatever fails during a run is one error box with the fault's own message, and no preview.
void ReportRunnerTest::faultsReachTheUserOnce()
{
    QFETCH(QString, fault);

    ReportRunner runner(*m_database, nullptr);
    // The row's fault name is part of the message, so each row checks that its own text reaches
    // the user.
    const QString message = QStringLiteral("The %1 fault of this test").arg(fault);
    runner.setSearchValuesKnown([&](ReportTemplate &, QString &) {
        if (fault == QLatin1String("data"))
            throw DataError(message);
        if (fault == QLatin1String("expression"))
            throw ExpressionError(3, message);
        if (fault == QLatin1String("template"))
            throw TemplateError(message);
        throw DeviceError(message);
    });
    // Pass 0 previews, pass 1 prints and pass 2 writes a PDF; each path must report the hook's
    // fault in the same way, and clearShown resets the count on every pass.
    for (int way = 0; way < 3; ++way) {
        ui::Messages::clearShown();
        bool previewShown = true;
        ModalDriver::refuseAny(previewShown);
        // The same out.pdf on every pass: the hook throws before anything is written, so the file
        // must not exist even after the writePdf pass.
        const QString path = m_environment->path(QStringLiteral("out.pdf"));
        const bool done = way == 0   ? runner.preview(simpleReport())
                          : way == 1 ? runner.print(simpleReport())
                                     : runner.writePdf(simpleReport(), path);
        QCoreApplication::processEvents(); // the refusal's check runs while its flag still lives
        QVERIFY(!done);
        QVERIFY(!previewShown);
        QCOMPARE(ui::Messages::shown().size(), 1);
        QCOMPARE(ui::Messages::shown().constFirst().type, ui::MessageType::Error);
        QCOMPARE(ui::Messages::shown().constFirst().text, message);
        QVERIFY(!QFile::exists(path));
    }
}

void ReportRunnerTest::writePdfWritesTheFile()
{
    // The check reads the written file back with the poppler tools pdfinfo and pdftotext; the test
    // is skipped when pdfinfo is not found.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("poppler-utils are not installed");
    ReportRunner runner(*m_database, nullptr);
    const QString path = m_environment->path(QStringLiteral("phones.pdf"));
    QVERIFY(runner.writePdf(simpleReport(), path));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    QVERIFY(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // The page's documentName, "Phone List", must appear as the PDF's Title entry.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Title:\\s+Phone List"))), qPrintable(text));
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(words.waitForFinished(60000));
    const QString printed = QString::fromUtf8(words.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("Phone List")), qPrintable(printed)); // the title band's label

    // A file in a folder that does not exist cannot be written: writePdf returns false and raises
    // one message naming the file, the first message here since the successful write raised none.
    const QString nowhere = m_environment->path(QStringLiteral("missing/phones.pdf"));
    QVERIFY(!runner.writePdf(simpleReport(), nowhere));
    QCOMPARE(ui::Messages::shown().size(), 1);
    QVERIFY(ui::Messages::shown().constFirst().text.contains(QStringLiteral("phones.pdf")));
}

void ReportRunnerTest::printAsksThePrinter_data()
{
    QTest::addColumn<bool>("allowPrintToFile");

    QTest::newRow("print to file allowed") << true;
    QTest::newRow("print to file refused") << false;
}

void ReportRunnerTest::printAsksThePrinter()
{
    QFETCH(bool, allowPrintToFile);

    ReportRunner runner(*m_database, nullptr);
    runner.setAllowPrintToFile(allowPrintToFile);
    bool asked = false;
    ModalDriver::next([&](QDialog *dialog) {
        auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
        QVERIFY(printDialog);
        // The print-to-file option follows setAllowPrintToFile, and page numbering in the dialog
        // starts at 1.
        QCOMPARE(printDialog->testOption(QAbstractPrintDialog::PrintToFile), allowPrintToFile);
        QCOMPARE(printDialog->minPage(), 1);
        asked = true;
        // Rejecting the dialog cancels the print: print() returns false and no message is raised,
        // since a cancel is not an error.
        dialog->reject();
    });
    QVERIFY(!runner.print(simpleReport())); // cancelled in the dialog
    QVERIFY(asked);
    QVERIFY(ui::Messages::shown().isEmpty());
}

QTEST_MAIN(ReportRunnerTest)
#include "tst_reportrunner.moc"
