#include "platform/data/DatabaseError.h"
#include "platform/data/SchemaCatalog.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <algorithm>

using namespace kodal::data;

namespace {

// A new, empty SQLite file under a connection name of its own; the connection is removed with it.
class TestDatabase
{
public:
    TestDatabase() : m_name(QStringLiteral("tst_schemacatalog_%1").arg(++s_count))
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(m_dir.filePath(QStringLiteral("Kodal.sqlite")));
        m_db.open();
    }
    ~TestDatabase()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QSqlDatabase &db() { return m_db; }

    // Runs one statement with bound values; the error text, empty on success.
    QString exec(const QString &sql, const QVariantList &values = {}, QSqlQuery *result = nullptr)
    {
        QSqlQuery query(m_db);
        bool ok = query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = ok && query.exec();
        const QString error = ok ? QString() : query.lastError().text() + QLatin1String(" in: ") + sql;
        if (result)
            *result = std::move(query);
        return error;
    }

    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(m_db);
        QStringList result;
        if (!exec(sql, values, &query).isEmpty())
            return {QStringLiteral("<error>")};
        while (query.next())
            result.append(query.value(0).toString());
        return result;
    }

    // ensureSchema's error message, empty on success.
    QString ensureSchema()
    {
        try {
            SchemaCatalog::instance().ensureSchema(m_db);
        } catch (const DatabaseError &error) {
            return error.message();
        }
        return {};
    }

    QStringList userTables()
    {
        QStringList tables = m_db.tables();
        tables.removeIf([](const QString &name) { return name.startsWith(QLatin1String("sqlite_")); });
        tables.sort();
        return tables;
    }

private:
    static inline int s_count = 0;
    QTemporaryDir m_dir;
    QString m_name;
    QSqlDatabase m_db;
};

QVariant sampleValue(FieldType type, int n)
{
    switch (type) {
    case FieldType::Date:
        return QStringLiteral("2001-02-14");
    case FieldType::Time:
        return QStringLiteral("09:30:00");
    case FieldType::DateTime:
        return QStringLiteral("2001-02-14 09:30:00");
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        return n;
    case FieldType::Float:
    case FieldType::Currency:
        return 1.5;
    default:
        return QStringLiteral("x%1").arg(n);
    }
}

// An INSERT of the table's required columns with sample values; `nullColumn` gets NULL instead.
QSqlError insertRequired(QSqlDatabase &db, const TableDef &table, const QString &nullColumn = {}, int n = 1)
{
    QStringList names;
    QVariantList values;
    for (const ColumnDef &c : table.columns) {
        if (!c.required && c.name != nullColumn)
            continue;
        names.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
        values.append(c.name == nullColumn ? QVariant() : sampleValue(c.type, n));
    }
    const QString placeholders = QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", "));
    QSqlQuery query(db);
    query.prepare(names.isEmpty() ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table.name)
                                  : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                        .arg(table.name, names.join(QLatin1String(", ")), placeholders));
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    query.exec();
    return query.lastError();
}

QString orderBy(const IndexDef &index)
{
    QStringList fields;
    for (const IndexField &field : index.fields)
        fields.append(QLatin1Char('"') + field.name +
                      (field.descending ? QLatin1String("\" DESC") : QLatin1String("\"")));
    return fields.join(QLatin1String(", "));
}

} // namespace

class tst_SchemaCatalog : public QObject
{
    Q_OBJECT

private slots:
    void tableNames_data();
    void tableNames();
    void lookupsIgnoreCase();
    void ensureSchemaCreatesEveryTable();
    void latestRowComesFirst_data();
    void latestRowComesFirst();
    void ensureSchemaTwiceKeepsData();
    void newerSchemaIsRefused();
    void requiredColumnsRefuseNull_data();
    void requiredColumnsRefuseNull();
    void autoIncKeysAreNumbered();
    void widths_data();
    void widths();
};

