// The grid pack's pop-up menu: its actions, and the part of DataGrid that offers it.
#include "platform/widgets/GridPopupMenu.h"

#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridContents.h"
#include "platform/widgets/GridPrinter.h"
#include "platform/widgets/ReportErrors.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace kodal::widgets {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

const QString kCsvFilter = QStringLiteral("Comma delimited file (*.csv)");
const QString kHtmlFilter = QStringLiteral("HTML file (*.htm)");

} // namespace

GridPopupMenu::GridPopupMenu(DataGrid &grid) : QMenu(&grid), m_grid(grid)
{
    setObjectName(QLatin1String(MenuName));
    const struct
    {
        const char *name;
        QString text;
        void (GridPopupMenu::*run)();
    } actions[] = {{PrintName, QStringLiteral("&Print..."), &GridPopupMenu::print},
                   {PreviewName, QStringLiteral("Print Pre&view..."), &GridPopupMenu::preview},
                   {ExportName, QStringLiteral("&Export..."), &GridPopupMenu::exportContents}};
    for (const auto &a : actions) {
        QAction *action = addAction(a.text);
        action->setObjectName(QLatin1String(a.name));
        // Queued: the dialogs open once the menu has closed, not inside its event loop.
        connect(action, &QAction::triggered, this, a.run, Qt::QueuedConnection);
    }
}

GridPopupMenu::~GridPopupMenu() = default;

QString GridPopupMenu::documentTitle() const
{
    return m_grid.window()->windowTitle();
}

bool GridPopupMenu::printTo(QPrinter &printer)
{
    bool printed = false;
    const GridContents contents(m_grid);
    // A failed read has been told by reportErrors; a printer that would not start is told here.
    if (!reportErrors(&m_grid, [&] { printed = GridPrinter(contents, documentTitle()).print(printer); }))
        return false;
    if (!printed) {
        const QString file = printer.outputFileName();
        Messages::show(
            file.isEmpty()
                ? QStringLiteral("Unable to print: the printer could not be started.")
                : QStringLiteral("The file %1 cannot be written.").arg(QDir::toNativeSeparators(file)),
            MessageType::Error, MessageButton::Ok, &m_grid);
    }
    return printed;
}

bool GridPopupMenu::exportTo(const QString &path, GridExport::Format format)
{
    return GridExport::write(GridContents(m_grid), documentTitle(), path, format, &m_grid);
}

void GridPopupMenu::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentTitle());
    QPrintDialog dialog(&printer, m_grid.window());
    // Every row is printed: the dialog offers no range of pages.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

void GridPopupMenu::preview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentTitle());
    QPrintPreviewDialog dialog(&printer, m_grid.window());
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { printTo(*p); });
    dialog.exec();
}

void GridPopupMenu::exportContents()
{
    QFileDialog dialog(m_grid.window(), QStringLiteral("Export"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kCsvFilter, kHtmlFilter});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(filter == kHtmlFilter ? QStringLiteral("htm") : QStringLiteral("csv"));
    });
    // An existing file is asked about through the program's own message routine.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (QFileInfo::exists(path) &&
        Messages::show(
            QStringLiteral("File %1 already exists.\r\nOverwrite ?").arg(QDir::toNativeSeparators(path)),
            MessageType::Confirmation, MessageButton::Yes | MessageButton::No, &m_grid) != MessageButton::Yes)
        return;
    exportTo(path,
             dialog.selectedNameFilter() == kHtmlFilter ? GridExport::Format::Html : GridExport::Format::Csv);
}

// ---- the grid's side: showing the menu ---------------------------------------------------------------

void DataGrid::setPopupMenuEnabled(bool on)
{
    if (on == isPopupMenuEnabled())
        return;
    if (on) {
        m_popupMenu = new GridPopupMenu(*this);
    } else {
        delete m_popupMenu;
        m_popupMenu = nullptr;
    }
}

void DataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    // From the keyboard the menu opens under the current row, or at the top of the rows when there is none.
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect cell = visualRect(currentIndex());
        at = viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
    }
    m_popupMenu->popup(at);
    event->accept();
}

} // namespace kodal::widgets
