#pragma once

#include "platform/report/designer/TemplateDocument.h"
#include "platform/report/render/DisplayList.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <utility>

class QAction;
class QLabel;
class QTabWidget;

namespace kodal::data {
class Database;
}

namespace kodal::report {

namespace Ui {
class ReportDesigner;
}

class DataViewsEditor;
class DesignSurface;

// The end-user designer: the Design tab (bands on a scene with rulers, palette, inspector, data tree), the
// Data tab (query views from the dictionary, SQL views, criteria, sort) and the Preview tab, over one
// TemplateDocument. Window and view settings live in the INI file given by setSettingsPath().
class ReportDesigner : public QMainWindow
{
    Q_OBJECT
public:
    enum class Units { Millimetres, Inches };

    ReportDesigner(data::Database &database, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    // What File > New starts from: a page header, a detail band and a page footer.
    static ReportTemplate newTemplate();

    TemplateDocument &document() { return m_document; }
    data::Database &database() { return m_database; }

    // Opens a template under a name (the explorer item's); a new report has an empty name until saved.
    void openTemplate(const ReportTemplate &report, const QString &name);
    QString reportName() const { return m_reportName; }

    // Saves the template as JSON under a name; false when it could not (the handler told the user).
    using SaveHandler = std::function<bool(const QString &name, const QByteArray &json)>;
    void setSaveHandler(SaveHandler handler) { m_saveHandler = std::move(handler); }
    // The folder the save handler saves into, as Save As names it to the user ("Payroll\\Monthly").
    void setSaveFolder(const QString &folder) { m_saveFolder = folder; }

    // Reads the window and view settings from the file (call before show()); they are written on close.
    void setSettingsPath(const QString &iniPath);
    void setHelpFile(const QString &path) { m_helpFile = path; }

    // File commands. save() of an unnamed report asks a name as saveAs() does; both return whether the
    // template was saved. newReport() starts from newTemplate() after asking to save the changes.
    bool save();
    bool saveAs();
    void newReport();
    // Asks to save unsaved changes (Yes, No, Cancel); false when the user cancelled or the save failed.
    bool maySkipChanges();

    Units units() const { return m_units; }
    void setUnits(Units units);
    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool on);
    bool snapToGrid() const { return m_snapToGrid; }
    void setSnapToGrid(bool on);

    QTabWidget *tabs() const;
    DesignSurface *designSurface() const { return m_design; }
    DataViewsEditor *dataViewsEditor() const { return m_data; }
    // The pages the Preview tab shows (regenerated each time the tab is chosen, and when the report changes
    // while it shows), fitted to the tab's width; when there are none, the tab says why and previewError()
    // holds that text. Choosing the tab asks the search values; a change while it shows reuses them.
    const Document &previewDocument() const { return m_preview; }
    QString previewError() const { return m_previewError; }
    void refreshPreview();
    // The page at the top of the Preview tab (0 for the first).
    int previewPage() const;

    // Writes the settings now (done on close too); false when the file cannot be written.
    bool writeSettings() const;

signals:
    // File > Open: the holder shows the explorer's items and calls openTemplate() with the one chosen.
    void openRequested();
    // The window was closed (after the question to save), so a caller waiting on it can go on.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeFirstTime();
    void widenToPage();
    void buildTabs();
    void connectMenus();
    void connectFileMenu();
    void connectEditMenu();
    void connectViewMenu();
    void connectReportMenu();
    void setToolbarIcons();
    void updateCaption();
    void updateStatus();
    void updateEditActions();
    void updateUndoTexts();
    void updateBandActions();
    QList<std::pair<QAction *, BandKind>> bandActions() const;
    void showBand(BandKind kind, bool on);
    QString previewProblem(Document &into, bool askAgain);
    bool searchValuesKnown(ReportTemplate &report) const;
    void keepSearchValues(const ReportTemplate &report);
    void regeneratePreview(bool askAgain);
    void showPreviewPage(int page);
    bool previewShowing() const;
    void templateChanged();
    void fitPreviewPages();
    void updateDataFields();
    void readSettings();
    bool saveUnder(const QString &name);
    void showPageSetup();
    void showGroups();
    void focusDesign();
    void tabChosen(int index);

    data::Database &m_database;
    std::unique_ptr<Ui::ReportDesigner> m_ui;
    TemplateDocument m_document;
    QString m_reportName;
    SaveHandler m_saveHandler;
    QString m_saveFolder;
    QString m_settingsPath;
    QString m_helpFile;

    Units m_units = Units::Millimetres;
    bool m_gridVisible = true;
    bool m_snapToGrid = true;

    DesignSurface *m_design = nullptr;
    DataViewsEditor *m_data = nullptr;
    QLabel *m_selectionStatus = nullptr; // the selected components' place and size
    QLabel *m_reportStatus = nullptr;    // what the template holds
    QList<DataView> m_fieldsShownFor;    // the views whose fields the design surface was given last
    Document m_preview;
    QString m_previewError;
    QList<DataView> m_searchAnswers; // the views as the search values were last answered for the preview
    bool m_previewPending = false;
    bool m_previewRunning = false; // the Preview tab's report is being made
    bool m_widenOnShow = false; // no settings said the window's size: it is fitted to the page when shown
};

} // namespace kodal::report
