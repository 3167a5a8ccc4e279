/*
 * Exercises the preview window over a fixed five-page document: page navigation by buttons, keys
 * and the page spin box, the zoom choices and how they react to resizing, text search with
 * wrap-around and a not-found message, the notice label, Escape closing, and printing or exporting
 * to PDF and to the export devices. Every test gets a new TestEnvironment and a new window from
 * init, with Messages in test mode and its record cleared, so Messages::shown lists only what that
 * test caused. The PDF checks run the poppler tools pdftotext and pdfinfo and skip when they are
 * missing. Dialog tests hand a callback to test::ModalDriver::next before the call that opens the
 * dialog; the callback fills in the dialog and accepts it.
 */
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kodal;
using namespace kodal::report;

namespace {

// Builds one display item of the given kind; RichText items carry markup in their text, plain
// items default to Text.
DisplayItem textItem(QRectF rect, const QString &text, ItemKind kind = ItemKind::Text)
{
    DisplayItem item;
    item.kind = kind;
    item.rect = rect;
    item.text = text;
    return item;
}

// Five Letter pages titled "Page n"; "Jane" on pages 2 (twice, once in rich text) and 4, far down page 4.
Document fivePages()
{
    Document document;
    document.name = QStringLiteral("Staff");
    // Called only for its effect on the document's resources; the returned index is discarded.
    document.resources.fontIndex(FontSpec{});
    for (int n = 1; n <= 5; ++n) {
        Page page;
        page.number = n;
        page.size = QSizeF(215.9, 279.401);
        // Each page gets a "Page n" title, which the PDF checks use to tell which pages were
        // printed.
        page.items.push_back(textItem(QRectF(20, 20, 100, 8), QStringLiteral("Page %1").arg(n)));
        document.pages.push_back(page);
    }
    // pages is zero-based, so index 1 is page 2 and index 3 is page 4. The rich-text item has
    // "JANE" in capitals inside markup, so the search test only passes if matching ignores case
    // and finds text inside rich text.
    document.pages[1].items.push_back(textItem(QRectF(20, 40, 100, 8), QStringLiteral("Jane Doe")));
    document.pages[1].items.push_back(textItem(
        QRectF(20, 60, 100, 8), QStringLiteral("<p>Manager: <b>JANE</b> Roe</p>"), ItemKind::RichText));
    // A top of 250 on a page about 279 high puts this match near the bottom, where it starts out
    // of sight at 200 %.
    document.pages[3].items.push_back(
        textItem(QRectF(20, 250, 100, 8), QStringLiteral("Wage history of jane")));
    return document;
}

// Passes "-" as the output so the extracted text arrives on standard output. It waits up to 60
// seconds, and if the tool fails it returns whatever was read, possibly nothing.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo's report. It returns -1 when no such line appears, for
// example for a missing file, and -1 never equals an expected count.
int pdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(60000);
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// QtTest calls init before and cleanup after every slot, and each _data slot supplies the rows its
// test runs once per row.
class PreviewWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void navigation_data();
    void navigation();
    void zoom_data();
    void zoom();
    void searchMovesToTheFoundPage();
    void searchBoxShowsWhatIsTyped();
    void noticeShownOnlyWhenSet();
    void escapeCloses();
    void printsTheChosenRange_data();
    void printsTheChosenRange();
    void printToFileUsesTheDeviceOfItsType_data();
    void printToFileUsesTheDeviceOfItsType();
    void exportWritesEveryPageOrSaysWhyNot();
    void exportOffersEveryDevice_data();
    void exportOffersEveryDevice();
    void exportNameChoosesTheDevice_data();
    void exportNameChoosesTheDevice();
    void printDialogListsTheFileTypes();

private:
    // Supplies path(), under which each test writes its files; rebuilt for every test in init.
    std::unique_ptr<test::TestEnvironment> m_environment;
    // Recreated for every test, so each row starts on page 1 with the default zoom and an empty
    // search.
    std::unique_ptr<PreviewWindow> m_window;
};

