// Reading a dataset's rows: a page at a time by key, each statement finished as soon as its page is read,
// so no read snapshot outlives the call that read it and other connections can write in between.
#include "platform/data/Dataset.h"

#include "platform/data/Database.h"

namespace kodal::data {

namespace {

// Rows one statement reads at most, so that a long jump does not hold one read open for long.
constexpr int kLargestPage = 4096;

// Matches of a filter that SQLite may find through the filter's own index and sort; past this many, the
// pages are read along the order's index, which finds a page of matches after about page * rows / matches
// rows (the two cost the same near the square root of page * rows: some 5,500 matches at 1,000,000 rows).
constexpr int kSortedMatchesAtMost = 4096;

QString pageSql(const QString &from, const QString &where, const QString &orderBy)
{
    QString sql = QStringLiteral("SELECT * FROM (%1) AS kodal_page").arg(from);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql + QLatin1Char(' ') + orderBy + QStringLiteral(" LIMIT :kodal_limit");
}

} // namespace

RowCursor &Dataset::cursorFor(const QString &sql)
{
    auto it = m_cursors.find(sql);
    if (it != m_cursors.end())
        return *it->second;
    // Each null pattern of a key gives its own text; a handful covers a dataset's life.
    if (m_cursors.size() >= 16) {
        m_cursors.clear();
        m_firstPage = nullptr;
    }
    std::unique_ptr<RowCursor> cursor;
    try {
        cursor = RowCursor::prepare(m_database->connection(), sql);
    } catch (const DatabaseError &e) {
        throw DatabaseError(e.kind(), name() + QLatin1Char('\n') + e.message());
    }
    return *m_cursors.emplace(sql, std::move(cursor)).first->second;
}

void Dataset::planPaging(const SelectStatement &stmt)
{
    m_cursors.clear();
    m_firstPage = nullptr;
    m_paging.reset();
    m_keyColumns.clear();
    QStringList columns;
    const QList<PageColumn> order = pagingOrder();
    if (!order.isEmpty()) {
        auto paging = std::make_unique<PageSql>(order);
        try {
            columns = cursorFor(pageSql(stmt.sql, {}, paging->orderBy(false))).columnNames();
            for (const PageColumn &c : order) {
                const auto found = std::find_if(columns.cbegin(), columns.cend(), [&c](const QString &name) {
                    return name.compare(c.name, Qt::CaseInsensitive) == 0;
                });
                m_keyColumns.append(found == columns.cend() ? -1 : int(found - columns.cbegin()));
            }
            if (!m_keyColumns.contains(-1))
                m_paging = std::move(paging);
        } catch (const DatabaseError &) {
            // The order names something the result does not hold: read the statement as it is written.
        }
    }
    if (!m_paging) {
        m_keyColumns.clear();
        columns = cursorFor(stmt.text()).columnNames();
    }
    m_resultColumns = int(columns.size());
    buildFields(columns);
    m_readSql = stmt.sql;
    m_readOrder = stmt.orderBy;
}

void Dataset::openCursor()
{
    m_select = selectStatement();
    // A re-run of the same statement (a detail following its master) keeps its statements and fields.
    if (m_readSql != m_select.sql || m_readOrder != m_select.orderBy || m_fields.empty())
        planPaging(m_select);
    m_rows.clear();
    m_databaseCount.reset();
    m_localDelta = 0;
    m_headKey.clear();
    m_tailKey.clear();
    m_headRead = 0;
    m_unread = true;
    if (m_paging) {
        choosePageStatement();
        readPage(false, firstPageRows());
    } else {
        readAll();
    }
}

void Dataset::choosePageStatement()
{
    const QString before = m_pageFrom;
    m_pageFrom = m_select.sql;
    // A detail is read again at every move of its master: it is not counted for this.
    if (activeFilter() && !followsMaster()) {
        // The matches are counted no further than tells which way finds the first page sooner (through the
        // filter's index where it has one): a filter that lets a million rows through costs no count of
        // them all here, on the thread that waits for the first page. A count that stops short is the
        // count itself.
        const int matches = countRows(m_select, kSortedMatchesAtMost + 1);
        if (matches <= kSortedMatchesAtMost) {
            m_databaseCount = matches;
        } else {
            m_filterFollowsOrder = true;
            try {
                m_pageFrom = selectStatement().sql;
            } catch (...) {
                m_filterFollowsOrder = false;
                throw;
            }
            m_filterFollowsOrder = false;
        }
    }
    if (m_pageFrom != before)
        m_firstPage = nullptr;
}

int Dataset::firstPageRows() const
{
    if (m_firstPageRows > 0)
        return m_firstPageRows;
    return followsMaster() ? m_pageRows : 1;
}

void Dataset::closeCursor()
{
    m_unread = false;
}

void Dataset::readAll()
{
    std::vector<QByteArray> rows;
    readRows(m_select.text(), m_select.bindings, -1, rows);
    for (QByteArray &row : rows)
        m_rows.append(std::move(row), m_nextRowId++);
    m_headRead += int(rows.size());
    m_unread = false;
}

int Dataset::readRows(const QString &sql, const QList<QPair<QString, QVariant>> &bindings, int limit,
                      std::vector<QByteArray> &into)
{
    return readRows(cursorFor(sql), bindings, limit, into);
}

int Dataset::readRows(RowCursor &cursor, const QList<QPair<QString, QVariant>> &bindings, int limit,
                      std::vector<QByteArray> &into)
{
    int read = 0;
    try {
        cursor.exec(bindings);
        for (;;) {
            if (limit >= 0 && read >= limit)
                break;
            RowStore::Encoder row(m_resultColumns);
            if (!cursor.fetch(row))
                break;
            into.push_back(row.finish());
            ++read;
        }
    } catch (...) {
        cursor.finish();
        throw;
    }
    // Finished at once: the statement's read snapshot must not outlive this call.
    cursor.finish();
    return read;
}

QVariantList Dataset::keyOf(const QByteArray &row) const
{
    QVariantList key;
    key.reserve(m_keyColumns.size());
    for (const int column : m_keyColumns)
        key.append(RowStore::decode(row, column));
    return key;
}

// Reads up to `rows` rows after the first rows read (forward) or before the last ones (backward), and
// places them; returns how many it placed.
int Dataset::readPage(bool backward, int rows)
{
    rows = std::clamp(rows, 1, kLargestPage);
    const QVariantList &start = backward ? m_tailKey : m_headKey;
    const QVariantList &bound = backward ? m_headKey : m_tailKey;
    std::vector<QByteArray> read;
    if (!backward && start.isEmpty() && bound.isEmpty()) {
        // The first page, which a detail reads at every move of its master: its statement is kept at hand.
        if (!m_firstPage)
            m_firstPage = &cursorFor(pageSql(m_pageFrom, {}, m_paging->orderBy(false)));
        QList<QPair<QString, QVariant>> bindings = m_select.bindings;
        bindings.append({QStringLiteral(":kodal_limit"), rows + 1});
        readRows(*m_firstPage, bindings, rows + 1, read);
    } else {
        // One row more than asked tells whether rows remain.
        const QString orderBy = m_paging->orderBy(backward);
        for (const PageSql::Condition &part : m_paging->after(start, bound, backward)) {
            QList<QPair<QString, QVariant>> bindings = m_select.bindings + part.bindings;
            bindings.append({QStringLiteral(":kodal_limit"), rows + 1 - int(read.size())});
            readRows(pageSql(m_pageFrom, part.where, orderBy), bindings, rows + 1 - int(read.size()), read);
            if (int(read.size()) > rows)
                break;
        }
    }
    const bool more = int(read.size()) > rows;
    if (more)
        read.resize(size_t(rows));
    const int placed = int(read.size());
    placeRead(backward, read, more);
    return placed;
}

void Dataset::placeRead(bool backward, std::vector<QByteArray> &rows, bool more)
{
    const bool hadTail = m_rows.hasTail();
    const int tailStart = m_rows.headSize() + m_rows.gapSize();
    const int sizeBefore = m_rows.size();
    if (!rows.empty())
        (backward ? m_tailKey : m_headKey) = keyOf(rows.back());
    for (QByteArray &row : rows) {
        if (backward)
            m_rows.prependTail(std::move(row), m_nextRowId++);
        else
            m_rows.append(std::move(row), m_nextRowId++);
    }
    const int got = int(rows.size());
    if (!backward)
        m_headRead += got;
    if (!hadTail && !backward) {
        m_unread = more;
        return;
    }
    if (!more) {
        // The two ends met: the rows between are all read.
        m_rows.setGap(0);
        m_unread = false;
    } else if (hadTail) {
        m_rows.setGap(std::max(1, m_rows.gapSize() - got));
    } else {
        // The first read from the end: the rows between are counted, as the database holds them now.
        if (!m_databaseCount)
            m_databaseCount = countRows(m_select);
        m_rows.setGap(std::max(1, *m_databaseCount - m_headRead - got));
    }
    if (hadTail)
        shiftTail(tailStart, m_rows.size() - sizeBefore);
}

// Rows others added or removed meanwhile change the number between head and tail once they are read: the
// positions from the tail on move with it.
void Dataset::shiftTail(int oldTailStart, int shift)
{
    if (shift == 0)
        return;
    if (m_current >= oldTailStart)
        m_current += shift;
    if (m_state == State::Insert && m_insertedAt >= oldTailStart)
        m_insertedAt += shift;
}

void Dataset::readTail()
{
    // Nothing read from the end yet, though the rows may have been counted (a gap and no tail).
    if (!m_unread || m_rows.tailSize() > 0 || !m_paging)
        return;
    readPage(true, firstPageRows());
}

bool Dataset::ensureRowsFetched(int count)
{
    while (m_unread && m_rows.headSize() < count) {
        const int want = count - m_rows.headSize();
        readPage(false, std::max(m_pageRows, m_rows.hasTail() ? std::min(want, m_rows.gapSize()) : want));
    }
    return m_rows.size() >= count;
}

bool Dataset::ensureRowAt(int row)
{
    return reachRow(row) >= 0;
}

int Dataset::reachRow(int row)
{
    for (;;) {
        if (row < 0)
            return -1;
        if (m_rows.has(row))
            return row;
        if (!m_unread || (m_rows.hasTail() && row >= m_rows.size()))
            return -1;
        const int head = m_rows.headSize();
        if (!m_rows.hasTail()) {
            readPage(false, std::max(m_pageRows, row + 1 - head));
            continue;
        }
        const int tailStart = head + m_rows.gapSize();
        if (row - head < tailStart - row) {
            readPage(false, std::max(m_pageRows, row + 1 - head));
        } else {
            // Counted from the end, where the rows are read from.
            const int fromEnd = m_rows.size() - row;
            readPage(true, std::max(m_pageRows, tailStart - row));
            row = m_rows.size() - fromEnd;
        }
    }
}

} // namespace kodal::data
