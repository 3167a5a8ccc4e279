#pragma once

#include "platform/data/Dataset.h"
#include "platform/data/TableWriter.h"

#include <QHash>

namespace kodal::data {

class UpdateSql;

// A dataset over an SQL text kept as lines that callers replace by index. Named parameters (":NAME") take
// the values set with setParamValue. A live query (requestLive) over one table can be edited; with cached
// updates posted rows wait in the cache until Database::applyUpdates writes them through the update
// object's statements in one transaction. Closing the query drops changes not yet applied.
class Query : public Dataset
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Query)

public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    QStringList sql() const { return m_sql; }
    // Changing the text closes the query, as the old text's rows no longer apply.
    void setSql(const QStringList &lines);
    // Replaces one line (adding empty lines up to it when needed).
    void setSqlLine(int index, const QString &line);
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }

    void setParamValue(const QString &name, const QVariant &value);
    QVariant paramValue(const QString &name) const;
    void clearParams() { m_params.clear(); }

    bool requestLive() const { return m_requestLive; }
    void setRequestLive(bool on) { m_requestLive = on; }
    bool cachedUpdates() const { return m_cachedUpdates; }
    // Turning caching off drops what waits in the cache.
    void setCachedUpdates(bool on);
    UpdateSql *updateObject() const { return m_updateObject; }
    void setUpdateObject(UpdateSql *update) { m_updateObject = update; }

    bool updatesPending() const override { return !m_cache.empty(); }
    void applyCachedUpdates() override;
    void commitCachedUpdates() override;
    // Drops the cache and shows the rows as stored.
    void cancelUpdates();

    // Runs the text as a statement that returns no rows; returns the rows it changed.
    int execSql();

protected:
    SelectStatement selectStatement() const override;
    QList<ColumnDef> knownColumns() const override;
    // The filter applies over the query's rows, aliased kodal_q (see selectStatement).
    QString filterColumnPrefix() const override { return QStringLiteral("kodal_q."); }
    bool isWritable() const override;
    void writeRow(UpdateKind kind, const QVariantList &oldValues, QVariantList &newValues, QVariant &rowId) override;
    QStringList keyFieldNames() const override;
    QStringList orderFieldNames() const override;
    QList<PageColumn> pagingOrder() const override;
    bool cachesUpdates() const override { return m_cachedUpdates; }
    void cacheUpdate(UpdateKind kind, quint64 rowId, const QVariantList &oldValues,
                     const QVariantList &newValues) override;
    void releaseOpen() override;

private:
    struct CachedChange
    {
        quint64 rowId;
        UpdateKind kind;
        QVariantList oldValues;
        QVariantList newValues;
    };

    const TableDef *singleTable() const;
    bool carriesRowId() const;
    void runUpdateStatement(UpdateKind kind, const QVariantList &oldValues, const QVariantList &newValues);
    QList<QPair<QString, QVariant>> parameterBindings(const QString &sql) const;

    QStringList m_sql;
    QHash<QString, QVariant> m_params;
    bool m_requestLive = false;
    bool m_cachedUpdates = false;
    UpdateSql *m_updateObject = nullptr;
    std::vector<CachedChange> m_cache;
    TableWriter m_writer;
    // The table the text reads and whether it reads whole rows of it, worked out once per text.
    mutable QString m_shapeFor;
    mutable bool m_shapeKnown = false;
    mutable const TableDef *m_singleTable = nullptr;
    mutable bool m_wholeRows = false;
    mutable QString m_knownFor;
    mutable QList<ColumnDef> m_known;
};

} // namespace kodal::data
