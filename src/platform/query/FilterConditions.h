#pragma once

#include "platform/data/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kodal::query {

// The comparisons a condition offers, each written in the one filter grammar (F the field, V the value).
enum class Operator {
    Equal,          // F = 'V'
    NotEqual,       // F <> 'V'
    Less,           // F < 'V'
    LessOrEqual,    // F <= 'V'
    Greater,        // F > 'V'
    GreaterOrEqual, // F >= 'V'
    StartsWith,     // F = 'V*'
    NotStartsWith,  // F <> 'V*'
    Between,        // (F >= 'V1' and F <= 'V2')
};

// The operators in the order the panel lists them, and their names there.
QList<Operator> allOperators();
QString operatorName(Operator op);
// Whether the operator compares values of the type: a prefix match ("starts with") is for text only.
bool operatorFits(Operator op, data::FieldType type);

// How the members of a group combine: all, any, none or not all of them apply.
enum class Link { All, Any, None, NotAll };
QString linkName(Link link);

struct Condition
{
    QString field;
    Operator op = Operator::Equal;
    QString value;
    QString value2;      // the upper bound of Between
    bool enabled = true; // an unticked condition stays in the panel but filters nothing

    bool operator==(const Condition &) const = default;
};

// A group of conditions and groups under one link; the panel's whole content is the root group.
struct ConditionGroup
{
    Link link = Link::All;
    QList<Condition> conditions;
    QList<ConditionGroup> groups;

    bool isEmpty() const;
};
bool operator==(const ConditionGroup &a, const ConditionGroup &b);

// A field the conditions may name, with its type.
struct QueryField
{
    QString name;
    data::FieldType type = data::FieldType::Text;
};

// Writes conditions as a filter text: values in single quotes with inner quotes doubled, an empty value of
// = and <> as NULL, a star ending the value of = or <> escaped so it is not read as a prefix match. The
// text is empty when no ticked condition is left.
QString filterText(const ConditionGroup &root);

// Filter files: the conditions as the panel holds them (not the text, so that they open for editing again).
// Both throw FilterFileError with a message for the user naming the file.
class FilterFileError
{
public:
    explicit FilterFileError(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
void saveFilterFile(const QString &path, const ConditionGroup &root);
ConditionGroup loadFilterFile(const QString &path);

} // namespace kodal::query
