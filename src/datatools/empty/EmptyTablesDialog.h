#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class EmptyTablesDialog;
}
namespace kodal::data {
class Database;
}

namespace kodal::datatools {

// The Empty Tables window (component frmEmptyTables): deletes every row of the chosen table, and of its
// detail table for the three lookup tables, after the user confirms. It stays open for further tables.
class EmptyTablesDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmptyTablesDialog)

public:
    // `clearFilter` is the main window's Clear Filter, run before the employee table is emptied.
    EmptyTablesDialog(data::Database &database, std::function<void()> clearFilter, QWidget *parent = nullptr);
    ~EmptyTablesDialog() override;

    // Whether a table was emptied while the window was open.
    bool dataChanged() const { return m_dataChanged; }

private:
    void updateStates();
    void emptySelected();

    std::unique_ptr<Ui::EmptyTablesDialog> m_ui;
    data::Database &m_database;
    std::function<void()> m_clearFilter;
    bool m_dataChanged = false;
};

} // namespace kodal::datatools
