#include "reports/ReportHolder.h"

#include "reports/EmployeeFilterHandOver.h"

#include "platform/data/Database.h"
#include "platform/report/data/DataDictionary.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/ReportRunner.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Messages.h"

namespace kodal::reports {

namespace {

const QString kUserAlias = QStringLiteral("Kodal");

} // namespace

QString ReportHolder::defaultDesignerHelpFile()
{
    return system::programPath(QStringLiteral("Help/LearnReportBuilder.Hlp"));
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
    m_explorer = std::make_unique<report::ReportExplorer>(*m_userDatabase);
    m_runner = std::make_unique<report::ReportRunner>(m_reportData, owner);
    // Whatever a template was saved with, its preview opens maximised and may print to a file.
    m_runner->setPreviewMaximized(true);
    m_runner->setAllowPrintToFile(true);
    m_runner->setSearchValuesKnown(
        [this](report::ReportTemplate &report, QString &notice) { searchValuesKnown(report, notice); });
    m_explorer->setItemHandler(
        [this](report::ReportExplorer::ItemAction action, const report::ReportItem &item,
               const QByteArray &templateBytes) { openItem(action, item.name, templateBytes); });
}

void ReportHolder::openItem(report::ReportExplorer::ItemAction action, const QString &name,
                            const QByteArray &templateBytes)
{
    using Action = report::ReportExplorer::ItemAction;
    // The designer opens its reports itself once it exists; until then there is nothing to design in.
    if (action == Action::Design)
        return;
    report::ReportTemplate report;
    try {
        report = report::readTemplate(templateBytes);
    } catch (const report::TemplateError &error) {
        ui::Messages::show(
            QStringLiteral("The report \"%1\" cannot be opened.\r\n\r\n%2").arg(name, error.message()),
            ui::MessageType::Error, ui::MessageButton::Ok, m_owner);
        return;
    }
    if (action == Action::Print)
        m_runner->print(std::move(report));
    else
        m_runner->preview(std::move(report));
}

ReportHolder::~ReportHolder() = default;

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
