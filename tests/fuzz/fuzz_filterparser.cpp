// Feeds arbitrary text to the filter parser. Whatever the text, the parser either refuses it with a
// FilterError that points into the text, or returns a condition that SQLite takes, with exactly the values
// bound that it names, and that is never NULL on any row (so "not" inverts it exactly).
//
// The first byte of an input picks the options (bit 0 any case, bit 1 a column prefix, bit 2 another
// placeholder prefix; the seeds write it as a digit 0-7); the rest is the filter text as UTF-8.

#include "platform/data/FilterParser.h"

#include <QByteArray>
#include <QHash>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kodal::data;

namespace {

// One column of each type, and two names that a filter has to write in brackets (a blank, a double quote).
const char *const createTable = R"(
    CREATE TABLE Fuzz (Id INTEGER PRIMARY KEY, Name TEXT, Notes TEXT, Born TEXT, Starts TEXT, Stamp TEXT,
                       Count INTEGER, Small INTEGER, Rate REAL, Pay REAL, Active INTEGER, Photo BLOB,
                       "Last Name" TEXT, "Odd ""Quote""" TEXT);
    INSERT INTO Fuzz (Id) VALUES (1);
    INSERT INTO Fuzz VALUES (2, 'Smith', 'A memo', '2001-02-14', '13:30:00', '2001-02-14 13:30:00', 42, -7,
                             3.25, 52000.5, 1, x'00ff', 'O''Neil', 'Smith*');
    INSERT INTO Fuzz VALUES (3, '', '', '', '', '', 0, 0, 0, 0, 0, x'', '', '');
    INSERT INTO Fuzz VALUES (4, 'Øster', 'ÅÄÖ', '1999-12-31', '00:00:00', '1999-12-31 23:59:59',
                             9223372036854775807, 32767, -0.5, 0.01, 0, x'ff', 'x'' or ''1''=''1', '*');
)";

// Resolves a column name as a filter writes it. The name is lowered and matched against lower-case
// keys, so "NAME" and "Name" both give the Name column as Text. An unknown name gives nullopt. The
// table is built once, on the first call.
std::optional<FilterField> resolve(const QString &name)
{
    static const QHash<QString, FilterField> fields{
        {QStringLiteral("id"), {QStringLiteral("Id"), FieldType::AutoInc}},
        {QStringLiteral("name"), {QStringLiteral("Name"), FieldType::Text}},
        {QStringLiteral("notes"), {QStringLiteral("Notes"), FieldType::Memo}},
        {QStringLiteral("born"), {QStringLiteral("Born"), FieldType::Date}},
        {QStringLiteral("starts"), {QStringLiteral("Starts"), FieldType::Time}},
        {QStringLiteral("stamp"), {QStringLiteral("Stamp"), FieldType::DateTime}},
        {QStringLiteral("count"), {QStringLiteral("Count"), FieldType::Integer}},
        {QStringLiteral("small"), {QStringLiteral("Small"), FieldType::SmallInt}},
        {QStringLiteral("rate"), {QStringLiteral("Rate"), FieldType::Float}},
        {QStringLiteral("pay"), {QStringLiteral("Pay"), FieldType::Currency}},
        {QStringLiteral("active"), {QStringLiteral("Active"), FieldType::Boolean}},
        {QStringLiteral("photo"), {QStringLiteral("Photo"), FieldType::Blob}},
        {QStringLiteral("last name"), {QStringLiteral("Last Name"), FieldType::Text}},
        {QStringLiteral("odd \"quote\""), {QStringLiteral("Odd \"Quote\""), FieldType::Text}},
    };
    const auto found = fields.constFind(name.toLower());
    if (found == fields.constEnd())
        return std::nullopt;
    return *found;
}

// Writes the offending filter text and what went wrong to stderr, then aborts. The fuzzer reports
// the abort as a crash and keeps the input.
[[noreturn]] void fault(const QString &text, const QString &detail)
{
    std::fprintf(stderr, "filter text: %s\nfault: %s\n", text.toUtf8().constData(),
                 detail.toUtf8().constData());
    std::abort();
}

