#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QPushButton;

namespace Ui {
class ColumnChooserDialog;
}

namespace kodal::app {

// The column chooser (component frmMainColumns) of the employee list: which columns are shown and in which
// order. The fixed first column is never listed. Items are tied to columns by field name, so two columns that
// carry the same heading stay apart.
class ColumnChooserDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnChooserDialog)

public:
    struct Column
    {
        QString fieldName;
        QString heading;
        bool visible = true;
    };

    // `columns`: the grid's columns after the fixed one, in display order.
    explicit ColumnChooserDialog(const QList<Column> &columns, QWidget *parent = nullptr);
    ~ColumnChooserDialog() override;

    // The choice: every listed column in its new order with its visibility (meaningful after OK).
    QList<Column> columns() const;

    // Enables the move buttons by the current item's place and Show/Hide All by the ticks.
    void updateButtons();

private:
    void fillList();
    void moveCurrent(QPushButton *button);
    void setAllChecked(bool checked);

    std::unique_ptr<Ui::ColumnChooserDialog> m_ui;
    QList<Column> m_columns;
};

} // namespace kodal::app
