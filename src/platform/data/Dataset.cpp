#include "platform/data/Dataset.h"

#include "platform/data/Database.h"
#include "platform/data/FilterParser.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace kodal::data {

namespace {

DatabaseError stateError(const Dataset &ds, const QString &what)
{
    return DatabaseError(DatabaseError::Kind::General, QStringLiteral("%1: %2").arg(ds.name(), what));
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

Dataset::Dataset(QObject *parent) : QObject(parent)
{
}

Dataset::~Dataset()
{
    // Closing here would call virtual functions of a destroyed subclass; subclasses close in their own
    // destructors, this only drops what is left.
    closeCursor();
    if (m_database)
        m_database->unregisterOpen(this);
}

Database *Dataset::database() const
{
    return m_database.data();
}

void Dataset::setDatabase(Database *database)
{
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

void Dataset::runEvent(const Event &event)
{
    if (event)
        event(*this);
}

// ---- opening and reading -------------------------------------------------------------------------------

void Dataset::open()
{
    if (m_state != State::Inactive)
        return;
    if (!m_database)
        throw stateError(*this, QStringLiteral("No database is set."));
    if (!m_database->isConnected())
        m_database->open();
    runEvent(beforeOpen);
    prepareOpen();
    try {
        openCursor();
    } catch (...) {
        closeCursor();
        releaseOpen();
        throw;
    }
    m_database->registerOpen(this);
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setState(State::Browse);
    runEvent(afterOpen);
    if (!isEmpty())
        runEvent(afterScroll);
    notify(true, true, true);
}

void Dataset::close()
{
    if (m_state == State::Inactive)
        return;
    runEvent(beforeClose);
    // An edit in progress goes with the rows, without cancel events: no handler can keep a dataset open
    // (it closes when its data module goes away, or when the database switches).
    m_editOld.clear();
    m_modified = false;
    closeCursor();
    // A prepared statement must not outlive the connection, which an alias switch removes.
    m_cursor.reset();
    m_preparedSql.clear();
    m_rows.clear();
    m_rowIds.clear();
    m_current = -1;
    m_buffer.clear();
    m_decoded.clear();
    m_bof = m_eof = true;
    releaseOpen();
    if (m_database)
        m_database->unregisterOpen(this);
    setState(State::Inactive);
    runEvent(afterClose);
    notify(true, true, true);
}

void Dataset::openCursor()
{
    const SelectStatement stmt = selectStatement();
    const QString text = stmt.text();
    bool fresh = false;
    if (!m_cursor || m_preparedSql != text) {
        m_cursor.reset();
        m_preparedSql.clear();
        try {
            m_cursor = RowCursor::prepare(m_database->connection(), text);
        } catch (const DatabaseError &e) {
            throw DatabaseError(e.kind(), name() + QLatin1Char('\n') + e.message());
        }
        m_preparedSql = text;
        fresh = true;
    }
    m_rows.clear();
    m_rowIds.clear();
    m_databaseCount.reset();
    m_localDelta = 0;
    m_cursor->exec(stmt.bindings);
    m_cursorOpen = true;
    // A re-run of the same statement (a detail following its master) keeps its fields as they are.
    if (fresh || m_fields.empty()) {
        const QStringList columns = m_cursor->columnNames();
        m_resultColumns = int(columns.size());
        buildFields(columns);
    }
    fetchOne();
}

void Dataset::closeCursor()
{
    if (m_cursor)
        m_cursor->finish();
    m_cursorOpen = false;
}

bool Dataset::fetchOne()
{
    if (!m_cursorOpen)
        return false;
    RowStore::Encoder row(m_resultColumns);
    if (!m_cursor->fetch(row)) {
        // Finishing the statement releases its read snapshot at once.
        closeCursor();
        return false;
    }
    m_rows.append(row.finish());
    m_rowIds.push_back(m_nextRowId++);
    return true;
}

bool Dataset::ensureRowsFetched(int count)
{
    while (m_rows.size() < count && fetchOne()) {
    }
    return m_rows.size() >= count;
}

void Dataset::buildFields(const QStringList &columns)
{
    const int hidden = rowIdColumn();
    // The same columns as before (a new order or filter of the same query): the fields stay as they are.
    if (int(m_fields.size()) == int(columns.size()) - (hidden >= 0 ? 1 : 0)) {
        bool same = true;
        for (size_t i = 0; i < m_fields.size() && same; ++i)
            same = m_fields[i]->fieldName().compare(columns.at(qsizetype(i)), Qt::CaseInsensitive) == 0;
        if (same)
            return;
    }
    const QList<ColumnDef> known = knownColumns();
    QHash<QString, const ColumnDef *> byName;
    for (const ColumnDef &def : known)
        byName.insert(def.name.toLower(), &def);
    std::vector<std::unique_ptr<Field>> fields;
    for (int i = 0; i < columns.size(); ++i) {
        if (i == hidden)
            continue;
        const QString &column = columns.at(i);
        const int index = int(fields.size());
        // Keep the fields (and their labels and formats) of a reopened dataset when the column is unchanged.
        if (index < int(m_fields.size()) && m_fields[size_t(index)] &&
            m_fields[size_t(index)]->fieldName().compare(column, Qt::CaseInsensitive) == 0) {
            fields.push_back(std::move(m_fields[size_t(index)]));
            continue;
        }
        ColumnDef def;
        if (const ColumnDef *k = byName.value(column.toLower()))
            def = *k;
        else
            def = columnFor(column);
        fields.push_back(std::make_unique<Field>(this, index, def));
    }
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
    m_decoded.assign(m_fields.size(), false);
}

void Dataset::decodeCurrent() const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        currentValue(int(i));
}

QVariant Dataset::currentValue(int fieldIndex) const
{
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
    for (size_t i = 0; i < m_fields.size(); ++i)
        values.append(Field::fromStorage(m_fields[i]->dataType(), m_rows.value(index, int(i))));
    return values;
}

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    if (row == m_current)
        return currentValue(fieldIndex);
    if (row < 0 || row >= m_rows.size() || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    return Field::fromStorage(m_fields[size_t(fieldIndex)]->dataType(), m_rows.value(row, fieldIndex));
}

void Dataset::replaceRowValues(int index, const QVariantList &values)
{
    RowStore::Encoder row(m_resultColumns);
    for (int i = 0; i < m_resultColumns; ++i) {
        if (i < int(m_fields.size()))
            row.addVariant(Field::toStorage(m_fields[size_t(i)]->dataType(), values.value(i)));
        else
            row.addVariant(m_rows.isEmpty() || index >= m_rows.size() ? QVariant() : m_rows.value(index, i));
    }
    m_rows.replace(index, row.finish());
}

int Dataset::rowIndexOfId(quint64 id) const
{
    for (size_t i = 0; i < m_rowIds.size(); ++i) {
        if (m_rowIds[i] == id)
            return int(i);
    }
    return -1;
}

// ---- notifications --------------------------------------------------------------------------------------

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    notify(false, false, true);
}

void Dataset::notify(bool dataSet, bool current, bool state)
{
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
    if (m_disableCount > 0 && --m_disableCount == 0) {
        // Whatever happened meanwhile is told as one change of the whole set.
        if (m_pendingDataSet || m_pendingCurrent || m_pendingState)
            notify(true, true, m_pendingState);
    }
}

// ---- navigation -----------------------------------------------------------------------------------------

bool Dataset::isEmpty() const
{
    return m_rows.isEmpty();
}

void Dataset::checkBrowseMode()
{
    checkActive();
    // Detail tables post their edits before this dataset leaves the row they belong to.
    Q_EMIT aboutToLeaveRow();
    if (!isEditing())
        return;
    // Leaving a row posts what was typed; an untouched new row is dropped.
    if (m_modified || m_state == State::Edit)
        post();
    else
        cancel();
}

void Dataset::doScroll(const std::function<void()> &move)
{
    checkBrowseMode();
    runEvent(beforeScroll);
    const int before = m_current;
    move();
    // Controls and detail tables follow first, so that an after-scroll handler sees the details of the new row.
    if (m_current != before)
        dataEvent();
    runEvent(afterScroll);
}

void Dataset::first()
{
    doScroll([this] {
        if (m_current != 0)
            setCurrent(m_rows.isEmpty() ? -1 : 0);
        m_bof = true;
        m_eof = m_rows.isEmpty();
    });
}

void Dataset::last()
{
    doScroll([this] {
        ensureRowsFetched(INT_MAX);
        if (m_current != m_rows.size() - 1)
            setCurrent(m_rows.size() - 1);
        m_eof = true;
        m_bof = m_rows.isEmpty();
    });
}

void Dataset::next()
{
    moveBy(1);
}

void Dataset::prior()
{
    moveBy(-1);
}

int Dataset::moveBy(int distance)
{
    int moved = 0;
    doScroll([&] {
        int target = m_current;
        if (distance > 0) {
            m_bof = false;
            ensureRowsFetched(m_current + 1 + distance);
            target = std::min(m_current + distance, m_rows.size() - 1);
            m_eof = m_current + distance >= m_rows.size();
        } else if (distance < 0) {
            m_eof = false;
            target = std::max(m_current + distance, m_rows.isEmpty() ? -1 : 0);
            m_bof = m_current + distance < 0;
        }
        moved = target - m_current;
        if (moved != 0)
            setCurrent(target);
        if (m_rows.isEmpty())
            m_bof = m_eof = true; // an empty dataset is at both ends
    });
    return moved;
}

void Dataset::setRecNo(int recNo)
{
    // Posting first: the posted row may take another place, and the number counts in the new order.
    checkBrowseMode();
    ensureRowsFetched(recNo);
    const int target = std::clamp(recNo, 1, std::max(1, m_rows.size())) - 1;
    if (!m_rows.isEmpty())
        moveBy(target - m_current);
}

int Dataset::recordCount()
{
    checkActive();
    if (!m_cursorOpen)
        return m_rows.size();
    if (!m_databaseCount)
        m_databaseCount = countRows(selectStatement());
    return *m_databaseCount + m_localDelta;
}

int Dataset::countRows(const SelectStatement &stmt) const
{
    QSqlQuery q(m_database->connection());
    q.setForwardOnly(true);
    // The order is left out: sorting every row only to count them is what makes a count slow.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1) AS kodal_count").arg(stmt.sql));
    for (const auto &[placeholder, value] : stmt.bindings)
        q.bindValue(placeholder, value);
    if (!q.exec() || !q.next())
        throw DatabaseError::fromSql(q.lastError(), name());
    return q.value(0).toInt();
}

void Dataset::pinRecordCount()
{
    // Rows added or removed here are counted against the database's count from before any of them was
    // written; once a write (or an applied cache) has changed the database, counting anew would count it twice.
    if (m_cursorOpen && !m_databaseCount)
        m_databaseCount = countRows(selectStatement());
}

int Dataset::unfilteredCount()
{
    checkActive();
    if (!activeFilter())
        return recordCount();
    m_ignoreFilter = true;
    SelectStatement stmt;
    try {
        stmt = selectStatement();
    } catch (...) {
        m_ignoreFilter = false;
        throw;
    }
    m_ignoreFilter = false;
    return countRows(stmt);
}

int Dataset::findRow(const std::function<bool(int)> &match)
{
    for (int i = 0;; ++i) {
        if (i >= m_rows.size() && !ensureRowsFetched(i + 1))
            return -1;
        if (match(i))
            return i;
    }
}

namespace {

// A locate value in the field's own type, so that '2/14/2001' finds a date and "12" a number.
QVariant comparable(const Field *field, const QVariant &value)
{
    if (value.isNull())
        return value;
    try {
        return Field::convertInput(ColumnDef{field->fieldName(), field->dataType(), 0, false, {}}, value);
    } catch (const DatabaseError &) {
        return value;
    }
}

} // namespace

bool Dataset::locate(const QString &fieldNames, const QVariantList &values, LocateOptions options)
{
    checkBrowseMode();
    QList<Field *> fields;
    for (const QString &name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.append(fieldByName(name.trimmed()));
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int row = findRow([&](int r) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QVariant have = valueAt(r, fields[i]->index());
            const QVariant want = values.value(i);
            if (isTextual(fields[i]->dataType()) && !want.isNull()) {
                const QString h = have.toString(), w = want.toString();
                if (options.partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                    return false;
            } else if (!sameValue(have, comparable(fields[i], want))) {
                return false;
            }
        }
        return true;
    });
    if (row < 0)
        return false;
    moveBy(row - m_current);
    return true;
}

Bookmark Dataset::bookmarkFor(const QVariantList &values, const QVariant &rowId, int position) const
{
    Bookmark mark;
    mark.position = position;
    const QStringList keys = keyFieldNames();
    if (rowIdColumn() >= 0 && !rowId.isNull()) {
        mark.key = {rowId};
    } else if (!keys.isEmpty()) {
        for (const QString &k : keys) {
            const Field *f = findField(k);
            mark.key.append(f ? values.value(f->index()) : QVariant());
        }
    }
    return mark;
}

Bookmark Dataset::bookmark() const
{
    if (m_current < 0)
        return {};
    decodeCurrent();
    const int hidden = rowIdColumn();
    return bookmarkFor(m_buffer, hidden >= 0 ? m_rows.value(m_current, hidden) : QVariant(), m_current);
}

bool Dataset::gotoBookmark(const Bookmark &mark)
{
    checkBrowseMode();
    if (!mark.isValid())
        return false;
    int row = -1;
    if (!mark.key.isEmpty()) {
        const int hidden = rowIdColumn();
        const QStringList keys = keyFieldNames();
        row = findRow([&](int r) {
            if (hidden >= 0)
                return sameValue(m_rows.value(r, hidden), mark.key.value(0));
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const Field *f = findField(keys[i]);
                if (!f || !sameValue(valueAt(r, f->index()), mark.key.value(i)))
                    return false;
            }
            return true;
        });
    } else if (ensureRowsFetched(mark.position + 1)) {
        row = mark.position;
    }
    if (row < 0)
        return false;
    moveBy(row - m_current);
    return true;
}

