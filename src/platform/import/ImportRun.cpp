/*
 * Imports records from a DelimitedReader into a catalog table within one transaction.
 * mappableFields and automaticMapping offer and guess which source column feeds which field, and
 * checkMapping refuses a mapping that leaves out a key field. runImport prepares one insert and
 * one look-up per extra unique field, then passes each record through writeRecord. Hooks may
 * rewrite text before conversion, skip a row, stop the import, or fill extra fields bound after
 * the mapped ones. Failed rows are counted and up to ImportSummary::maxFailures are kept with
 * their line. A database error other than a key or validation failure leaves runImport as an
 * exception.
 */
#include "platform/import/ImportRun.h"

#include "platform/data/Database.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/SqlCommand.h"
#include "platform/import/ValueConverter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kodal::import {

using data::ColumnDef;
using data::PreparedStatement;
using data::SqlCommand;

namespace {

// Keeps only letters and digits, lowercased: "First Name" and "first_name" both give "firstname"
// and so match.
QString nameKey(const QString &name)
{
    QString key;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            key.append(c.toLower());
    }
    return key;
}

struct Prepared
{
    QList<const ColumnDef *> columns;
    QVariantList filled; // the values of the fields the hooks fill in, bound after the mapped ones
    std::unique_ptr<PreparedStatement> insert;
    // Each pair holds the mapping index of a unique field and the SELECT that tests whether its
    // value already exists.
    std::vector<std::pair<int, std::unique_ptr<PreparedStatement>>> lookups;
    int keyIndex = -1; // the mapping index of the table's one-field primary key // mapping index, statement
};

Prepared prepare(data::Database &database, const data::TableDef &table, const QList<FieldMapping> &mapping,
                 const ImportTarget &target, ImportHooks &hooks)
{
    Prepared p;
    QStringList names;
    QStringList marks;
    QStringList mapped;
    // The real column names of the mapped fields, given to the hooks so they can choose which
    // other fields to fill.
    for (const FieldMapping &m : mapping)
        mapped.append(table.column(m.field)->name);
    for (qsizetype i = 0; i < mapping.size(); ++i) {
        const ColumnDef *column = table.column(mapping.at(i).field);
        p.columns.append(column);
        names.append(SqlCommand::quoted(column->name));
        marks.append(QStringLiteral("?"));
        // The table's own one-field key is checked by the write itself, which saves a look-up per row.
        if (table.primaryKey == QStringList{column->name})
            p.keyIndex = int(i);
        else if (target.uniqueFields.contains(column->name, Qt::CaseInsensitive)) {
            // Other fields the target names as unique get a look-up run before each write;
            // names.last() is this column's quoted name.
            auto lookup = std::make_unique<PreparedStatement>(
                database, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                              .arg(SqlCommand::tableSql(table.name), names.last()));
            p.lookups.emplace_back(int(i), std::move(lookup));
        }
    }
    // Hook fields come after the mapped ones in the order returned, each with a placeholder slot
    // in p.filled that fillFields overwrites per row.
    for (const QString &field : hooks.filledFields(table.name, mapped)) {
        const ColumnDef *column = table.column(field);
        if (!column)
            throw data::DatabaseError(data::DatabaseError::Kind::NotFound,
                                      QStringLiteral("Unknown field %1").arg(field));
        names.append(SqlCommand::quoted(column->name));
        marks.append(QStringLiteral("?"));
        p.filled.append(QVariant());
    }
    // Example: mapped Name and City plus a hook field Created give an insert of three columns with
    // three ? marks, in that order.
    p.insert = std::make_unique<PreparedStatement>(database, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                                 .arg(SqlCommand::tableSql(table.name),
                                                                      names.join(QLatin1Char(',')),
                                                                      marks.join(QLatin1Char(','))));
    return p;
}

bool exists(PreparedStatement &lookup, const QVariant &value)
{
    lookup.bind(0, value);
    return lookup.execFindsRow();
}

} // namespace

