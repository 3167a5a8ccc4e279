// The lookup step of a property assignment's Apply: the item chosen by its full name gives the row its
// identification, description and location; an item that is gone is refused for an assignment and left
// alone for a return.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/PropertyRules.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace kodal;
using namespace kodal::employees;
using data::SqlCommand;
using test::Fixture;
using test::TestEnvironment;

namespace {

// The employee that every PropertyDetails row in init is stored under; init fails unless the
// employee query can locate this SSN.
const QString kSsn = QStringLiteral("100-00-0001");
// Double quotes, an apostrophe and brackets in one full name. It is stored as item P3's FullName,
// so a lookup must match it as plain text.
const QString kQuoted = QStringLiteral("P3 - \"Big\" Joe's Van [Yard]");
// A full name with no Property row. It exists only in an assignment stored in PropertyDetails, so
// any lookup by it finds nothing.
const QString kGone = QStringLiteral("P9 - Drill [HQ]");

} // namespace

class TestPropertyRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void completeRow_data();
    void completeRow();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_dm;
};

void TestPropertyRules::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Switched on before any rule runs and switched off again in cleanup.
    ui::Messages::setTestMode(true);
    {
        // The handle lives only in this block, so it is released before the data module opens its
        // datasets.
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
        // Values are in the column order PropertyID, PropertyDescription, Location, FullName.
        // Three items are inserted, and completeRow checks at its end that the count is still 3.
        const QList<QVariantList> items{{"P1", "Laptop", "HQ", "P1 - Laptop [HQ]"},
                                        {"P2", "Phone", "Dock", "P2 - Phone [Dock]"},
                                        {"P3", "\"Big\" Joe's Van", "Yard", kQuoted}};
        for (const QVariantList &item : items)
            SqlCommand::exec(
                *db,
                QStringLiteral("INSERT INTO Property (PropertyID, PropertyDescription, Location, "
                               "FullName) VALUES (?, ?, ?, ?)"),
                item);
        // An assignment of an item the company has since deleted, and one of a laptop.
        for (const QVariantList &row :
             QList<QVariantList>{{kGone, "P9", "Drill", "HQ"}, {"P1 - Laptop [HQ]", "P1", "Laptop", "HQ"}})
            SqlCommand::exec(*db,
                             QStringLiteral("INSERT INTO PropertyDetails (SSN, FullName, PropertyID, "
                                            "PropertyDescription, Location, Assigned, Qty) "
                                            "VALUES (?, ?, ?, ?, ?, '2020-01-01', 1)"),
                             QVariantList{kSsn} + row);
    }
    // The data module is opened after the rows are written, so its datasets see them.
    m_dm = std::make_unique<EmployeeDataModule>();
    m_dm->openAllDatasets();
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {kSsn}));
}

