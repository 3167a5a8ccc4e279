#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <initializer_list>

namespace kodal::data {
class Table;
}
namespace kodal::widgets {
class DataGrid;
}

namespace kodal::employees {

class EmployeeDataModule;

// A page of the employee record editor that keeps rows of a detail table of the current employee (Reporting,
// Reviews, Compensation, Organization, Contacts, Education, Licenses, Training/Skills, Leave Tallies,
// Property Assignments): a grid of the employee's rows above a group box with the entries of the current
// row. The page is a tab sheet of the editor; its objectName is the sheet's name ("tsReporting"). Its
// controls are bound by the editor's form binder, with the rest of the window.
class DetailPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DetailPage)

public:
    // One table of the page with the group boxes that hold its entries, the grids that list its rows and the
    // entry that takes the focus after Add.
    struct Section
    {
        data::Table *table = nullptr;
        QList<QWidget *> groups;
        QList<widgets::DataGrid *> grids;
        QString addFocus;
    };

    explicit DetailPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~DetailPage() override;

    const QList<Section> &sections() const { return m_sections; }
    // The section the user works on: the one its inner page shows (Compensation: Wages or Incentives).
    virtual const Section &currentSection() const { return m_sections.first(); }
    // Shows the inner page where a new row of the section is entered (its General page).
    virtual void showEntryPage(const Section &section) { Q_UNUSED(section) }
    // The group boxes stay enabled whether or not the employee has a row (the Organization page, where the
    // first row is typed straight in).
    virtual bool groupsAlwaysEnabled() const { return false; }

    // The page's Apply step for a table of the page that is being edited: checks the required entries and
    // posts the row. False when it stopped: the user has been told why, the entry at fault has the focus
    // and the row stays in edit with what was typed.
    virtual bool applyStep(data::Table &table);

protected:
    struct Column
    {
        const char *field;
        const char *heading;
        int width;
    };
    void addSection(const Section &section) { m_sections.append(section); }
    static void setColumns(widgets::DataGrid &grid, std::initializer_list<Column> columns);
    EmployeeDataModule &module() const { return m_module; }

private:
    EmployeeDataModule &m_module;
    QList<Section> m_sections;
};

} // namespace kodal::employees
