#pragma once

#include "platform/data/Dataset.h"
#include "platform/data/TableLock.h"
#include "platform/data/TableWriter.h"

namespace kodal::data {

class DataSource;

// One table of the database in an index order, optionally the detail of a master data source, filtered,
// and opened shared or exclusively. Posting writes the row at once.
class Table : public Dataset
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Table)

public:
    explicit Table(QObject *parent = nullptr);
    ~Table() override;

    // "Employee", "employee.db" and "Employee.DB" name one table. Only while closed.
    QString tableName() const { return m_tableName; }
    void setTableName(const QString &name);
    // The catalog entry of the table; null when the name is unknown.
    const TableDef *tableDef() const;

    // The order: a named index of the table ("ByChangeDate"), or field names separated by ';'.
    // With neither, rows come in primary-key order (row order for tables without a key).
    QString indexName() const { return m_indexName; }
    void setIndexName(const QString &name);
    QString indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &names);

    // Master-detail: the table shows the rows whose link fields equal the master's current row, and a row
    // appended to it takes the master's values. Detail fields default to the master field names.
    DataSource *masterSource() const { return m_masterSource; }
    void setMasterSource(DataSource *source);
    QString masterFields() const { return m_masterFields.join(QLatin1Char(';')); }
    void setMasterFields(const QString &names);
    void setDetailFields(const QString &names);

    // Exclusive use: the open fails while another holder (another table component or another process)
    // has the table open, and every other open fails while this one holds it.
    bool exclusive() const { return m_exclusive; }
    void setExclusive(bool exclusive);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Deletes every row of the table (not only the rows a filter or master link shows).
    void emptyTable();

protected:
    SelectStatement selectStatement() const override;
    QList<ColumnDef> knownColumns() const override;
    bool isWritable() const override { return !m_readOnly && tableDef() != nullptr; }
    void writeRow(UpdateKind kind, const QVariantList &oldValues, QVariantList &newValues, QVariant &rowId) override;
    int rowIdColumn() const override;
    QStringList keyFieldNames() const override;
    QStringList orderFieldNames() const override;
    QList<PageColumn> pagingOrder() const override;
    bool followsMaster() const override { return m_masterSource != nullptr; }
    void prepareOpen() override;
    void releaseOpen() override;
    void initNewRow(QVariantList &values) const override;

private:
    const TableDef &requireDef() const;
    QList<IndexField> orderFields() const;
    bool lastWrittenFirst() const;
    QVariantList masterValues() const;
    void masterChanged(bool force);
    void checkInactive(const char *what) const;
    QStringList linkFields() const;
    void buildSelectSql(const TableDef &def, const FilterSql *filter) const;

    QString m_tableName;
    QString m_indexName;
    QString m_indexFieldNames;
    DataSource *m_masterSource = nullptr;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QList<QMetaObject::Connection> m_masterConnections;
    QVariantList m_lastMasterValues;
    bool m_exclusive = false;
    bool m_readOnly = false;
    TableLock m_lock;
    TableWriter m_writer;
    // The settings the select text was built for.
    struct SelectKey
    {
        QString table, index, indexFields;
        QStringList link;
        QString filter;
        bool operator==(const SelectKey &) const = default;
    };
    mutable std::optional<SelectKey> m_selectKey;
    mutable QString m_selectSql;
    mutable QString m_selectOrder;
    mutable QStringList m_linkBindings; // placeholders of the link fields, and their types
    mutable QList<FieldType> m_linkTypes;
};

} // namespace kodal::data