QList<ColumnDef> mappableFields(const QString &table, ImportHooks &hooks)
{
    QList<ColumnDef> out;
    const data::TableDef *def = data::SchemaCatalog::instance().table(table);
    if (!def)
        return out;
    for (const ColumnDef &c : def->columns) {
        // Auto-increment and blob fields are never offered, nor any field the hooks hide.
        if (c.type != data::FieldType::AutoInc && c.type != data::FieldType::Blob &&
            !hooks.hideField(table, c.name))
            out.append(c);
    }
    return out;
}

QList<FieldMapping> automaticMapping(const QStringList &columns, const QList<ColumnDef> &fields)
{
    QList<FieldMapping> out;
    for (const ColumnDef &f : fields) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // Each field takes the first source column whose name key matches; a field with no
            // match is left out of the mapping.
            if (nameKey(columns.at(i)) == nameKey(f.name)) {
                out.append({f.name, int(i)});
                break;
            }
        }
    }
    return out;
}

QString checkMapping(const QList<FieldMapping> &mapping, const ImportTarget &target)
{
    if (mapping.isEmpty())
        return QStringLiteral("No source column is mapped to a field.");
    // Every key field must appear in the mapping, compared without regard to case; the first one
    // missing is named.
    for (const QString &key : target.keyFields) {
        const bool mapped = std::any_of(mapping.begin(), mapping.end(), [&](const FieldMapping &m) {
            return m.field.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (!mapped)
            return QStringLiteral("The field \"%1\" must be mapped to a source column; nothing was imported.")
                .arg(key);
    }
    return {};
}

namespace {

enum class Outcome { Written, Skipped, Failed, Stop, SkippedAndStop };

// One record through the hooks, the conversion, the key checks and the write; `error` says why it failed.
Outcome writeRecord(Prepared &p, const SourceRecord &record, const ImportTarget &target,
                    const QList<FieldMapping> &mapping, ImportHooks &hooks, QVariantList &values,
                    QString &error)
{
    for (qsizetype i = 0; i < mapping.size(); ++i) {
        const ColumnDef &column = *p.columns.at(i);
        // A record shorter than the mapped column index gives a null text.
        QString text = record.fields.value(mapping.at(i).column);
        hooks.beforeFieldAssign(column.name, column.type, column.size, text);
        Converted c = convertValue(text, column.type, column.size);
        // Every field is still converted and stored in `values`, but only the first error is kept.
        if (!c.error.isEmpty() && error.isEmpty())
            error = QStringLiteral("%1: %2").arg(column.name, c.error);
        values[i] = c.value;
    }
    if (!error.isEmpty())
        return Outcome::Failed;
    bool cancelRow = false;
    bool cancelImport = false;
    // Asked only once every field has converted cleanly; stopping the import wins over skipping
    // the row.
    hooks.beforePost(cancelRow, cancelImport);
    if (cancelImport)
        return Outcome::SkippedAndStop;
    if (cancelRow)
        return Outcome::Skipped;
    for (qsizetype i = 0; i < mapping.size() && error.isEmpty(); ++i) {
        // Names the first key field whose converted value is null.
        if (values.at(i).isNull() && target.keyFields.contains(p.columns.at(i)->name, Qt::CaseInsensitive))
            error = QStringLiteral("%1 is empty").arg(p.columns.at(i)->name);
    }
    for (auto &[index, lookup] : p.lookups) {
        // Look-ups run only while no error is known, and a null value is never looked up.
        if (error.isEmpty() && !values.at(index).isNull() && exists(*lookup, values.at(index)))
            error = QStringLiteral("%1 \"%2\" is already in the table")
                        .arg(p.columns.at(index)->name, values.at(index).toString());
    }
    if (!error.isEmpty())
        return Outcome::Failed;
    hooks.fillFields(values, p.filled);
    for (qsizetype i = 0; i < mapping.size(); ++i)
        p.insert->bind(int(i), values.at(i));
    for (qsizetype i = 0; i < p.filled.size(); ++i)
        p.insert->bind(int(mapping.size() + i), p.filled.at(i));
    try {
        p.insert->exec();
    } catch (const data::DatabaseError &e) {
        // A value the table refuses fails this row; anything else (a lock, a full disk) ends the import.
        if (e.kind() != data::DatabaseError::Kind::KeyViolation &&
            e.kind() != data::DatabaseError::Kind::Validation)
            throw;
        // A key violation on the table's own mapped key is reported like a look-up duplicate; any
        // other refusal keeps the database's message.
        error = e.kind() == data::DatabaseError::Kind::KeyViolation && p.keyIndex >= 0
                    ? QStringLiteral("%1 \"%2\" is already in the table")
                          .arg(p.columns.at(p.keyIndex)->name, values.at(p.keyIndex).toString())
                    : e.message();
        return Outcome::Failed;
    }
    // A stop asked for here still counts this row as written.
    hooks.afterPost(cancelImport);
    return cancelImport ? Outcome::Stop : Outcome::Written;
}

void noteRowId(ImportSummary &summary, qint64 rowId)
{
    // `written` is incremented here. The first row sets both ends, and later rows widen the range:
    // ids 7, 5, 9 give first 5 and last 9.
    if (summary.written++ == 0) {
        summary.firstRowId = summary.lastRowId = rowId;
        return;
    }
    summary.firstRowId = std::min(summary.firstRowId, rowId);
    summary.lastRowId = std::max(summary.lastRowId, rowId);
}

} // namespace

ImportSummary runImport(data::Database &database, DelimitedReader &reader, const ImportTarget &target,
                        const QList<FieldMapping> &mapping, ImportHooks &hooks,
                        const std::function<bool(qint64 position)> &progress)
{
    ImportSummary summary;
    const data::TableDef *table = data::SchemaCatalog::instance().table(target.table);
    if (!table)
        throw data::DatabaseError(data::DatabaseError::Kind::NotFound,
                                  QStringLiteral("Unknown table %1").arg(target.table));
    // The statements are prepared inside the transaction, so every row goes through the same
    // connection state.
    data::Transaction transaction(database);
    Prepared p = prepare(database, *table, mapping, target, hooks);
    SourceRecord record;
    // Sized once to the mapping and reused for every record.
    QVariantList values(mapping.size());
    while (!summary.cancelled && reader.next(record)) {
        ++summary.read;
        // Progress is asked every 256 records; a false answer cancels before that record is
        // written, though it already counts as read.
        if (progress && (summary.read & 255) == 0 && !progress(reader.position())) {
            summary.cancelled = true;
            break;
        }
        QString error = record.error;
        // A record the reader could not parse goes straight to Failed, carrying the reader's
        // error.
        const Outcome outcome =
            error.isEmpty() ? writeRecord(p, record, target, mapping, hooks, values, error) : Outcome::Failed;
        switch (outcome) {
        case Outcome::Written:
        case Outcome::Stop:
            // Stop is counted like Written, because its row was inserted before the hook asked to
            // stop.
            noteRowId(summary, p.insert->lastInsertId());
            break;
        case Outcome::Skipped:
        case Outcome::SkippedAndStop:
            ++summary.skipped;
            break;
        case Outcome::Failed:
            ++summary.failed;
            if (summary.failures.size() < ImportSummary::maxFailures)
                summary.failures.append({record.line, error});
            break;
        }
        // Set after every record, so the loop ends right after a Stop or SkippedAndStop.
        summary.cancelled = outcome == Outcome::Stop || outcome == Outcome::SkippedAndStop;
    }
    // Reached on cancel too, so rows written before a stop or a progress cancel are committed.
    hooks.beforeCommit(database);
    transaction.commit();
    return summary;
}

} // namespace kodal::import
