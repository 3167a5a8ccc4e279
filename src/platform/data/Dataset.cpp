/*
 * Implements the part of a dataset shared by Table and Query: opening and closing, building fields
 * from result columns, the current row's value buffer, and the grouping of control notifications.
 * open() runs the before-open handlers, prepareOpen() and openCursor(), registers with the
 * Database and places the current row; close() undoes these steps in reverse and unregisters. The
 * current row's values are decoded from the RowStore only when asked for and kept in m_buffer,
 * with m_decoded marking which are filled; an edit writes into the same buffer. Notifications
 * collect in pending flags while controls are disabled and are sent as one change when the count
 * returns to zero.
 */
#include "platform/data/Dataset.h"

#include "platform/data/DatasetSupport.h"

#include "platform/data/Database.h"
#include "platform/data/FilterParser.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace kodal::data {

using detail::sameValue;
using detail::stateError;

Dataset::Dataset(QObject *parent) : QObject(parent)
{
}

Dataset::~Dataset()
{
    // Closing here would call virtual functions of a destroyed subclass; subclasses close in their own
    // destructors, this only drops what is left.
    closeCursor();
    // m_database is a QPointer, so it is null here once the Database itself is gone, and nothing
    // is unregistered then.
    if (m_database)
        m_database->unregisterOpen(this);
}

Database *Dataset::database() const
{
    return m_database.data();
}

void Dataset::setDatabase(Database *database)
{
    // Setting the same database again keeps an open dataset open; any other value closes it first,
    // so it unregisters from the old database.
    if (database == m_database)
        return;
    close();
    m_database = database;
}

void Dataset::checkActive() const
{
    if (m_state == State::Inactive)
        throw stateError(*this, QStringLiteral("Cannot perform this operation on a closed dataset."));
}

UpdateAction Dataset::askUpdateError(const DatabaseError &error, UpdateKind kind)
{
    UpdateAction action = UpdateAction::Fail;
    // action is passed by reference to every handler and starts at Fail, so Fail is what comes
    // back when no handler changes it.
    m_updateError.runUntil([&action] { return action != UpdateAction::Fail; }, *this, error, kind, action);
    return action;
}

// ---- opening and reading -------------------------------------------------------------------------------

void Dataset::open()
{
    if (m_state != State::Inactive)
        return;
    if (!m_database)
        throw stateError(*this, QStringLiteral("No database is set."));
    // The connection is made on demand, before any handler or subclass preparation runs.
    if (!m_database->isConnected())
        m_database->open();
    m_beforeOpen.run(*this);
    prepareOpen();
    // A failed read frees the cursor and what prepareOpen() took before rethrowing; registerOpen()
    // and setState() are not reached, so the dataset stays Inactive.
    try {
        openCursor();
    } catch (...) {
        closeCursor();
        releaseOpen();
        throw;
    }
    m_database->registerOpen(this);
    // An empty result has no current row (-1) with bof and eof both true; otherwise row 0 is
    // current, with bof true and eof false.
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setState(State::Browse);
    Q_EMIT opened();
    if (!isEmpty())
        Q_EMIT scrolled();
    notify(true, true, true);
}

void Dataset::close()
{
    if (m_state == State::Inactive)
        return;
    // A handler that throws stops the close here, before anything is dropped.
    m_beforeClose.run(*this);
    // An edit in progress goes with the rows, without cancel events: no handler can keep a dataset open
    // (it closes when its data module goes away, or when the database switches).
    m_editOld.clear();
    m_modified = false;
    closeCursor();
    // A prepared statement must not outlive the connection, which an alias switch removes.
    m_cursors.clear();
    m_firstPage = nullptr;
    m_paging.reset();
    m_readSql.clear();
    m_readOrder.clear();
    m_rows.clear();
    m_current = -1;
    m_buffer.clear();
    m_decoded.clear();
    m_bof = m_eof = true;
    releaseOpen();
    if (m_database)
        m_database->unregisterOpen(this);
    setState(State::Inactive);
    Q_EMIT closed();
    notify(true, true, true);
}

