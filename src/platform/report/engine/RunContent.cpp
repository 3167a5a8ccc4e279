#include "platform/report/engine/BandLayout.h"
#include "platform/report/engine/ChartLayout.h"
#include "platform/report/engine/GenerationRun.h"
#include "platform/report/engine/ValueFormat.h"

#include <iterator>
#include <optional>

namespace kodal::report {

namespace {

// The aggregate functions of expressions, as the calculations that compute them.
std::optional<CalcFunction> aggregateFunction(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("sum"))
        return CalcFunction::Sum;
    if (n == QLatin1String("count"))
        return CalcFunction::Count;
    if (n == QLatin1String("min"))
        return CalcFunction::Minimum;
    if (n == QLatin1String("max"))
        return CalcFunction::Maximum;
    if (n == QLatin1String("avg") || n == QLatin1String("average"))
        return CalcFunction::Average;
    return std::nullopt;
}

QString aggregateKey(const QString &function, const QString &field)
{
    const QString f = field.trimmed() == QLatin1String("*") ? QString() : field.trimmed().toLower();
    return function.toLower() + u'|' + f;
}

bool showsPageCount(const std::vector<Component> &components)
{
    for (const Component &c : components) {
        if (c.kind == ComponentKind::SystemVariable && (c.systemVariable == SystemVariableKind::PageCount ||
                                                        c.systemVariable == SystemVariableKind::PageNofM))
            return true;
        if (c.kind == ComponentKind::Variable &&
            c.text.contains(QLatin1String("PageCount"), Qt::CaseInsensitive))
            return true;
        if (showsPageCount(c.children))
            return true;
        for (const Band &band : c.subBands) {
            if (showsPageCount(band.components))
                return true;
        }
    }
    return false;
}

} // namespace

bool GenerationRun::needsPageCount(const ReportTemplate &report)
{
    for (const Band &band : report.bands) {
        if (showsPageCount(band.components))
            return true;
    }
    return false;
}

// An aggregate in a group's header or footer runs over the group's rows; elsewhere over all rows so far.
void GenerationRun::registerAggregates(Stream &stream, const Component &variable, int level)
{
    const auto expression = m_expressions.constFind(&variable);
    if (expression == m_expressions.constEnd())
        return;
    for (const AggregateUse &use : (*expression)->aggregates()) {
        const std::optional<CalcFunction> function = aggregateFunction(use.function);
        if (!function)
            continue;
        // Made once per run; each run of a sub-report counts it again in its own rows.
        const QPair<const Component *, QString> key{&variable, aggregateKey(use.function, use.field)};
        const Component *calc = m_aggregates.value(key);
        if (!calc) {
            Component made;
            made.kind = ComponentKind::Calculation;
            made.name = variable.name;
            made.calcFunction = *function;
            made.dataField = use.field.trimmed() == QLatin1String("*") ? QString() : use.field.trimmed();
            made.resetScope = level >= 0 ? ResetScope::Group : ResetScope::Report;
            m_aggregateCalcs.push_back(made);
            calc = &m_aggregateCalcs.back();
            m_aggregates.insert(key, calc);
        }
        stream.calcs.add(*calc, level);
    }
}

QString GenerationRun::text(const Component &c)
{
    // The pass that counts pages needs no text that is one line in its box: it cannot change a band's
    // height. A data text still finds its field, so that a missing one fails before any page is printed.
    const bool needed = m_sink || BandLayout::wraps(c);
    switch (c.kind) {
    case ComponentKind::DataText: {
        const QVariant value = fieldValue(c);
        return needed ? formatValue(value, c.displayFormat) : QString();
    }
    case ComponentKind::DataMemo:
    case ComponentKind::DataRichText:
    case ComponentKind::DataBarCode:
        return formatValue(fieldValue(c), c.displayFormat);
    case ComponentKind::Calculation:
        return needed ? calculationText(c) : QString();
    case ComponentKind::Variable:
        return variableText(c);
    case ComponentKind::SystemVariable:
        return needed ? systemText(c) : QString();
    default:
        return c.text;
    }
}

QByteArray GenerationRun::pictureBytes(const Component &c)
{
    return fieldValue(c).toByteArray();
}

// The view a component reads: the innermost rows of its view (a sub-report's band may show its master's
// fields), or the innermost rows when it names none. A sub-report that reads no view has no rows of its
// own: its components show the rows around it.
QVariant GenerationRun::fieldValue(const Component &c)
{
    for (auto it = m_streams.rbegin(); it != m_streams.rend(); ++it) {
        Stream &stream = **it;
        if (!stream.view && std::next(it) != m_streams.rend())
            continue;
        const int column = stream.shownColumn(c);
        if (column == Stream::otherView)
            continue;
        if (column < 0 || size_t(column) >= stream.row.size())
            throw DataError(QStringLiteral("%1 shows the field \"%2\", which the view %3 does not have.")
                                .arg(c.name, c.dataField, stream.view ? stream.view->name : QString()));
        return stream.row[size_t(column)];
    }
    throw DataError(QStringLiteral("%1 shows the view \"%2\", which is not printed where it stands.")
                        .arg(c.name, c.dataView));
}

