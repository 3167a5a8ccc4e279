/*
 * Runs the report designer's main window: the constructor builds the form, the Design and Data
 * tabs, the menus and two status-bar labels, then ties the template document's change signal to
 * the status, data-field, band-action and preview updates. Placement is decided in steps:
 * placeFirstTime() centres the window and asks for widening, readSettings() (reached through
 * setSettingsPath()) may replace that with the saved geometry, and the first showEvent() widens
 * the window to the page if nothing cancelled it. Saving goes from save() to saveAs() for an
 * unnamed report, then to saveUnder(), which writes JSON and hands it to the save handler. Closing
 * asks about unsaved changes before writing settings and emitting closed().
 */
#include "platform/report/designer/ReportDesigner.h"
#include "ui_ReportDesigner.h"

#include "platform/report/data/DataDictionary.h"
#include "platform/report/designer/DataViewsEditor.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/engine/RowSource.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/PageView.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace kodal::report {

namespace {

// Both readSettings() and writeSettings() use these section names, so changing one loses what
// users have already saved.
const QString positionSection = QStringLiteral("Designer Form Position");
const QString viewSection = QStringLiteral("Designer View");

} // namespace

ReportDesigner::ReportDesigner(data::Database &database, QWidget *parent)
    : QMainWindow(parent), m_database(database), m_ui(std::make_unique<Ui::ReportDesigner>())
{
    m_ui->setupUi(this);
    // Closing does not delete the designer, so whoever holds it still owns the object after
    // closed() is emitted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // This runs before any settings are read, and readSettings() may later override both the
    // position and the widening flag.
    placeFirstTime();
    buildTabs();
    connectMenus();
    // The labels must exist before the first updateStatus() call below, and m_design must already
    // be built by buildTabs() for the selection connection.
    m_selectionStatus = new QLabel(this);
    m_selectionStatus->setObjectName(QStringLiteral("SelectionStatus"));
    statusBar()->addWidget(m_selectionStatus, 1);
    m_reportStatus = new QLabel(this);
    m_reportStatus->setObjectName(QStringLiteral("ReportStatus"));
    statusBar()->addPermanentWidget(m_reportStatus);
    // On each change, these four slots run in the order they are connected.
    connect(&m_document, &TemplateDocument::changed, this, &ReportDesigner::updateStatus);
    connect(&m_document, &TemplateDocument::changed, this, &ReportDesigner::updateDataFields);
    connect(&m_document, &TemplateDocument::changed, this, &ReportDesigner::updateBandActions);
    connect(&m_document, &TemplateDocument::changed, this, &ReportDesigner::templateChanged);
    connect(m_design, &DesignSurface::selectionChanged, this, &ReportDesigner::updateStatus);
    // The caption is rebuilt when the undo stack reaches or leaves its saved state.
    connect(m_document.undoStack(), &QUndoStack::cleanChanged, this, &ReportDesigner::updateCaption);
    // No change signal has fired yet, so the caption, status and band actions are filled here
    // once.
    updateCaption();
    updateStatus();
    updateBandActions();
}

ReportDesigner::~ReportDesigner() = default;

ReportTemplate ReportDesigner::newTemplate()
{
    ReportTemplate report;
    for (const BandKind kind : {BandKind::PageHeader, BandKind::Detail, BandKind::PageFooter}) {
        Band band;
        band.kind = kind;
        report.bands.push_back(band);
    }
    return report;
}

// Until the settings say where the user left it, the window opens in the middle of the desktop, as wide as
// a page at 100 % needs (sized as it is shown, when its parts have their widths).
void ReportDesigner::placeFirstTime()
{
    // If there is no primary screen, the window stays at this fixed position.
    move(100, 50);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centres the current size on the available area: for example, an 800×600 window on a
        // 1920×1040 area at the origin lands at (560, 220).
        QRect centred(QPoint(), size());
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }
    m_widenOnShow = true;
}

void ReportDesigner::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // std::exchange clears the flag, so widening happens on the first show only, and never for a
    // maximised window.
    if (std::exchange(m_widenOnShow, false) && !isMaximized())
        widenToPage();
}

