// Changing a dataset's rows: edit, insert, post, cancel, delete, and its filter.
#include "platform/data/Dataset.h"

#include "platform/data/Database.h"
#include "platform/data/DatasetSupport.h"
#include "platform/data/FilterParser.h"
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace kodal::data {

using detail::sameValue;
using detail::stateError;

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
    // An empty dataset has no row to edit, so edit starts an appended row instead and leaves it in
    // Insert state.
    if (isEmpty()) {
        append();
        return;
    }
    if (!canModify())
        throw stateError(*this, QStringLiteral("Cannot modify a read-only dataset."));
    // The before-edit handlers run before anything changes, so one that throws leaves the row in
    // Browse state.
    m_beforeEdit.run(*this);
    decodeCurrent();
    // These old values go to writeRow or cacheUpdate when the row is posted, and resyncAfterWrite
    // compares them with the new values.
    m_editOld = m_buffer;
    m_modified = false;
    setState(State::Edit);
    Q_EMIT editStarted();
}

void Dataset::insert()
{
    beginInsert(false);
}

void Dataset::append()
{
    beginInsert(true);
}

// Each value starts as a null QVariant, and this base version leaves them all that way.
void Dataset::initNewRow(QVariantList &) const {}

void Dataset::beginInsert(bool atEnd)
{
    // checkBrowseMode posts or drops any pending edit first, so only one new row exists at a time.
    checkBrowseMode();
    if (!canModify())
        throw stateError(*this, QStringLiteral("Cannot modify a read-only dataset."));
    m_beforeInsert.run(*this);
    m_beforeScroll.run(*this);
    // The database count is fixed before m_localDelta changes, so the new row is counted once.
    pinRecordCount();
    m_insertAppended = atEnd;
    // With all 10 rows read, an append goes at 10. With rows still unread and row 4 current, it
    // goes at 5. An insert with row 4 current goes at 4 and pushes that row down. An insert into
    // an empty dataset (current -1) goes at 0.
    if (atEnd && rowCountKnown())
        m_insertedAt = m_rows.size();
    else if (atEnd)
        m_insertedAt = m_current + 1;
    else
        m_insertedAt = std::max(0, m_current);
    QVariantList values(qsizetype(m_fields.size()));
    initNewRow(values);
    RowStore::Encoder empty(m_resultColumns);
    // The store holds an empty encoded row under a fresh id. The typed values live in m_buffer
    // until post writes them into the store.
    m_rows.insert(m_insertedAt, empty.finish(), m_nextRowId++);
    ++m_localDelta;
    setCurrent(m_insertedAt);
    m_buffer = values;
    // Every field is marked decoded, so the values come from the buffer and not from the empty
    // stored row.
    m_decoded.assign(m_fields.size(), true);
    m_editOld = QVariantList(qsizetype(m_fields.size()));
    m_bof = m_eof = false;
    setState(State::Insert);
    try {
        m_newRecord.run(*this);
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
    Q_EMIT insertStarted();
    Q_EMIT scrolled();
}

void Dataset::runWithErrorEvent(const ErrorHandlers &handlers, const std::function<void()> &action)
{
    // The action runs again for as long as the error handlers ask for Retry. Any exception other
    // than DatabaseError passes straight through.
    for (;;) {
        try {
            action();
            return;
        } catch (const DatabaseError &error) {
            DataAction what = DataAction::Fail;
            // Handlers run in turn until one sets an answer other than Fail. If none does, the
            // original error is rethrown.
            handlers.runUntil([&what] { return what != DataAction::Fail; }, *this, error, what);
            if (what == DataAction::Retry)
                continue;
            if (what == DataAction::Abort)
                throw Abort();
            throw;
        }
    }
}

void Dataset::writeOrCache(UpdateKind kind, const QVariantList &oldValues, QVariantList &newValues,
                           QVariant &rowId)
{
    // In cached mode the change is recorded against the row's store id. Otherwise writeRow may
    // fill in newValues and rowId, which post then keeps.
    if (cachesUpdates())
        cacheUpdate(kind, m_rows.id(m_current), oldValues, newValues);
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
    m_beforePost.run(*this);
    decodeCurrent();
    for (const auto &f : m_fields) {
        // AutoInc fields are skipped because they may still be null before the write. The check
        // runs before anything is written and names the missing field.
        if (f->isRequired() && f->dataType() != FieldType::AutoInc && m_buffer.at(f->index()).isNull())
            throw DatabaseError(DatabaseError::Kind::Validation,
                                QStringLiteral("Field '%1' must have a value.").arg(f->fieldName()),
                                f->fieldName());
    }
    const UpdateKind kind = m_state == State::Insert ? UpdateKind::Insert : UpdateKind::Modify;
    // The write works on a copy, so the buffer changes only after the write succeeds.
    QVariantList values = m_buffer;
    const int hidden = rowIdColumn();
    // Only a modified row has a stored row id; a new row gets one only if the write hands it back.
    QVariant rowId = hidden >= 0 && kind == UpdateKind::Modify ? m_rows.value(m_current, hidden) : QVariant();
    // If this throws, the state, buffer and old values stay as they were, so the row can be
    // corrected and posted again.
    runWithErrorEvent(m_postError, [&] { writeOrCache(kind, m_editOld, values, rowId); });

    replaceRowValues(m_current, values);
    // The raw row is rebuilt with the returned row id in the hidden column and every other column
    // as stored, then encoded again.
    if (hidden >= 0 && !rowId.isNull()) {
        QVariantList raw;
        for (int i = 0; i < m_resultColumns; ++i)
            raw.append(i == hidden ? rowId : m_rows.value(m_current, i));
        m_rows.replace(m_current, RowStore::encode(raw));
    }
    const bool resync = !cachesUpdates() && resyncAfterWrite(kind, m_editOld, values);
    // The bookmark is taken before reloading, so the row can be found again by its key or, failing
    // that, by its position.
    const Bookmark mark = bookmarkFor(values, rowId, m_current);
    m_editOld.clear();
    m_modified = false;
    m_state = State::Browse;
    if (resync)
        reloadRows(mark);
    else
        setCurrent(m_current);
    notify(true, true, true);
    Q_EMIT posted();
}

bool Dataset::resyncAfterWrite(UpdateKind kind, const QVariantList &oldValues,
                               const QVariantList &newValues) const
{
    // Where a new row falls in the order is not known here, so an insert always reads the rows
    // again.
    if (kind == UpdateKind::Insert)
        return true;
    for (const QString &name : orderFieldNames()) {
        const Field *f = findField(name);
        // An order name that is not a field is skipped. If the row is ordered by name and its name
        // changes from "Bo" to "Al", the rows are read again; a change to any other field keeps
        // the row where it is.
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
    m_beforeCancel.run(*this);
    const bool wasInsert = m_state == State::Insert;
    if (wasInsert) {
        dropInsertedRow();
    } else {
        // Making the same row current again restores its stored values in place of what was typed.
        setCurrent(m_current);
        m_editOld.clear();
        m_modified = false;
    }
    m_state = State::Browse;
    // The row set changed only when an inserted row was dropped.
    notify(wasInsert, true, true);
    Q_EMIT canceled();
    if (wasInsert)
        Q_EMIT scrolled();
}

void Dataset::dropEdit()
{
    // dropEdit does what cancel does, but without the before-cancel handlers, notification or
    // signals.
    if (!isEditing())
        return;
    if (m_state == State::Insert) {
        dropInsertedRow();
    } else {
        m_editOld.clear();
        m_modified = false;
    }
    setState(State::Browse);
}

void Dataset::dropInsertedRow()
{
    m_rows.remove(m_insertedAt);
    --m_localDelta;
    // Back to the row that was current: the one an appended row followed, or the one an inserted row pushed
    // down (an append after every row was read followed the last row).
    const int back = m_insertAppended ? m_insertedAt - 1 : m_insertedAt;
    // After appending at 10, the current row goes back to 9. After inserting at 4, it returns to
    // 4, where the pushed-down row is again. If no rows are left, it is -1.
    setCurrent(m_rows.isEmpty() ? -1 : std::clamp(back, 0, m_rows.size() - 1));
    m_eof = m_rows.isEmpty();
    m_editOld.clear();
    m_modified = false;
}

void Dataset::deleteRecord()
{
    checkActive();
    // A new row that was never posted is not in the database, so deleting it only cancels it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw stateError(*this, QStringLiteral("Cannot perform this operation on an empty dataset."));
    if (!canModify())
        throw stateError(*this, QStringLiteral("Cannot modify a read-only dataset."));
    // A pending edit is canceled rather than posted before the row is deleted.
    if (m_state == State::Edit)
        cancel();
    Q_EMIT aboutToLeaveRow();
    m_beforeDelete.run(*this);
    m_beforeScroll.run(*this);
    pinRecordCount();
    // The old values and row id are read before the write, which uses them to identify the row.
    const QVariantList old = rowValues(m_current);
    const int hidden = rowIdColumn();
    QVariant rowId = hidden >= 0 ? m_rows.value(m_current, hidden) : QVariant();
    QVariantList none;
    runWithErrorEvent(m_deleteError, [&] {
        if (cachesUpdates())
            cacheUpdate(UpdateKind::Delete, m_rows.id(m_current), old, none);
        else
            writeRow(UpdateKind::Delete, old, none, rowId);
    });
    // The row leaves the store only after the write or cache step succeeded; a failure keeps it.
    m_rows.remove(m_current);
    --m_localDelta;
    // The row that followed takes its place; after the last row, the one before.
    int row = reachRow(m_current);
    if (row < 0)
        row = reachRow(m_rows.size() - 1);
    setCurrent(row);
    m_eof = m_rows.isEmpty();
    notify(true, true, false);
    Q_EMIT recordDeleted();
    Q_EMIT scrolled();
}

void Dataset::writeRow(UpdateKind, const QVariantList &, QVariantList &, QVariant &)
{
    throw stateError(*this, QStringLiteral("Cannot modify a read-only dataset."));
}

void Dataset::cacheUpdate(UpdateKind, quint64, const QVariantList &, const QVariantList &) {}

// ---- filters --------------------------------------------------------------------------------------------

FilterSql Dataset::parseFilter(const QString &text, bool caseInsensitive) const
{
    const QList<ColumnDef> columns = knownColumns();
    // Names are matched case-insensitively and resolved to the column's own spelling and type. An
    // unknown name yields no field for the parser.
    FieldResolver resolver = [&columns](const QString &name) -> std::optional<FilterField> {
        for (const ColumnDef &def : columns) {
            if (def.name.compare(name, Qt::CaseInsensitive) == 0)
                return FilterField{def.name, def.type};
        }
        return std::nullopt;
    };
    FilterOptions options;
    options.caseInsensitive = caseInsensitive;
    options.columnPrefix = filterColumnPrefix();
    return FilterParser::toSql(text, resolver, options);
}

QString Dataset::filterCondition(const FilterSql &filter) const
{
    // With m_filterFollowsOrder set, "a > 1" becomes "+(a > 1)".
    return m_filterFollowsOrder ? QStringLiteral("+(%1)").arg(filter.condition) : filter.condition;
}

const FilterSql *Dataset::activeFilter() const
{
    // The filter applies only when it is not being ignored (countStatement sets m_ignoreFilter for
    // an unfiltered count), turned on, parsed and non-empty.
    if (m_ignoreFilter || !m_filtered || !m_filterSql || m_filterSql->condition.isEmpty())
        return nullptr;
    return m_filterSql.get();
}

void Dataset::switchFilter(QString text, bool filtered, bool caseInsensitive, std::unique_ptr<FilterSql> sql)
{
    // Reading again is needed only on an active dataset whose filter was on or is being turned on.
    // Changing the text while the filter is off only stores it.
    const bool reread = isActive() && (filtered || m_filtered);
    if (reread) {
        // Reading the rows again must not drop what was typed into the current row.
        checkBrowseMode();
        checkRowsCanBeReread();
    }
    // Swapping leaves the previous settings in the parameters, ready to be put back if the read
    // fails.
    std::swap(m_filterText, text);
    std::swap(m_filtered, filtered);
    std::swap(m_filterCaseInsensitive, caseInsensitive);
    std::swap(m_filterSql, sql);
    if (!reread)
        return;
    try {
        requery();
    } catch (const DatabaseError &) {
        // A filter the parser took but the database refused (a column the query does not select, a limit
        // of the database) must not stay in force, or be saved and refused again at every start.
        m_filterText = std::move(text);
        m_filtered = filtered;
        m_filterCaseInsensitive = caseInsensitive;
        m_filterSql = std::move(sql);
        try {
            requery();
        } catch (const DatabaseError &) {
            // The first error is the one to report; the rows stay as the failed read left them.
        }
        throw;
    }
}

void Dataset::setFilter(const QString &text)
{
    // Parse first: a text that does not parse leaves the filter in force as it was.
    auto parsed = std::make_unique<FilterSql>(parseFilter(text, m_filterCaseInsensitive));
    // A pending edit is posted or dropped even when the filter is off and nothing will be read
    // again.
    if (isActive())
        checkBrowseMode();
    switchFilter(text, m_filtered, m_filterCaseInsensitive, std::move(parsed));
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    // A copy of the parsed filter is made so the swap in switchFilter leaves the old settings
    // their own copy to restore.
    auto same = m_filterSql ? std::make_unique<FilterSql>(*m_filterSql) : nullptr;
    switchFilter(m_filterText, filtered, m_filterCaseInsensitive, std::move(same));
}

void Dataset::setFilterCaseInsensitive(bool on)
{
    if (on == m_filterCaseInsensitive)
        return;
    // Case sensitivity is part of the generated SQL, so the text is parsed again. A parse failure
    // throws before any setting changes.
    auto parsed = std::make_unique<FilterSql>(parseFilter(m_filterText, on));
    switchFilter(m_filterText, m_filtered, on, std::move(parsed));
}

} // namespace kodal::data