void Dataset::reloadRows(const std::optional<Bookmark> &keep)
{
    closeCursor();
    openCursor();
    int row = m_rows.isEmpty() ? -1 : 0;
    if (keep && keep->isValid() && !m_rows.isEmpty()) {
        setCurrent(0);
        m_state = State::Browse;
        int found = -1;
        const int hidden = rowIdColumn();
        const QStringList keys = keyFieldNames();
        if (!keep->key.isEmpty()) {
            found = findRow([&](int r) {
                if (hidden >= 0)
                    return sameValue(m_rows.value(r, hidden), keep->key.value(0));
                for (qsizetype i = 0; i < keys.size(); ++i) {
                    const Field *f = findField(keys[i]);
                    if (!f || !sameValue(valueAt(r, f->index()), keep->key.value(i)))
                        return false;
                }
                return true;
            });
        }
        if (found < 0) {
            ensureRowsFetched(keep->position + 1);
            found = std::clamp(keep->position, 0, m_rows.size() - 1);
        }
        row = found;
    }
    setCurrent(row);
    m_bof = row <= 0;
    m_eof = m_rows.isEmpty();
}

void Dataset::checkRowsCanBeReread() const
{
    // Rows read again would no longer show the changes waiting in the cache, which would still be applied.
    if (isActive() && updatesPending())
        throw stateError(*this, QStringLiteral("Apply or cancel the pending changes first."));
}

