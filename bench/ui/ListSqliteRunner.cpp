#include "ListSqliteRunner.h"

#include "SqliteStatement.h"

#include "platform/widgets/DataGridModel.h"

namespace kodal::bench {

ListSqliteRunner::ListSqliteRunner(const QString &databaseFile, qint64 rows)
    : m_db(databaseFile), m_rows(rows)
{
}

TaskResult ListSqliteRunner::run(ListTask task)
{
    switch (task) {
    case ListTask::FirstPaint:
        return firstScreen();
    case ListTask::SortByHeading:
        return sortByHeading();
    case ListTask::ScrollToEnd:
        return everyRow();
    }
    return {};
}

qint64 ListSqliteRunner::readRows(const QString &orderField, qint64 rows)
{
    SqliteStatement list(m_db, employeeListSql(orderField));
    qint64 read = 0;
    for (; (rows < 0 || read < rows) && list.step(); ++read)
        list.readRow();
    return read;
}

TaskResult ListSqliteRunner::firstScreen()
{
    QElapsedTimer timer;
    timer.start();
    const qint64 read = readRows(kNameOrderField, m_rows);
    return {elapsedMs(timer), read};
}

TaskResult ListSqliteRunner::sortByHeading()
{
    // The list as the window shows it before the heading is clicked.
    readRows(kNameOrderField, m_rows);

    // A re-sorted grid starts again from its first page.
    QElapsedTimer timer;
    timer.start();
    const qint64 read = readRows(kSortField, widgets::DataGridModel::PageSize);
    return {elapsedMs(timer), read};
}

TaskResult ListSqliteRunner::everyRow()
{
    QElapsedTimer timer;
    timer.start();
    const qint64 read = readRows(kNameOrderField, -1);
    return {elapsedMs(timer), read};
}

} // namespace kodal::bench