// One in-memory database holding the Fuzz table, opened on the first call and reused for every
// input. A failure to open or fill it aborts with an empty text.
sqlite3 *database()
{
    static sqlite3 *db = [] {
        sqlite3 *opened = nullptr;
        if (sqlite3_open(":memory:", &opened) != SQLITE_OK ||
            sqlite3_exec(opened, createTable, nullptr, nullptr, nullptr) != SQLITE_OK)
            fault(QString(), QString::fromUtf8(sqlite3_errmsg(opened)));
        return opened;
    }();
    return db;
}

// Binds as Qt's SQLite driver does: a null QString is NULL, an empty one is ''.
void bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    // Int and LongLong bind as 64-bit integers, Double binds as a real, and every other type binds
    // through its string form.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(statement, index, value.toDouble());
        break;
    default: {
        const QString text = value.toString();
        if (text.isNull()) {
            sqlite3_bind_null(statement, index);
        } else {
            const QByteArray utf8 = text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
            // destroyed when this block ends.
            sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    }
}

// Checks one generated condition against the real table. It must be wrapped in parentheses, SQLite
// must prepare it over Fuzz aliased as f (which the "f." column prefix needs), and it must run to
// completion over every row.
void checkSql(const QString &text, const FilterSql &sql)
{
    if (!sql.condition.startsWith(u'(') || !sql.condition.endsWith(u')'))
        fault(text, QStringLiteral("condition not in parentheses: ") + sql.condition);
    const QByteArray select = "SELECT " + sql.condition.toUtf8() + " FROM Fuzz AS f";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database(), select.constData(), int(select.size()), &statement, nullptr) !=
        SQLITE_OK)
        fault(text, QStringLiteral("SQLite refuses the condition: %1\n%2")
                        .arg(QString::fromUtf8(sqlite3_errmsg(database())), sql.condition));
    // SQLite gives each distinct named parameter one index, so an equal count, together with every
    // binding being found below, means the condition names exactly the bound values.
    if (sqlite3_bind_parameter_count(statement) != sql.bindings.size())
        fault(text, QStringLiteral("the condition names other values than are bound: ") + sql.condition);
    for (const auto &[placeholder, value] : sql.bindings) {
        const int index = sqlite3_bind_parameter_index(statement, placeholder.toUtf8().constData());
        // An index of 0 means the statement has no parameter of that name.
        if (index == 0)
            fault(text, QStringLiteral("%1 is bound but not in the condition").arg(placeholder));
        bind(statement, index, value);
    }
    int step;
    // Every row is stepped. Row 1 holds only an Id, so its other columns are NULL, and a
    // comparison on them that does not handle NULL comes out NULL there.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) == SQLITE_NULL)
            fault(text, QStringLiteral("the condition is NULL on a row: ") + sql.condition);
    }
    if (step != SQLITE_DONE)
        fault(text, QStringLiteral("SQLite fails on the condition: ") +
                        QString::fromUtf8(sqlite3_errmsg(database())));
    // The statement is finalised only on success, because every failure path aborts first.
    sqlite3_finalize(statement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no options byte and is skipped.
    if (size == 0)
        return 0;
    FilterOptions options;
    // Worked case: a first byte '5' is 0x35, whose bits 0 and 2 are set, which gives any case and
    // the "p" placeholder prefix but no column prefix.
    options.caseInsensitive = data[0] & 1;
    if (data[0] & 2)
        options.columnPrefix = QStringLiteral("f.");
    if (data[0] & 4)
        options.paramPrefix = QStringLiteral("p");
    // The rest of the input is read as UTF-8, and invalid sequences become replacement characters
    // rather than failing.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    FilterSql sql;
    try {
        sql = FilterParser::toSql(text, resolve, options);
    } catch (const FilterError &error) {
        // Positions count from 1 and may point just past the end: for a three-character text,
        // positions 1 to 4 are accepted.
        if (error.position() < 1 || error.position() > text.size() + 1)
            fault(text, QStringLiteral("error position %1 is outside the text").arg(error.position()));
        if (error.message().isEmpty())
            fault(text, QStringLiteral("error without a message"));
        return 0;
    }
    // A blank text must give an empty condition, and any other text a non-empty one. Only
    // non-empty conditions are run against SQLite.
    if (sql.condition.isEmpty() != text.trimmed().isEmpty())
        fault(text, QStringLiteral("a blank text and only a blank text sets no filter: ") + sql.condition);
    if (!sql.condition.isEmpty())
        checkSql(text, sql);
    return 0;
}