void Dataset::requery(const std::optional<Bookmark> &keep)
{
    checkActive();
    checkRowsCanBeReread();
    if (isEditing())
        cancel();
    reloadRows(keep);
    notify(true, true, false);
}

void Dataset::refresh()
{
    checkBrowseMode();
    requery(bookmark());
}

// ---- editing --------------------------------------------------------------------------------------------

bool Dataset::canModify() const
{
    return isWritable();
}

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (isEmpty()) {
        append();
        return;
    }
    if (!canModify())
        throw stateError(*this, QStringLiteral("Cannot modify a read-only dataset."));
    runEvent(beforeEdit);
    decodeCurrent();
    m_editOld = m_buffer;
    m_modified = false;
    setState(State::Edit);
    runEvent(afterEdit);
}

void Dataset::insert()
{
    beginInsert(false);
}

void Dataset::append()
{
    beginInsert(true);
}

void Dataset::initNewRow(QVariantList &) const
{
}

void Dataset::beginInsert(bool atEnd)
{
    checkBrowseMode();
    if (!canModify())
        throw stateError(*this, QStringLiteral("Cannot modify a read-only dataset."));
    runEvent(beforeInsert);
    runEvent(beforeScroll);
    pinRecordCount();
    m_insertAppended = atEnd;
    if (atEnd && allRowsFetched())
        m_insertedAt = m_rows.size();
    else if (atEnd)
        m_insertedAt = m_current + 1;
    else
        m_insertedAt = std::max(0, m_current);
    QVariantList values(qsizetype(m_fields.size()));
    initNewRow(values);
    RowStore::Encoder empty(m_resultColumns);
    m_rows.insert(m_insertedAt, empty.finish());
    m_rowIds.insert(m_rowIds.begin() + m_insertedAt, m_nextRowId++);
    ++m_localDelta;
    setCurrent(m_insertedAt);
    m_buffer = values;
    m_decoded.assign(m_fields.size(), true);
    m_editOld = QVariantList(qsizetype(m_fields.size()));
    m_bof = m_eof = false;
    setState(State::Insert);
    try {
        runEvent(onNewRecord);
    } catch (...) {
        // A row its handler could not set up is not left behind half made.
        dropInsertedRow();
        m_state = State::Browse;
        notify(true, true, true);
        throw;
    }
    // What the handler filled in are defaults, not input: an untouched new row is still dropped on leaving.
    m_modified = false;
    notify(true, true, false);
    runEvent(afterInsert);
    runEvent(afterScroll);
}

