/*
 * A Dataset over one catalog table. The table name and order settings pick the TableDef and its
 * IndexFields, from which selectStatement builds and caches the SELECT text: a row-id column,
 * optional master-link conditions and a filter. It then binds the master's current values.
 * prepareOpen takes a shared or exclusive lock on the table and releaseOpen drops it; posting goes
 * through writeRow to a TableWriter. Signals of a master data source drive masterChanged, which
 * posts or drops the pending edit and re-reads the rows.
 */
#include "platform/data/Table.h"

#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/FilterParser.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/StatementBuilder.h"

namespace kodal::data {

namespace {

// Entries are trimmed and empty parts between separators are dropped: "ID; Name;;" gives [ID,
// Name].
QStringList splitNames(const QString &names)
{
    QStringList list;
    for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        list.append(n.trimmed());
    return list;
}

} // namespace

Table::Table(QObject *parent) : Dataset(parent) {}

Table::~Table()
{
    close();
}

void Table::checkInactive(const char *what) const
{
    if (isActive())
        throw DatabaseError(
            DatabaseError::Kind::General,
            QStringLiteral("%1: cannot change %2 of an open table.").arg(name(), QLatin1String(what)));
}

void Table::setTableName(const QString &name)
{
    checkInactive("the table name");
    // A name that differs only in case names the same table, so the field definitions are kept. A
    // different table drops them.
    if (name.compare(m_tableName, Qt::CaseInsensitive) != 0)
        resetFields();
    m_tableName = name;
    m_writer.clear();
}

const TableDef *Table::tableDef() const
{
    return SchemaCatalog::instance().table(m_tableName);
}

const TableDef &Table::requireDef() const
{
    if (const TableDef *def = tableDef())
        return *def;
    throw DatabaseError(DatabaseError::Kind::NotFound,
                        QStringLiteral("Table '%1' does not exist.").arg(m_tableName));
}

void Table::setIndexName(const QString &name)
{
    // Reading the rows in the new order must not drop what was typed into the current row.
    if (isActive())
        checkBrowseMode();
    // The two order settings exclude each other: setting one clears the other.
    m_indexName = name;
    m_indexFieldNames.clear();
    // An open table re-reads in the new order, passing the current row's bookmark.
    if (isActive())
        requery(bookmark());
}

void Table::setIndexFieldNames(const QString &names)
{
    if (isActive())
        checkBrowseMode();
    m_indexFieldNames = names;
    m_indexName.clear();
    if (isActive())
        requery(bookmark());
}

void Table::setMasterSource(DataSource *source)
{
    // The previous master's connections are dropped first, so a replaced master no longer drives
    // this table.
    for (const auto &c : std::as_const(m_masterConnections))
        disconnect(c);
    m_masterConnections.clear();
    m_masterSource = source;
    if (source) {
        // A move of the master re-reads only when the link values changed. A changed or replaced
        // dataset always forces a re-read.
        m_masterConnections.append(
            connect(source, &DataSource::currentChanged, this, [this] { masterChanged(false); }));
        m_masterConnections.append(
            connect(source, &DataSource::dataSetChanged, this, [this] { masterChanged(true); }));
        m_masterConnections.append(
            connect(source, &DataSource::datasetReplaced, this, [this] { masterChanged(true); }));
        // A detail edit is written while the master is still on the row it belongs to.
        m_masterConnections.append(connect(source, &DataSource::aboutToLeaveRow, this, [this] {
            if (isActive())
                checkBrowseMode();
        }));
    }
    if (isActive())
        masterChanged(true);
}

void Table::setMasterFields(const QString &names)
{
    m_masterFields = splitNames(names);
    if (isActive())
        masterChanged(true);
}

void Table::setDetailFields(const QString &names)
{
    // There is no re-read here. The new names change linkFields, and with it the select key, at
    // the next selectStatement.
    m_detailFields = splitNames(names);
}

void Table::setExclusive(bool exclusive)
{
    checkInactive("exclusive use");
    m_exclusive = exclusive;
}

QList<ColumnDef> Table::knownColumns() const
{
    const TableDef *def = tableDef();
    return def ? def->columns : QList<ColumnDef>();
}

int Table::rowIdColumn() const
{
    const TableDef *def = tableDef();
    // The row id sits one past the declared columns, because select appends it last: 5 columns
    // give index 5. It is -1 unless the table's key is the row id.
    return def && def->hasRowIdKey() ? int(def->columns.size()) : -1;
}

QStringList Table::keyFieldNames() const
{
    const TableDef *def = tableDef();
    return def ? def->primaryKey : QStringList();
}

QList<IndexField> Table::orderFields() const
{
    const TableDef &def = requireDef();
    if (!m_indexName.isEmpty()) {
        const IndexDef *index = def.index(m_indexName);
        // An index name the table does not declare throws NotFound.
        if (!index)
            throw DatabaseError(
                DatabaseError::Kind::NotFound,
                QStringLiteral("Index '%1' of table %2 does not exist.").arg(m_indexName, def.name));
        return index->fields;
    }
    QList<IndexField> fields;
    // Without a named index, the given names (or else the primary key) are checked and spelled the
    // catalog's way. A table without a key gives an empty list, and rows are then ordered by row
    // id alone.
    const QStringList names = m_indexFieldNames.isEmpty() ? def.primaryKey : splitNames(m_indexFieldNames);
    for (const QString &n : names) {
        const ColumnDef *col = def.column(n);
        if (!col)
            throw DatabaseError(DatabaseError::Kind::NotFound,
                                QStringLiteral("Field '%1' of table %2 does not exist.").arg(n, def.name));
        // Field-name orders always ascend; only a named index can carry DESC.
        fields.append(IndexField{col->name, false});
    }
    return fields;
}

bool Table::lastWrittenFirst() const
{
    const IndexDef *index = m_indexName.isEmpty() ? nullptr : requireDef().index(m_indexName);
    return index && index->lastWrittenFirst;
}

QList<PageColumn> Table::pagingOrder() const
{
    QList<PageColumn> order;
    for (const IndexField &f : orderFields())
        order.append({f.name, f.descending});
    // The row id ends every paging order so that no two rows tie. It descends when the index puts
    // the last-written rows first.
    order.append({QLatin1String(kRowIdColumn), lastWrittenFirst()});
    return order;
}

QStringList Table::orderFieldNames() const
{
    QStringList names;
    for (const IndexField &f : orderFields())
        names.append(f.name);
    return names;
}

QVariantList Table::masterValues() const
{
    QVariantList values;
    Dataset *master = m_masterSource ? m_masterSource->dataset() : nullptr;
    // With no active master, or an empty one, the list is empty. selectStatement then binds NULL
    // for each link, so the detail shows no rows.
    if (!master || !master->isActive() || master->isEmpty())
        return values;
    for (const QString &name : m_masterFields) {
        const Field *f = master->findField(name);
        // A master field that is not found gives a null value rather than an error.
        values.append(f ? f->value() : QVariant());
    }
    return values;
}

QStringList Table::linkFields() const
{
    if (!m_masterSource || m_masterFields.isEmpty())
        return {};
    return m_detailFields.isEmpty() ? m_masterFields : m_detailFields;
}

void Table::buildSelectSql(const TableDef &def, const FilterSql *filter) const
{
    const StatementBuilder builder(def);
    QStringList where;
    const QStringList link = linkFields();
    // The placeholders are rebuilt as :kodal_m0, :kodal_m1 and so on, one per link field in order.
    // Each column's type is kept so the master value can be converted for storage when bound.
    m_linkBindings.clear();
    m_linkTypes.clear();
    for (qsizetype i = 0; i < link.size(); ++i) {
        const ColumnDef *col = def.column(link[i]);
        if (!col)
            throw DatabaseError(
                DatabaseError::Kind::NotFound,
                QStringLiteral("Field '%1' of table %2 does not exist.").arg(link[i], def.name));
        m_linkBindings.append(QStringLiteral(":kodal_m%1").arg(i));
        m_linkTypes.append(col->type);
        where.append(StatementBuilder::equals(col->name, m_linkBindings.constLast()));
    }
    if (filter)
        where.append(QLatin1Char('(') + filterCondition(*filter) + QLatin1Char(')'));
    // Every row carries its row id last: the key of a table without one, and what tells rows apart when
    // they are read a page at a time. Ties in the order keep the order rows were written in, or the
    // reverse where the index says so.
    m_selectSql = builder.select({}, QLatin1String(kRowIdColumn));
    if (!where.isEmpty())
        m_selectSql += QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
    m_selectOrder = StatementBuilder::orderBy(orderFields(), true, lastWrittenFirst());
}

Dataset::SelectStatement Table::selectStatement() const
{
    const TableDef &def = requireDef();
    const FilterSql *filter = activeFilter();
    // A detail re-reads its rows at every move of its master: the text is built once per set of settings.
    const SelectKey key{m_tableName, m_indexName, m_indexFieldNames, linkFields(),
                        filter ? filterCondition(*filter) : QString()};
    // Any change in table, order, link fields or filter text rebuilds the text. Otherwise only the
    // bindings are recomputed, so the filter's bound values are taken fresh every time.
    if (!m_selectKey || !(*m_selectKey == key)) {
        buildSelectSql(def, filter);
        m_selectKey = key;
    }
    SelectStatement stmt;
    stmt.sql = m_selectSql;
    stmt.orderBy = m_selectOrder;
    const QVariantList values = masterValues();
    for (qsizetype i = 0; i < m_linkBindings.size(); ++i) {
        // No master row: the bound NULL matches nothing.
        stmt.bindings.append({m_linkBindings.at(i), Field::toStorage(m_linkTypes.at(i), values.value(i))});
    }
    if (filter)
        stmt.bindings.append(filter->bindings);
    return stmt;
}

void Table::prepareOpen()
{
    const TableDef &def = requireDef();
    const auto mode = m_exclusive ? system::FileLock::Mode::Exclusive : system::FileLock::Mode::Shared;
    // The lock is taken per directory and table name. An exclusive request fails while anyone
    // holds the table; a shared one fails only while someone holds it exclusively.
    if (!m_lock.acquire(m_database->directory(), def.name, mode)) {
        throw DatabaseError(
            DatabaseError::Kind::Locked,
            m_exclusive ? QStringLiteral("Table %1 is in use by another user.").arg(def.name)
                        : QStringLiteral("Table %1 is open exclusively by another user.").arg(def.name));
    }
    // The master values at open are remembered, so a move of the master that leaves them unchanged
    // does not re-read.
    m_lastMasterValues = masterValues();
}

void Table::releaseOpen()
{
    m_lock.release();
    m_writer.clear();
}

void Table::writeRow(UpdateKind kind, const QVariantList &oldValues, QVariantList &newValues, QVariant &rowId)
{
    QStringList names;
    // The names follow the dataset's field order, the order of oldValues and newValues.
    for (const auto &f : fields())
        names.append(f->fieldName());
    m_writer.write(*m_database, requireDef(), names, kind, oldValues, newValues, rowId);
    // The signal comes only after write returns, so a write that throws emits nothing.
    Q_EMIT rowsWritten();
}

void Table::initNewRow(QVariantList &values) const
{
    // Without a master link, a new row keeps its defaults.
    if (!m_masterSource || m_masterFields.isEmpty())
        return;
    const QVariantList master = masterValues();
    const QStringList &detail = m_detailFields.isEmpty() ? m_masterFields : m_detailFields;
    for (qsizetype i = 0; i < detail.size(); ++i) {
        // A detail field the dataset lacks is skipped. With no master row, each linked value is
        // null.
        if (const Field *f = findField(detail[i]))
            values[f->index()] = master.value(i);
    }
}

void Table::masterChanged(bool force)
{
    if (!isActive())
        return;
    const QVariantList values = masterValues();
    // An unforced call stops here when the link values are unchanged, for instance when the master
    // moves between two rows with the same link value.
    if (!force && values == m_lastMasterValues)
        return;
    const Dataset *master = m_masterSource ? m_masterSource->dataset() : nullptr;
    // Otherwise the pending edit is posted before the rows are re-read.
    if (master && !master->isActive())
        dropEdit(); // a closing master is no save: the half-typed row goes, as in a close
    else
        checkBrowseMode();
    m_lastMasterValues = values;
    requery();
    Q_EMIT scrolled();
}

void Table::emptyTable()
{
    const TableDef &def = requireDef();
    // An edit in progress is cancelled, not posted, since every row is about to go.
    if (isActive() && isEditing())
        cancel();
    // This also works on a closed table, opening the database connection when needed.
    if (!m_database->isConnected())
        m_database->open();
    {
        Transaction tx(*m_database);
        SqlCommand::exec(*m_database, StatementBuilder(def).deleteEveryRow());
        // The commit is reached only when the delete did not throw.
        tx.commit();
    }
    // An open table re-reads at once and shows no rows.
    if (isActive())
        requery();
}

} // namespace kodal::data
