#include "platform/report/engine/GenerationRun.h"

// The rows of one level of a run, and where components find their values in them.
namespace kodal::report {

// Names as the view spells them first (no folding on each row), then folded: field names ignore case.
void GenerationRun::Stream::setColumns(const QStringList &names)
{
    columnCount = int(names.size());
    for (int i = int(names.size()) - 1; i >= 0; --i) {
        columns.insert(names[i].toLower(), i);
        columns.insert(names[i], i);
    }
}

bool GenerationRun::Stream::read()
{
    if (!source)
        return false;
    if (!source->next())
        return false;
    source->takeRow(next, columnCount);
    return true;
}

int GenerationRun::Stream::column(const QString &field) const
{
    auto it = columns.constFind(field);
    if (it == columns.constEnd())
        it = columns.constFind(field.toLower());
    return it == columns.constEnd() ? -1 : *it;
}

QVariant GenerationRun::Stream::value(const QString &field, bool *found) const
{
    const int at = column(field);
    const bool known = at >= 0 && size_t(at) < row.size();
    if (found)
        *found = known;
    return known ? row[size_t(at)] : QVariant();
}

int GenerationRun::Stream::fieldColumn(const Component &c)
{
    auto it = fieldColumns.constFind(&c);
    if (it == fieldColumns.constEnd())
        it = fieldColumns.insert(&c, column(c.dataField));
    return *it;
}

QVariant GenerationRun::Stream::calcInput(const Component &calc)
{
    const int at = fieldColumn(calc);
    return at >= 0 && size_t(at) < row.size() ? row[size_t(at)] : QVariant();
}

int GenerationRun::Stream::shownColumn(const Component &c)
{
    auto it = shownColumns.constFind(&c);
    if (it == shownColumns.constEnd()) {
        const bool ownView =
            c.dataView.isEmpty() || (view && view->name.compare(c.dataView, Qt::CaseInsensitive) == 0);
        it = shownColumns.insert(&c, ownView ? column(c.dataField) : otherView);
    }
    return *it;
}

} // namespace kodal::report