void Dataset::runWithErrorEvent(const ErrorEvent &handler, const std::function<void()> &action)
{
    for (;;) {
        try {
            action();
            return;
        } catch (const DatabaseError &error) {
            DataAction what = DataAction::Fail;
            if (handler)
                handler(*this, error, what);
            if (what == DataAction::Retry)
                continue;
            if (what == DataAction::Abort)
                throw Abort();
            throw;
        }
    }
}

void Dataset::writeOrCache(UpdateKind kind, const QVariantList &oldValues, QVariantList &newValues, QVariant &rowId)
{
    if (cachesUpdates())
        cacheUpdate(kind, m_rowIds[size_t(m_current)], oldValues, newValues);
    else
        writeRow(kind, oldValues, newValues, rowId);
}

void Dataset::post()
{
    checkActive();
    if (!isEditing())
        return;
    // Detail tables first: one that cannot post stops this post before anything is written.
    Q_EMIT aboutToLeaveRow();
    runEvent(beforePost);
    decodeCurrent();
    for (const auto &f : m_fields) {
        if (f->isRequired() && f->dataType() != FieldType::AutoInc && m_buffer.at(f->index()).isNull())
            throw DatabaseError(DatabaseError::Kind::Validation,
                                QStringLiteral("Field '%1' must have a value.").arg(f->fieldName()), f->fieldName());
    }
    const UpdateKind kind = m_state == State::Insert ? UpdateKind::Insert : UpdateKind::Modify;
    QVariantList values = m_buffer;
    const int hidden = rowIdColumn();
    QVariant rowId = hidden >= 0 && kind == UpdateKind::Modify ? m_rows.value(m_current, hidden) : QVariant();
    runWithErrorEvent(onPostError, [&] { writeOrCache(kind, m_editOld, values, rowId); });

    replaceRowValues(m_current, values);
    if (hidden >= 0 && !rowId.isNull()) {
        QVariantList raw;
        for (int i = 0; i < m_resultColumns; ++i)
            raw.append(i == hidden ? rowId : m_rows.value(m_current, i));
        m_rows.replace(m_current, RowStore::encode(raw));
    }
    const bool resync = !cachesUpdates() && resyncAfterWrite(kind, m_editOld, values);
    const Bookmark mark = bookmarkFor(values, rowId, m_current);
    m_editOld.clear();
    m_modified = false;
    m_state = State::Browse;
    if (resync)
        reloadRows(mark);
    else
        setCurrent(m_current);
    notify(true, true, true);
    runEvent(afterPost);
}

