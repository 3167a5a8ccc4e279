#include "ScratchDatabase.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/StatementBuilder.h"

#include <QScopeGuard>
#include <QTest>

using namespace kodal::data;
using kodal::test::ScratchDatabase;

namespace {

// Column names SQL reserves ("Order", "Group", "Date") and one with a quote in it, keyed by a text column.
TableDef entry()
{
    return TableDef{QStringLiteral("Entry"),
                    {ColumnDef{QStringLiteral("Code"), FieldType::Text, 10, true, {}},
                     ColumnDef{QStringLiteral("Order"), FieldType::Integer, 0, false, {}},
                     ColumnDef{QStringLiteral("Group"), FieldType::Text, 32, false, {}},
                     ColumnDef{QStringLiteral("Date"), FieldType::Date, 0, false, {}}},
                    {QStringLiteral("Code")},
                    {}};
}

// A table without a key: rows are told apart by their row id.
TableDef note()
{
    return TableDef{
        QStringLiteral("Note"), {ColumnDef{QStringLiteral("Text"), FieldType::Text, 40, false, {}}}, {}, {}};
}

} // namespace

class tst_StatementBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void insertedRowReadsBack();
    void updateFindsTheRowByItsOldKey();
    void rowsWithoutKeyAreWrittenByRowId();
    void cascadeKeyReachesEveryMatchingRow();
    void unknownNamesAreRefused();

private:
    QStringList rows(const QString &where = {});

    SchemaCatalog m_catalog{{entry(), note()}, 1};
    const SchemaCatalog *m_before = nullptr;
    std::unique_ptr<ScratchDatabase> m_db;
};

void tst_StatementBuilder::initTestCase()
{
    m_before = SchemaCatalog::install(&m_catalog);
}

void tst_StatementBuilder::cleanupTestCase()
{
    m_db.reset();
    SchemaCatalog::install(m_before);
}

void tst_StatementBuilder::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QCOMPARE(m_db->ensureSchema(m_catalog), QString());
}

// Every column of Entry, joined, one line per row in key order.
QStringList tst_StatementBuilder::rows(const QString &where)
{
    const StatementBuilder entries(u"Entry");
    return m_db->column(
        QStringLiteral("SELECT \"Code\" || '/' || IFNULL(\"Order\", '') || '/' || "
                       "IFNULL(\"Group\", '') || '/' || IFNULL(\"Date\", '') FROM (%1)%2 ORDER BY 1")
            .arg(entries.select(), where));
}

// The table is named as callers write it (a file name), and the values bind in the order the parameters
// stand in the statement.
void tst_StatementBuilder::insertedRowReadsBack()
{
    const StatementBuilder entries(u"entry.DB");
    QCOMPARE(m_db->exec(entries.insert(),
                        {QStringLiteral("A1"), 7, QStringLiteral("north"), QStringLiteral("2001-02-14")}),
             QString());
    QCOMPARE(m_db->exec(entries.insert({QStringLiteral("code"), QStringLiteral("DATE")}),
                        {QStringLiteral("B2"), QStringLiteral("2002-03-15")}),
             QString());
    QCOMPARE(rows(),
             (QStringList{QStringLiteral("A1/7/north/2001-02-14"), QStringLiteral("B2///2002-03-15")}));
}

// A key that changes is found by the value it had (":OLD_Code"), as the update object of a query expects.
void tst_StatementBuilder::updateFindsTheRowByItsOldKey()
{
    const StatementBuilder entries(u"Entry");
    QCOMPARE(m_db->exec(entries.insert(), {QStringLiteral("A1"), 1, QStringLiteral("x"), QVariant()}),
             QString());
    QCOMPARE(m_db->exec(entries.insert(), {QStringLiteral("B2"), 2, QStringLiteral("y"), QVariant()}),
             QString());
    QCOMPARE(m_db->exec(entries.update({QStringLiteral("Code"), QStringLiteral("Group")}),
                        {QStringLiteral("C3"), QStringLiteral("moved"), QStringLiteral("A1")}),
             QString());
    QCOMPARE(rows(), (QStringList{QStringLiteral("B2/2/y/"), QStringLiteral("C3/1/moved/")}));
    QCOMPARE(m_db->exec(entries.deleteRows(), {QStringLiteral("B2")}), QString());
    QCOMPARE(rows(), QStringList{QStringLiteral("C3/1/moved/")});
    QCOMPARE(m_db->exec(entries.deleteEveryRow()), QString());
    QCOMPARE(rows(), QStringList());
}

void tst_StatementBuilder::rowsWithoutKeyAreWrittenByRowId()
{
    const StatementBuilder notes(u"Note");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_db->exec(notes.insert(), {QStringLiteral("same")}), QString());
    QCOMPARE(m_db->exec(notes.update(), {QStringLiteral("second"), 2}), QString());
    QCOMPARE(m_db->exec(notes.deleteRows(), {3}), QString());
    QCOMPARE(m_db->column(notes.select({}, QStringLiteral("id")) + QStringLiteral(" ORDER BY id")),
             (QStringList{QStringLiteral("same"), QStringLiteral("second")}));
}

// A cascade names the column the rows share instead of the table's key: every row that carries the old
// value is reached.
void tst_StatementBuilder::cascadeKeyReachesEveryMatchingRow()
{
    const StatementBuilder entries(u"Entry");
    QCOMPARE(m_db->exec(entries.insert(), {QStringLiteral("A1"), 1, QStringLiteral("old"), QVariant()}),
             QString());
    QCOMPARE(m_db->exec(entries.insert(), {QStringLiteral("B2"), 2, QStringLiteral("old"), QVariant()}),
             QString());
    QCOMPARE(m_db->exec(entries.insert(), {QStringLiteral("C3"), 3, QStringLiteral("kept"), QVariant()}),
             QString());
    const QStringList group{QStringLiteral("Group")};
    QCOMPARE(m_db->exec(entries.update(group, group), {QStringLiteral("new"), QStringLiteral("old")}),
             QString());
    QCOMPARE(rows(), (QStringList{QStringLiteral("A1/1/new/"), QStringLiteral("B2/2/new/"),
                                  QStringLiteral("C3/3/kept/")}));
    QCOMPARE(m_db->exec(entries.deleteRows(group), {QStringLiteral("new")}), QString());
    QCOMPARE(rows(), QStringList{QStringLiteral("C3/3/kept/")});
}

void tst_StatementBuilder::unknownNamesAreRefused()
{
    QVERIFY_THROWS_EXCEPTION(DatabaseError, StatementBuilder(u"Nowhere.DB"));
    const StatementBuilder entries(u"Entry");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, entries.update({QStringLiteral("Nope")}));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, entries.deleteRows({QStringLiteral("Nope")}));
}

QTEST_GUILESS_MAIN(tst_StatementBuilder)
#include "tst_statementbuilder.moc"
