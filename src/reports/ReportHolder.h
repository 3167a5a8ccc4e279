#pragma once

#include "platform/report/explorer/ReportExplorer.h"
#include "platform/report/model/ReportTemplate.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kodal::data {
class Database;
}
namespace kodal::report {
class ReportRunner;
}

namespace kodal::reports {

// The report holder: never shown, it owns and configures the report components for one use of the Reports
// command. The folders and templates always live in the user's own database (alias "Kodal"), also while the
// samples database is open; the reports' data comes from the database the employee list shows.
class ReportHolder
{
public:
    static QString caption() { return QStringLiteral("End-User Reporting Solution"); }
    // Where the designer finds its help: the program directory's "Help/Reports.Hlp".
    static QString defaultDesignerHelpFile();

    // `reportData` is the database the employee list shows; `employeeFilter` gives the list's filter text as
    // it is when a report runs. Opens the user's database; throws data::DatabaseError when it cannot.
    ReportHolder(data::Database &reportData, std::function<QString()> employeeFilter, QWidget *owner);
    ~ReportHolder();
    Q_DISABLE_COPY_MOVE(ReportHolder)

    report::ReportExplorer &explorer() { return *m_explorer; }
    report::ReportRunner &runner() { return *m_runner; }
    data::Database &userDatabase() { return *m_userDatabase; }

    // The designer reads it when it opens.
    QString designerHelpFile() const { return m_designerHelpFile; }
    void setDesignerHelpFile(const QString &path) { m_designerHelpFile = path; }

    // The runner's "search values known" hook: carries the employee list's filter into the report.
    void searchValuesKnown(report::ReportTemplate &report, QString &notice);

private:
    // What the explorer asks of a stored report: previewed or printed by the runner. A template that cannot
    // be read is refused with a message naming the report and the fault.
    void openItem(report::ReportExplorer::ItemAction action, const report::ReportItem &item,
                  const QByteArray &templateBytes);
    void offerSampleReports();
    void design(const report::ReportTemplate &report, int folderId, const QString &name);
    QString folderPath(int folderId) const;

    data::Database &m_reportData;
    std::function<QString()> m_employeeFilter;
    std::unique_ptr<data::Database> m_userDatabase;
    std::unique_ptr<report::ReportExplorer> m_explorer;
    std::unique_ptr<report::ReportRunner> m_runner;
    QWidget *m_owner;
    QString m_designerHelpFile;
};

} // namespace kodal::reports