bool Dataset::resyncAfterWrite(UpdateKind kind, const QVariantList &oldValues, const QVariantList &newValues) const
{
    if (kind == UpdateKind::Insert)
        return true;
    for (const QString &name : orderFieldNames()) {
        const Field *f = findField(name);
        if (f && !sameValue(oldValues.value(f->index()), newValues.value(f->index())))
            return true;
    }
    return false;
}

void Dataset::cancel()
{
    checkActive();
    if (!isEditing())
        return;
    runEvent(beforeCancel);
    const bool wasInsert = m_state == State::Insert;
    if (wasInsert) {
        dropInsertedRow();
    } else {
        setCurrent(m_current);
        m_editOld.clear();
        m_modified = false;
    }
    m_state = State::Browse;
    notify(wasInsert, true, true);
    runEvent(afterCancel);
    if (wasInsert)
        runEvent(afterScroll);
}

void Dataset::dropInsertedRow()
{
    m_rows.remove(m_insertedAt);
    m_rowIds.erase(m_rowIds.begin() + m_insertedAt);
    --m_localDelta;
    // Back to the row that was current: the one an appended row followed, or the one an inserted row pushed
    // down (an append after every row was read followed the last row).
    const int back = m_insertAppended ? m_insertedAt - 1 : m_insertedAt;
    setCurrent(m_rows.isEmpty() ? -1 : std::clamp(back, 0, m_rows.size() - 1));
    m_eof = m_rows.isEmpty();
    m_editOld.clear();
    m_modified = false;
}