void PreviewWindowTest::init()
{
    m_environment = std::make_unique<test::TestEnvironment>();
    // Test mode together with clearShown means Messages::shown holds only the messages raised by
    // the current test.
    ui::Messages::setTestMode(true);
    ui::Messages::clearShown();
    m_window = std::make_unique<PreviewWindow>(fivePages());
    m_window->resize(900, 700);
    m_window->show();
    // The window must be active before key sequences are sent to it, or the keys may not reach it.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(m_window->objectName(), QStringLiteral("ppPrintPreview"));
}

// The box must be wider than the typed text by more than 20 pixels; the failure message gives both
// widths.
void PreviewWindowTest::searchBoxShowsWhatIsTyped()
{
    auto *search = m_window->findChild<QLineEdit *>(QStringLiteral("SearchEdit"));
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("Finance Department"));
    const int needed = search->fontMetrics().horizontalAdvance(search->text());
    QVERIFY2(search->width() > needed + 20, qPrintable(QStringLiteral("%1 for %2").arg(search->width()).arg(needed)));
}

void PreviewWindowTest::cleanup()
{
    // Tears down in the reverse order of init: the window first, then the environment.
    m_window.reset();
    m_environment.reset();
}

void PreviewWindowTest::navigation_data()
{
    QTest::addColumn<QStringList>("steps"); // button names, "key:<sequence>", or "spin:<number>"
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("priorEnabled");
    QTest::addColumn<bool>("nextEnabled");

    // No steps: this row checks the opening state. First and Prior share one expected enabled
    // state, and Next and Last share the other.
    QTest::newRow("opens on the first") << QStringList() << 1 << false << true;
    QTest::newRow("next") << QStringList{"NextBtn"} << 2 << true << true;
    QTest::newRow("last") << QStringList{"LastBtn"} << 5 << true << false;
    // Next on the last page must leave it there and keep Next and Last disabled.
    QTest::newRow("next stops at the last") << QStringList{"LastBtn", "NextBtn"} << 5 << true << false;
    QTest::newRow("prior from the last") << QStringList{"LastBtn", "PriorBtn"} << 4 << true << true;
    QTest::newRow("first") << QStringList{"NextBtn", "NextBtn", "FirstBtn"} << 1 << false << true;
    QTest::newRow("page down twice") << QStringList{"key:PgDown", "key:PgDown"} << 3 << true << true;
    // Ctrl+End reaches page 5, then PgUp goes back one page to 4.
    QTest::newRow("ctrl+end, page up") << QStringList{"key:Ctrl+End", "key:PgUp"} << 4 << true << true;
    QTest::newRow("ctrl+home") << QStringList{"LastBtn", "key:Ctrl+Home"} << 1 << false << true;
    QTest::newRow("go to page") << QStringList{"spin:3"} << 3 << true << true;
    QTest::newRow("go to the last page") << QStringList{"spin:5"} << 5 << true << false;
}

void PreviewWindowTest::navigation()
{
    QFETCH(QStringList, steps);
    QFETCH(int, page);
    QFETCH(bool, priorEnabled);
    QFETCH(bool, nextEnabled);

    for (const QString &step : steps) {
        // Strips the "key:" prefix and lets QKeySequence parse the rest, e.g. "key:Ctrl+End"
        // becomes Ctrl+End.
        if (step.startsWith(QLatin1String("key:"))) {
            QTest::keySequence(m_window.get(), QKeySequence(step.mid(4)));
        } else if (step.startsWith(QLatin1String("spin:"))) {
            auto *spin = m_window->findChild<QSpinBox *>(QStringLiteral("PageSpin"));
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, step.mid(5));
            QTest::keyClick(spin, Qt::Key_Return);
        } else {
            // Any other step is a button's object name.
            QTest::mouseClick(m_window->findChild<QPushButton *>(step), Qt::LeftButton);
        }
    }
    // The page is checked in three places: the window's own value, the spin box and the button
    // states.
    QCOMPARE(m_window->currentPage(), page);
    QCOMPARE(m_window->findChild<QSpinBox *>(QStringLiteral("PageSpin"))->value(), page);
    QCOMPARE(m_window->findChild<QPushButton *>(QStringLiteral("PriorBtn"))->isEnabled(), priorEnabled);
    QCOMPARE(m_window->findChild<QPushButton *>(QStringLiteral("FirstBtn"))->isEnabled(), priorEnabled);
    QCOMPARE(m_window->findChild<QPushButton *>(QStringLiteral("NextBtn"))->isEnabled(), nextEnabled);
    QCOMPARE(m_window->findChild<QPushButton *>(QStringLiteral("LastBtn"))->isEnabled(), nextEnabled);
}

