#include "ReportWriter.h"

#include "platform/data/PreparedStatement.h"
#include "platform/report/model/TemplateJson.h"
#include "reports/SampleReports.h"


namespace kodal::samples {

namespace {

// What the explorer stores for a folder at the top and for a report.
constexpr int kTopLevel = 0;
constexpr int kReportItem = 1;

const QString kContext = QStringLiteral("The sample reports could not be written.");

void run(kodal::data::PreparedStatement &statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values.at(i));
    statement.exec();
}

} // namespace

void ReportWriter::write()
{
    kodal::data::PreparedStatement folder(
        m_db, QStringLiteral("INSERT INTO rbFolder (Name, ParentId) VALUES (?, ?)"), kContext);
    run(folder, {kodal::reports::sampleReportsFolder(), kTopLevel});
    const QVariant folderId = folder.lastInsertId();
    kodal::data::PreparedStatement item(
        m_db,
        QStringLiteral("INSERT INTO rbItem (FolderId, Name, Size, ItemType, Modified, Template) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        kContext);
    const QString modified = m_modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const kodal::reports::SampleReport &report : kodal::reports::sampleReports()) {
        const QByteArray json = kodal::report::writeTemplate(report.report);
        run(item, {folderId, report.name, json.size(), kReportItem, modified, json});
    }
}

} // namespace kodal::samples