void tst_SchemaCatalog::tableNames_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("table");

    QTest::newRow("table name") << "Employee"
                                << "Employee"
                                << "Employee";
    QTest::newRow("file, lower case") << "employee.db"
                                      << "employee"
                                      << "Employee";
    QTest::newRow("file, upper-case extension") << "Employee.DB"
                                                << "Employee"
                                                << "Employee";
    QTest::newRow("path") << "/path/Wages.db"
                          << "Wages"
                          << "Wages";
    QTest::newRow("windows path") << "C:\\Kodal\\Data\\rbTable.db"
                                  << "rbTable"
                                  << "rbTable";
    QTest::newRow("other case") << "ELIGIBLELIST.DB"
                                << "ELIGIBLELIST"
                                << "EligibleList";
    QTest::newRow("unknown table") << "Payroll.db"
                                   << "Payroll"
                                   << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void tst_SchemaCatalog::tableNames()
{
    QFETCH(QString, input);
    QFETCH(QString, baseName);
    QFETCH(QString, table);

    QCOMPARE(SchemaCatalog::baseTableName(input), baseName);
    const TableDef *def = SchemaCatalog::instance().table(input);
    QCOMPARE(def ? def->name : QString(), table);
}

void tst_SchemaCatalog::lookupsIgnoreCase()
{
    const TableDef *organization = SchemaCatalog::instance().table(u"Organization");
    QVERIFY(organization);
    QCOMPARE(organization->columnIndex(u"CHANGETIME"), 2);
    QVERIFY(organization->column(u"changedate"));
    QCOMPARE(organization->column(u"changedate")->name, QStringLiteral("ChangeDate"));
    QCOMPARE(organization->column(u"NoSuchColumn"), nullptr);
    QVERIFY(organization->index(u"bychangedate"));
    QCOMPARE(organization->index(u"bychangedate")->name, QStringLiteral("ByChangeDate"));
    QCOMPARE(organization->index(u"NoSuchIndex"), nullptr);
}

// The file holds exactly the declared tables, each with its columns in order, types, NOT NULL, key and
// indexes.
void tst_SchemaCatalog::ensureSchemaCreatesEveryTable()
{
    TestDatabase t;
    QVERIFY(t.db().isOpen());
    QCOMPARE(t.ensureSchema(), QString());
    QCOMPARE(SchemaCatalog::storedVersion(t.db()), SchemaCatalog::currentVersion);

    QStringList declared;
    for (const TableDef &table : SchemaCatalog::instance().tables())
        declared.append(table.name);
    declared.sort();
    QCOMPARE(t.userTables(), declared);

    for (const TableDef &table : SchemaCatalog::instance().tables()) {
        QStringList expected, actual;
        for (const ColumnDef &c : table.columns) {
            expected.append(table.name + u'.' + c.name + u' ' + SchemaCatalog::sqlType(c.type) +
                            (c.required ? QLatin1String(" NOT NULL") : QLatin1String()));
        }
        QSqlQuery query(t.db());
        QCOMPARE(t.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table.name), {}, &query), QString());
        QList<std::pair<int, QString>> key;
        while (query.next()) {
            actual.append(table.name + u'.' + query.value(1).toString() + u' ' + query.value(2).toString() +
                          (query.value(3).toBool() ? QLatin1String(" NOT NULL") : QLatin1String()));
            if (query.value(5).toInt() > 0)
                key.append({query.value(5).toInt(), query.value(1).toString()});
        }
        std::sort(key.begin(), key.end());
        QStringList actualKey;
        for (const auto &[position, name] : key)
            actualKey.append(name);
        QCOMPARE(actual, expected);
        QCOMPARE(actualKey, table.primaryKey);

        for (const IndexDef &index : table.indexes) {
            const QString name = table.name + u'_' + index.name;
            QStringList expectedFields, actualFields;
            for (const IndexField &field : index.fields)
                expectedFields.append(name + u' ' + field.name +
                                      (field.descending ? QLatin1String(" DESC") : QLatin1String()));
            QCOMPARE(t.exec(QStringLiteral("PRAGMA index_xinfo(\"%1\")").arg(name), {}, &query), QString());
            while (query.next()) {
                if (query.value(5).toBool()) // key columns only, not the row id
                    actualFields.append(name + u' ' + query.value(2).toString() +
                                        (query.value(3).toBool() ? QLatin1String(" DESC") : QLatin1String()));
            }
            QCOMPARE(actualFields, expectedFields);
            const QStringList unique =
                t.column(QStringLiteral("SELECT \"unique\" FROM pragma_index_list(?) WHERE name = ?"),
                         {table.name, name});
            QCOMPARE(unique, QStringList{QString::number(int(index.unique))});
        }
    }
}