void PreviewWindowTest::zoom_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("percentOfRealSize"); // 0 where the window's size decides

    QTest::newRow("whole page") << "Whole Page" << int(PreviewWindow::Zoom::WholePage) << 0.0;
    QTest::newRow("page width") << "Page Width" << int(PreviewWindow::Zoom::PageWidth) << 0.0;
    QTest::newRow("100 %") << "100 %" << int(PreviewWindow::Zoom::Percent) << 100.0;
    QTest::newRow("200 %") << "200 %" << int(PreviewWindow::Zoom::Percent) << 200.0;
    QTest::newRow("50 %") << "50 %" << int(PreviewWindow::Zoom::Percent) << 50.0;
}

void PreviewWindowTest::zoom()
{
    QFETCH(QString, choice);
    QFETCH(int, zoom);
    QFETCH(double, percentOfRealSize);

    auto *combo = m_window->findChild<QComboBox *>(QStringLiteral("ZoomCombo"));
    // Selecting a different entry first guarantees that picking the row's choice changes the
    // index, so the change is signalled even when that choice was already current; for "Whole
    // Page" the first pick is "Page Width".
    combo->setCurrentIndex(combo->findText(choice == "Whole Page" ? "Page Width" : "Whole Page"));
    combo->setCurrentIndex(combo->findText(choice));
    QCOMPARE(int(m_window->zoom()), zoom);
    const QSize viewport =
        m_window->findChild<QScrollArea *>(QStringLiteral("PageScroller"))->viewport()->size();
    const QSize page = m_window->pageView()->size();
    if (zoom == int(PreviewWindow::Zoom::WholePage)) {
        // Whole page must fit in both directions and fill more than 90 % of at least one.
        QVERIFY(page.width() <= viewport.width() && page.height() <= viewport.height());
        QVERIFY(page.width() > viewport.width() * 0.9 || page.height() > viewport.height() * 0.9);
    } else if (zoom == int(PreviewWindow::Zoom::PageWidth)) {
        // Page width must fill between 90 % and 100 % of the viewport's width while the taller
        // Letter page overflows its height.
        QVERIFY2(page.width() <= viewport.width() && page.width() > viewport.width() * 0.9,
                 qPrintable(QStringLiteral("%1 in %2").arg(page.width()).arg(viewport.width())));
        QVERIFY(page.height() > viewport.height());
    } else {
        // Logical DPI divided by 25.4 mm per inch gives pixels per millimetre; at 96 DPI that is
        // about 3.78, so 200 % expects a scale of about 7.56.
        const double realSize = m_window->logicalDpiX() / 25.4;
        QCOMPARE(m_window->pageView()->scale(), realSize * percentOfRealSize / 100);
    }
    // Bigger window, same zoom choice: only the fitted zooms follow it.
    const double before = m_window->pageView()->scale();
    m_window->resize(1200, 1000);
    // The layout may change after the resize event is handled, hence QTRY. Percent zoom must keep
    // its scale, while the fitted zooms must change theirs.
    QTRY_COMPARE(m_window->pageView()->scale() != before, zoom != int(PreviewWindow::Zoom::Percent));
}

