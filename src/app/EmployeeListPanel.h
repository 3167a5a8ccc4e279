#pragma once

#include <QWidget>

#include <memory>

class QComboBox;

namespace Ui {
class EmployeeListPanel;
}
namespace kodal::widgets {
class DataGrid;
}

namespace kodal::app {

class ApplicationContext;

// The main window's employee list (component grdEmployeeList with its go-to-column box pnlColumnView): the
// designed columns, the layout the user left, the headings the user labels give, sorting by a heading and
// the column chooser.
class EmployeeListPanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeListPanel)

public:
    explicit EmployeeListPanel(QWidget *parent = nullptr);
    ~EmployeeListPanel() override;

    void setContext(ApplicationContext &context) { m_context = &context; }

    widgets::DataGrid *grid() const;
    QComboBox *goToColumnBox() const;
    QWidget *columnView() const;

    // Shows the data module's employee query with the designed columns, then the stored layout.
    void open();
    void saveLayout();
    // The headings (all but the fixed name column) from the employee query's display labels.
    void updateHeadings();
    void fillGoToColumn();
    void goToColumn(const QString &heading);
    // Sorts by the column, ascending; again on the same column, descending.
    void sortByColumn(const QString &fieldName);
    void chooseColumns();
    // The selection shows strongly only while the grid has the focus.
    void updateSelectionColors();

Q_SIGNALS:
    // The list was sorted or reopened: the window's states follow.
    void listChanged();

private:
    void goToTypedColumn(const QString &text);

    std::unique_ptr<Ui::EmployeeListPanel> m_ui;
    ApplicationContext *m_context = nullptr;
};

} // namespace kodal::app