void tst_SchemaCatalog::latestRowComesFirst_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("dateColumn");
    QTest::addColumn<QString>("timeColumn");
    QTest::addColumn<QStringList>("expected");

    const QStringList withTime{"2003-03-01 17:30:00", "2003-03-01 08:00:00", "2002-07-01 23:00:00",
                               "2001-01-05 09:00:00"};
    QTest::newRow("Organization") << "Organization"
                                  << "ByChangeDate"
                                  << "ChangeDate"
                                  << "ChangeTime" << withTime;
    QTest::newRow("Wages") << "Wages"
                           << "ByWageChangeDate"
                           << "WageChangeDate"
                           << "WageChangeTime" << withTime;
    QTest::newRow("Reviews") << "Reviews"
                             << "ByReviewDate"
                             << "ReviewDate"
                             << "" << QStringList{"2003-03-01", "2002-07-01", "2001-01-05"};
}

// The editor takes an employee's first row in index order as the latest one; the query must also be served by
// the index itself, without sorting the rows apart.
void tst_SchemaCatalog::latestRowComesFirst()
{
    QFETCH(QString, table);
    QFETCH(QString, index);
    QFETCH(QString, dateColumn);
    QFETCH(QString, timeColumn);
    QFETCH(QStringList, expected);

    TestDatabase t;
    QCOMPARE(t.ensureSchema(), QString());
    const QString insert =
        timeColumn.isEmpty()
            ? QStringLiteral("INSERT INTO \"%1\" (\"SSN\", \"%2\") VALUES (?, ?)").arg(table, dateColumn)
            : QStringLiteral("INSERT INTO \"%1\" (\"SSN\", \"%2\", \"%3\") VALUES (?, ?, ?)")
                  .arg(table, dateColumn, timeColumn);
    QStringList rows{"2001-01-05 09:00:00", "2003-03-01 08:00:00", "2003-03-01 17:30:00",
                     "2002-07-01 23:00:00"};
    if (timeColumn.isEmpty())
        rows.removeAt(1);
    for (const QString &row : std::as_const(rows)) {
        QVariantList values{QStringLiteral("111-22-3333"), row.left(10)};
        if (!timeColumn.isEmpty())
            values.append(row.mid(11));
        QCOMPARE(t.exec(insert, values), QString());
    }
    // Another employee's newer row must not come first.
    QCOMPARE(t.exec(QStringLiteral("INSERT INTO \"%1\" (\"SSN\", \"%2\") VALUES ('999', '2010-01-01')")
                        .arg(table, dateColumn)),
             QString());

    const IndexDef *def = SchemaCatalog::instance().table(table)->index(index);
    QVERIFY(def);
    const QString shown = timeColumn.isEmpty()
                              ? QStringLiteral("\"%1\"").arg(dateColumn)
                              : QStringLiteral("\"%1\" || ' ' || \"%2\"").arg(dateColumn, timeColumn);
    const QString select = QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"SSN\" = ? ORDER BY %3")
                               .arg(shown, table, orderBy(*def));
    QCOMPARE(t.column(select, {QStringLiteral("111-22-3333")}), expected);

    QSqlQuery query(t.db());
    QCOMPARE(t.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + select, {QStringLiteral("111-22-3333")}, &query),
             QString());
    QString detail;
    while (query.next())
        detail += query.value(3).toString() + u'\n';
    QVERIFY2(detail.contains(table + u'_' + index), qPrintable(detail));
    QVERIFY2(!detail.contains(QLatin1String("TEMP B-TREE")), qPrintable(detail));
}

void tst_SchemaCatalog::ensureSchemaTwiceKeepsData()
{
    TestDatabase t;
    QCOMPARE(t.ensureSchema(), QString());
    QCOMPARE(t.exec(QStringLiteral("INSERT INTO \"Employee\" (\"SSN\", \"LastName\") VALUES ('1', 'Cole')")),
             QString());

    QCOMPARE(t.ensureSchema(), QString());

    QCOMPARE(t.column(QStringLiteral("SELECT \"LastName\" FROM \"Employee\"")), QStringList{"Cole"});
    QCOMPARE(t.column(QStringLiteral("SELECT \"NAME\" || '=' || \"VALUE\" FROM \"SchemaInfo\"")),
             QStringList{QStringLiteral("version=%1").arg(SchemaCatalog::currentVersion)});
}