void PreviewWindowTest::searchMovesToTheFoundPage()
{
    auto *edit = m_window->findChild<QLineEdit *>(QStringLiteral("SearchEdit"));
    // Typed in lower case; each Return then moves to the next match.
    QTest::keyClicks(edit, QStringLiteral("jane"));
    const QList<QPair<int, double>> expected{
        {2, 40}, {2, 60}, {4, 250}, {2, 40}}; // page, item top; round again
    for (const auto &[page, top] : expected) {
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m_window->currentPage(), page);
        QCOMPARE(m_window->pageView()->highlight().top(), top);
    }
    // Finding matches raises no message.
    QVERIFY(ui::Messages::shown().isEmpty());

    // Far down the page: the found item is scrolled into sight.
    m_window->setZoom(PreviewWindow::Zoom::Percent, 200);
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("FindNextBtn")), Qt::LeftButton);
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("FindNextBtn")), Qt::LeftButton);
    QCOMPARE(m_window->currentPage(), 4);
    auto *viewport = m_window->findChild<QScrollArea *>(QStringLiteral("PageScroller"))->viewport();
    // toWidget turns the highlight from page units into page-view pixels, and mapTo moves it into
    // viewport coordinates. The whole mark must lie inside the viewport, so the scroller must have
    // moved.
    const QRect mark = m_window->pageView()->toWidget(m_window->pageView()->highlight());
    QVERIFY(
        viewport->rect().contains(QRect(m_window->pageView()->mapTo(viewport, mark.topLeft()), mark.size())));

    // A failed search stays on page 4, clears the highlight and raises exactly one message naming
    // the search text.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("Nobody"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_window->currentPage(), 4);
    QVERIFY(m_window->pageView()->highlight().isEmpty());
    QCOMPARE(ui::Messages::shown().size(), 1);
    QVERIFY(ui::Messages::shown().constFirst().text.contains(QStringLiteral("Nobody")));
}

void PreviewWindowTest::noticeShownOnlyWhenSet()
{
    // The label starts hidden; setNotice with an empty string hides it again.
    auto *notice = m_window->findChild<QLabel *>(QStringLiteral("NoticeLabel"));
    QVERIFY(!notice->isVisible());
    m_window->setNotice(QStringLiteral("The list's filter did not apply to this report."));
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("The list's filter did not apply to this report."));
    m_window->setNotice(QString());
    QVERIFY(!notice->isVisible());
}

void PreviewWindowTest::escapeCloses()
{
    // Escape goes to the focused search box, so the window must close even when a child has focus.
    // QTRY allows the close to be handled later.
    QTest::keyClick(m_window->findChild<QLineEdit *>(QStringLiteral("SearchEdit")), Qt::Key_Escape);
    QTRY_VERIFY(!m_window->isVisible());
}

void PreviewWindowTest::printsTheChosenRange_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("printed");

    // from and to are 0 where the range type ignores them. 99 runs past the last page, so only 4
    // and 5 print. CurrentPage prints page 4 because the test first goes to page 4.
    QTest::newRow("all") << int(QPrinter::AllPages) << 0 << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("two to three") << int(QPrinter::PageRange) << 2 << 3 << QList<int>{2, 3};
    QTest::newRow("four to the end") << int(QPrinter::PageRange) << 4 << 99 << QList<int>{4, 5};
    QTest::newRow("current") << int(QPrinter::CurrentPage) << 0 << 0 << QList<int>{4};
}

void PreviewWindowTest::printsTheChosenRange()
{
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, printed);
    // Only pdftotext is checked here, although pdfPages also runs pdfinfo.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils are not installed");

    m_window->goToPage(4);
    const QString path = m_environment->path(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPrintRange(QPrinter::PrintRange(range));
    // setFromTo is called only for the PageRange rows.
    if (from > 0)
        printer.setFromTo(from, to);
    QVERIFY(m_window->printDocument(printer));
    // The page count must match, and each title "Page n" must appear exactly when n is among the
    // printed pages.
    QCOMPARE(pdfPages(path), int(printed.size()));
    const QString text = pdfText(path);
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(text.contains(QStringLiteral("Page %1").arg(n)), printed.contains(n));
}

void PreviewWindowTest::printToFileUsesTheDeviceOfItsType_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("written"); // the file the device leaves
    QTest::addColumn<QByteArray>("begins");

    // begins holds the leading bytes each format's file is expected to start with. The RTF row
    // uses an upper-case extension, so the device is chosen regardless of case. For the JPEG
    // device, which writes one file per page, the row expects printed2.jpeg to exist.
    QTest::newRow("html") << "printed.html" << "printed.html" << QByteArray("<?xml");
    QTest::newRow("rtf") << "printed.RTF" << "printed.RTF" << QByteArray("{\\rtf1");
    QTest::newRow("excel") << "printed.xlsx" << "printed.xlsx" << QByteArray("PK");
    QTest::newRow("jpeg, one file a page") << "printed.jpeg" << "printed2.jpeg" << QByteArray("\xff\xd8");
}

