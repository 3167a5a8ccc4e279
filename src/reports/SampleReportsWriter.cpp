/*
 * Seeds the report explorer's tables with one top-level folder row, then one item row per sample
 * report that carries its serialized template. All inserts go through prepared statements that
 * share one error context. `reportStoreIsEmpty` tells whether either table holds any row at all.
 */
#include "reports/SampleReportsWriter.h"

#include "platform/data/PreparedStatement.h"
#include "platform/data/SqlCommand.h"
#include "platform/report/model/TemplateJson.h"
#include "reports/SampleReports.h"

namespace kodal::reports {

namespace {

// What the explorer stores for a folder at the top and for a report.
constexpr int kTopLevel = 0;
constexpr int kReportItem = 1;

const QString kContext = QStringLiteral("The sample reports could not be written.");

// Binds each value to the placeholder at its list index, starting at 0, then executes once.
void run(data::PreparedStatement &statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values.at(i));
    statement.exec();
}

} // namespace

void writeSampleReports(QSqlDatabase &db, const QDateTime &modified)
{
    data::PreparedStatement folder(db, QStringLiteral("INSERT INTO rbFolder (Name, ParentId) VALUES (?, ?)"),
                                   kContext);
    run(folder, {sampleReportsFolder(), kTopLevel});
    // Read right after the folder insert, so every item row below points at the new folder.
    const QVariant folderId = folder.lastInsertId();
    data::PreparedStatement item(
        db,
        QStringLiteral("INSERT INTO rbItem (FolderId, Name, Size, ItemType, Modified, Template) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        kContext);
    // Every item gets this same text stamp, in year-month-day hour:minute:second form.
    const QString stamp = modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const SampleReport &report : sampleReports()) {
        const QByteArray json = report::writeTemplate(report.report);
        // Size is the byte count of the serialized template, and those same bytes are stored as
        // Template.
        run(item, {folderId, report.name, json.size(), kReportItem, stamp, json});
    }
}

bool reportStoreIsEmpty(QSqlDatabase &db)
{
    // UNION ALL with LIMIT 1 stops at the first row found in either table, so an empty result
    // means both tables are empty.
    return data::SqlCommand::firstRow(db, QStringLiteral("SELECT 1 FROM rbFolder UNION ALL SELECT 1 FROM rbItem "
                                                         "LIMIT 1"))
        .isEmpty();
}

} // namespace kodal::reports
