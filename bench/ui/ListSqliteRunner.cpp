#include "ListSqliteRunner.h"

#include "PaintWatcher.h"
#include "SqliteStatement.h"
#include "TickGaps.h"

#include <QCoreApplication>

#include <QTableView>

#include <sqlite3.h>

namespace kodal::bench {

QVariant TextRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const auto row = m_rows.constFind(index.row());
    return row == m_rows.cend() ? QVariant() : QVariant(row->value(index.column()));
}

QStringList TextRowsModel::readRow(const SqliteStatement &statement, int columns)
{
    QStringList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement.handle(), i)),
                                     sqlite3_column_bytes(statement.handle(), i)));
    return row;
}

qint64 TextRowsModel::load(SqliteStatement &statement, qint64 rows)
{
    beginResetModel();
    m_rows.clear();
    m_columns = statement.columnCount();
    int read = 0;
    while ((rows < 0 || read < rows) && statement.step())
        m_rows.insert(read++, readRow(statement, m_columns));
    m_count = read;
    endResetModel();
    return read;
}

void TextRowsModel::setCount(int count)
{
    if (count <= m_count)
        return;
    beginInsertRows({}, m_count, count - 1);
    m_count = count;
    endInsertRows();
}

qint64 TextRowsModel::placeLast(SqliteStatement &statement, qint64 rows)
{
    int read = 0;
    while (read < rows && read < m_count && statement.step()) {
        m_rows.insert(m_count - 1 - read, readRow(statement, m_columns));
        ++read;
    }
    if (read > 0)
        Q_EMIT dataChanged(index(m_count - read, 0), index(m_count - 1, m_columns - 1));
    return read;
}

ListSqliteRunner::ListSqliteRunner(const QString &databaseFile, qint64 rows)
    : m_db(databaseFile), m_rows(rows)
{
}

ListSqliteRunner::~ListSqliteRunner() = default;

TaskResult ListSqliteRunner::run(ListTask task)
{
    switch (task) {
    case ListTask::FirstPaint:
        return firstScreen();
    case ListTask::SortByHeading:
        return sortByHeading();
    case ListTask::ScrollToEnd:
        return lastScreen();
    case ListTask::Answer:
        return untilAnswer();
    case ListTask::FilterApply:
        return filterApply();
    case ListTask::FilteredSort:
        return filteredSort();
    case ListTask::Login:
        return {};
    }
    return {};
}

qint64 ListSqliteRunner::showRows(const QString &sql)
{
    if (!m_view) {
        m_view = std::make_unique<QTableView>();
        m_view->setModel(&m_model);
        m_view->resize(1024, 768);
    }
    PaintWatcher watcher(m_view->viewport());
    SqliteStatement statement(m_db, sql);
    const qint64 read = m_model.load(statement, m_rows);
    if (!m_view->isVisible())
        m_view->show();
    watcher.waitForPaint();
    return read;
}

int ListSqliteRunner::countRows()
{
    QString sql = employeeListSql(kNameOrderField);
    sql = QStringLiteral("SELECT COUNT(*)") + sql.mid(sql.indexOf(QLatin1String(" FROM ")));
    sql.truncate(sql.indexOf(QLatin1String(" ORDER BY ")));
    return count(sql);
}

int ListSqliteRunner::count(const QString &sql)
{
    SqliteStatement statement(m_db, sql);
    statement.step();
    return int(statement.columnInteger(0));
}

TaskResult ListSqliteRunner::firstScreen()
{
    QElapsedTimer timer;
    timer.start();
    const qint64 read = showRows(employeeListSql(kNameOrderField));
    return {elapsedMs(timer), read};
}

TaskResult ListSqliteRunner::sortByHeading()
{
    // The list as the window shows it before the heading is clicked.
    showRows(employeeListSql(kNameOrderField));

    // A re-sorted list shows its first screen again.
    QElapsedTimer timer;
    timer.start();
    const qint64 read = showRows(employeeListSql(kSortField));
    return {elapsedMs(timer), read};
}

TaskResult ListSqliteRunner::lastScreen()
{
    // The list shown and counted, as the window's is before Ctrl+End; the view stays as it is.
    showRows(employeeListSql(kNameOrderField));
    m_model.setCount(countRows());
    PaintWatcher watcher(m_view->viewport());
    watcher.waitForPaint();

    // The last screen read backward through the index of the order into its places, and shown.
    QElapsedTimer timer;
    timer.start();
    watcher.arm();
    QString sql = employeeListSql(kNameOrderField);
    sql.replace(QStringLiteral(" ASC"), QStringLiteral(" DESC"));
    SqliteStatement statement(m_db, sql);
    const qint64 read = m_model.placeLast(statement, m_rows);
    m_view->setCurrentIndex(m_model.index(m_model.rowCount() - 1, 0));
    m_view->scrollToBottom();
    watcher.waitForPaint();
    return {elapsedMs(timer), read};
}

TaskResult ListSqliteRunner::untilAnswer()
{
    // The view shows its first screen and the rows are counted after its paint, as the window does.
    TickGaps gaps(kAnswerTickMs);
    gaps.start();
    showRows(employeeListSql(kNameOrderField));
    const int count = countRows();
    m_model.setCount(count);
    QCoreApplication::processEvents();
    return {gaps.stop(), count};
}

TaskResult ListSqliteRunner::filterApply()
{
    // The list as the window shows it before the filter: its first screen, counted.
    showRows(employeeListSql(kNameOrderField));
    m_model.setCount(countRows());

    // Set Filter: the matches counted (the result the window states) and their first screen shown; Apply:
    // the list's first screen of matches shown and counted. Each step holds the view's thread.
    TickGaps gaps(kAnswerTickMs);
    gaps.start();
    int matches = count(filteredCountSql());
    showRows(filteredListSql(kNameOrderField));
    QCoreApplication::processEvents();
    showRows(filteredListSql(kNameOrderField));
    matches = count(filteredCountSql());
    m_model.setCount(matches);
    QCoreApplication::processEvents();
    return {gaps.stop(), matches};
}

TaskResult ListSqliteRunner::filteredSort()
{
    showRows(filteredListSql(kNameOrderField));
    const int matches = count(filteredCountSql());
    m_model.setCount(matches);

    // A re-sorted list shows its first screen of matches again.
    TickGaps gaps(kAnswerTickMs);
    gaps.start();
    showRows(filteredListSql(kSortField));
    QCoreApplication::processEvents();
    return {gaps.stop(), matches};
}

} // namespace kodal::bench
