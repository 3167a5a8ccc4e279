#pragma once

#include "platform/data/SchemaCatalog.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace kodal::data {

class Dataset;

// One column of a dataset's current row. Values are typed by the logical type: QString for text and memo,
// QDate, QTime, QDateTime, qint64 for whole numbers, double for float and currency, bool for logical,
// QByteArray for binary; a null QVariant when the field is empty.
class Field
{
public:
    Field(Dataset *dataset, int index, const ColumnDef &def);

    Dataset *dataset() const { return m_dataset; }
    int index() const { return m_index; }
    const QString &fieldName() const { return m_def.name; }
    FieldType dataType() const { return m_def.type; }
    int size() const { return m_def.size; }
    bool isRequired() const { return m_def.required; }

    QString displayLabel() const { return m_label.isEmpty() ? m_def.name : m_label; }
    void setDisplayLabel(const QString &label) { m_label = label; }
    // "0.00" (two decimals) or "$0.00" (currency); empty: by the column's type, currency and float columns
    // in those formats, other columns as their plain value.
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    QVariant value() const;
    // The value as it was when the current edit began (the stored value in browse state).
    QVariant oldValue() const;
    bool isNull() const { return value().isNull(); }
    // Text as typed: dates M/d/yyyy, logical True/False, numbers without format; empty when null.
    QString asString() const;
    // asString with the display format applied.
    QString displayText() const { return displayTextOf(value()); }
    // How this field shows any value of its type (a grid's other rows): amounts as currencyText,
    // floating-point figures with two decimals.
    QString displayTextOf(const QVariant &value) const;
    // The one way an amount of money is shown: "$60,000.00", "-$12.50".
    static QString currencyText(double amount);
    qint64 asInteger() const { return value().toLongLong(); }
    double asFloat() const { return value().toDouble(); }
    QDate asDate() const { return value().toDate(); }
    bool asBoolean() const { return value().toBool(); }

    // Sets the value in the edit buffer. The dataset must be in edit or insert state. Throws DatabaseError
    // (Validation, naming the field) for a value the column does not take, e.g. a text over its limit.
    void setValue(const QVariant &value);
    // Parses typed text by the field's type; an empty text clears the field.
    void setAsString(const QString &text);
    void clear() { setValue(QVariant()); }

    // Conversions between stored values and program values, shared with the statements that write rows.
    static QVariant fromStorage(FieldType type, const QVariant &raw);
    static QVariant toStorage(FieldType type, const QVariant &value);
    // Converts an input value to the field's program type, or throws DatabaseError naming the field.
    static QVariant convertInput(const ColumnDef &def, const QVariant &input);
    static QString formatValue(FieldType type, const QVariant &value);

private:
    Dataset *m_dataset;
    int m_index;
    ColumnDef m_def;
    QString m_label;
    QString m_displayFormat;
    bool m_visible = true;
    bool m_readOnly = false;
};

} // namespace kodal::data