void Dataset::deleteRecord()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw stateError(*this, QStringLiteral("Cannot perform this operation on an empty dataset."));
    if (!canModify())
        throw stateError(*this, QStringLiteral("Cannot modify a read-only dataset."));
    if (m_state == State::Edit)
        cancel();
    Q_EMIT aboutToLeaveRow();
    runEvent(beforeDelete);
    runEvent(beforeScroll);
    pinRecordCount();
    const QVariantList old = rowValues(m_current);
    const int hidden = rowIdColumn();
    QVariant rowId = hidden >= 0 ? m_rows.value(m_current, hidden) : QVariant();
    QVariantList none;
    runWithErrorEvent(onDeleteError, [&] {
        if (cachesUpdates())
            cacheUpdate(UpdateKind::Delete, m_rowIds[size_t(m_current)], old, none);
        else
            writeRow(UpdateKind::Delete, old, none, rowId);
    });
    m_rows.remove(m_current);
    m_rowIds.erase(m_rowIds.begin() + m_current);
    --m_localDelta;
    if (m_current >= m_rows.size())
        ensureRowsFetched(m_current + 1);
    setCurrent(m_rows.isEmpty() ? -1 : std::min(m_current, m_rows.size() - 1));
    m_eof = m_rows.isEmpty();
    notify(true, true, false);
    runEvent(afterDelete);
    runEvent(afterScroll);
}

void Dataset::writeRow(UpdateKind, const QVariantList &, QVariantList &, QVariant &)
{
    throw stateError(*this, QStringLiteral("Cannot modify a read-only dataset."));
}

void Dataset::cacheUpdate(UpdateKind, quint64, const QVariantList &, const QVariantList &)
{
}

// ---- filters --------------------------------------------------------------------------------------------

FilterSql Dataset::parseFilter(const QString &text, bool caseInsensitive) const
{
    const QList<ColumnDef> columns = knownColumns();
    FieldResolver resolver = [&columns](const QString &name) -> std::optional<FilterField> {
        for (const ColumnDef &def : columns) {
            if (def.name.compare(name, Qt::CaseInsensitive) == 0)
                return FilterField{def.name, def.type};
        }
        return std::nullopt;
    };
    FilterOptions options;
    options.caseInsensitive = caseInsensitive;
    return FilterParser::toSql(text, resolver, options);
}

const FilterSql *Dataset::activeFilter() const
{
    if (m_ignoreFilter || !m_filtered || !m_filterSql || m_filterSql->condition.isEmpty())
        return nullptr;
    return m_filterSql.get();
}

void Dataset::setFilter(const QString &text)
{
    // Parse first: a text that does not parse leaves the filter in force as it was.
    auto parsed = std::make_unique<FilterSql>(parseFilter(text, m_filterCaseInsensitive));
    const bool reread = m_filtered && isActive();
    if (isActive())
        checkBrowseMode();
    if (reread)
        checkRowsCanBeReread();
    m_filterText = text;
    m_filterSql = std::move(parsed);
    if (reread)
        requery();
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (isActive()) {
        checkBrowseMode();
        checkRowsCanBeReread();
    }
    m_filtered = filtered;
    if (isActive())
        requery();
}

void Dataset::setFilterCaseInsensitive(bool on)
{
    if (on == m_filterCaseInsensitive)
        return;
    auto parsed = std::make_unique<FilterSql>(parseFilter(m_filterText, on));
    const bool reread = m_filtered && isActive();
    if (reread) {
        // Reading the rows again must not drop what was typed into the current row.
        checkBrowseMode();
        checkRowsCanBeReread();
    }
    m_filterCaseInsensitive = on;
    m_filterSql = std::move(parsed);
    if (reread)
        requery();
}

} // namespace kodal::data