void tst_SchemaCatalog::newerSchemaIsRefused()
{
    TestDatabase t;
    const int newer = SchemaCatalog::currentVersion + 1;
    QCOMPARE(t.exec(QStringLiteral("CREATE TABLE \"SchemaInfo\" (\"NAME\" TEXT, \"VALUE\" TEXT)")),
             QString());
    QCOMPARE(
        t.exec(QStringLiteral("INSERT INTO \"SchemaInfo\" VALUES ('version', ?)"), {QString::number(newer)}),
        QString());

    bool refused = false;
    try {
        SchemaCatalog::instance().ensureSchema(t.db());
    } catch (const DatabaseError &error) {
        refused = true;
        QCOMPARE(error.kind(), DatabaseError::Kind::BadFile);
        QVERIFY2(error.message().contains(QStringLiteral("newer version of Kodal (schema %1)").arg(newer)),
                 qPrintable(error.message()));
    }
    QVERIFY(refused);
    QCOMPARE(t.userTables(), QStringList{"SchemaInfo"});
    QCOMPARE(SchemaCatalog::storedVersion(t.db()), newer);
    // The refused attempt left no transaction open behind it.
    QCOMPARE(t.exec(QStringLiteral("CREATE TABLE \"Probe\" (\"A\" TEXT)")), QString());
    QVERIFY(t.db().transaction());
    QVERIFY(t.db().rollback());
}

void tst_SchemaCatalog::requiredColumnsRefuseNull_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");

    QTest::newRow("Employee.SSN") << "Employee"
                                  << "SSN";
    QTest::newRow("Tallies.SSN") << "Tallies"
                                 << "SSN";
    QTest::newRow("BenefitDetails.PlanName") << "BenefitDetails"
                                             << "PlanName";
    QTest::newRow("Lookups.ItemLink") << "Lookups"
                                      << "ItemLink";
    QTest::newRow("ApplicantsNotes.InterviewDate") << "ApplicantsNotes"
                                                   << "InterviewDate";
    QTest::newRow("Locations.LocationName") << "Locations"
                                            << "LocationName";
    QTest::newRow("Ucs_users.USERCS_NAME") << "Ucs_users"
                                           << "USERCS_NAME";
}

void tst_SchemaCatalog::requiredColumnsRefuseNull()
{
    QFETCH(QString, table);
    QFETCH(QString, column);

    TestDatabase t;
    QCOMPARE(t.ensureSchema(), QString());
    const TableDef *def = SchemaCatalog::instance().table(table);
    QVERIFY(def);
    QVERIFY(def->column(column) && def->column(column)->required);

    const QSqlError refused = insertRequired(t.db(), *def, column);
    QVERIFY(refused.isValid());
    QCOMPARE(DatabaseError::fromSql(refused).kind(), DatabaseError::Kind::Validation);
    // The same row with the column filled is taken, so the refusal was the NULL's doing.
    QCOMPARE(insertRequired(t.db(), *def).text(), QString());
}

// A table with an AutoInc key gives every appended row a new number without the program choosing one.
void tst_SchemaCatalog::autoIncKeysAreNumbered()
{
    TestDatabase t;
    QCOMPARE(t.ensureSchema(), QString());
    int tested = 0;
    for (const TableDef &table : SchemaCatalog::instance().tables()) {
        if (table.primaryKey.size() != 1 ||
            table.column(table.primaryKey.first())->type != FieldType::AutoInc)
            continue;
        ++tested;
        QCOMPARE(insertRequired(t.db(), table, {}, 1).text(), QString());
        QCOMPARE(insertRequired(t.db(), table, {}, 2).text(), QString());
        const QStringList ids = t.column(
            QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY 1").arg(table.primaryKey.first(), table.name));
        QCOMPARE(ids, (QStringList{"1", "2"}));
    }
    QVERIFY(tested > 0);
}

void tst_SchemaCatalog::widths_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("minimum");

    QTest::newRow("PayType holds Salaried") << "Employee"
                                            << "PayType" << 8;
    QTest::newRow("Wages PayType holds Salaried") << "Wages"
                                                  << "PayType" << 8;
    QTest::newRow("LastFirstName") << "Employee"
                                   << "LastFirstName" << 52;
    QTest::newRow("FirstLastName") << "Employee"
                                   << "FirstLastName" << 51;
    QTest::newRow("CityStateZip") << "Employee"
                                  << "CityStateZip" << 99;
}

void tst_SchemaCatalog::widths()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, minimum);

    const TableDef *def = SchemaCatalog::instance().table(table);
    QVERIFY(def);
    const ColumnDef *c = def->column(column);
    QVERIFY(c);
    QCOMPARE(c->type, FieldType::Text);
    QVERIFY2(c->size >= minimum, qPrintable(QStringLiteral("%1 is %2 wide").arg(column).arg(c->size)));
}

QTEST_GUILESS_MAIN(tst_SchemaCatalog)
#include "tst_schemacatalog.moc"
