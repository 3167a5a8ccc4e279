/*
 * Gathers every criterion marked as a search field, across all of the report's views. It asks for
 * their values in one SearchValuesDialog, then writes the answers back to the same criteria in the
 * same order. It reads the dictionary only for each field's label and type.
 */
#include "platform/report/data/SearchValues.h"

#include "platform/report/data/FieldValues.h"
#include "platform/report/data/SearchValuesDialog.h"

namespace kodal::report {

bool askSearchValues(ReportTemplate &report, const DataDictionary &dictionary, QWidget *parent)
{
    // Where each asked criterion sits in the template: its view and its place in the view.
    QList<QPair<int, int>> places;
    QList<SearchEntry> entries;
    for (int v = 0; v < report.dataViews.size(); ++v) {
        const DataView &view = report.dataViews.at(v);
        for (int c = 0; c < view.criteria.size(); ++c) {
            const SearchCriterion &criterion = view.criteria.at(c);
            if (!criterion.searchField)
                continue;
            // When the field is not in the dictionary, the label falls back to the criterion's
            // field name and the type to the criterion's data type.
            const DictionaryField *field = dictionary.field(criterion.table, criterion.field);
            SearchEntry entry;
            entry.label = field && !field->alias.isEmpty() ? field->alias : criterion.field;
            entry.op = criterion.op;
            entry.type =
                fieldTypeOf(field && !field->dataType.isEmpty() ? field->dataType : criterion.dataType);
            entry.mandatory = criterion.mandatory;
            entry.value = criterion.value;
            entry.value2 = criterion.value2;
            entries.append(entry);
            // `places` runs parallel to `entries`, so the dialog's i-th value returns to the
            // criterion at view v, place c.
            places.append({v, c});
        }
    }
    if (entries.isEmpty())
        return true;

    SearchValuesDialog dialog(entries, parent);
    // A cancel returns before any criterion is touched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QList<QPair<QString, QString>> values = dialog.values();
    for (int i = 0; i < places.size(); ++i) {
        SearchCriterion &criterion = report.dataViews[places.at(i).first].criteria[places.at(i).second];
        criterion.value = values.at(i).first;
        // Only a range takes the upper bound; value2 of any other operator is kept as it was.
        if (criterion.op == CriterionOperator::Between)
            criterion.value2 = values.at(i).second;
    }
    return true;
}

} // namespace kodal::report
