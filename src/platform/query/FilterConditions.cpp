/*
 * Turns the panel's tree of conditions into the text of the filter grammar, and stores it in and
 * reads it from JSON filter files. Two tables drive both directions: kOperators gives each
 * Operator its panel name and file key, and kLinkKeys gives each Link its key. groupText and
 * conditionText walk a group depth first to build the text, and toJson and fromJson walk it the
 * same way to write and read files. Before fromJson builds any condition, loadFilterFile checks
 * the file's size, format, version, and the count that measure makes.
 */
#include "platform/query/FilterConditions.h"

#include "platform/data/FilterParser.h"
#include "platform/system/PrivateSaveFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kodal::query {

namespace {

// The mark of our filter files, so that a file of another kind is refused with a clear message.
const QString kFormat = QStringLiteral("Kodal filter");
// Written into each saved file. loadFilterFile refuses a file whose version is above this.
constexpr int kVersion = 1;

struct OperatorInfo
{
    Operator op;
    const char *name;
    const char *key; // as stored in filter files
};

// toJson and operatorName index this table by int(op), so the entries must keep the order of
// Operator. That order is also the order of allOperators(), and so of the panel's list.
const OperatorInfo kOperators[] = {
    {Operator::Equal, "equal", "eq"},
    {Operator::NotEqual, "not equal", "ne"},
    {Operator::Less, "less than", "lt"},
    {Operator::LessOrEqual, "less or equal", "le"},
    {Operator::Greater, "greater than", "gt"},
    {Operator::GreaterOrEqual, "greater or equal", "ge"},
    {Operator::StartsWith, "starts with", "starts"},
    {Operator::NotStartsWith, "does not start with", "notstarts"},
    {Operator::Between, "between", "between"},
};

// toJson indexes this by int(link), and fromJson turns a key's position back into the Link, so it
// must follow the order of Link.
const char *const kLinkKeys[] = {"all", "any", "none", "notall"};

// A file of the largest filter the parser takes is some tens of kilobytes; one far beyond that is no filter
// of ours, and is not read into memory at all.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// What a file's conditions would cost the parser, counted on the file before the panel builds a row of
// controls for each: a file of thousands of conditions is refused here, not after the window has built them.
// Unticked conditions filter nothing but still take a row each, so the rows have a bound of their own.
struct FileSize
{
    int comparisons = 0;
    int rows = 0;
    int depth = 0;

