#pragma once

#include "platform/report/data/DataDictionary.h"
#include "platform/report/model/ReportTemplate.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace kodal::report {

// Builds a query view from the dictionary: its tables (by their aliases), the joins between them (proposed
// from the dictionary as tables are added, type and fields editable), the fields shown (none ticked = all),
// search criteria (field, operator, values, search field, mandatory, case-sensitive) and sort fields.
class QueryViewDialog : public QDialog
{
    Q_OBJECT
public:
    // `taken`: the names of the template's other views, which the view's name must not repeat.
    QueryViewDialog(const DataDictionary &dictionary, const DataView &view, const QStringList &taken,
                    QWidget *parent = nullptr);

    DataView view() const;
    void accept() override;

private:
    void buildTables(const DataView &view);
    void tableToggled();
    void fillFields(const DataView &view);
    void addJoinRow(const ViewJoin &join);
    void addCriterionRow(const SearchCriterion &criterion);
    void addSortRow(const SortField &sort);
    QStringList checkedTables() const;
    QStringList fieldChoices() const;

    DataDictionary m_dictionary;
    DataView m_original; // what the dialog does not edit (link, filter, aliases) is kept from it
    QStringList m_taken;
    QLineEdit *m_name = nullptr;
    QListWidget *m_tables = nullptr;
    QTableWidget *m_joins = nullptr;
    QListWidget *m_fields = nullptr;
    QTableWidget *m_criteria = nullptr;
    QTableWidget *m_sort = nullptr;
    QStringList m_shownTables; // the tables ticked when the joins were last proposed
};

} // namespace kodal::report
