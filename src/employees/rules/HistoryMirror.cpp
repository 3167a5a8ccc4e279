#include "employees/rules/HistoryMirror.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/Table.h"

namespace kodal::employees {

namespace {

using Pairs = QList<std::pair<QString, QString>>;

MirroredHistory history(const char *table, const char *index, Pairs columns, QStringList kept = {})
{
    return MirroredHistory{QLatin1String(table), QLatin1String(index), std::move(columns), std::move(kept)};
}

// The employee's values that the newest history row sets; an empty value where the employee keeps its
// own is left out.
QList<std::pair<data::Field *, QVariant>> valuesToCopy(const MirroredHistory &mirror, data::Dataset &employee,
                                                       const data::Dataset &row)
{
    QList<std::pair<data::Field *, QVariant>> values;
    for (const auto &[employeeColumn, historyColumn] : mirror.columns) {
        const data::Field *from = row.fieldByName(historyColumn);
        if (from->isNull() && mirror.keptWhenEmpty.contains(employeeColumn))
            continue;
        data::Field *to = employee.fieldByName(employeeColumn);
        // Empty text and no value are one for the record; only a real difference is an edit.
        if (to->asString() != from->asString())
            values.append({to, from->value()});
    }
    return values;
}

} // namespace

const QList<MirroredHistory> &mirroredHistories()
{
    static const QList<MirroredHistory> histories{
        history("Reviews", "ByReviewDate", {{"LastReview", "ReviewDate"}, {"NextReview", "NextReview"}},
                {QStringLiteral("NextReview")}),
        history("Wages", "ByWageChangeDate",
                {{"PayRate", "PayRate"},
                 {"PayType", "PayType"},
                 {"PayPeriod", "PayPeriod"},
                 {"LastPayReview", "WageChangeDate"},
                 {"NextPayReview", "NextPayReview"}},
                {QStringLiteral("NextPayReview")}),
        history("Organization", "ByChangeDate",
                {{"Department", "Department"},
                 {"Location", "Location"},
                 {"Supervisor", "Supervisor"},
                 {"JobTitle", "JobTitle"},
                 {"EEOClass", "EEOClass"}}),
    };
    return histories;
}

const MirroredHistory *mirroredHistory(const QString &tableName)
{
    const data::TableDef *def = data::SchemaCatalog::instance().table(tableName);
    if (!def)
        return nullptr;
    for (const MirroredHistory &mirror : mirroredHistories()) {
        if (mirror.table == def->name)
            return &mirror;
    }
    return nullptr;
}

bool copyNewestRowToEmployee(EmployeeDataModule &module, data::Table &history)
{
    const MirroredHistory *mirror = mirroredHistory(history.tableName());
    data::Dataset &employee = *module.qEmployee;
    // A row still being edited is no part of the history yet; moving would post it behind the page's back.
    if (!mirror || !history.isActive() || history.isEmpty() || history.isEditing() || !employee.isActive() ||
        employee.isEmpty())
        return false;
    // The list shows the rows in the mirrored order; a table read in another one would copy another row.
    Q_ASSERT(history.indexName() == mirror->index);
    const KeepCurrentRow keep(history);
    history.first();
    const auto values = valuesToCopy(*mirror, employee, history);
    if (values.isEmpty())
        return false;
    const bool wasEditing = employee.isEditing();
    QVariantList before;
    for (const auto &value : values)
        before.append(value.first->value());
    try {
        employee.edit();
        for (const auto &[field, value] : values)
            field->setValue(value);
        employee.post();
    } catch (...) {
        // No copy is left behind half done: an edit begun here is cancelled, the user's own edit gets its
        // entries back.
        if (!wasEditing && employee.isEditing())
            employee.cancel();
        else if (employee.isEditing())
            for (qsizetype i = 0; i < values.size(); ++i)
                values[i].first->setValue(before[i]);
        throw;
    }
    return true;
}

KeepCurrentRow::KeepCurrentRow(data::Dataset &dataset)
    : m_dataset(dataset), m_mark(dataset.bookmark()), m_hold(&dataset)
{
}

KeepCurrentRow::~KeepCurrentRow()
{
    try {
        if (m_dataset.isActive() && m_mark.isValid())
            m_dataset.gotoBookmark(m_mark);
    } catch (...) {
        // The row may be gone (deleted by another copy of the program): the dataset stays where it is.
    }
}

} // namespace kodal::employees
