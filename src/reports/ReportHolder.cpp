#include "reports/ReportHolder.h"

#include "reports/EmployeeFilterHandOver.h"

#include "platform/data/Database.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/report/data/DataDictionary.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/ReportRunner.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Messages.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kodal::reports {

using data::FieldType;
using data::FilterField;

namespace {

const QString kUserAlias = QStringLiteral("Kodal");

// The logical type of a column the catalog knows; text otherwise (what an SQL view's own columns are read
// as).
FieldType columnType(const QString &table, const QString &column)
{
    const data::SchemaCatalog *catalog = data::SchemaCatalog::installed();
    const data::TableDef *def = catalog ? catalog->table(table) : nullptr;
    const data::ColumnDef *col = def ? def->column(column) : nullptr;
    return col ? col->type : FieldType::Text;
}

// A query view that lists no fields reads every selectable field of its tables, as the dictionary has them.
QList<FilterField> queryViewFields(const report::DataView &view, const report::DataDictionary &dictionary)
{
    QList<report::ViewField> shown = view.fields;
    if (shown.isEmpty()) {
        for (const QString &table : view.tables) {
            for (const report::DictionaryField &field : dictionary.fields(table)) {
                if (field.selectable)
                    shown.append({table, field.field, {}});
            }
        }
    }
    QList<FilterField> fields;
    for (const report::ViewField &field : shown)
        fields.append(
            {field.alias.isEmpty() ? field.field : field.alias, columnType(field.table, field.field)});
    return fields;
}

// An SQL view's columns as the database names them, from the statement prepared but not run through. The
// employee list filters Employee's columns, so a column of that name is taken to be of that type.
std::optional<QList<FilterField>> sqlViewFields(data::Database &database, const report::DataView &view)
{
    QString sql = view.sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    // Inside a subquery the text can only read, and the driver refuses a second statement after it.
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(sql)))
        return std::nullopt;
    QList<FilterField> fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        fields.append({record.fieldName(i), columnType(QStringLiteral("Employee"), record.fieldName(i))});
    return fields;
}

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
    const report::DataDictionary dictionary = report::DataDictionary::load(*m_userDatabase);
    const QString filter = m_employeeFilter ? m_employeeFilter() : QString();
    handOverEmployeeFilter(
        report, notice, filter, dictionary, [this, &dictionary](const report::DataView &view) {
            return view.kind == report::DataViewKind::Sql ? sqlViewFields(m_reportData, view)
                                                          : std::optional(queryViewFields(view, dictionary));
        });
}

} // namespace kodal::reports