// Wide enough for the design view to show the page's whole width at 100 %, as far as the screen has room,
// a little taller in proportion, and centred again.
void ReportDesigner::widenToPage()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QGraphicsView *view = m_design->view();
    // Twice at most: the view's scroll bars come and go as it grows.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Scene width rounded up, minus the viewport width: a scene 794.2 wide in a 700-pixel
        // viewport is missing 95.
        const int missing = qCeil(view->sceneRect().width()) - view->viewport()->width();
        if (missing <= 0)
            break;
        const QSize frame = frameGeometry().size() - size();
        // The growth is capped so that the window and its frame fit in the available width.
        const int wide = std::min(width() + missing, room.width() - frame.width());
        // The height becomes three quarters of the width but never drops below the current height.
        // It is capped at the room left by the frame unless the window is already taller: a width
        // of 1000 gives 750 when the height is 600 and the room is 1010.
        resize(wide, std::clamp(wide * 3 / 4, height(), std::max(height(), room.height() - frame.height())));
    }
    // A frame larger than the screen is clipped to the available size, so the centred top-left
    // corner never goes above or left of the available area.
    QRect centred(QPoint(), frameGeometry().size().boundedTo(room.size()));
    centred.moveCenter(room.center());
    move(centred.topLeft());
}

QTabWidget *ReportDesigner::tabs() const
{
    return m_ui->DesignerTabs;
}

