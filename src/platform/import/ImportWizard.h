#pragma once

#include "platform/import/ImportRun.h"
#include "platform/import/ImportSettings.h"

#include <QWizard>

#include <memory>

namespace Ui {
class ImportWizard;
}
namespace kodal::data {
class Database;
}

namespace kodal::import {

// The import wizard (component DBImportDlg): a delimited text file, how it is written, which column goes to
// which field, the run with its progress and Cancel, and the summary with the error trace. The settings
// file holds named settings; the last one saved is loaded at start, and Finish asks whether to save.
class ImportWizard : public QWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImportWizard)

public:
    enum Page { SourcePage, MappingPage, RunPage, SummaryPage };

    ImportWizard(data::Database &database, ImportHooks &hooks, ImportTarget target,
                 const QString &settingsPath, QWidget *parent = nullptr);
    ~ImportWizard() override;

    const ImportSummary &summary() const { return m_summary; }
    // The format the source page shows.
    DelimitedFormat format() const;
    // The mapping the mapping page shows.
    QList<FieldMapping> mapping() const;

    bool validateCurrentPage() override;
    void initializePage(int id) override;
    void accept() override;
    void reject() override;

private:
    void chooseFile();
    void fileChanged();
    void updatePreview();
    void applySetting(const QString &name);
    void fillMapping(const QList<FieldMapping> &mapping);
    bool checkSource();
    bool runImport();
    void showSummary();
    void saveSettingIfWanted();

    std::unique_ptr<Ui::ImportWizard> m_ui;
    data::Database &m_database;
    ImportHooks &m_hooks;
    ImportTarget m_target;
    ImportSettings m_settings;
    QList<data::ColumnDef> m_fields;
    QStringList m_columns; // the source columns of the file as last read
    QList<QPair<QString, QString>>
        m_savedMapping; // of the setting loaded, applied once the columns are known
    ImportSummary m_summary;
    bool m_running = false;
    bool m_stop = false;
    bool m_ran = false;
};

} // namespace kodal::import
