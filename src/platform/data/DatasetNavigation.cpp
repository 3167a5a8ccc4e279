// Moving through a dataset's rows: navigation, counts, locate, bookmarks and re-reading.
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
    m_beforeScroll.run(*this);
    const int before = m_current;
    move();
    // Controls and detail tables follow first, so that an after-scroll handler sees the details of the new row.
    if (m_current != before)
        dataEvent();
    Q_EMIT scrolled();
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
        // The last rows are read from the end through the order's index, not by reading every row.
        readTail();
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
            const bool reached = ensureRowAt(m_current + distance);
            // Reading toward the end may have moved the current row's position (see shiftTail).
            target = reached ? m_current + distance : m_rows.size() - 1;
            m_eof = !reached;
        } else if (distance < 0) {
            m_eof = false;
            m_bof = m_current + distance < 0;
            target = m_rows.isEmpty() ? -1 : std::max(m_current + distance, 0);
            const int offset = target - m_current;
            ensureRowAt(target);
            target = m_rows.isEmpty() ? -1 : std::max(m_current + offset, 0);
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
    ensureRowAt(recNo - 1);
    const int target = std::clamp(recNo, 1, std::max(1, m_rows.size())) - 1;
    if (!m_rows.isEmpty())
        moveBy(target - m_current);
}

int Dataset::recordCount()
{
    checkActive();
    if (rowCountKnown())
        return m_rows.size();
    if (!m_databaseCount)
        m_databaseCount = countRows(selectStatement());
    placeCountedRows();
    return rowCountKnown() ? m_rows.size() : *m_databaseCount + m_localDelta;
}

void Dataset::placeCountedRows()
{
    // The rows not read yet take the places between the first rows and the end, so that a grid can give
    // the whole list its extent now, and not when the user jumps to the end; they are read from the nearer
    // end as they are reached.
    const int unread = *m_databaseCount + m_localDelta - m_rows.size();
    if (!m_paging || !m_unread || m_rows.hasTail() || unread <= 0)
        return;
    m_rows.setGap(unread);
    Q_EMIT rowsCounted();
}

int Dataset::countRows(const SelectStatement &stmt, int atMost) const
{
    if (atMost < 0)
        return count(m_database->connection(), {countSql(stmt), stmt.bindings}, name());
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (%1) AS kodal_count LIMIT %2)")
                            .arg(stmt.sql)
                            .arg(atMost);
    return count(m_database->connection(), {sql, stmt.bindings}, name());
}

QString Dataset::countSql(const SelectStatement &stmt)
{
    // The order is left out: sorting every row only to count them is what makes a count slow.
    return QStringLiteral("SELECT COUNT(*) FROM (%1) AS kodal_count").arg(stmt.sql);
}

int Dataset::count(const QSqlDatabase &connection, const CountStatement &statement, const QString &context)
{
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    q.prepare(statement.sql);
    for (const auto &[placeholder, value] : statement.bindings)
        q.bindValue(placeholder, value);
    if (!q.exec() || !q.next())
        throw DatabaseError::fromSql(q.lastError(), context);
    return q.value(0).toInt();
}

Dataset::CountStatement Dataset::countStatement(bool unfiltered)
{
    checkActive();
    m_ignoreFilter = unfiltered;
    SelectStatement stmt;
    try {
        stmt = selectStatement();
    } catch (...) {
        m_ignoreFilter = false;
        throw;
    }
    m_ignoreFilter = false;
    return {countSql(stmt), stmt.bindings};
}

void Dataset::adoptCount(const CountStatement &counted, int rows)
{
    if (!isActive() || rowCountKnown() || m_databaseCount || m_localDelta != 0 ||
        counted != CountStatement{countSql(m_select), m_select.bindings})
        return;
    // The rows not read yet take their places now, while the user looks at the first screen: a grid takes
    // the whole extent in one step then, and Ctrl+End later only reads the last screen.
    m_databaseCount = rows;
    placeCountedRows();
}

void Dataset::pinRecordCount()
{
    // Rows added or removed here are counted against the database's count from before any of them was
    // written; once a write (or an applied cache) has changed the database, counting anew would count it twice.
    if (m_unread && !m_rows.hasTail() && !m_databaseCount)
        m_databaseCount = countRows(selectStatement());
}

int Dataset::unfilteredCount()
{
    checkActive();
    if (!activeFilter())
        return recordCount();
    return count(m_database->connection(), countStatement(true), name());
}

int Dataset::findRow(const std::function<bool(int)> &match)
{
    for (int i = 0;; ++i) {
        if (!m_rows.has(i) && !ensureRowsFetched(i + 1))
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
    } else if (ensureRowAt(mark.position)) {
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

} // namespace kodal::data