// The Design and Data pages need the document, so they are made here and put into the form's tab pages.
void ReportDesigner::buildTabs()
{
    m_design = new DesignSurface(m_document, m_ui->DesignTab);
    m_ui->DesignTab->layout()->addWidget(m_design);
    m_data = new DataViewsEditor(m_document, m_ui->DataTab);
    m_ui->DataTab->layout()->addWidget(m_data);
    // The database is given to the Data tab before the dictionary, and it stays set even when
    // loading the dictionary fails.
    m_data->setDatabase(&m_database);
    try {
        m_data->setDictionary(DataDictionary::load(m_database));
    } catch (const DataError &error) {
        // Without a dictionary only SQL views can be made; the Data tab says so when asked for a query view.
        ui::Messages::show(error.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    // Resizing the preview's viewport refits the pages through eventFilter().
    m_ui->PreviewPages->viewport()->installEventFilter(this);
    connect(m_ui->DesignerTabs, &QTabWidget::currentChanged, this, &ReportDesigner::tabChosen);
}

void ReportDesigner::openTemplate(const ReportTemplate &report, const QString &name)
{
    m_reportName = name;
    // The answers are cleared before reset(), so the change signal it raises no longer sees the
    // previous report's answers.
    m_searchAnswers.clear(); // another report asks its own
    m_document.reset(report);
    m_design->showPageCorner();
    updateCaption();
}

void ReportDesigner::newReport()
{
    if (!maySkipChanges())
        return;
    // An empty name leaves the new report unnamed, so the next save() goes through saveAs().
    openTemplate(newTemplate(), {});
}

void ReportDesigner::updateCaption()
{
    QString caption = tr("Report Builder");
    if (!m_reportName.isEmpty())
        caption += QStringLiteral(" - ") + m_reportName;
    setWindowTitle(caption);
}

// The data tree follows the views; their fields are looked up again only when the views changed.
void ReportDesigner::updateDataFields()
{
    const QList<DataView> &views = m_document.report().dataViews;
    // An empty list is always passed on: m_fieldsShownFor starts out empty, so without this test a
    // first template with no views would never clear the surface.
    if (views == m_fieldsShownFor && !views.isEmpty())
        return;
    m_fieldsShownFor = views;
    QList<QPair<QString, QStringList>> fields;
    QHash<QString, QString> captions;
    QHash<QString, int> displayChars;
    for (const DataView &view : views) {
        const QStringList names = m_data->fieldsOf(view);
        fields.append({view.name, names});
        for (const QString &name : names) {
            // Captions and widths are keyed by the view name and the field name joined by a
            // newline.
            const QString key = view.name + QLatin1Char('\n') + name;
            captions.insert(key, m_data->fieldCaption(view, name));
            displayChars.insert(key, m_data->fieldDisplayChars(view, name));
        }
    }
    m_design->setDataFields(fields, captions, displayChars);
}

// The status bar tells where the selected component stands, in the rulers' units, and what the template
// holds.
void ReportDesigner::updateStatus()
{
    const ReportTemplate &report = m_document.report();
    // Picks the singular text only for exactly one, as in "1 group" against "3 groups".
    const auto count = [](qsizetype n, const QString &one, const QString &many) {
        return (n == 1 ? one : many).arg(n);
    };
    m_reportStatus->setText(
        QStringList({count(report.dataViews.size(), tr("%1 data view"), tr("%1 data views")),
                     count(report.groups.size(), tr("%1 group"), tr("%1 groups")),
                     count(qsizetype(report.bands.size()), tr("%1 band"), tr("%1 bands"))})
            .join(QStringLiteral(", ")));
    // The Data and Preview tabs have no selection to tell of.
    const bool designing = m_ui->DesignerTabs->currentWidget() == m_ui->DesignTab;
    const QList<ComponentRef> selection = designing ? m_design->selection() : QList<ComponentRef>();
    // Position and size are shown only for a single selected component; a list of several only
    // gets counted.
    const Component *component = selection.size() == 1 ? componentAt(report, selection.first()) : nullptr;
    if (component) {
        const bool inches = m_units == Units::Inches;
        // Millimetres become inches by dividing by 25.4, to two decimals: 50.8 mm shows as "2.00".
        const auto shown = [inches](double mm) { return QString::number(inches ? mm / 25.4 : mm, 'f', 2); };
        const QRectF &g = component->geometry;
        m_selectionStatus->setText(tr("%1: left %2, top %3, width %4, height %5 %6")
                                       .arg(component->name, shown(g.left()), shown(g.top()),
                                            shown(g.width()), shown(g.height()),
                                            inches ? tr("in") : tr("mm")));
    } else if (selection.size() > 1) {
        m_selectionStatus->setText(tr("%1 components selected").arg(selection.size()));
    } else {
        m_selectionStatus->clear();
    }
    updateEditActions();
}

bool ReportDesigner::saveUnder(const QString &name)
{
    QByteArray json;
    try {
        // If the template cannot be written, the user is told and nothing reaches the handler.
        json = writeTemplate(m_document.report());
    } catch (const TemplateError &error) {
        ui::Messages::show(error.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
        return false;
    }
    // With no handler set, the method returns false without a message; a failing handler reports
    // to the user itself.
    if (!m_saveHandler || !m_saveHandler(name, json))
        return false;
    // The name and the saved state change only after the handler has succeeded.
    m_reportName = name;
    m_document.setSaved();
    updateCaption();
    return true;
}

bool ReportDesigner::save()
{
    if (m_reportName.isEmpty())
        return saveAs();
    return saveUnder(m_reportName);
}

bool ReportDesigner::saveAs()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveAsDialog"));
    dialog.setWindowTitle(tr("Save As"));
    dialog.setLabelText(m_saveFolder.isEmpty()
                            ? tr("Report name:")
                            : tr("Report name (saved in the folder \"%1\"):").arg(m_saveFolder));
    dialog.setTextValue(m_reportName);
    // A cancelled dialog, like a blank name below, counts as not saved.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString name = dialog.textValue().trimmed();
    if (name.isEmpty())
        return false;
    return saveUnder(name);
}

bool ReportDesigner::maySkipChanges()
{
    // An unmodified document is dropped without asking.
    if (!m_document.isModified())
        return true;
    const QString name = m_reportName.isEmpty() ? tr("Untitled") : m_reportName;
    const ui::MessageButton answer =
        ui::Messages::show(tr("Save changes to %1?").arg(name), ui::MessageType::Confirmation,
                           ui::MessageButton::Yes | ui::MessageButton::No | ui::MessageButton::Cancel, this);
    // Yes returns whatever save() returns, so a cancelled Save As or a failed save keeps the
    // changes and stops the caller.
    if (answer == ui::MessageButton::Yes)
        return save();
    // Cancel, or closing the message, gives false.
    return answer == ui::MessageButton::No;
}

void ReportDesigner::closeEvent(QCloseEvent *event)
{
    if (!maySkipChanges()) {
        // Ignoring the event keeps the window open with its changes.
        event->ignore();
        return;
    }
    // Settings are written only once closing goes ahead, and closed() is emitted after the event
    // is accepted.
    writeSettings();
    event->accept();
    emit closed();
}

void ReportDesigner::tabChosen(int index)
{
    // The preview is regenerated only when the Preview tab is chosen. The status is updated for
    // every tab, because the selection is shown on the Design tab only.
    if (m_ui->DesignerTabs->widget(index) == m_ui->PreviewTab)
        refreshPreview();
    updateStatus();
}

bool ReportDesigner::previewShowing() const
{
    return m_ui->DesignerTabs->currentWidget() == m_ui->PreviewTab;
}

bool ReportDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->PreviewPages->viewport() && event->type() == QEvent::Resize)
        fitPreviewPages();
    // The base handler still runs, so the viewport also gets its resize.
    return QMainWindow::eventFilter(watched, event);
}

