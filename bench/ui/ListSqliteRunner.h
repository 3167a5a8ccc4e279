#pragma once

#include "BenchFigures.h"
#include "ListTask.h"
#include "SqliteConnection.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <memory>

class QTableView;

namespace kodal::bench {

class SqliteStatement;

// Rows held as text by their position, for the plain table view of the floor: the first rows read, and
// once the list is counted, any screen of it read where it stands.
class TextRowsModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override;
    // Replaces the rows with those the statement steps to, at most `rows` of them (every one when negative).
    qint64 load(SqliteStatement &statement, qint64 rows);
    // Gives the list its counted extent; the rows not read yet show empty until read.
    void setCount(int count);
    // Reads the last `rows` rows from a statement that steps through the list backward, into their places.
    qint64 placeLast(SqliteStatement &statement, qint64 rows);

private:
    static QStringList readRow(const SqliteStatement &statement, int columns);

    QHash<int, QStringList> m_rows;
    int m_count = 0;
    int m_columns = 0;
};

// The floor of each task: the cheapest way to show the user the same rows, with the SQLite C API on the
// same file and a plain QTableView.
class ListSqliteRunner
{
public:
    // `rows`: the rows the engine's grid showed (the screen), which the tasks read.
    ListSqliteRunner(const QString &databaseFile, qint64 rows);
    ~ListSqliteRunner();
    // Runs the task once on a fresh connection and measures it. Throws SqliteError.
    TaskResult run(ListTask task);

private:
    TaskResult firstScreen();
    TaskResult sortByHeading();
    TaskResult lastScreen();
    TaskResult untilAnswer();
    TaskResult filterApply();
    TaskResult filteredSort();
    // Counts the rows a statement names.
    int count(const QString &sql);
    // Reads the first screen in that order into the view and waits for its paint.
    qint64 showRows(const QString &sql);
    // The rows of the list, counted with the C API as the window counts its list.
    int countRows();

    SqliteConnection m_db;
    qint64 m_rows;
    TextRowsModel m_model;
    std::unique_ptr<QTableView> m_view;
};

} // namespace kodal::bench
