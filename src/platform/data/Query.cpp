#include "platform/data/Query.h"

#include "platform/data/Database.h"
#include "platform/data/FilterParser.h"
#include "platform/data/QueryText.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/UpdateSql.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>

namespace kodal::data {

using namespace detail;


Query::Query(QObject *parent) : Dataset(parent)
{
}

Query::~Query()
{
    close();
}

void Query::setSql(const QStringList &lines)
{
    close();
    m_sql = lines;
}

void Query::setSqlLine(int index, const QString &line)
{
    QStringList lines = m_sql;
    while (lines.size() <= index)
        lines.append(QString());
    lines[index] = line;
    setSql(lines);
}

void Query::setParamValue(const QString &name, const QVariant &value)
{
    m_params.insert(name.toLower(), value);
}

QVariant Query::paramValue(const QString &name) const
{
    return m_params.value(name.toLower());
}

QList<QPair<QString, QVariant>> Query::parameterBindings(const QString &sql) const
{
    QList<QPair<QString, QVariant>> bindings;
    for (const QString &name : placeholderNames(sql))
        bindings.append({QLatin1Char(':') + name, paramValue(name)});
    return bindings;
}

Dataset::SelectStatement Query::selectStatement() const
{
    SelectStatement stmt;
    const QString text = sqlText();
    stmt.bindings = parameterBindings(text);
    // The order stays apart: counting leaves it out, and a filter narrows the query's own rows inside it.
    const qsizetype order = orderByPosition(text);
    QString inner = order < 0 ? text : text.left(order);
    if (carriesRowId()) {
        static const QRegularExpression star(QStringLiteral("^\\s*SELECT\\s+\\*"), QRegularExpression::CaseInsensitiveOption);
        inner.replace(star, QStringLiteral("SELECT *, rowid AS ") + QLatin1String(kRowIdColumn));
    }
    stmt.orderBy = order < 0 ? QString() : text.mid(order).trimmed();
    if (const FilterSql *filter = activeFilter()) {
        stmt.sql = QStringLiteral("SELECT * FROM (%1) AS kodal_q WHERE %2").arg(inner, filterCondition(*filter));
        stmt.bindings.append(filter->bindings);
    } else {
        stmt.sql = inner;
    }
    return stmt;
}

bool Query::carriesRowId() const
{
    return singleTable() && m_wholeRows;
}

QList<ColumnDef> Query::knownColumns() const
{
    // Field metadata of the columns of every catalog table the text names.
    const QString text = sqlText();
    if (text == m_knownFor)
        return m_known;
    // Every query over the same text names the same tables: worked out once for the program.
    static QHash<QString, QList<ColumnDef>> byText;
    if (const auto it = byText.constFind(text); it != byText.cend()) {
        m_knownFor = text;
        m_known = it.value();
        return m_known;
    }
    const QList<ColumnDef> columns = catalogColumns(text);
    m_knownFor = text;
    m_known = columns;
    if (byText.size() > 256)
        byText.clear();
    byText.insert(text, columns);
    return columns;
}

const TableDef *Query::singleTable() const
{
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+\"?([A-Za-z_][A-Za-z0-9_.]*)\"?\\s*(,|\\bJOIN\\b)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = sqlText();
    // Asked several times at every open: the patterns run once per text.
    if (m_shapeKnown && text == m_shapeFor)
        return m_singleTable;
    const QRegularExpressionMatch m = from.match(text);
    const bool single =
        m.hasMatch() && m.captured(2).isEmpty() && !text.contains(QLatin1String(" JOIN "), Qt::CaseInsensitive);
    m_singleTable = single ? SchemaCatalog::instance().table(m.captured(1)) : nullptr;
    m_wholeRows = m_singleTable && selectsWholeRows(text);
    m_shapeFor = text;
    m_shapeKnown = true;
    return m_singleTable;
}

bool Query::isWritable() const
{
    if (m_updateObject)
        return true;
    const TableDef *table = m_requestLive ? singleTable() : nullptr;
    return table && !table->hasRowIdKey();
}

QStringList Query::keyFieldNames() const
{
    const TableDef *table = singleTable();
    return table ? table->primaryKey : QStringList();
}

QStringList Query::orderFieldNames() const
{
    // A row whose order column was written moves in the index the rows are being read by, and would come
    // from the unread rows once more: like a table's, the posted row is put in its place.
    const QString text = sqlText();
    const qsizetype order = orderByPosition(text);
    return order < 0 ? QStringList() : orderColumns(text.mid(order));
}

QList<PageColumn> Query::pagingOrder() const
{
    // Paged by key only where the rows are a single table's, ordered by plain columns and told apart by the
    // row id they carry or the table's key: otherwise the rows are read in one go.
    static const QRegularExpression item(QStringLiteral("^\"?(?:\\w+\"?\\.\"?)?(\\w+)\"?(?:\\s+(ASC|DESC))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression head(QStringLiteral("^\\s*ORDER\\s+BY\\s+"), QRegularExpression::CaseInsensitiveOption);
    const TableDef *table = singleTable();
    const QString text = sqlText();
    const qsizetype at = orderByPosition(text);
    const bool rowId = carriesRowId();
    if (!table || (table->primaryKey.isEmpty() && !rowId) || at < 0 || text.contains(notPlainRows()))
        return {};
    QList<PageColumn> order;
    for (const QString &part : text.mid(at).remove(head).split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part.trimmed());
        if (!m.hasMatch())
            return {};
        order.append({m.captured(1), m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    if (rowId) {
        order.append({QLatin1String(kRowIdColumn), false});
        return order;
    }
    for (const QString &key : table->primaryKey) {
        const bool ordered = std::any_of(order.cbegin(), order.cend(), [&key](const PageColumn &c) {
            return c.name.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (!ordered)
            order.append({key, false});
    }
    return order;
}

void Query::writeRow(UpdateKind kind, const QVariantList &oldValues, QVariantList &newValues, QVariant &rowId)
{
    if (m_updateObject) {
        runUpdateStatement(kind, oldValues, newValues);
    } else {
        QStringList names;
        for (const auto &f : fields())
            names.append(f->fieldName());
        m_writer.write(*m_database, *singleTable(), names, kind, oldValues, newValues, rowId);
    }
    Q_EMIT rowsWritten();
}

void Query::runUpdateStatement(UpdateKind kind, const QVariantList &oldValues, const QVariantList &newValues)
{
    const QStringList &lines = kind == UpdateKind::Modify   ? m_updateObject->modifySql
                               : kind == UpdateKind::Insert ? m_updateObject->insertSql
                                                            : m_updateObject->deleteSql;
    const QString sql = lines.join(QLatin1Char('\n'));
    if (sql.trimmed().isEmpty())
        throw DatabaseError(DatabaseError::Kind::General, QStringLiteral("%1: no statement for this update.").arg(name()));
    QSqlQuery q(m_database->connection());
    if (!q.prepare(sql))
        throw DatabaseError::fromSql(q.lastError(), name());
    for (const QString &placeholder : placeholderNames(sql)) {
        const bool old = placeholder.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        const Field *f = findField(old ? QStringView(placeholder).mid(4) : QStringView(placeholder));
        QVariant value;
        if (f)
            value = Field::toStorage(f->dataType(), (old ? oldValues : newValues).value(f->index()));
        else
            value = paramValue(placeholder);
        q.bindValue(QLatin1Char(':') + placeholder, value);
    }
    if (!q.exec())
        throw DatabaseError::fromSql(q.lastError());
    if (kind != UpdateKind::Insert && q.numRowsAffected() == 0)
        throw DatabaseError(DatabaseError::Kind::General,
                            QStringLiteral("Update failed: the record was changed or deleted by another user."));
}

void Query::cacheUpdate(UpdateKind kind, quint64 rowId, const QVariantList &oldValues, const QVariantList &newValues)
{
    auto it = std::find_if(m_cache.begin(), m_cache.end(), [rowId](const CachedChange &c) { return c.rowId == rowId; });
    if (it == m_cache.end()) {
        m_cache.push_back(CachedChange{rowId, kind, oldValues, newValues});
        return;
    }
    if (kind == UpdateKind::Delete) {
        if (it->kind == UpdateKind::Insert)
            m_cache.erase(it); // never stored: nothing to delete
        else
            it->kind = UpdateKind::Delete;
        return;
    }
    // A row changed again keeps the values it had when read, and stays an insert when it is new.
    it->newValues = newValues;
}

void Query::applyCachedUpdates()
{
    for (const CachedChange &change : m_cache) {
        for (;;) {
            try {
                if (m_updateObject) {
                    runUpdateStatement(change.kind, change.oldValues, change.newValues);
                } else {
                    const TableDef *table = singleTable();
                    if (!table)
                        throw DatabaseError(DatabaseError::Kind::General,
                                            QStringLiteral("%1: no update statements are set.").arg(name()));
                    QStringList names;
                    for (const auto &f : fields())
                        names.append(f->fieldName());
                    QVariantList values = change.newValues;
                    QVariant rowId;
                    m_writer.write(*m_database, *table, names, change.kind, change.oldValues, values, rowId);
                }
                break;
            } catch (const DatabaseError &error) {
                const UpdateAction action = askUpdateError(error, change.kind);
                if (action == UpdateAction::Retry)
                    continue;
                if (action == UpdateAction::Skip || action == UpdateAction::Applied)
                    break;
                if (action == UpdateAction::Abort)
                    throw Abort();
                throw;
            }
        }
    }
}

void Query::commitCachedUpdates()
{
    // An applied new row, or one whose place in the order changed, may come once more from the rows not yet
    // read: those are read again instead. Deletes and other changes leave the unread rows as they are.
    bool reread = false;
    if (isActive() && !allRowsFetched()) {
        for (const CachedChange &change : m_cache)
            reread = reread || (change.kind != UpdateKind::Delete &&
                                resyncAfterWrite(change.kind, change.oldValues, change.newValues));
    }
    m_cache.clear();
    if (reread)
        requery(bookmark());
    Q_EMIT rowsWritten();
}

void Query::cancelUpdates()
{
    const bool had = !m_cache.empty();
    m_cache.clear();
    if (!isActive())
        return;
    if (isEditing())
        cancel();
    if (had)
        requery(bookmark());
}

void Query::setCachedUpdates(bool on)
{
    if (!on)
        cancelUpdates();
    m_cachedUpdates = on;
}

int Query::execSql()
{
    if (!m_database)
        throw DatabaseError(DatabaseError::Kind::General, QStringLiteral("%1: no database is set.").arg(name()));
    if (!m_database->isConnected())
        m_database->open();
    QSqlQuery q(m_database->connection());
    const QString text = sqlText();
    if (!q.prepare(text))
        throw DatabaseError::fromSql(q.lastError(), name());
    for (const auto &[placeholder, value] : parameterBindings(text))
        q.bindValue(placeholder, value);
    if (!q.exec())
        throw DatabaseError::fromSql(q.lastError());
    return q.numRowsAffected();
}

void Query::releaseOpen()
{
    // Changes not applied go with the rows they were made on: applied after a reopen (or an alias switch)
    // they would write rows no longer shown, perhaps in another database.
    m_cache.clear();
    m_writer.clear();
}

} // namespace kodal::data
