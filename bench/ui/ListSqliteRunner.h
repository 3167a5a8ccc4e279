#pragma once

#include "BenchFigures.h"
#include "ListTask.h"
#include "SqliteConnection.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <vector>

class QTableView;

namespace kodal::bench {

class SqliteStatement;

// Rows held as text, for the plain table view of the floor.
class TextRowsModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override;
    // Replaces the rows with those the statement steps to, at most `rows` of them (every one when negative).
    qint64 load(SqliteStatement &statement, qint64 rows, bool reversed);

private:
    std::vector<QStringList> m_rows;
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
    // Reads the screen in that order (from the end when `last`) into the view and waits for its paint.
    qint64 showRows(const QString &sql, bool last);

    SqliteConnection m_db;
    qint64 m_rows;
    TextRowsModel m_model;
    std::unique_ptr<QTableView> m_view;
};

} // namespace kodal::bench