    bool tooLarge() const
    {
        return comparisons > data::FilterParser::maxComparisons ||
               rows > 2 * data::FilterParser::maxComparisons || depth > data::FilterParser::maxNesting;
    }
};

// Counts a group and its subgroups, depth first, into size. Each condition is a row, each ticked
// one is a comparison, and a Between counts as two, because it is written as two comparisons. The
// root is depth 0, and a missing "enabled" reads as ticked, as it does in fromJson.
void measure(const QJsonObject &group, int depth, FileSize &size)
{
    size.depth = std::max(size.depth, depth);
    for (const QJsonValue &v : group.value(QStringLiteral("conditions")).toArray()) {
        const QJsonObject c = v.toObject();
        ++size.rows;
        if (c.value(QStringLiteral("enabled")).toBool(true))
            size.comparisons += c.value(QStringLiteral("op")).toString() == QLatin1String("between") ? 2 : 1;
    }
    // Stops descending once any bound is passed, so a deeply nested file is not walked to its
    // bottom. The caller then sees tooLarge() and refuses the file.
    if (size.tooLarge())
        return;
    for (const QJsonValue &v : group.value(QStringLiteral("groups")).toArray())
        measure(v.toObject(), depth + 1, size);
}

// Doubling each inner quote keeps the value one literal: O'Neil becomes 'O''Neil'.
QString quoted(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The value of = or <>: a star at its end would ask for a prefix match the user did not choose.
QString exactValue(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("NULL");
    // Only a final star is escaped: ABC* becomes 'ABC\*', while a star elsewhere in the value is
    // left as typed.
    return quoted(value.endsWith(QLatin1Char('*')) ? value.chopped(1) + QLatin1String("\\*") : value);
}

QString conditionText(const Condition &c)
{
    const QString &f = c.field;
    switch (c.op) {
    case Operator::Equal:
        return f + QLatin1String(" = ") + exactValue(c.value);
    case Operator::NotEqual:
        return f + QLatin1String(" <> ") + exactValue(c.value);
    case Operator::Less:
        return f + QLatin1String(" < ") + quoted(c.value);
    case Operator::LessOrEqual:
        return f + QLatin1String(" <= ") + quoted(c.value);
    case Operator::Greater:
        return f + QLatin1String(" > ") + quoted(c.value);
    case Operator::GreaterOrEqual:
        return f + QLatin1String(" >= ") + quoted(c.value);
    case Operator::StartsWith:
        // Starts with is written as = on a value ending in a star, so Name starting with Sm gives
        // Name = 'Sm*'.
        return f + QLatin1String(" = ") + quoted(c.value + QLatin1Char('*'));
    case Operator::NotStartsWith:
        return f + QLatin1String(" <> ") + quoted(c.value + QLatin1Char('*'));
    case Operator::Between:
        // The field fills %1 twice: Salary between 100 and 200 gives (Salary >= '100' and Salary
        // <= '200').
        return QStringLiteral("(%1 >= %2 and %1 <= %3)").arg(f, quoted(c.value), quoted(c.value2));
    }
    return {};
}

QString groupText(const ConditionGroup &group)
{
    QStringList parts;
    for (const Condition &c : group.conditions) {
        // Unticked conditions and rows with no field chosen add nothing to the text.
        if (c.enabled && !c.field.isEmpty())
            parts.append(conditionText(c));
    }
    for (const ConditionGroup &g : group.groups) {
        const QString inner = groupText(g);
        // A subgroup that yields no text is dropped whole rather than written as empty
        // parentheses.
        if (!inner.isEmpty())
            parts.append(QLatin1Char('(') + inner + QLatin1Char(')'));
    }
    if (parts.isEmpty())
        return {};
    // None and NotAll are the negations of Any and All. For two conditions A and B, None gives not
    // (A or B) and NotAll gives not (A and B).
    const bool any = group.link == Link::Any || group.link == Link::None;
    const QString joined = parts.join(any ? QLatin1String(" or ") : QLatin1String(" and "));
    if (group.link == Link::None || group.link == Link::NotAll)
        return QStringLiteral("not (%1)").arg(joined);
    return joined;
}

QJsonObject toJson(const ConditionGroup &group)
{
    QJsonArray conditions;
    for (const Condition &c : group.conditions) {
        QJsonObject o{{QStringLiteral("field"), c.field},
                      {QStringLiteral("op"), QLatin1String(kOperators[int(c.op)].key)},
                      {QStringLiteral("value"), c.value},
                      {QStringLiteral("enabled"), c.enabled}};
        // value2 is written only for Between, while enabled is always written, so each condition
        // is stored as the panel holds it.
        if (c.op == Operator::Between)
            o.insert(QStringLiteral("value2"), c.value2);
        conditions.append(o);
    }
    QJsonArray groups;
    for (const ConditionGroup &g : group.groups)
        groups.append(toJson(g));
    return {{QStringLiteral("link"), QLatin1String(kLinkKeys[int(group.link)])},
            {QStringLiteral("conditions"), conditions},
            {QStringLiteral("groups"), groups}};
}

// Rebuilds a group from the form toJson writes. It throws the same "not a filter file" message for
// an unknown link key, an unknown operator key or a field that is not a string. A missing value or
// value2 reads as empty, and a missing "enabled" reads as ticked.
ConditionGroup fromJson(const QJsonObject &o, const QString &path)
{
    const auto bad = [&path] {
        return FilterFileError(
            QStringLiteral("The file %1 is not a filter file that can be read.").arg(path));
    };
    ConditionGroup group;
    const QString link = o.value(QStringLiteral("link")).toString();
    const auto li = std::find_if(std::begin(kLinkKeys), std::end(kLinkKeys),
                                 [&](const char *k) { return link == QLatin1String(k); });
    if (li == std::end(kLinkKeys))
        throw bad();
    group.link = Link(li - std::begin(kLinkKeys));
    for (const QJsonValue &v : o.value(QStringLiteral("conditions")).toArray()) {
        const QJsonObject c = v.toObject();
        const QString key = c.value(QStringLiteral("op")).toString();
        const auto oi = std::find_if(std::begin(kOperators), std::end(kOperators),
                                     [&](const OperatorInfo &i) { return key == QLatin1String(i.key); });
        if (oi == std::end(kOperators) || !c.value(QStringLiteral("field")).isString())
            throw bad();
        group.conditions.append(
            {c.value(QStringLiteral("field")).toString(), oi->op, c.value(QStringLiteral("value")).toString(),
             c.value(QStringLiteral("value2")).toString(), c.value(QStringLiteral("enabled")).toBool(true)});
    }
    for (const QJsonValue &v : o.value(QStringLiteral("groups")).toArray())
        group.groups.append(fromJson(v.toObject(), path));
    return group;
}

} // namespace

QList<Operator> allOperators()
{
    QList<Operator> ops;
    for (const OperatorInfo &i : kOperators)
        ops.append(i.op);
    return ops;
}

bool operatorFits(Operator op, data::FieldType type)
{
    if (op == Operator::StartsWith || op == Operator::NotStartsWith)
        return data::isTextual(type);
    return true;
}

QString operatorName(Operator op)
{
    return QLatin1String(kOperators[int(op)].name);
}

QString linkName(Link link)
{
    static const char *const names[] = {"all", "any", "none", "not all"};
    return QLatin1String(names[int(link)]);
}

// Groups compare by link, by conditions, and then by subgroups in order, recursively. The size
// test comes first because std::equal with three iterators reads as many groups from b as a has.
bool operator==(const ConditionGroup &a, const ConditionGroup &b)
{
    return a.link == b.link && a.conditions == b.conditions && a.groups.size() == b.groups.size() &&
           std::equal(a.groups.begin(), a.groups.end(), b.groups.begin(),
                      [](const ConditionGroup &x, const ConditionGroup &y) { return x == y; });
}

// A group whose subgroups are all empty is empty too, but an unticked condition still makes a
// group non-empty.
bool ConditionGroup::isEmpty() const
{
    return conditions.isEmpty() &&
           std::all_of(groups.begin(), groups.end(), [](const ConditionGroup &g) { return g.isEmpty(); });
}

QString filterText(const ConditionGroup &root)
{
    return groupText(root);
}

void saveFilterFile(const QString &path, const ConditionGroup &root)
{
    QJsonObject doc = toJson(root);
    doc.insert(QStringLiteral("format"), kFormat);
    doc.insert(QStringLiteral("version"), kVersion);
    // Written aside and renamed, so a failed write never leaves half a filter where the last one was; owner
    // only, as the settings are: the values name departments, pay and dates of the people it finds.
    system::PrivateSaveFile file(path);
    // A failure at any of the three steps (open, write or commit) gives the same message, with the
    // file's own error text appended.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(doc).toJson()) < 0 || !file.commit())
        throw FilterFileError(
            QStringLiteral("The filter file %1 cannot be written.\r\n%2").arg(path, file.errorString()));
}

ConditionGroup loadFilterFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FilterFileError(
            QStringLiteral("The filter file %1 cannot be read.\r\n%2").arg(path, file.errorString()));
    const auto notOurs = [&path] {
        return FilterFileError(QStringLiteral("The file %1 is not a filter file that can be read.").arg(path));
    };
    // The size is tested before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxFileSize)
        throw notOurs();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonObject o = doc.object();
    // On a parse error the document holds no object, so o is empty and its format test fails as
    // well. Either way the user gets the one "not ours" message.
    if (error.error != QJsonParseError::NoError || o.value(QStringLiteral("format")).toString() != kFormat ||
        o.value(QStringLiteral("version")).toInt() > kVersion)
        throw notOurs();
    FileSize size;
    // Counted on the JSON itself, so a file that is too large is refused before fromJson builds
    // any condition.
    measure(o, 0, size);
    if (size.tooLarge())
        throw FilterFileError(
            QStringLiteral("The filter file %1 cannot be used: a filter can hold at most %2 comparisons in at "
                           "most %3 levels of groups, which is as many as the database takes.")
                .arg(path)
                .arg(data::FilterParser::maxComparisons)
                .arg(data::FilterParser::maxNesting));
    return fromJson(o, path);
}

} // namespace kodal::query
