#include "platform/report/data/CriterionSql.h"

#include "platform/report/data/FieldValues.h"
#include "platform/report/engine/RowSource.h"

namespace kodal::report {

using data::FieldType;

namespace {

// Builds the SQL of one criterion. Text compares as the database stores it: empty text is NULL, so '' and
// NULL are one value for equality and blankness; without case sensitivity both sides are lowered by the
// database's one function, so a value typed in any case finds what is stored.
class CriterionWriter
{
public:
    CriterionWriter(const SearchCriterion &c, const QString &column, FieldType type, const QString &label,
                    const QString &placeholder, SqlBindings &bindings)
        : m_c(c), m_column(column), m_type(type), m_label(label), m_placeholder(placeholder),
          m_bindings(bindings), m_text(data::isTextual(type)), m_fold(m_text && !c.caseSensitive)
    {
    }

    QString write();

private:
    bool missing() const;
    QString blank() const;
    QString notBlank() const;
    QString expr() const { return m_fold ? QStringLiteral("lower(%1)").arg(m_column) : m_column; }
    // The value converted to the field's type, bound; its placeholder, lowered when case does not count.
    QString bind(const QString &typed);
    // The value as typed, for comparisons of the stored text (begins with, contains).
    QString bindText(const QString &typed);
    QString comparison(const QString &op);
    QString textSearch();
    QString inList();

    const SearchCriterion &m_c;
    QString m_column;
    FieldType m_type;
    QString m_label;
    QString m_placeholder;
    SqlBindings &m_bindings;
    bool m_text;
    bool m_fold;
};

bool CriterionWriter::missing() const
{
    switch (m_c.op) {
    case CriterionOperator::Blank:
    case CriterionOperator::NotBlank:
        return false;
    case CriterionOperator::Between:
        return m_c.value.isEmpty() || m_c.value2.isEmpty();
    case CriterionOperator::InList:
        return m_c.value.trimmed().isEmpty();
    default:
        return m_c.value.isEmpty();
    }
}

QString CriterionWriter::blank() const
{
    return m_text ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(m_column)
                  : QStringLiteral("%1 IS NULL").arg(m_column);
}

QString CriterionWriter::notBlank() const
{
    return m_text ? QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(m_column)
                  : QStringLiteral("%1 IS NOT NULL").arg(m_column);
}

QString CriterionWriter::bind(const QString &typed)
{
    const QString name = m_placeholder + u'_' + QString::number(m_bindings.size());
    m_bindings.append({name, storedValue(typed, m_type, m_label)});
    return m_fold ? QStringLiteral("lower(%1)").arg(name) : name;
}

QString CriterionWriter::bindText(const QString &typed)
{
    const QString name = m_placeholder + u'_' + QString::number(m_bindings.size());
    m_bindings.append({name, typed});
    return name;
}

QString CriterionWriter::comparison(const QString &op)
{
    // An unset flag reads as false, as the check boxes show it.
    const QString left =
        m_type == FieldType::Boolean ? QStringLiteral("COALESCE(%1, 0)").arg(m_column) : expr();
    const QString value = bind(m_c.value);
    if (op == u"<>" && m_type != FieldType::Boolean)
        return QStringLiteral("(%1 IS NULL OR %2 <> %3)").arg(m_column, left, value);
    return QStringLiteral("%1 %2 %3").arg(left, op, value);
}

// Begins with and contains look at the stored text itself, so % and _ typed by the user are only letters.
QString CriterionWriter::textSearch()
{
    const QString column = m_text ? m_column : QStringLiteral("CAST(%1 AS TEXT)").arg(m_column);
    const QString left = m_fold ? QStringLiteral("lower(%1)").arg(column) : column;
    const QString name = bindText(m_c.value);
    const QString value = m_fold ? QStringLiteral("lower(%1)").arg(name) : name;
    if (m_c.op == CriterionOperator::BeginsWith)
        return QStringLiteral("substr(%1, 1, length(%2)) = %3").arg(left, name, value);
    return QStringLiteral("instr(%1, %2) > 0").arg(left, value);
}

QString CriterionWriter::inList()
{
    QStringList values;
    for (const QString &item : m_c.value.split(u',')) {
        const QString typed = m_text ? item.trimmed() : item;
        if (!typed.trimmed().isEmpty())
            values.append(bind(typed));
    }
    return QStringLiteral("%1 IN (%2)").arg(expr(), values.join(QStringLiteral(", ")));
}

QString CriterionWriter::write()
{
    if (missing()) {
        if (m_c.searchField) {
            if (m_c.mandatory)
                throw DataError(QStringLiteral("A value for %1 is required.").arg(m_label));
            return {};
        }
        // A fixed criterion with no value asks for the blank rows (or the filled ones); others say nothing.
        if (m_c.op == CriterionOperator::Equal)
            return blank();
        if (m_c.op == CriterionOperator::NotEqual)
            return notBlank();
        return {};
    }
    switch (m_c.op) {
    case CriterionOperator::Equal:
        return comparison(QStringLiteral("="));
    case CriterionOperator::NotEqual:
        return comparison(QStringLiteral("<>"));
    case CriterionOperator::Less:
        return comparison(QStringLiteral("<"));
    case CriterionOperator::LessOrEqual:
        return comparison(QStringLiteral("<="));
    case CriterionOperator::Greater:
        return comparison(QStringLiteral(">"));
    case CriterionOperator::GreaterOrEqual:
        return comparison(QStringLiteral(">="));
    case CriterionOperator::BeginsWith:
    case CriterionOperator::Contains:
        return textSearch();
    case CriterionOperator::Between: {
        const QString low = bind(m_c.value);
        return QStringLiteral("%1 BETWEEN %2 AND %3").arg(expr(), low, bind(m_c.value2));
    }
    case CriterionOperator::InList:
        return inList();
    case CriterionOperator::Blank:
        return blank();
    case CriterionOperator::NotBlank:
        return notBlank();
    }
    return {};
}

} // namespace

QString criterionCondition(const SearchCriterion &criterion, const QString &column, FieldType type,
                           const QString &label, const QString &placeholder, SqlBindings &bindings)
{
    return CriterionWriter(criterion, column, type, label, placeholder, bindings).write();
}

} // namespace kodal::report
