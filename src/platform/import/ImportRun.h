#pragma once

#include "platform/data/SchemaCatalog.h"
#include "platform/import/DelimitedReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace kodal::data {
class Database;
}

namespace kodal::import {

// What the program lets the wizard do; every hook is called on the user-interface thread.
class ImportHooks
{
public:
    virtual ~ImportHooks() = default;
    // Whether a target field is kept out of the mapping.
    virtual bool hideField(const QString &table, const QString &field) = 0;
    // Before the value of a mapped field is assigned; the hook may change the text.
    virtual void beforeFieldAssign(const QString &field, data::FieldType type, int size, QString &value) = 0;
    // Before a row is written: cancelRow drops it, cancelImport drops it and ends the import.
    virtual void beforePost(bool &cancelRow, bool &cancelImport) = 0;
    // After a row was written.
    virtual void afterPost(bool &cancelImport) = 0;
    // The fields the program fills in itself on every row, besides the mapped ones (`mapped`, the mapped
    // fields in mapping order); asked once before the first row. None unless a hook says so.
    virtual QStringList filledFields(const QString &table, const QStringList &mapped)
    {
        Q_UNUSED(table);
        Q_UNUSED(mapped);
        return {};
    }
    // Just before a row is written: the values of filledFields() into `filled`, in that order, from the
    // mapped fields' converted values (`values`, in mapping order), which the hook may also change.
    virtual void fillFields(QVariantList &values, QVariantList &filled)
    {
        Q_UNUSED(values);
        Q_UNUSED(filled);
    }
    // After the last row, inside the import's transaction (also when the import was cancelled): what the
    // rows written need besides themselves is written with them or not at all. Throws DatabaseError.
    virtual void beforeCommit(data::Database &database) { Q_UNUSED(database); }
};

// The table the rows go to, the fields that must be mapped and never empty, and the fields whose values
// must not repeat (looked up before each write, so a repeat within the file is caught too).
struct ImportTarget
{
    QString table;
    QStringList keyFields;
    QStringList uniqueFields;
};

// Target field -> source column index.
struct FieldMapping
{
    QString field;
    int column = -1;
};

// The target fields the user may map: every column of the table that the hooks do not hide.
QList<data::ColumnDef> mappableFields(const QString &table, ImportHooks &hooks);
// Each field mapped to the source column of the same name (case, blanks and underscores aside).
QList<FieldMapping> automaticMapping(const QStringList &columns, const QList<data::ColumnDef> &fields);
// Why the mapping cannot be run (a key field not mapped), or an empty text.
QString checkMapping(const QList<FieldMapping> &mapping, const ImportTarget &target);

struct RowFailure
{
    qint64 line = 0;
    QString reason;
};

struct ImportSummary
{
    qint64 read = 0;
    qint64 written = 0;
    qint64 skipped = 0; // dropped by a hook
    qint64 failed = 0;
    bool cancelled = false;
    QList<RowFailure> failures; // the first maxFailures of them
    // The smallest and largest row id of the rows written (0 and -1 when none was): the import writes in one
    // transaction and only appends, so what later steps do for the imported rows needs look at these only.
    qint64 firstRowId = 0;
    qint64 lastRowId = -1;
    static constexpr int maxFailures = 10000;
};

// Reads every record and appends the mapped rows, all in one transaction that is committed at the end, also
// when the import was cancelled (the rows written so far stay); an error of the database itself rolls it
// back and is thrown, so nothing of the file stays. A record that cannot be read or converted, or that
// breaks a key, is counted as failed with its line and reason and is not written. `progress` is called now
// and then with the bytes read; returning false cancels.
ImportSummary runImport(data::Database &database, DelimitedReader &reader, const ImportTarget &target,
                        const QList<FieldMapping> &mapping, ImportHooks &hooks,
                        const std::function<bool(qint64 position)> &progress = {});

} // namespace kodal::import
