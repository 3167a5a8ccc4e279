/*
 * Prepares a report template before a run: it moves the employee list's filter onto the main view
 * and makes text search criteria ignore case. handOverEmployeeFilter finds the main view and uses
 * fitsView to check that the filter parses against that view's own fields. It then either sets the
 * filter or fills the notice. isText decides for each criterion whether it is text, from its saved
 * type or else the dictionary's.
 */
#include "reports/EmployeeFilterHandOver.h"

namespace kodal::reports {

using report::DataView;
using report::ReportTemplate;
using report::SearchCriterion;

namespace {

const QString kString = QStringLiteral("String");

bool isText(const SearchCriterion &criterion, const report::DataDictionary &dictionary)
{
    // A saved type wins over the dictionary; a field the dictionary lacks counts as not text.
    if (!criterion.dataType.isEmpty())
        return criterion.dataType.compare(kString, Qt::CaseInsensitive) == 0;
    // Criteria saved without a type take the dictionary's.
    const report::DictionaryField *field = dictionary.field(criterion.table, criterion.field);
    return field && field->dataType.compare(kString, Qt::CaseInsensitive) == 0;
}

// Whether the filter can run on the view: it parses and names none but the view's fields.
bool fitsView(const QString &filter, const DataView &view, const ViewFields &viewFields)
{
    const std::optional<QList<data::FilterField>> fields = viewFields(view);
    if (!fields)
        return false;
    const data::FieldResolver resolve = [&fields](const QString &name) -> std::optional<data::FilterField> {
        for (const data::FilterField &field : *fields) {
            // Names match ignoring case, so a filter naming EMPNO resolves to a view field empno.
            if (field.column.compare(name, Qt::CaseInsensitive) == 0)
                return field;
        }
        return std::nullopt;
    };
    try {
        // The SQL produced is thrown away; only whether parsing throws FilterError matters here.
        data::FilterParser::toSql(filter, resolve, {true});
        return true;
    } catch (const data::FilterError &) {
        return false;
    }
}

DataView *mainView(ReportTemplate &report)
{
    for (DataView &view : report.dataViews) {
        // An empty main-view name matches no view, so the filter then goes unapplied and the
        // notice is set.
        if (!report.mainView.isEmpty() && view.name.compare(report.mainView, Qt::CaseInsensitive) == 0)
            return &view;
    }
    return nullptr;
}

} // namespace

QString filterNotAppliedNotice()
{
    return QStringLiteral("The employee list's filter was not applied: this report does not have all of "
                          "the fields it names.");
}

void handOverEmployeeFilter(ReportTemplate &report, QString &notice, const QString &employeeFilter,
                            const report::DataDictionary &dictionary, const ViewFields &viewFields)
{
    if (!report.hasSearchFields())
        return;
    // A filter of only spaces counts as none: nothing is set and no notice is given.
    if (!employeeFilter.trimmed().isEmpty()) {
        DataView *view = mainView(report);
        if (view && fitsView(employeeFilter, *view, viewFields)) {
            view->filter = employeeFilter;
            view->filterCaseInsensitive = true;
        } else {
            notice = filterNotAppliedNotice();
        }
    }
    for (DataView &view : report.dataViews) {
        if (view.kind != report::DataViewKind::Query)
            continue;
        for (SearchCriterion &criterion : view.criteria) {
            if (isText(criterion, dictionary))
                criterion.caseSensitive = false;
        }
    }
}

} // namespace kodal::reports
