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
// row. The page is a tab sheet of the editor; its objectName is the sheet's name ("tsReporting").
//
// A page builds its controls the first time it is needed (build()), not with the window: the grids are the
// costly part of the window, and a user who opens the editor sees one page. Once built, the editor binds the
// page's controls and sets them up with the rest of the window (built()).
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

    // `tables`: the tables the page keeps rows of, known before the page is built.
    DetailPage(EmployeeDataModule &module, const QList<data::Table *> &tables, QWidget *parent = nullptr);
    ~DetailPage() override;

    const QList<data::Table *> &tables() const { return m_tables; }
    bool isBuilt() const { return m_built; }
    // Builds the page's controls once; then built() tells the editor.
    void build();

    // The sections once the page is built; none before.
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

Q_SIGNALS:
    void built();

protected:
    // Lays out the page's form and its sections (build() calls it once).
    virtual void buildUi() = 0;

    struct Column
    {
        const char *field;
        const char *heading;
        int width;
    };
    void addSection(const Section &section) { m_sections.append(section); }
    // The common Apply step: checks the required entries inside `requiredOn` (the page whose entries the
    // table needs, wherever the user applies from), then posts the row; a refused row brings `section`'s
    // entry page into view with its key entry focused.
    bool checkAndPost(data::Table &table, QWidget *requiredOn, const Section *section = nullptr);
    static void setColumns(widgets::DataGrid &grid, std::initializer_list<Column> columns);
    EmployeeDataModule &module() const { return m_module; }

private:
    EmployeeDataModule &m_module;
    QList<data::Table *> m_tables;
    QList<Section> m_sections;
    bool m_built = false;
};

} // namespace kodal::employees
