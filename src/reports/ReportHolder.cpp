#include "reports/ReportHolder.h"

#include "reports/EmployeeFilterHandOver.h"
#include "reports/SampleReportsWriter.h"
#include "reports/explorer/ExplorerSettings.h"
#include "reports/explorer/ReportExplorerWindow.h" // reportHelpFile

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/report/data/DataDictionary.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/ReportRunner.h"
#include "platform/ui/Messages.h"

#include <QEventLoop>
#include <QSqlDatabase>

namespace kodal::reports {

namespace {

const QString kUserAlias = QStringLiteral("Kodal");

} // namespace

QString ReportHolder::defaultDesignerHelpFile()
{
    return reportHelpFile();
}

ReportHolder::ReportHolder(data::Database &reportData, std::function<QString()> employeeFilter,
                           QWidget *owner)
    : m_reportData(reportData), m_employeeFilter(std::move(employeeFilter)),
      m_userDatabase(std::make_unique<data::Database>()), m_owner(owner),
      m_designerHelpFile(defaultDesignerHelpFile())
{
    // The alias itself, not the list's database: templates stay with the user while the samples are open.
    m_userDatabase->setDatabaseName(kUserAlias);
    m_userDatabase->setAliasName(kUserAlias);
    m_userDatabase->open();
    offerSampleReports();
    m_explorer = std::make_unique<report::ReportExplorer>(*m_userDatabase);
    m_runner = std::make_unique<report::ReportRunner>(m_reportData, owner);
    // Whatever a template was saved with, its preview opens maximised and may print to a file.
    m_runner->setPreviewMaximized(true);
    m_runner->setAllowPrintToFile(true);
    m_runner->setSearchValuesKnown(
        [this](report::ReportTemplate &report, QString &notice) { searchValuesKnown(report, notice); });
    m_explorer->setItemHandler(
        [this](report::ReportExplorer::ItemAction action, const report::ReportItem &item,
               const QByteArray &templateBytes) { openItem(action, item, templateBytes); });
    m_explorer->setNewReportHandler([this](int folderId) { design(report::ReportDesigner::newTemplate(), folderId, {}); });
}

// A folder as the explorer's tree shows it, from the top: "Payroll\Monthly"; "All Folders" for the top.
QString ReportHolder::folderPath(int folderId) const
{
    QStringList names;
    for (int id = folderId, steps = 0; id > 0 && steps < 100; ++steps) {
        const std::optional<report::ReportFolder> folder = m_explorer->store().folder(id);
        if (!folder)
            break;
        names.prepend(folder->name);
        id = folder->parentId;
    }
    return names.isEmpty() ? QStringLiteral("All Folders") : names.join(u'\\');
}

// The designer, modal over the explorer, over the list's data; it saves into the folder the report came
// from (or the one shown when it was made), under the name it is given.
void ReportHolder::design(const report::ReportTemplate &report, int folderId, const QString &name)
{
    report::ReportDesigner designer(m_reportData, m_owner);
    designer.setAttribute(Qt::WA_DeleteOnClose, false);
    designer.setWindowModality(Qt::ApplicationModal);
    designer.setSettingsPath(builderSettingsPath());
    designer.setHelpFile(m_designerHelpFile);
    designer.setSaveFolder(folderPath(folderId));
    designer.setSaveHandler([this, folderId, &designer](const QString &saveAs, const QByteArray &json) {
        try {
            m_explorer->store().saveTemplate(folderId, saveAs, json);
            return true;
        } catch (const report::StoreRefusal &refusal) {
            ui::Messages::showCaptioned(refusal.caption(), refusal.message(), ui::MessageType::Warning,
                                        ui::MessageButton::Ok, &designer);
        } catch (const data::DatabaseError &error) {
            ui::Messages::show(error.message(), ui::MessageType::Error, ui::MessageButton::Ok, &designer);
        }
        return false;
    });
    designer.openTemplate(report, name);
    QEventLoop loop;
    QObject::connect(&designer, &report::ReportDesigner::closed, &loop, &QEventLoop::quit);
    // File > Open goes back to the explorer, where the reports are chosen; the designer has asked to save.
    QObject::connect(&designer, &report::ReportDesigner::openRequested, &loop, &QEventLoop::quit);
    designer.show();
    loop.exec();
    if (designer.isVisible()) // left for the explorer through File > Open
        designer.writeSettings();
}

void ReportHolder::openItem(report::ReportExplorer::ItemAction action, const report::ReportItem &item,
                            const QByteArray &templateBytes)
{
    using Action = report::ReportExplorer::ItemAction;
    const QString &name = item.name;
    report::ReportTemplate report;
    try {
        report = report::readTemplate(templateBytes);
    } catch (const report::TemplateError &error) {
        ui::Messages::show(
            QStringLiteral("The report \"%1\" cannot be opened.\r\n\r\n%2").arg(name, error.message()),
            ui::MessageType::Error, ui::MessageButton::Ok, m_owner);
        return;
    }
    if (action == Action::Design) {
        design(report, item.folderId, name);
        return;
    }
    // Run, the report goes by the name the explorer shows (the preview's title, the file Export proposes).
    report.name = name;
    if (action == Action::Print)
        m_runner->print(std::move(report));
    else
        m_runner->preview(std::move(report));
}

ReportHolder::~ReportHolder() = default;

// A report store nobody has used yet starts with the ready reports of "Kodal Reports", so a new user (or a
// database made before the reports came) has something to run and to learn the designer from.
void ReportHolder::offerSampleReports()
{
    QSqlDatabase db = m_userDatabase->connection();
    try {
        if (!reportStoreIsEmpty(db))
            return;
        data::Transaction transaction(*m_userDatabase);
        writeSampleReports(db, QDateTime::currentDateTime());
        transaction.commit();
    } catch (const data::DatabaseError &error) {
        ui::Messages::show(error.message(), ui::MessageType::Error, ui::MessageButton::Ok, m_owner);
    }
}

void ReportHolder::searchValuesKnown(report::ReportTemplate &report, QString &notice)
{
    if (!report.hasSearchFields())
        return;
    // The fields a view's rows carry, as the run will read them: from the list's database, on its
    // read-only connection. A view that cannot be built has none the filter could name.
    const report::DataDictionary dictionary = report::DataDictionary::load(m_reportData);
    report::DatabaseDataProvider data(m_reportData, dictionary);
    const QString filter = m_employeeFilter ? m_employeeFilter() : QString();
    handOverEmployeeFilter(report, notice, filter, dictionary,
                           [&data](const report::DataView &view) -> std::optional<QList<data::FilterField>> {
                               try {
                                   return data.filterFields(view);
                               } catch (const report::DataError &) {
                                   return std::nullopt;
                               }
                           });
}

} // namespace kodal::reports