void TestPropertyRules::cleanup()
{
    // The module is reset before the environment, in the reverse order of their creation in init.
    m_dm.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestPropertyRules::completeRow_data()
{
    QTest::addColumn<QString>("editing"); // the stored row edited (by its full name); empty: a new row
    QTest::addColumn<QString>("chosen");  // the full name entered; null: left as it is
    // True when completePropertyRow returns a refusal.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("row"); // FullName, PropertyID, PropertyDescription, Location afterwards
    QTest::newRow("new assignment") << ""
                                    << "P2 - Phone [Dock]" << false
                                    << QStringList{"P2 - Phone [Dock]", "P2", "Phone", "Dock"};
    // The lookup ignores case, and FullName is rewritten to the stored spelling "P2 - Phone
    // [Dock]".
    QTest::newRow("new, typed in another case")
        << ""
        << "p2 - PHONE [dock]" << false << QStringList{"P2 - Phone [Dock]", "P2", "Phone", "Dock"};
    QTest::newRow("new, quotes in the name")
        << "" << kQuoted << false << QStringList{kQuoted, "P3", "\"Big\" Joe's Van", "Yard"};
    // An empty name is refused and the row stays blank. The quoted-name check on the message is
    // skipped for it.
    QTest::newRow("new, no item") << ""
                                  << "" << true << QStringList{"", "", "", ""};
    // A refused new row keeps what was typed in FullName and leaves ID, description and location
    // empty.
    QTest::newRow("new, item renamed")
        << ""
        << "P1 - Notebook [HQ]" << true << QStringList{"P1 - Notebook [HQ]", "", "", ""};
    QTest::newRow("new, item deleted") << "" << kGone << true << QStringList{kGone, "", "", ""};
    // A name written as SQL text matches nothing. The refusal shows that it was compared as data,
    // and the Property count stays 3.
    QTest::newRow("new, quote injection")
        << ""
        << "x' OR '1'='1" << true << QStringList{"x' OR '1'='1", "", "", ""};
    QTest::newRow("new, double-quote injection")
        << ""
        << "x\" OR \"\"=\"" << true << QStringList{"x\" OR \"\"=\"", "", "", ""};
    // A value equal to a column's name must not match every row.
    QTest::newRow("new, spelled like its column")
        << ""
        << "FullName" << true << QStringList{"FullName", "", "", ""};
    // A null chosen value leaves FullName as it is. A return of a vanished item is then accepted,
    // and its stored fields stay.
    QTest::newRow("return of an item deleted since")
        << kGone << QString() << false << QStringList{kGone, "P9", "Drill", "HQ"};
    // FullName takes the new name, but the other three fields keep the laptop's values, unlike a
    // refused new row, where they stay empty.
    QTest::newRow("assignment moved to a deleted item")
        << "P1 - Laptop [HQ]" << kGone << true << QStringList{kGone, "P1", "Laptop", "HQ"};
    // Moving the vanished item's assignment to an existing item overwrites all four fields with
    // P2's values.
    QTest::newRow("assignment moved to another item")
        << kGone << "P2 - Phone [Dock]" << false << QStringList{"P2 - Phone [Dock]", "P2", "Phone", "Dock"};
}

void TestPropertyRules::completeRow()
{
    QFETCH(QString, editing);
    QFETCH(QString, chosen);
    QFETCH(bool, refused);
    QFETCH(QStringList, row);
    data::Table &details = *m_dm->tPropertyDetails;
    // An empty editing value appends a new assignment with Assigned and Qty set. Otherwise the
    // stored row found by FullName gets Returned and QtyRet, which makes it a return.
    if (editing.isEmpty()) {
        details.append();
        details.fieldByName(u"Assigned")->setValue(QDate(2024, 5, 1));
        details.fieldByName(u"Qty")->setValue(1);
    } else {
        QVERIFY(details.locate(QStringLiteral("FullName"), {editing}));
        details.edit();
        details.fieldByName(u"Returned")->setValue(QDate(2024, 5, 2));
        details.fieldByName(u"QtyRet")->setValue(1);
    }
    // QString() in the data leaves FullName untouched. An empty but non-null "" sets it to empty.
    if (!chosen.isNull())
        details.fieldByName(u"FullName")->setValue(chosen);

    const Refusal refusal = completePropertyRow(*m_dm);
    QCOMPARE(bool(refusal), refused);
    if (refusal) {
        QCOMPARE(refusal->column, QStringLiteral("FullName"));
        // The message must quote the entered name in double quotes, for example "P9 - Drill [HQ]".
        // The check is skipped when nothing was entered.
        if (!chosen.isEmpty())
            QVERIFY2(refusal->message.contains(QLatin1Char('"') + chosen + QLatin1Char('"')),
                     qPrintable(refusal->message));
    }
    // The row stays in edit whether refused or not, so it can still be corrected.
    QVERIFY(details.isEditing());
    QStringList after;
    for (const char *column : {"FullName", "PropertyID", "PropertyDescription", "Location"})
        after.append(details.fieldByName(QString::fromLatin1(column))->asString());
    QCOMPARE(after, row);
    // Only an accepted row is posted. A refused one is left unposted until the data module is
    // reset in cleanup.
    if (!refusal)
        details.post();
    // Still the three items from init: no entered value changed the Property table.
    QCOMPARE(SqlCommand::scalar(*m_dm->Database1, QStringLiteral("SELECT COUNT(*) FROM Property")).toInt(),
             3);
}

QTEST_MAIN(TestPropertyRules)
#include "tst_propertyrules.moc"
