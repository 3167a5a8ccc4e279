#include "platform/report/designer/DataViewsEditor.h"
#include "platform/report/designer/DesignEdits.h"
#include "platform/report/designer/DesignRuler.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/designer/GroupsDialog.h"
#include "platform/report/designer/PageSetupDialog.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/Desktop.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>

// The designer's menus and toolbar: one action per command, shared by both.
namespace kodal::report {

namespace {

QAction *menuAction(QMenu *menu, const QString &objectName, const QString &text, QKeySequence shortcut = {})
{
    QAction *action = menu->addAction(text);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

void ReportDesigner::buildMenus()
{
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildReportMenu();
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    connect(menuAction(help, QStringLiteral("HelpContents"), tr("&Contents"), QKeySequence::HelpContents),
            &QAction::triggered, this, [this] { ui::Desktop::showHelp(0, this, m_helpFile); });

    QToolBar *tools = addToolBar(tr("Standard"));
    tools->setObjectName(QStringLiteral("StandardToolbar"));
    for (const char *name :
         {"FileNew", "FileOpen", "FileSave", "", "EditUndo", "EditRedo", "", "EditCut", "EditCopy",
          "EditPaste", "", "ReportGroups", "FilePageSetup", "FilePrintPreview"}) {
        if (*name == 0)
            tools->addSeparator();
        else if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
            tools->addAction(action);
    }
}

void ReportDesigner::buildFileMenu()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    connect(menuAction(file, QStringLiteral("FileNew"), tr("&New"), QKeySequence::New), &QAction::triggered,
            this, &ReportDesigner::newReport);
    connect(menuAction(file, QStringLiteral("FileOpen"), tr("&Open..."), QKeySequence::Open),
            &QAction::triggered, this, [this] {
                if (maySkipChanges())
                    emit openRequested();
            });
    connect(menuAction(file, QStringLiteral("FileSave"), tr("&Save"), QKeySequence::Save),
            &QAction::triggered, this, &ReportDesigner::save);
    connect(menuAction(file, QStringLiteral("FileSaveAs"), tr("Save &As...")), &QAction::triggered, this,
            &ReportDesigner::saveAs);
    file->addSeparator();
    connect(menuAction(file, QStringLiteral("FilePageSetup"), tr("Page Set&up...")), &QAction::triggered,
            this, &ReportDesigner::showPageSetup);
    connect(menuAction(file, QStringLiteral("FilePrintPreview"), tr("Print Pre&view")), &QAction::triggered,
            this, [this] { m_tabs->setCurrentIndex(2); });
    file->addSeparator();
    connect(menuAction(file, QStringLiteral("FileClose"), tr("&Close")), &QAction::triggered, this,
            &QWidget::close);
}

void ReportDesigner::buildEditMenu()
{
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    m_undo = m_document.undoStack()->createUndoAction(this, tr("&Undo"));
    m_undo->setObjectName(QStringLiteral("EditUndo"));
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo = m_document.undoStack()->createRedoAction(this, tr("&Redo"));
    m_redo->setObjectName(QStringLiteral("EditRedo"));
    m_redo->setShortcut(QKeySequence::Redo);
    edit->addAction(m_undo);
    edit->addAction(m_redo);
    edit->addSeparator();
    const struct
    {
        const char *name;
        const char *text;
        QKeySequence::StandardKey key;
        void (DesignSurface::*slot)();
    } commands[] = {{"EditCut", "Cu&t", QKeySequence::Cut, &DesignSurface::cut},
                    {"EditCopy", "&Copy", QKeySequence::Copy, &DesignSurface::copy},
                    {"EditPaste", "&Paste", QKeySequence::Paste, &DesignSurface::paste},
                    {"EditDelete", "&Delete", QKeySequence::Delete, &DesignSurface::deleteSelection},
                    {"EditSelectAll", "Select &All", QKeySequence::SelectAll, &DesignSurface::selectAll}};
    for (const auto &command : commands) {
        QAction *action = menuAction(edit, QString::fromLatin1(command.name), tr(command.text), command.key);
        // The shortcuts act on the Design tab only, so the Data tab's editors keep their own.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_design->addAction(action);
        connect(action, &QAction::triggered, m_design, command.slot);
    }
    edit->addSeparator();
    buildAlignMenu(edit->addMenu(tr("A&lign or Space")));
}

void ReportDesigner::buildAlignMenu(QMenu *align)
{
    align->setObjectName(QStringLiteral("EditAlign"));
    const struct
    {
        const char *name;
        const char *text;
        AlignKind kind;
    } tools[] = {{"AlignLeft", "Align &Left Edges", AlignKind::Left},
                 {"AlignRight", "Align &Right Edges", AlignKind::Right},
                 {"AlignTop", "Align &Top Edges", AlignKind::Top},
                 {"AlignBottom", "Align &Bottom Edges", AlignKind::Bottom},
                 {"AlignHorizontalCentres", "Align &Horizontal Centres", AlignKind::HorizontalCentres},
                 {"AlignVerticalCentres", "Align &Vertical Centres", AlignKind::VerticalCentres},
                 {"SpaceHorizontally", "Space Evenly Ac&ross", AlignKind::SpaceHorizontally},
                 {"SpaceVertically", "Space Evenly &Down", AlignKind::SpaceVertically},
                 {"SameWidth", "Same &Width", AlignKind::SameWidth},
                 {"SameHeight", "Same H&eight", AlignKind::SameHeight}};
    for (const auto &tool : tools) {
        const AlignKind kind = tool.kind;
        connect(menuAction(align, QString::fromLatin1(tool.name), tr(tool.text)), &QAction::triggered, m_design,
                [this, kind] { m_design->align(kind); });
    }
}

void ReportDesigner::buildViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    auto *units = new QActionGroup(this);
    m_millimetres = menuAction(view, QStringLiteral("ViewMillimetres"), tr("&Millimetres"));
    m_inches = menuAction(view, QStringLiteral("ViewInches"), tr("&Inches"));
    for (QAction *action : {m_millimetres, m_inches}) {
        action->setCheckable(true);
        units->addAction(action);
    }
    m_millimetres->setChecked(true);
    connect(m_millimetres, &QAction::triggered, this, [this] { setUnits(Units::Millimetres); });
    connect(m_inches, &QAction::triggered, this, [this] { setUnits(Units::Inches); });
    view->addSeparator();
    m_grid = menuAction(view, QStringLiteral("ViewGrid"), tr("&Grid"));
    m_snap = menuAction(view, QStringLiteral("ViewSnapToGrid"), tr("&Snap to Grid"));
    for (QAction *action : {m_grid, m_snap}) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    connect(m_grid, &QAction::toggled, this, &ReportDesigner::setGridVisible);
    connect(m_snap, &QAction::toggled, this, &ReportDesigner::setSnapToGrid);
}

void ReportDesigner::buildReportMenu()
{
    QMenu *report = menuBar()->addMenu(tr("&Report"));
    connect(menuAction(report, QStringLiteral("ReportGroups"), tr("&Groups...")), &QAction::triggered, this,
            &ReportDesigner::showGroups);
    connect(menuAction(report, QStringLiteral("ReportData"), tr("&Data...")), &QAction::triggered, this,
            [this] { m_tabs->setCurrentWidget(m_data); });
}

// The designer keeps the view settings for the INI file and hands them to the design surface.
void ReportDesigner::setUnits(Units units)
{
    m_units = units;
    (units == Units::Inches ? m_inches : m_millimetres)->setChecked(true);
    m_design->setUnits(units == Units::Inches ? DesignUnits::Inches : DesignUnits::Millimetres);
}

void ReportDesigner::setGridVisible(bool on)
{
    m_gridVisible = on;
    m_grid->setChecked(on);
    m_design->setGridVisible(on);
}

void ReportDesigner::setSnapToGrid(bool on)
{
    m_snapToGrid = on;
    m_snap->setChecked(on);
    m_design->setSnap(on);
}

void ReportDesigner::showPageSetup()
{
    PageSetupDialog dialog(m_document, this);
    dialog.exec();
}

void ReportDesigner::showGroups()
{
    const DataView *main = m_document.report().view(m_document.report().mainView);
    GroupsDialog dialog(m_document, main ? m_data->fieldsOf(*main) : QStringList(), this);
    dialog.exec();
}

} // namespace kodal::report
