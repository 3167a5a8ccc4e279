#pragma once

#include "platform/report/render/DisplayList.h"

#include <QDialog>

#include <memory>

class QPrinter;

namespace kodal::report {

namespace Ui {
class PreviewWindow;
}

struct ExportDevice;

class PageView;

// The print preview (component ppPrintPreview): a generated document's pages at a chosen zoom, page by page,
// with printing, export to a file and a text search. A notice above the pages says what the user must know
// about the run (e.g. a filter that did not apply); it is hidden when empty.
class PreviewWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewWindow)

public:
    enum class Zoom { WholePage, PageWidth, Percent };

    explicit PreviewWindow(Document document, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    const Document &document() const { return m_document; }
    void setNotice(const QString &text);
    // The report's name as the user knows it (the explorer's item): the window's title and the file name
    // Export proposes. Without one, the document's name serves.
    void setReportName(const QString &name);
    QString reportName() const;
    // Whether the print dialog offers printing to a file.
    void setAllowPrintToFile(bool on) { m_allowPrintToFile = on; }
    // The help file (of the program's "Help" folder) whose preview page F1 opens; without one, F1 is idle.
    void setHelpFile(const QString &file);

    int pageCount() const { return int(m_document.pages.size()); }
    int currentPage() const { return m_current + 1; } // 1-based
    void goToPage(int number);

    Zoom zoom() const { return m_zoom; }
    int zoomPercent() const { return m_percent; }
    void setZoom(Zoom zoom, int percent = 100);
    PageView *pageView() const { return m_view; }

    // Finds the next text item holding `text` (any case), after the one found last, going on to the following
    // pages and round to the first; shows its page and marks it. Tells the user when nothing holds it.
    bool findNext(const QString &text);

    // Prints the printer's page range (all, from-to, or the current page) on a printer already set up: the
    // print dialog's work after it closes. False when the printer cannot be used.
    bool printDocument(QPrinter &printer);
    // Writes every page to a file through an export device (one file per page for pictures), with the
    // progress window; false when cancelled (no file is left under the name) or when it cannot be written
    // (the user told).
    bool exportTo(const ExportDevice &device, const QString &path);
    bool exportPdf(const QString &path);

    // Asks the printer and prints; asks the file name and exports.
    void print();
    void exportToFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void fillZoomCombo();
    void zoomChosen(int index);
    void applyZoom();
    void showPage();
    void updateControls();

    std::unique_ptr<Ui::PreviewWindow> m_ui;
    Document m_document;
    PageView *m_view = nullptr;
    int m_current = 0;
    Zoom m_zoom = Zoom::WholePage;
    int m_percent = 100;
    QString m_helpFile;
    bool m_allowPrintToFile = true;
    QString m_reportName;
    // Where the last search stopped: page index and item index, and the text it looked for.
    int m_foundPage = -1;
    int m_foundItem = -1;
    QString m_foundText;
};

} // namespace kodal::report