// Printing to a file whose type names an export device writes the chosen pages through that device.
void PreviewWindowTest::printToFileUsesTheDeviceOfItsType()
{
    QFETCH(QString, file);
    QFETCH(QString, written);
    QFETCH(QByteArray, begins);

    QPrinter printer(QPrinter::HighResolution);
    // The output format is PDF, yet the file's extension decides which export device printDocument
    // writes through.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_environment->path(file));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    QVERIFY(m_window->printDocument(printer));
    QFile out(m_environment->path(written));
    QVERIFY2(out.open(QIODevice::ReadOnly), qPrintable(out.fileName()));
    QVERIFY(out.read(begins.size()) == begins);
    // written differs from file only for per-page devices, and then only two page files may exist.
    if (written != file) // two pages chosen: two pictures, and no third
        QVERIFY(!QFile::exists(pageFileName(m_environment->path(file), 3)));
}

void PreviewWindowTest::exportWritesEveryPageOrSaysWhyNot()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("poppler-utils are not installed");
    const QString path = m_environment->path(QStringLiteral("staff.pdf"));
    // A good export writes all five pages and raises no message.
    QVERIFY(m_window->exportPdf(path));
    QCOMPARE(pdfPages(path), 5);
    QVERIFY(ui::Messages::shown().isEmpty());

    // The missing subfolder makes the export fail; that must give one error message naming the
    // file.
    const QString nowhere = m_environment->path(QStringLiteral("missing/staff.pdf"));
    QVERIFY(!m_window->exportPdf(nowhere));
    QCOMPARE(ui::Messages::shown().size(), 1);
    QCOMPARE(ui::Messages::shown().constFirst().type, ui::MessageType::Error);
    QVERIFY(ui::Messages::shown().constFirst().text.contains(QStringLiteral("staff.pdf")));
}

void PreviewWindowTest::exportOffersEveryDevice_data()
{
    QTest::addColumn<QString>("device");
    // One row per export device, named after it, so adding a device adds a row.
    for (const ExportDevice &device : exportDevices())
        QTest::newRow(qPrintable(device.name)) << device.name;
}

// The export dialog offers every device; the type chosen writes its file (one per page for pictures).
void PreviewWindowTest::exportOffersEveryDevice()
{
    QFETCH(QString, device);
    // Looks the device up by name; a null result fails the row.
    const ExportDevice *chosen = exportDevice(device);
    QVERIFY(chosen);
    const QString path = m_environment->path(QStringLiteral("staff"));
    // The dialog must list one filter per device. The callback picks this device's filter and
    // types a name without an extension, then accepts through the dialog's accept slot.
    test::ModalDriver::next([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        QCOMPARE(files->nameFilters().size(), int(exportDevices().size()));
        files->selectNameFilter(chosen->fileFilter);
        files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(files, "accept");
    });
    m_window->exportToFile();
    // The device's extension is appended to the bare name, e.g. "staff" with Excel becomes
    // "staff.xlsx"; per-page devices are checked by their page 5 file.
    const QString written = path + QLatin1Char('.') + chosen->extension;
    QVERIFY2(QFile::exists(chosen->filePerPage ? pageFileName(written, 5) : written), qPrintable(written));
    QVERIFY(ui::Messages::shown().isEmpty());
}

void PreviewWindowTest::exportNameChoosesTheDevice_data()
{
    QTest::addColumn<QString>("picked"); // the device picked from the type list before the name is typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listed"); // the type the list shows once the name is typed
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("begins");

    // In each row the typed extension overrides the type picked from the list; with no extension
    // or an unknown one, the listed type's extension is appended, so "pay.txt" with RTF gives
    // "pay.txt.rtf".
    QTest::newRow("htm over PDF") << "PDF" << "pay.htm" << "HTML" << "pay.htm" << QByteArray("<?xml");
    QTest::newRow("pdf over HTML") << "HTML" << "pay.pdf" << "PDF" << "pay.pdf" << QByteArray("%PDF");
    QTest::newRow("rtf over Excel") << "Excel" << "pay.rtf" << "RTF" << "pay.rtf" << QByteArray("{\\rtf1");
    QTest::newRow("no extension: the list's") << "Excel" << "pay" << "Excel" << "pay.xlsx" << QByteArray("PK");
    QTest::newRow("unknown extension: the list's")
        << "RTF" << "pay.txt" << "RTF" << "pay.txt.rtf" << QByteArray("{\\rtf1");
}

