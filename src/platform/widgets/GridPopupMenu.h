#pragma once

#include "platform/widgets/GridExport.h"

#include <QMenu>

class QPrinter;

namespace kodal::widgets {

class DataGrid;

// The pop-up menu a data grid offers for its contents (setPopupMenuEnabled): "Print..." asks for the
// printer and prints, "Print Preview..." shows the pages in a preview window that can print them,
// "Export..." asks for a file and writes it as comma-separated text (.csv) or an HTML table (.htm), by the
// type chosen. Each puts out the grid's shown columns with their headings and every row of its dataset,
// under the caption of the grid's window.
class GridPopupMenu : public QMenu
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridPopupMenu)

public:
    // objectNames of the menu and its actions.
    static constexpr const char *MenuName = "popGridPack";
    static constexpr const char *PrintName = "popPrint";
    static constexpr const char *PreviewName = "popPrintPreview";
    static constexpr const char *ExportName = "popExport";

    // A child of the grid; the grid shows it on a right click and on the menu key.
    explicit GridPopupMenu(DataGrid &grid);
    ~GridPopupMenu() override;

    // The title of what is printed or exported: the caption of the grid's window.
    QString documentTitle() const;

    // The actions' work without their dialogs. printTo paints every page on a printer the caller set up;
    // exportTo writes the file. Failures are told through the message routine; both return whether they
    // completed.
    bool printTo(QPrinter &printer);
    bool exportTo(const QString &path, GridExport::Format format);

    // The three actions, dialogs included.
    void print();
    void preview();
    void exportContents();

private:
    DataGrid &m_grid;
};

} // namespace kodal::widgets
