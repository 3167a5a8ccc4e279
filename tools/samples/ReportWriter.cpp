#include "ReportWriter.h"

#include "platform/data/DatabaseError.h"
#include "platform/report/model/TemplateJson.h"
#include "reports/SampleReports.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kodal::samples {

namespace {

// What the explorer stores for a folder at the top and for a report.
constexpr int kTopLevel = 0;
constexpr int kReportItem = 1;

void run(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw kodal::data::DatabaseError::fromSql(query.lastError(),
                                                  QStringLiteral("The sample reports could not be written."));
}

} // namespace

void ReportWriter::write()
{
    QSqlQuery folder(m_db);
    folder.prepare(QStringLiteral("INSERT INTO rbFolder (Name, ParentId) VALUES (?, ?)"));
    run(folder, {kodal::reports::sampleReportsFolder(), kTopLevel});
    const QVariant folderId = folder.lastInsertId();
    QSqlQuery item(m_db);
    item.prepare(QStringLiteral("INSERT INTO rbItem (FolderId, Name, Size, ItemType, Modified, Template) "
                                "VALUES (?, ?, ?, ?, ?, ?)"));
    const QString modified = m_modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const kodal::reports::SampleReport &report : kodal::reports::sampleReports()) {
        const QByteArray json = kodal::report::writeTemplate(report.report);
        run(item, {folderId, report.name, json.size(), kReportItem, modified, json});
    }
}

} // namespace kodal::samples