void ReportDesigner::setSettingsPath(const QString &iniPath)
{
    m_settingsPath = iniPath;
    readSettings();
}

void ReportDesigner::readSettings()
{
    const system::IniFile ini(m_settingsPath);
    // The Width key decides whether there is a saved geometry at all; any other missing key falls
    // back to its default.
    if (ini.hasKey(positionSection, QStringLiteral("Width"))) {
        const QRect saved(ini.readInteger(positionSection, QStringLiteral("Left"), x()),
                          ini.readInteger(positionSection, QStringLiteral("Top"), y()),
                          ini.readInteger(positionSection, QStringLiteral("Width"), 600),
                          ini.readInteger(positionSection, QStringLiteral("Height"), 400));
        // A window kept on a screen no longer there stays where it starts out.
        m_widenOnShow = false;
        // The size is never smaller than 200×150.
        resize(saved.size().expandedTo(QSize(200, 150)));
        // If no screen contains the saved centre, the window keeps the position placeFirstTime()
        // gave it but still takes the saved size.
        if (QGuiApplication::screenAt(saved.center()))
            move(saved.topLeft());
    }
    // The value 2 means maximised, which is the same value writeSettings() writes.
    if (ini.readInteger(positionSection, QStringLiteral("WindowState"), 0) == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Any value other than "Inches", including a missing one, selects millimetres.
    setUnits(ini.readString(viewSection, QStringLiteral("Units")) == QLatin1String("Inches")
                 ? Units::Inches
                 : Units::Millimetres);
    setGridVisible(ini.readBool(viewSection, QStringLiteral("GridVisible"), true));
    setSnapToGrid(ini.readBool(viewSection, QStringLiteral("SnapToGrid"), true));
    // Zoom is stored as a whole percentage: 150 becomes a factor of 1.5.
    m_design->setZoom(ini.readInteger(viewSection, QStringLiteral("Zoom"), 100) / 100.0);
}

bool ReportDesigner::writeSettings() const
{
    // Without a path, nothing is written.
    if (m_settingsPath.isEmpty())
        return false;
    system::IniFile ini(m_settingsPath);
    const bool maximized = isMaximized();
    // The size before maximising, so that restoring the window gives it back.
    const QRect normal = maximized ? normalGeometry() : geometry();
    // If the geometry is invalid, the position keys are left as they were, and only the state and
    // view settings are written.
    if (normal.isValid()) {
        ini.writeInteger(positionSection, QStringLiteral("Left"), normal.x());
        ini.writeInteger(positionSection, QStringLiteral("Top"), normal.y());
        ini.writeInteger(positionSection, QStringLiteral("Width"), normal.width());
        ini.writeInteger(positionSection, QStringLiteral("Height"), normal.height());
    }
    ini.writeInteger(positionSection, QStringLiteral("WindowState"), maximized ? 2 : 0);
    ini.writeString(viewSection, QStringLiteral("Units"),
                    m_units == Units::Inches ? QStringLiteral("Inches") : QStringLiteral("Millimetres"));
    ini.writeBool(viewSection, QStringLiteral("GridVisible"), m_gridVisible);
    ini.writeBool(viewSection, QStringLiteral("SnapToGrid"), m_snapToGrid);
    // The zoom factor is rounded to a whole percentage: 1.234 is stored as 123.
    ini.writeInteger(viewSection, QStringLiteral("Zoom"), qRound(m_design->zoom() * 100));
    return ini.save();
}

} // namespace kodal::report