void Dataset::buildFields(const QStringList &columns)
{
    const int hidden = rowIdColumn();
    // A table's rows carry their row id last for reading by key; it is no field.
    auto isHidden = [&](int i) { return i == hidden || columns.at(i) == QLatin1String(kRowIdColumn); };
    // The visible columns are counted. Example: columns {id, name, kodal_rowid} with rowIdColumn()
    // 2 give shown = 2.
    int shown = 0;
    for (int i = 0; i < columns.size(); ++i)
        shown += isHidden(i) ? 0 : 1;
    // The same columns as before (a new order or filter of the same query): the fields stay as they are.
    if (int(m_fields.size()) == shown) {
        bool same = true;
        for (size_t i = 0; i < m_fields.size() && same; ++i)
            same = m_fields[i]->fieldName().compare(columns.at(qsizetype(i)), Qt::CaseInsensitive) == 0;
        if (same)
            return;
    }
    // byName points into known, which lives until the end of this function.
    const QList<ColumnDef> known = knownColumns();
    QHash<QString, const ColumnDef *> byName;
    for (const ColumnDef &def : known)
        byName.insert(def.name.toLower(), &def);
    std::vector<std::unique_ptr<Field>> fields;
    for (int i = 0; i < columns.size(); ++i) {
        if (isHidden(i))
            continue;
        const QString &column = columns.at(i);
        // index counts visible fields only, so it matches the positions in m_fields.
        const int index = int(fields.size());
        // Keep the fields (and their labels and formats) of a reopened dataset when the column is unchanged.
        if (index < int(m_fields.size()) && m_fields[size_t(index)] &&
            m_fields[size_t(index)]->fieldName().compare(column, Qt::CaseInsensitive) == 0) {
            fields.push_back(std::move(m_fields[size_t(index)]));
            continue;
        }
        ColumnDef def;
        // Known columns keep their catalog definition; any other column falls back to columnFor(),
        // which makes it a Memo field.
        if (const ColumnDef *k = byName.value(column.toLower()))
            def = *k;
        else
            def = columnFor(column);
        fields.push_back(std::make_unique<Field>(this, index, def));
    }
    // Old fields that were not moved over are destroyed here.
    m_fields = std::move(fields);
}

ColumnDef Dataset::columnFor(const QString &resultColumn) const
{
    for (const ColumnDef &def : knownColumns()) {
        if (def.name.compare(resultColumn, Qt::CaseInsensitive) == 0)
            return def;
    }
    ColumnDef def;
    def.name = resultColumn;
    def.type = FieldType::Memo; // an unknown column: take its text as it is
    return def;
}

