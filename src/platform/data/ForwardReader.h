#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3_stmt;

namespace kodal::data {

class Database;

// Reads the rows of one SELECT forward only, straight from SQLite's own statement: each value comes as
// stored, with none of the generic driver's per-row copies into variants. For walks over many rows (the
// calculated-fields pass, exports). On another driver it reads through QSqlQuery. The statement is prepared
// once and may be run again with new values; a run's read ends at its last row, at the next run, at
// finish() and when the reader goes, so no forgotten reader keeps a read snapshot open.
class ForwardReader
{
public:
    // Throws DatabaseError with the driver's message when the text cannot be prepared.
    ForwardReader(const QSqlDatabase &connection, const QString &sql);
    ForwardReader(Database &database, const QString &sql);
    ~ForwardReader();
    Q_DISABLE_COPY_MOVE(ForwardReader)

    // Values bind by position (from 0), in the order the parameters stand in the text.
    void bind(int position, const QVariant &value);
    // Moves to the next row, running the statement with the values bound at the first call after
    // construction or finish(); false after the last. Throws DatabaseError with the driver's message.
    bool next();
    // Ends the current run; the next call of next() runs the statement again.
    void finish();

    int columnCount() const;
    bool isNull(int column) const;
    // Text as stored (a null QString for NULL); a number comes as its text.
    QString text(int column) const;
    // The value as an integer (0 for NULL or text that is no number).
    qint64 integer(int column) const;
    // The value in the kind it is stored as: qint64, double, QString, QByteArray or null.
    QVariant value(int column) const;

private:
    void run();

    sqlite3_stmt *m_statement = nullptr;
    std::unique_ptr<QSqlQuery> m_query; // another driver's way
    QList<QVariant> m_values;
    bool m_running = false;
};

} // namespace kodal::data
