#pragma once

#include "platform/report/model/ReportTemplate.h"
#include "platform/report/render/DisplayList.h"

#include <QObject>

#include <functional>

class QWidget;

namespace kodal::data {
class Database;
}

namespace kodal::report {

// Runs a template as the user asked: asks its search values, raises the "search values known" hook, reads the
// data of `database` and generates; then shows the preview, prints, or writes a PDF. Errors reach the user
// through the message routine.
class ReportRunner : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportRunner)

public:
    ReportRunner(data::Database &database, QWidget *parentWindow);

    // Called after the search values are known and before the data is read; it may change the template's
    // views (their dataset filter, their criteria's case) and set a notice the preview shows above the pages.
    using SearchValuesKnown = std::function<void(ReportTemplate &report, QString &notice)>;
    void setSearchValuesKnown(SearchValuesKnown hook) { m_searchValuesKnown = std::move(hook); }
    const SearchValuesKnown &searchValuesKnown() const { return m_searchValuesKnown; }

    void setPreviewMaximized(bool on) { m_previewMaximized = on; }
    bool previewMaximized() const { return m_previewMaximized; }
    void setAllowPrintToFile(bool on) { m_allowPrintToFile = on; }
    // The help file the preview's F1 opens (its preview page).
    void setHelpFile(const QString &file) { m_helpFile = file; }
    bool allowPrintToFile() const { return m_allowPrintToFile; }

    // Each returns false when the user cancelled or the run failed (already told).
    bool preview(ReportTemplate report);
    bool print(ReportTemplate report);
    bool writePdf(ReportTemplate report, const QString &path);

private:
    // Search values, hook, data and generation into `sink`; false (the user told) when cancelled or failed.
    bool run(ReportTemplate &report, PageSink &sink, QString &notice);
    void fail(const QString &message) const;
    void tell(const QString &notice) const;

    data::Database &m_database;
    QWidget *m_parentWindow;
    SearchValuesKnown m_searchValuesKnown;
    bool m_previewMaximized = false;
    bool m_allowPrintToFile = true;
    QString m_helpFile;
};

} // namespace kodal::report
