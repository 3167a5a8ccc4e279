#pragma once

#include "platform/report/designer/TemplateDocument.h"

#include <QMainWindow>

#include <functional>

namespace kodal::data {
class Database;
}

namespace kodal::report {

// The end-user designer: the Design tab (bands on a scene with rulers, palette, inspector, data tree), the
// Data tab (query views from the dictionary, SQL views, criteria, sort) and the Preview tab, over one
// TemplateDocument. Window and view settings live in the INI file given by setSettingsPath().
class ReportDesigner : public QMainWindow
{
    Q_OBJECT
public:
    ReportDesigner(data::Database &database, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    TemplateDocument &document() { return m_document; }
    data::Database &database() { return m_database; }

    // Opens a template under a name (the explorer item's); a new report has an empty name until saved.
    void openTemplate(const ReportTemplate &report, const QString &name);
    QString reportName() const { return m_reportName; }

    // Saves the template as JSON under a name; false when it could not (the handler told the user).
    using SaveHandler = std::function<bool(const QString &name, const QByteArray &json)>;
    void setSaveHandler(SaveHandler handler) { m_saveHandler = std::move(handler); }

    void setSettingsPath(const QString &iniPath) { m_settingsPath = iniPath; }
    void setHelpFile(const QString &path) { m_helpFile = path; }

protected:
    data::Database &m_database;
    TemplateDocument m_document;
    QString m_reportName;
    SaveHandler m_saveHandler;
    QString m_settingsPath;
    QString m_helpFile;
};

} // namespace kodal::report
