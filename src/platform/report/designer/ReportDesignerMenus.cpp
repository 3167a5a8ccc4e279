#include "platform/report/designer/DataViewsEditor.h"
#include "platform/report/designer/DesignEdits.h"
#include "platform/report/designer/DesignRuler.h"
#include "platform/report/designer/DesignScene.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/designer/DrawnIcons.h"
#include "platform/report/designer/GroupsDialog.h"
#include "platform/report/designer/PageSetupDialog.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/Desktop.h"
#include "ui_ReportDesigner.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QStyle>
#include <QTabWidget>
#include <QUndoStack>

// The designer's menus and toolbar (laid out in the form): one action per command, shared by both.
namespace kodal::report {

void ReportDesigner::connectMenus()
{
    connectFileMenu();
    connectEditMenu();
    connectViewMenu();
    connectReportMenu();
    connect(m_ui->HelpContents, &QAction::triggered, this,
            [this] { ui::Desktop::showHelp(0, this, m_helpFile); });
    setToolbarIcons();
}

void ReportDesigner::connectFileMenu()
{
    Ui::ReportDesigner &u = *m_ui;
    connect(u.FileNew, &QAction::triggered, this, &ReportDesigner::newReport);
    connect(u.FileOpen, &QAction::triggered, this, [this] {
        if (maySkipChanges())
            emit openRequested();
    });
    connect(u.FileSave, &QAction::triggered, this, &ReportDesigner::save);
    connect(u.FileSaveAs, &QAction::triggered, this, &ReportDesigner::saveAs);
    connect(u.FilePageSetup, &QAction::triggered, this, &ReportDesigner::showPageSetup);
    connect(u.FilePrintPreview, &QAction::triggered, this,
            [this] { m_ui->DesignerTabs->setCurrentWidget(m_ui->PreviewTab); });
    connect(u.FileClose, &QAction::triggered, this, &QWidget::close);
}

void ReportDesigner::connectEditMenu()
{
    Ui::ReportDesigner &u = *m_ui;
    QUndoStack *stack = m_document.undoStack();
    connect(u.EditUndo, &QAction::triggered, stack, &QUndoStack::undo);
    connect(u.EditRedo, &QAction::triggered, stack, &QUndoStack::redo);
    u.EditRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (const auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(stack, signal, this, &ReportDesigner::updateUndoTexts);
    connect(stack, &QUndoStack::indexChanged, this, &ReportDesigner::updateUndoTexts);

    const std::pair<QAction *, void (DesignSurface::*)()> commands[] = {
        {u.EditCut, &DesignSurface::cut},
        {u.EditCopy, &DesignSurface::copy},
        {u.EditPaste, &DesignSurface::paste},
        {u.EditDelete, &DesignSurface::deleteSelection},
        {u.EditSelectAll, &DesignSurface::selectAll}};
    for (const auto &[action, slot] : commands) {
        // The shortcuts act on the Design tab only (the form gives them that context), so the Data tab's
        // editors keep their own.
        m_design->addAction(action);
        connect(action, &QAction::triggered, m_design, slot);
    }
    // The selection is kept by place in the band, so after a removal it would fall on the components that
    // moved up into those places: nothing stays selected.
    for (QAction *action : {u.EditCut, u.EditDelete})
        connect(action, &QAction::triggered, m_design, [this] { m_design->setSelection({}); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ReportDesigner::updateEditActions);

    const std::pair<QAction *, AlignKind> tools[] = {{u.AlignLeft, AlignKind::Left},
                                                     {u.AlignRight, AlignKind::Right},
                                                     {u.AlignTop, AlignKind::Top},
                                                     {u.AlignBottom, AlignKind::Bottom},
                                                     {u.AlignHorizontalCentres, AlignKind::HorizontalCentres},
                                                     {u.AlignVerticalCentres, AlignKind::VerticalCentres},
                                                     {u.SpaceHorizontally, AlignKind::SpaceHorizontally},
                                                     {u.SpaceVertically, AlignKind::SpaceVertically},
                                                     {u.SameWidth, AlignKind::SameWidth},
                                                     {u.SameHeight, AlignKind::SameHeight}};
    for (const auto &[action, kind] : tools)
        connect(action, &QAction::triggered, m_design, [this, kind = kind] { m_design->align(kind); });
    updateUndoTexts();
}

// Undo and Redo name the step they take back or do again ("Undo Move").
void ReportDesigner::updateUndoTexts()
{
    const QUndoStack *stack = m_document.undoStack();
    const QString undo = stack->undoText();
    const QString redo = stack->redoText();
    m_ui->EditUndo->setText(undo.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(undo));
    m_ui->EditRedo->setText(redo.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(redo));
    m_ui->EditUndo->setEnabled(stack->canUndo());
    m_ui->EditRedo->setEnabled(stack->canRedo());
}

// Cut, Copy, Delete and the align tools need a selection on the Design tab; Paste needs components on the
// clipboard.
void ReportDesigner::updateEditActions()
{
    Ui::ReportDesigner &u = *m_ui;
    const bool designing = u.DesignerTabs->currentWidget() == u.DesignTab;
    const qsizetype selected = designing ? m_design->selection().size() : 0;
    for (QAction *action : {u.EditCut, u.EditCopy, u.EditDelete})
        action->setEnabled(selected > 0);
    u.EditAlign->setEnabled(selected > 1);
    u.SpaceHorizontally->setEnabled(selected > 2);
    u.SpaceVertically->setEnabled(selected > 2);
    u.EditSelectAll->setEnabled(designing);
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    u.EditPaste->setEnabled(designing && clipboard &&
                            clipboard->hasFormat(QString::fromLatin1(componentsMimeType)));
}

void ReportDesigner::connectViewMenu()
{
    Ui::ReportDesigner &u = *m_ui;
    auto *units = new QActionGroup(this);
    units->addAction(u.ViewMillimetres);
    units->addAction(u.ViewInches);
    connect(u.ViewMillimetres, &QAction::triggered, this, [this] { setUnits(Units::Millimetres); });
    connect(u.ViewInches, &QAction::triggered, this, [this] { setUnits(Units::Inches); });
    connect(u.ViewGrid, &QAction::toggled, this, &ReportDesigner::setGridVisible);
    connect(u.ViewSnapToGrid, &QAction::toggled, this, &ReportDesigner::setSnapToGrid);
}

QList<std::pair<QAction *, BandKind>> ReportDesigner::bandActions() const
{
    const Ui::ReportDesigner &u = *m_ui;
    return {{u.ReportTitle, BandKind::Title},
            {u.ReportHeader, BandKind::PageHeader},
            {u.ReportDetail, BandKind::Detail},
            {u.ReportFooter, BandKind::PageFooter},
            {u.ReportSummary, BandKind::Summary}};
}

void ReportDesigner::connectReportMenu()
{
    Ui::ReportDesigner &u = *m_ui;
    for (const auto &[action, kind] : bandActions())
        connect(action, &QAction::triggered, this, [this, kind = kind](bool on) { showBand(kind, on); });
    connect(m_design->scene(), &DesignScene::scopeChanged, this, &ReportDesigner::updateBandActions);
    connect(u.ReportGroups, &QAction::triggered, this, &ReportDesigner::showGroups);
    connect(u.ReportData, &QAction::triggered, this,
            [this] { m_ui->DesignerTabs->setCurrentWidget(m_ui->DataTab); });
}

// The band commands are checked while the bands shown (the report's, or a sub-report's) have such a band,
// and offered where that band can be.
void ReportDesigner::updateBandActions()
{
    const DesignScene *scene = m_design->scene();
    const QList<BandKind> offered = scene->optionalBands();
    for (const auto &[action, kind] : bandActions()) {
        action->setEnabled(offered.contains(kind));
        action->setChecked(hasBand(scene->bands(), kind));
    }
}

void ReportDesigner::showBand(BandKind kind, bool on)
{
    m_design->scene()->setBandShown(kind, on);
    updateBandActions(); // a refused change leaves the check as the bands are
}

void ReportDesigner::setToolbarIcons()
{
    Ui::ReportDesigner &u = *m_ui;
    const std::tuple<QAction *, const char *, QStyle::StandardPixmap> icons[] = {
        {u.FileNew, "document-new", QStyle::SP_FileIcon},
        {u.FileOpen, "document-open", QStyle::SP_DialogOpenButton},
        {u.FileSave, "document-save", QStyle::SP_DialogSaveButton},
        {u.EditUndo, "edit-undo", QStyle::SP_ArrowBack},
        {u.EditRedo, "edit-redo", QStyle::SP_ArrowForward},
        {u.EditDelete, "edit-delete", QStyle::SP_TrashIcon},
        {u.FilePrintPreview, "document-print-preview", QStyle::SP_FileDialogContentsView}};
    for (const auto &[action, theme, standard] : icons)
        action->setIcon(QIcon::fromTheme(QLatin1String(theme), style()->standardIcon(standard)));
    // The style has no picture for these; the theme's where the desktop has one, else one of our own, so no
    // button of the bar shows a word among pictures.
    const std::tuple<QAction *, const char *, ToolPicture> drawn[] = {
        {u.EditCut, "edit-cut", ToolPicture::Cut},
        {u.EditCopy, "edit-copy", ToolPicture::Copy},
        {u.EditPaste, "edit-paste", ToolPicture::Paste},
        {u.ReportGroups, "", ToolPicture::Groups}, // no theme names one,
        {u.FilePageSetup, "document-page-setup", ToolPicture::PageSetup}};
    for (const auto &[action, theme, picture] : drawn) {
        const QString name = QLatin1String(theme);
        action->setIcon(name.isEmpty() ? toolIcon(picture) : QIcon::fromTheme(name, toolIcon(picture)));
    }
}

// The designer keeps the view settings for the INI file and hands them to the design surface.
void ReportDesigner::setUnits(Units units)
{
    m_units = units;
    (units == Units::Inches ? m_ui->ViewInches : m_ui->ViewMillimetres)->setChecked(true);
    m_design->setUnits(units == Units::Inches ? DesignUnits::Inches : DesignUnits::Millimetres);
    updateStatus();
}

void ReportDesigner::setGridVisible(bool on)
{
    m_gridVisible = on;
    m_ui->ViewGrid->setChecked(on);
    m_design->setGridVisible(on);
}

void ReportDesigner::setSnapToGrid(bool on)
{
    m_snapToGrid = on;
    m_ui->ViewSnapToGrid->setChecked(on);
    m_design->setSnap(on);
}

void ReportDesigner::showPageSetup()
{
    PageSetupDialog dialog(m_document, this);
    dialog.exec();
    focusDesign();
}

void ReportDesigner::showGroups()
{
    const DataView *main = m_document.report().view(m_document.report().mainView);
    GroupsDialog dialog(m_document, main ? m_data->fieldsOf(*main) : QStringList(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_design->setSelection({}); // group bands may have come or gone above the selected components
    focusDesign();
}

// A dialog of the Report menu, closed, leaves the keys with the design, where the user goes on working, not
// with whatever control of the window had them before.
void ReportDesigner::focusDesign()
{
    if (m_ui->DesignerTabs->currentWidget() == m_ui->DesignTab)
        m_design->view()->setFocus(Qt::OtherFocusReason);
}

} // namespace kodal::report