// An expression's field: the innermost rows that have it; "View.Field" names the view.
QVariant GenerationRun::lookupField(const QString &name) const
{
    const qsizetype dot = name.indexOf(u'.');
    const QString viewName = dot > 0 ? name.left(dot) : QString();
    const QString field = dot > 0 ? name.mid(dot + 1) : name;
    for (auto it = m_streams.rbegin(); it != m_streams.rend(); ++it) {
        const Stream &stream = **it;
        bool found = false;
        const QVariant plain = stream.value(name, &found);
        if (found)
            return plain.isNull() ? QVariant(QString()) : plain;
        if (!viewName.isEmpty() && stream.view &&
            stream.view->name.compare(viewName, Qt::CaseInsensitive) == 0) {
            const QVariant value = stream.value(field, &found);
            if (found)
                return value.isNull() ? QVariant(QString()) : value;
        }
    }
    return {};
}

QString GenerationRun::calculationText(const Component &c) const
{
    for (auto it = m_streams.rbegin(); it != m_streams.rend(); ++it) {
        if ((*it)->calcs.contains(c))
            return formatValue((*it)->calcs.value(c, !m_inPageFooter), c.displayFormat);
    }
    return {};
}

QString GenerationRun::variableText(const Component &c) const
{
    const auto it = m_expressions.constFind(&c);
    if (it == m_expressions.constEnd())
        return {};
    ExpressionContext context;
    context.field = [this](const QString &name) { return lookupField(name); };
    context.aggregate = [this, &c](const QString &function, const QString &field) -> QVariant {
        const Component *calc = m_aggregates.value({&c, aggregateKey(function, field)});
        for (auto it = m_streams.rbegin(); calc && it != m_streams.rend(); ++it) {
            if ((*it)->calcs.contains(*calc))
                return (*it)->calcs.value(*calc, !m_inPageFooter);
        }
        return {};
    };
    context.pageNumber = m_flow->pageNumber();
    context.pageCount = m_pageCount;
    context.documentName = m_report.page.documentName;
    context.now = m_printTime;
    try {
        return formatValue((*it)->evaluate(context), c.displayFormat);
    } catch (const ExpressionError &e) {
        throw ExpressionError(e.position(), QStringLiteral("%1: %2").arg(c.name, e.message()));
    }
}

QString GenerationRun::systemText(const Component &c) const
{
    const QString format = c.displayFormat;
    switch (c.systemVariable) {
    case SystemVariableKind::PageNumber:
        return QString::number(m_flow->pageNumber());
    case SystemVariableKind::PageCount:
        return QString::number(m_pageCount);
    case SystemVariableKind::PageNofM:
        return QStringLiteral("Page %1 of %2").arg(m_flow->pageNumber()).arg(m_pageCount);
    case SystemVariableKind::Date:
        return formatValue(m_printTime.date(), format.isEmpty() ? QStringLiteral("M/d/yyyy") : format);
    case SystemVariableKind::Time:
        return formatValue(m_printTime, format.isEmpty() ? QStringLiteral("h:mm AP") : format);
    case SystemVariableKind::PrintDateTime:
        return formatValue(m_printTime, format.isEmpty() ? QStringLiteral("M/d/yyyy h:mm AP") : format);
    case SystemVariableKind::DocumentName:
        return m_report.page.documentName;
    }
    return {};
}

// A detail view's link values from the current row of its master: detail field i takes master field i. With
// no master row printed where it stands (a title, a summary, a page band), a detail view shows all its rows.
QVariantMap GenerationRun::masterValues(const DataView &detail) const
{
    QVariantMap values;
    if (detail.masterView.isEmpty())
        return values;
    for (size_t level = m_streams.size(); level-- > m_rowlessLevels;) {
        const Stream &stream = *m_streams[level];
        if (!stream.view || stream.view->name.compare(detail.masterView, Qt::CaseInsensitive) != 0)
            continue;
        for (qsizetype i = 0; i < detail.detailFields.size() && i < detail.masterFields.size(); ++i) {
            bool found = false;
            const QVariant value = stream.value(detail.masterFields[i], &found);
            if (!found)
                throw DataError(
                    QStringLiteral(
                        "The view %1 links on the field \"%2\", which its master %3 does not have.")
                        .arg(detail.name, detail.masterFields[i], detail.masterView));
            values.insert(detail.detailFields[i], value);
        }
        return values;
    }
    return values;
}

void GenerationRun::chart(const Component &c, const QRectF &rect, std::vector<DisplayItem> &out)
{
    ChartData data;
    if (const DataView *view = m_report.view(c.dataView)) {
        std::unique_ptr<RowSource> rows = m_data.open(*view, masterValues(*view));
        data = readChartData(*rows, c.chartCategoryField, c.chartValueField, c.name);
    }
    layoutChart(c, rect, data, m_resources, out);
}

} // namespace kodal::report
