#pragma once

#include "platform/report/data/DataDictionary.h"
#include "platform/report/model/ReportTemplate.h"

#include <QDialog>

#include <memory>

namespace kodal::report {

namespace Ui {
class QueryViewDialog;
}

// Builds a query view from the dictionary: its tables (by their aliases), the joins between them (proposed
// from the dictionary as tables are added, type and fields editable), the fields shown (none ticked = all),
// search criteria (field, operator, values, search field, mandatory, case-sensitive) and sort fields. OK
// refuses a view that could not run: no name or a taken one, no table, a join that does not pair its
// fields, a search or sort row with no field.
class QueryViewDialog : public QDialog
{
    Q_OBJECT
public:
    // `taken`: the names of the template's other views, which the view's name must not repeat.
    QueryViewDialog(const DataDictionary &dictionary, const DataView &view, const QStringList &taken,
                    QWidget *parent = nullptr);
    ~QueryViewDialog() override;

    DataView view() const;
    void accept() override;

private:
    void buildTables(const DataView &view);
    void tableToggled();
    void refreshRows(const QStringList &tables);
    void fillFields(const DataView &view);
    void addJoinRow(const ViewJoin &join);
    QString joinedTable(int row, int column) const;
    SearchCriterion criterionAt(int row) const;
    void addCriterionRow(const SearchCriterion &criterion);
    void addSortRow(const SortField &sort);
    QStringList checkedTables() const;
    // The fields of the ticked tables the dictionary allows (searchable or sortable): alias text,
    // "table.field".
    QList<QPair<QString, QString>> fieldChoices(bool DictionaryField::*allowed) const;
    // What is wrong with the view's joins, search or sort rows (empty when nothing is), and where to mend it.
    QString rowFault(const DataView &view, QWidget *&mend) const;

    std::unique_ptr<Ui::QueryViewDialog> m_ui;
    DataDictionary m_dictionary;
    DataView m_original; // what the dialog does not edit (link, filter, aliases) is kept from it
    QStringList m_taken;
    QStringList m_shownTables; // the tables ticked when the joins were last proposed
};

} // namespace kodal::report