Field *Dataset::findField(QStringView name) const
{
    for (const auto &f : m_fields) {
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field *Dataset::fieldByName(QStringView name) const
{
    if (Field *f = findField(name))
        return f;
    throw DatabaseError(DatabaseError::Kind::NotFound,
                        QStringLiteral("%1: Field '%2' not found.").arg(this->name(), name.toString()));
}

// ---- current row ----------------------------------------------------------------------------------------

void Dataset::setCurrent(int index)
{
    m_current = index;
    // Reuse the buffers: a detail table moves with every move of its master.
    if (m_buffer.size() != qsizetype(m_fields.size()))
        m_buffer = QVariantList(qsizetype(m_fields.size()));
    // Every value is marked undecoded, so the next read takes it from the new row and not from the
    // old buffer.
    m_decoded.assign(m_fields.size(), false);
}

void Dataset::decodeCurrent() const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        currentValue(int(i));
}

QVariant Dataset::currentValue(int fieldIndex) const
{
    // With no current row or an out-of-range index the result is a null QVariant. The buffer and
    // flags are mutable, so const readers can fill them.
    if (m_current < 0 || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    if (!m_decoded[size_t(fieldIndex)]) {
        m_buffer[fieldIndex] =
            Field::fromStorage(m_fields[size_t(fieldIndex)]->dataType(), m_rows.value(m_current, fieldIndex));
        m_decoded[size_t(fieldIndex)] = true;
    }
    return m_buffer.at(fieldIndex);
}

QVariant Dataset::currentOldValue(int fieldIndex) const
{
    // While editing, the values saved when the edit began are returned; otherwise the buffered
    // current value.
    if (isEditing() && fieldIndex >= 0 && fieldIndex < m_editOld.size())
        return m_editOld.at(fieldIndex);
    return currentValue(fieldIndex);
}

void Dataset::setCurrentValue(int fieldIndex, const QVariant &value)
{
    checkActive();
    if (!isEditing())
        throw stateError(*this, QStringLiteral("Dataset not in edit or insert mode."));
    Field *f = field(fieldIndex);
    if (f->isReadOnly())
        throw DatabaseError(DatabaseError::Kind::Validation,
                            QStringLiteral("Field '%1' cannot be modified.").arg(f->fieldName()), f->fieldName());
    // Only the buffer changes, and it is marked decoded so currentValue() returns the new value;
    // the stored row in m_rows stays as it was.
    m_buffer[fieldIndex] = value;
    m_decoded[size_t(fieldIndex)] = true;
    m_modified = true;
    if (!controlsDisabled())
        Q_EMIT fieldChanged(f);
}

QVariantList Dataset::rowValues(int index) const
{
    QVariantList values;
    values.reserve(qsizetype(m_fields.size()));
    // Each value is decoded from the stored row and the buffer is not used, so for the row being
    // edited this gives the stored values.
    for (size_t i = 0; i < m_fields.size(); ++i)
        values.append(Field::fromStorage(m_fields[i]->dataType(), m_rows.value(index, int(i))));
    return values;
}

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    // The current row is read through the buffer, so a grid shows an edit in progress.
    if (row == m_current)
        return currentValue(fieldIndex);
    if (!m_rows.has(row) || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    return Field::fromStorage(m_fields[size_t(fieldIndex)]->dataType(), m_rows.value(row, fieldIndex));
}

void Dataset::replaceRowValues(int index, const QVariantList &values)
{
    RowStore::Encoder row(m_resultColumns);
    for (int i = 0; i < m_resultColumns; ++i) {
        // Columns beyond the fields (such as a trailing row id) keep their stored value, or null
        // for an index that holds no row yet.
        if (i < int(m_fields.size()))
            row.addVariant(Field::toStorage(m_fields[size_t(i)]->dataType(), values.value(i)));
        else
            row.addVariant(m_rows.has(index) ? m_rows.value(index, i) : QVariant());
    }
    m_rows.replace(index, row.finish());
}

int Dataset::rowIndexOfId(quint64 id) const
{
    return m_rows.indexOfId(id);
}

// ---- notifications --------------------------------------------------------------------------------------

void Dataset::setState(State state)
{
    // Setting the same state again sends nothing.
    if (m_state == state)
        return;
    m_state = state;
    notify(false, false, true);
}

void Dataset::notify(bool dataSet, bool current, bool state)
{
    // Requests are ORed into the pending flags. While controls are disabled they only collect;
    // once enabled they are sent in the order state, data set, current, and the flags are cleared.
    m_pendingDataSet |= dataSet;
    m_pendingCurrent |= current;
    m_pendingState |= state;
    if (controlsDisabled())
        return;
    const bool d = m_pendingDataSet, c = m_pendingCurrent, s = m_pendingState;
    m_pendingDataSet = m_pendingCurrent = m_pendingState = false;
    if (s)
        Q_EMIT stateChanged();
    if (d)
        Q_EMIT dataSetChanged();
    if (c)
        Q_EMIT currentChanged();
}

void Dataset::notifyDataSetChanged()
{
    notify(true, true, false);
}

void Dataset::dataEvent()
{
    notify(false, true, false);
}

void Dataset::disableControls()
{
    ++m_disableCount;
}

void Dataset::enableControls()
{
    // Calls at a count of zero are ignored. On reaching zero, any pending change is sent with data
    // set and current both forced on.
    if (m_disableCount > 0 && --m_disableCount == 0) {
        // Whatever happened meanwhile is told as one change of the whole set.
        if (m_pendingDataSet || m_pendingCurrent || m_pendingState)
            notify(true, true, m_pendingState);
    }
}

void showStoredRows(Dataset *dataset)
{
    if (!dataset || !dataset->isActive())
        return;
    // cancel() drops the pending edit before refresh() reads the rows again; only DatabaseError is
    // swallowed, and any other exception passes on.
    try {
        dataset->cancel();
        dataset->refresh();
    } catch (const DatabaseError &) {
    }
}

} // namespace kodal::data
