#include "platform/report/designer/ReportDesigner.h"

#include "platform/report/data/DataDictionary.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/data/SearchValues.h"
#include "platform/report/designer/DataViewsEditor.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/engine/Expression.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/PageView.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kodal::report {

namespace {

const QString positionSection = QStringLiteral("Designer Form Position");
const QString viewSection = QStringLiteral("Designer View");

} // namespace

ReportDesigner::ReportDesigner(data::Database &database, QWidget *parent)
    : QMainWindow(parent), m_database(database)
{
    setObjectName(QStringLiteral("ppDesigner1"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(600, 400);
    move(100, 50);
    buildTabs();
    buildMenus();
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);
    connect(&m_document, &TemplateDocument::changed, this, &ReportDesigner::updateStatus);
    connect(&m_document, &TemplateDocument::changed, this, &ReportDesigner::updateDataFields);
    connect(m_document.undoStack(), &QUndoStack::cleanChanged, this, &ReportDesigner::updateCaption);
    updateCaption();
    updateStatus();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildTabs()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("DesignerTabs"));
    m_design = new DesignSurface(m_document, m_tabs);
    m_data = new DataViewsEditor(m_document, m_tabs);
    m_data->setDatabase(&m_database);
    try {
        m_data->setDictionary(DataDictionary::load(m_database));
    } catch (const DataError &error) {
        // Without a dictionary only SQL views can be made; the Data tab says so when asked for a query view.
        ui::Messages::show(error.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    m_previewArea = new QScrollArea(m_tabs);
    m_previewArea->setObjectName(QStringLiteral("PreviewTab"));
    m_previewArea->setWidgetResizable(true);
    m_tabs->addTab(m_design, tr("Design"));
    m_tabs->addTab(m_data, tr("Data"));
    m_tabs->addTab(m_previewArea, tr("Preview"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &ReportDesigner::tabChosen);
    setCentralWidget(m_tabs);
}

void ReportDesigner::openTemplate(const ReportTemplate &report, const QString &name)
{
    m_reportName = name;
    m_document.reset(report);
    updateCaption();
}

void ReportDesigner::newReport()
{
    if (!maySkipChanges())
        return;
    openTemplate(ReportTemplate{}, {});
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
    if (views == m_fieldsShownFor && !views.isEmpty())
        return;
    m_fieldsShownFor = views;
    QList<QPair<QString, QStringList>> fields;
    for (const DataView &view : views)
        fields.append({view.name, m_data->fieldsOf(view)});
    m_design->setDataFields(fields);
}

void ReportDesigner::updateStatus()
{
    const ReportTemplate &report = m_document.report();
    m_status->setText(tr("%1 data views, %2 groups, %3 bands")
                          .arg(report.dataViews.size())
                          .arg(report.groups.size())
                          .arg(report.bands.size()));
}

bool ReportDesigner::saveUnder(const QString &name)
{
    QByteArray json;
    try {
        json = writeTemplate(m_document.report());
    } catch (const TemplateError &error) {
        ui::Messages::show(error.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
        return false;
    }
    if (!m_saveHandler || !m_saveHandler(name, json))
        return false;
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
    dialog.setLabelText(tr("Report name:"));
    dialog.setTextValue(m_reportName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString name = dialog.textValue().trimmed();
    if (name.isEmpty())
        return false;
    return saveUnder(name);
}

bool ReportDesigner::maySkipChanges()
{
    if (!m_document.isModified())
        return true;
    const QString name = m_reportName.isEmpty() ? tr("Untitled") : m_reportName;
    const ui::MessageButton answer =
        ui::Messages::show(tr("Save changes to %1?").arg(name), ui::MessageType::Confirmation,
                           ui::MessageButton::Yes | ui::MessageButton::No | ui::MessageButton::Cancel, this);
    if (answer == ui::MessageButton::Yes)
        return save();
    return answer == ui::MessageButton::No;
}

void ReportDesigner::closeEvent(QCloseEvent *event)
{
    if (!maySkipChanges()) {
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
    emit closed();
}

void ReportDesigner::tabChosen(int index)
{
    if (m_tabs->widget(index) == m_previewArea)
        refreshPreview();
}

// The Preview tab runs the template as it stands, search values asked as a run would ask them; a fault is
// shown in the tab itself, so the user can go back and mend the template.
void ReportDesigner::refreshPreview()
{
    m_preview = Document{};
    m_previewError.clear();
    auto *pages = new QWidget;
    auto *layout = new QVBoxLayout(pages);
    try {
        ReportTemplate report = m_document.report();
        DataDictionary dictionary = DataDictionary::load(m_database);
        if (askSearchValues(report, dictionary, this)) {
            DatabaseDataProvider provider(m_database, std::move(dictionary));
            ReportEngine engine(report, provider);
            DocumentSink sink;
            const ui::WaitCursor wait;
            engine.generate(sink);
            m_preview = sink.takeDocument();
        }
    } catch (const DataError &error) {
        m_previewError = error.message();
    } catch (const ExpressionError &error) {
        m_previewError = error.message();
    }
    if (!m_previewError.isEmpty()) {
        auto *message = new QLabel(m_previewError, pages);
        message->setObjectName(QStringLiteral("PreviewError"));
        message->setWordWrap(true);
        layout->addWidget(message);
    }
    for (const Page &page : m_preview.pages) {
        auto *view = new PageView(pages);
        view->setPage(&page, &m_preview.resources);
        view->setScale(2);
        layout->addWidget(view, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    m_previewArea->setWidget(pages); // deletes the pages shown before
}

void ReportDesigner::setSettingsPath(const QString &iniPath)
{
    m_settingsPath = iniPath;
    readSettings();
}

void ReportDesigner::readSettings()
{
    const system::IniFile ini(m_settingsPath);
    const QRect saved(ini.readInteger(positionSection, QStringLiteral("Left"), 100),
                      ini.readInteger(positionSection, QStringLiteral("Top"), 50),
                      ini.readInteger(positionSection, QStringLiteral("Width"), 600),
                      ini.readInteger(positionSection, QStringLiteral("Height"), 400));
    // A window kept on a screen no longer there comes back where it starts out.
    resize(saved.size().expandedTo(QSize(200, 150)));
    if (QGuiApplication::screenAt(saved.center()))
        move(saved.topLeft());
    if (ini.readInteger(positionSection, QStringLiteral("WindowState"), 0) == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    setUnits(ini.readString(viewSection, QStringLiteral("Units")) == QLatin1String("Inches")
                 ? Units::Inches
                 : Units::Millimetres);
    setGridVisible(ini.readBool(viewSection, QStringLiteral("GridVisible"), true));
    setSnapToGrid(ini.readBool(viewSection, QStringLiteral("SnapToGrid"), true));
}

bool ReportDesigner::writeSettings() const
{
    if (m_settingsPath.isEmpty())
        return false;
    system::IniFile ini(m_settingsPath);
    const bool maximized = isMaximized();
    // The size before maximising, so that restoring the window gives it back.
    const QRect normal = maximized ? normalGeometry() : geometry();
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
    return ini.save();
}

} // namespace kodal::report