// The name's extension chooses the device, and the type list follows the name as it is typed.
void PreviewWindowTest::exportNameChoosesTheDevice()
{
    QFETCH(QString, picked);
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    QFETCH(QString, written);
    QFETCH(QByteArray, begins);

    // The dialog opens in the working folder, as it does for a user; the name is typed there.
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_environment->path({})));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(working); });
    QString shown;
    test::ModalDriver::next([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        auto *types = files->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        types->setFocus();
        // Home and then one Down per device before the picked one; this assumes the dialog lists
        // filters in the order exportDevices returns them.
        QTest::keyClick(types, Qt::Key_Home);
        for (int i = 0; exportDevices().at(i).name != picked; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(files->selectedNameFilter(), exportDevice(picked)->fileFilter);
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        // Ctrl+A selects the dialog's proposed name so the typed name replaces it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, typed);
        // Read after typing and before accept, to capture what the type list shows for the typed
        // name.
        shown = files->selectedNameFilter();
        QMetaObject::invokeMethod(files, "accept");
    });
    // The Export button opens the file dialog that the callback above drives.
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("ExportBtn")), Qt::LeftButton);
    QCOMPARE(shown, exportDevice(listed)->fileFilter);
    QFile out(m_environment->path(written));
    QVERIFY2(out.open(QIODevice::ReadOnly), qPrintable(out.fileName()));
    QCOMPARE(out.read(begins.size()), begins);
    QVERIFY(ui::Messages::shown().isEmpty());
}

// Printing to a file offers the file types: the list follows the typed name, and a type chosen from it gives
// the name its extension and writes through that device.
void PreviewWindowTest::printDialogListsTheFileTypes()
{
    QString listedForHtm;
    QString nameAfterChoice;
    test::ModalDriver::next([&](QDialog *dialog) {
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("FileTypeCombo"));
        QVERIFY(printers && name && types);
        // The file type list must offer exactly one entry per export device.
        QCOMPARE(types->count(), int(exportDevices().size()));
        printers->setFocus();
        // Once Print to File is chosen, the name and type fields must be enabled.
        QTest::keyClick(printers, Qt::Key_End); // "Print to File" ends the list
        QVERIFY(name->isEnabled());
        QVERIFY(types->isEnabled());
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        // Typing a name ending in .htm must switch the type list to HTML's filter, which is
        // captured next.
        QTest::keyClicks(name, m_environment->path(QStringLiteral("printed.htm")));
        listedForHtm = types->currentText();
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Home);
        // Steps down until Excel's filter is shown; choosing it must rewrite the name's extension
        // to .xlsx.
        while (types->currentText() != exportDevice(QStringLiteral("Excel"))->fileFilter)
            QTest::keyClick(types, Qt::Key_Down);
        nameAfterChoice = name->text();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Printing from the dialog must then write printed.xlsx through the Excel device and raise no
    // message.
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("PrintBtn")), Qt::LeftButton);
    QCOMPARE(listedForHtm, exportDevice(QStringLiteral("HTML"))->fileFilter);
    QCOMPARE(nameAfterChoice, m_environment->path(QStringLiteral("printed.xlsx")));
    QFile out(m_environment->path(QStringLiteral("printed.xlsx")));
    QVERIFY2(out.open(QIODevice::ReadOnly), qPrintable(out.fileName()));
    QCOMPARE(out.read(2), QByteArray("PK"));
    QVERIFY(ui::Messages::shown().isEmpty());
}

// Generates main for this test class. The moc include is needed because a Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(PreviewWindowTest)
#include "tst_previewwindow.moc"
