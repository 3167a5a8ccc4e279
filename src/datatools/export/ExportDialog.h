#pragma once

#include <QDialog>

#include <memory>

class QListWidget;

namespace Ui {
class ExportDialog;
}
namespace kodal::data {
class Database;
}

namespace kodal::datatools {

class DataExporter;

// The export dialog (component frmExportDlg): one table, the fields chosen from it, written as
// comma-delimited text with a header line. The file is asked for on every export.
class ExportDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportDialog)

public:
    explicit ExportDialog(data::Database &database, QWidget *parent = nullptr);
    ~ExportDialog() override;

    // The tables offered, in list order (the seventh ends with a blank, as it always has).
    static QStringList tableNames();

private:
    void tableChanged();
    void moveSelected(QListWidget *from, QListWidget *to);
    void moveAll(QListWidget *from, QListWidget *to);
    void updateButtons();
    void exportTable();

    std::unique_ptr<Ui::ExportDialog> m_ui;
    data::Database &m_database;
    DataExporter *m_exporter;
};

} // namespace kodal::datatools
