#pragma once

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

namespace kodal::app {

// The column chooser of the employee list: which columns are shown and in which order. The fixed first
// column is never listed. Items are tied to columns by field name, so two columns that carry the same
// heading stay apart.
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

    void SetButtonState();

private:
    void FormShow();
    void MoveButtonsClick(QPushButton *button);
    void ShowHideBtnClick(bool show);

    QListWidget *m_list = nullptr;
    QPushButton *m_moveUp = nullptr;
    QPushButton *m_moveDown = nullptr;
    QPushButton *m_moveFirst = nullptr;
    QPushButton *m_moveLast = nullptr;
    QPushButton *m_showAll = nullptr;
    QPushButton *m_hideAll = nullptr;
    QList<Column> m_columns;
};

} // namespace kodal::app
