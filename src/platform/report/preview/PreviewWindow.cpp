/*
 * Shows a Document one page at a time in a PageView inside the PageScroller scroll area, with
 * navigation, zoom, text search, printing and export. m_current is the zero-based page index that
 * every control reads. goToPage clamps it, showPage gives that page to the view and reapplies the
 * zoom, and updateControls syncs the buttons and spin box without calling back into goToPage. The
 * fit zooms are recomputed on every viewport resize. A search remembers the page, item and text of
 * its last hit, so repeated calls move on from there.
 */
#include "platform/report/preview/PreviewWindow.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/preview/DocumentPrinter.h"
#include "platform/report/preview/FileTypeChoice.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/preview/PrinterOutput.h"
#include "platform/report/preview/RunProgressDialog.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/HelpKey.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "ui_PreviewWindow.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocumentFragment>

namespace kodal::report {

namespace {

// Combo item data: these negative values mark the two fit modes and cannot clash with a
// percentage, which is at least 5.
constexpr int wholePage = -1;
constexpr int pageWidth = -2;

// Plain text is searched as it is and rich text by the plain text of its parsed HTML; any other
// kind gives an empty string, which a non-empty search never matches.
QString searchableText(const DisplayItem &item)
{
    if (item.kind == ItemKind::Text)
        return item.text;
    if (item.kind == ItemKind::RichText)
        return QTextDocumentFragment::fromHtml(item.text).toPlainText();
    return {};
}

} // namespace

PreviewWindow::PreviewWindow(Document document, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::PreviewWindow>()), m_document(std::move(document))
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_view = new PageView;
    m_ui->PageScroller->setWidget(m_view);
    // The viewport's Resize events are watched so that Whole Page and Page Width follow the
    // window.
    m_ui->PageScroller->viewport()->installEventFilter(this);
    m_ui->NoticeLabel->setVisible(false);
    // The spin box keeps a range of at least 1 to 1, even for a document with no pages.
    m_ui->PageSpin->setRange(1, qMax(1, pageCount()));
    m_ui->PageCountLabel->setText(tr("of %1").arg(pageCount()));
    setReportName({});
    fillZoomCombo();
    connectControls();
    // The zoom combo's signals were blocked while it was filled, so the first zoom is applied
    // here, through showPage.
    showPage();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setReportName(const QString &name)
{
    m_reportName = name.trimmed();
    const QString shown = reportName();
    setWindowTitle(shown.isEmpty() ? tr("Print Preview") : tr("Print Preview - %1").arg(shown));
}

QString PreviewWindow::reportName() const
{
    return m_reportName.isEmpty() ? m_document.name : m_reportName;
}

void PreviewWindow::connectControls()
{
    connect(m_ui->FirstBtn, &QPushButton::clicked, this, [this] { goToPage(1); });
    connect(m_ui->PriorBtn, &QPushButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(m_ui->NextBtn, &QPushButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(m_ui->LastBtn, &QPushButton::clicked, this, [this] { goToPage(pageCount()); });
    // updateControls sets the spin box with its signals blocked, so this connection does not loop
    // back.
    connect(m_ui->PageSpin, &QSpinBox::valueChanged, this, &PreviewWindow::goToPage);
    connect(m_ui->ZoomCombo, &QComboBox::currentIndexChanged, this, &PreviewWindow::zoomChosen);
    connect(m_ui->PrintBtn, &QPushButton::clicked, this, &PreviewWindow::print);
    connect(m_ui->ExportBtn, &QPushButton::clicked, this, &PreviewWindow::exportToFile);
    connect(m_ui->FindNextBtn, &QPushButton::clicked, this, [this] { findNext(m_ui->SearchEdit->text()); });
    connect(m_ui->SearchEdit, &QLineEdit::returnPressed, this,
            [this] { findNext(m_ui->SearchEdit->text()); });
    connect(m_ui->CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Window-wide keys, so they move pages whichever control has the focus.
    const auto key = [this](QKeySequence sequence, auto slot) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_PageDown), [this] { goToPage(currentPage() + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { goToPage(currentPage() - 1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { goToPage(1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { goToPage(pageCount()); });
    key(QKeySequence(QKeySequence::Find), [this] { m_ui->SearchEdit->setFocus(); });
    key(QKeySequence(QKeySequence::FindNext), [this] { findNext(m_ui->SearchEdit->text()); });
    // The window has no Help button; its help command is F1's (the help key presses it).
    auto *help = new QAction(this);
    help->setObjectName(QStringLiteral("HelpContents"));
    help->setProperty(ui::HelpKey::RoleProperty, QString::fromLatin1(ui::HelpKey::HelpRole));
    // The action stays disabled until setHelpFile gives a non-empty file.
    help->setEnabled(false);
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { ui::Desktop::showHelp(0, this, m_helpFile); });
}

void PreviewWindow::setHelpFile(const QString &file)
{
    m_helpFile = file;
    findChild<QAction *>(QStringLiteral("HelpContents"))->setEnabled(!file.isEmpty());
}

void PreviewWindow::fillZoomCombo()
{
    // Signals are blocked so that filling the list does not call zoomChosen before a page is
    // shown; index 0 matches the default m_zoom of WholePage.
    const QSignalBlocker blocker(m_ui->ZoomCombo);
    m_ui->ZoomCombo->addItem(tr("Whole Page"), wholePage);
    m_ui->ZoomCombo->addItem(tr("Page Width"), pageWidth);
    for (int percent : {25, 50, 75, 100, 150, 200, 400})
        m_ui->ZoomCombo->addItem(tr("%1 %").arg(percent), percent);
    m_ui->ZoomCombo->setCurrentIndex(0);
}

void PreviewWindow::setNotice(const QString &text)
{
    m_ui->NoticeLabel->setText(text);
    m_ui->NoticeLabel->setVisible(!text.isEmpty());
}

void PreviewWindow::goToPage(int number)
{
    // Example: with 5 pages, 0 gives index 0 and 9 gives index 4; with no pages the index is
    // always 0.
    const int index = qBound(0, number - 1, qMax(0, pageCount() - 1));
    // Even when the page stays the same, the controls are refreshed so the spin box shows the
    // clamped page.
    if (index == m_current)
        return updateControls();
    m_current = index;
    showPage();
}

void PreviewWindow::setZoom(Zoom zoom, int percent)
{
    // Percentages are clamped, e.g. 1000 becomes 800 and 2 becomes 5.
    const int data = zoom == Zoom::WholePage   ? wholePage
                     : zoom == Zoom::PageWidth ? pageWidth
                                               : qBound(5, percent, 800);
    int index = m_ui->ZoomCombo->findData(data);
    // A percentage not in the list gets an item of its own, e.g. "120 %" appended at the end.
    if (index < 0) {
        m_ui->ZoomCombo->addItem(tr("%1 %").arg(data), data);
        index = m_ui->ZoomCombo->count() - 1;
    }
    // Selecting the index already current emits no change signal, so the zoom is applied directly.
    if (index == m_ui->ZoomCombo->currentIndex())
        zoomChosen(index);
    else
        m_ui->ZoomCombo->setCurrentIndex(index);
}

void PreviewWindow::zoomChosen(int index)
{
    const int data = m_ui->ZoomCombo->itemData(index).toInt();
    m_zoom = data == wholePage ? Zoom::WholePage : data == pageWidth ? Zoom::PageWidth : Zoom::Percent;
    if (m_zoom == Zoom::Percent)
        m_percent = data;
    applyZoom();
}

// Whole page and page width follow the window's size; a percentage is of the page's real size on the screen.
void PreviewWindow::applyZoom()
{
    if (pageCount() == 0)
        return;
    // The scale is worked out from the shown page's own size, so pages of different sizes each fit
    // on their own.
    const QSizeF page = m_document.pages[size_t(m_current)].size;
    const QSize room =
        m_ui->PageScroller->maximumViewportSize() - QSize(2 * PageView::margin, 2 * PageView::margin);
    const int scrollBar = m_ui->PageScroller->verticalScrollBar()->sizeHint().width();
    // Logical DPI divided by 25.4 gives pixels per mm; e.g. at 96 dpi and 50 % this is about 3.78
    // × 0.5 ≈ 1.89.
    double scale = logicalDpiX() / 25.4 * m_percent / 100.0;
    // An empty page size would divide by zero in the fit modes, so it is drawn at scale 1.
    if (page.isEmpty())
        scale = 1;
    else if (m_zoom == Zoom::WholePage)
        scale = qMin(room.width() / page.width(), room.height() / page.height());
    else if (m_zoom == Zoom::PageWidth)
        scale = (room.width() - scrollBar) / page.width();
    m_view->setScale(scale);
}

void PreviewWindow::showPage()
{
    if (pageCount() == 0) {
        m_view->setPage(nullptr, nullptr);
    } else {
        m_view->setPage(&m_document.pages[size_t(m_current)], &m_document.resources);
        applyZoom();
    }
    // Every page change starts at the top of the page.
    m_ui->PageScroller->verticalScrollBar()->setValue(0);
    updateControls();
}

void PreviewWindow::updateControls()
{
    const int n = pageCount();
    m_ui->FirstBtn->setEnabled(m_current > 0);
    m_ui->PriorBtn->setEnabled(m_current > 0);
    // With no pages n - 1 is -1, so Next and Last are disabled along with First and Prior.
    m_ui->NextBtn->setEnabled(m_current < n - 1);
    m_ui->LastBtn->setEnabled(m_current < n - 1);
    m_ui->PrintBtn->setEnabled(n > 0);
    m_ui->ExportBtn->setEnabled(n > 0);
    const QSignalBlocker blocker(m_ui->PageSpin);
    m_ui->PageSpin->setValue(currentPage());
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the fit modes depend on the viewport size; a percentage stays put on resize.
    if (watched == m_ui->PageScroller->viewport() && event->type() == QEvent::Resize &&
        m_zoom != Zoom::Percent)
        applyZoom();
    return QDialog::eventFilter(watched, event);
}

bool PreviewWindow::findNext(const QString &text)
{
    if (text.isEmpty() || pageCount() == 0)
        return false;
    // The same text (in any case) on the page of the last hit continues after that hit; otherwise
    // the search restarts.
    if (text.compare(m_foundText, Qt::CaseInsensitive) != 0 || m_foundPage != m_current) {
        // A new search, or the user has moved on: start at the top of the page shown.
        m_foundPage = m_current;
        m_foundItem = -1;
        m_foundText = text;
    }
    const int n = pageCount();
    // Step runs to n inclusive, so the start page is visited twice: first after the last hit, then
    // from its top at the end. Example: with 3 pages starting on index 1, the order is 1, 2, 0, 1.
    for (int step = 0; step <= n; ++step) {
        const int p = (m_foundPage + step) % n;
        const std::vector<DisplayItem> &items = m_document.pages[size_t(p)].items;
        // Only the first pass skips the items up to the last hit.
        for (int i = step == 0 ? m_foundItem + 1 : 0; i < int(items.size()); ++i) {
            if (!searchableText(items[size_t(i)]).contains(text, Qt::CaseInsensitive))
                continue;
            m_foundPage = p;
            m_foundItem = i;
            // The page is shown before marking, because showing a new page clears the mark.
            goToPage(p + 1);
            m_view->setHighlight(items[size_t(i)].rect);
            const QRect mark = m_view->toWidget(items[size_t(i)].rect);
            // The mark's centre is scrolled into view with 20 pixels to spare on each side.
            m_ui->PageScroller->ensureVisible(mark.center().x(), mark.center().y(), mark.width() / 2 + 20,
                                              mark.height() / 2 + 20);
            return true;
        }
    }
    // After a miss, the next search starts again at the top of the page shown.
    m_foundPage = m_current;
    m_foundItem = -1;
    m_view->setHighlight(QRectF());
    ui::Messages::show(tr("The text \"%1\" was not found.").arg(text), ui::MessageType::Information,
                       ui::MessageButton::Ok, this);
    return false;
}

void PreviewWindow::print()
{
    // The shown page is passed so that the dialog's "current page" choice prints it.
    askAndPrint(m_document, this, m_allowPrintToFile, currentPage());
}

bool PreviewWindow::printDocument(QPrinter &printer)
{
    // No dialog, progress window or message: a failure appears only as false.
    return printChosenRange(m_document, printer, currentPage());
}

// Every export device is offered; the name's extension picks the device, the type chosen in the list only
// when the name has no extension of a device.
void PreviewWindow::exportToFile()
{
    // The report's name, without what a file name cannot hold.
    QString name = reportName();
    // Characters a file name cannot hold become underscores, e.g. "Sales 1/2" becomes "Sales 1_2".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = tr("Report");
    QFileDialog dialog(this, tr("Export"), name + QStringLiteral(".pdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    offerExportTypes(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    const QList<ExportDevice> &devices = exportDevices();
    // The first device is used when no device's filter matches the selected one.
    const ExportDevice *chosen = &devices.constFirst();
    for (const ExportDevice &device : devices) {
        if (device.fileFilter == dialog.selectedNameFilter())
            chosen = &device;
    }
    const ExportDevice &device = deviceForName(path, *chosen);
    exportTo(device, path);
}

bool PreviewWindow::exportPdf(const QString &path)
{
    return exportTo(*exportDevice(QStringLiteral("PDF")), path);
}

bool PreviewWindow::exportTo(const ExportDevice &device, const QString &path)
{
    try {
        RunProgressDialog progress(this, tr("Export"));
        // The device is created inside the try block, so a DeviceError raised while creating it is
        // reported as well.
        const std::unique_ptr<PageSink> sink = device.create(path);
        writeDocument(m_document, *sink, &progress.control());
        return true;
    } catch (const RunCancelled &) {
        return false; // the device dropped what it had written
    } catch (const DeviceError &error) {
        // The try block's locals, including the progress window and sink, are destroyed before
        // this message is shown.
        ui::Messages::show(error.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
        return false;
    }
}

} // namespace kodal::report
