#include "ListSqliteRunner.h"

#include "PaintWatcher.h"
#include "SqliteStatement.h"

#include <QTableView>

#include <sqlite3.h>

namespace kodal::bench {

QVariant TextRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return m_rows[size_t(index.row())].value(index.column());
}

qint64 TextRowsModel::load(SqliteStatement &statement, qint64 rows, bool reversed)
{
    beginResetModel();
    m_rows.clear();
    m_columns = statement.columnCount();
    sqlite3_stmt *stmt = statement.handle();
    while ((rows < 0 || qint64(m_rows.size()) < rows) && statement.step()) {
        QStringList row;
        row.reserve(m_columns);
        for (int i = 0; i < m_columns; ++i)
            row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                         sqlite3_column_bytes(stmt, i)));
        m_rows.push_back(std::move(row));
    }
    if (reversed)
        std::reverse(m_rows.begin(), m_rows.end());
    endResetModel();
    return qint64(m_rows.size());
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
    case ListTask::Login:
        return {};
    }
    return {};
}

qint64 ListSqliteRunner::showRows(const QString &sql, bool last)
{
    if (!m_view) {
        m_view = std::make_unique<QTableView>();
        m_view->setModel(&m_model);
        m_view->resize(1024, 768);
    }
    PaintWatcher watcher(m_view->viewport());
    SqliteStatement statement(m_db, sql);
    const qint64 read = m_model.load(statement, m_rows, last);
    if (!m_view->isVisible()) {
        m_view->show();
    } else if (last) {
        m_view->setCurrentIndex(m_model.index(int(read) - 1, 0));
        m_view->scrollToBottom();
    }
    watcher.waitForPaint();
    return read;
}

TaskResult ListSqliteRunner::firstScreen()
{
    QElapsedTimer timer;
    timer.start();
    const qint64 read = showRows(employeeListSql(kNameOrderField), false);
    return {elapsedMs(timer), read};
}

TaskResult ListSqliteRunner::sortByHeading()
{
    // The list as the window shows it before the heading is clicked.
    showRows(employeeListSql(kNameOrderField), false);

    // A re-sorted list shows its first screen again.
    QElapsedTimer timer;
    timer.start();
    const qint64 read = showRows(employeeListSql(kSortField), false);
    return {elapsedMs(timer), read};
}

TaskResult ListSqliteRunner::lastScreen()
{
    showRows(employeeListSql(kNameOrderField), false);

    // The last screen of rows read backward through the index of the order.
    QElapsedTimer timer;
    timer.start();
    QString sql = employeeListSql(kNameOrderField);
    sql.replace(QStringLiteral(" ASC"), QStringLiteral(" DESC"));
    const qint64 read = showRows(sql, true);
    return {elapsedMs(timer), read};
}

} // namespace kodal::bench
