// The names, address line and pay type derived from an employee's own fields: one set of rules for the
// editor, the new-employee wizard, the applicants and the calculated-fields pass.
#include "employees/rules/DerivedNames.h"

#include <QTest>

using namespace kodal::employees;

// Data-driven QtTest case: each *_data slot fills a table of rows, and the slot of the same name
// runs once per row, reading the columns by name with QFETCH.
class TestDerivedNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void cityStateZip_data();
    void cityStateZip();
    void payType_data();
    void payType();
};

void TestDerivedNames::names_data()
{
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("init");
    QTest::addColumn<QVariant>("last");
    // The flag chooses one of the two NullNameParts rules; the two string columns after it are the
    // results expected for the same three parts.
    QTest::addColumn<bool>("emptyWhenMissing");
    QTest::addColumn<QString>("firstLast");
    QTest::addColumn<QString>("lastFirst");
    // A default-constructed QVariant is null, which the rows use for an absent part, as against
    // QVariant("") which is present but empty.
    const QVariant null;
    QTest::newRow("initial") << QVariant("Anna") << QVariant("B") << QVariant("Smith") << false
                             << "Anna B. Smith"
                             << "Smith, Anna B.";
    QTest::newRow("no initial") << QVariant("Anna") << QVariant("") << QVariant("Smith") << false
                                << "Anna Smith"
                                << "Smith, Anna";
    QTest::newRow("null initial") << QVariant("Ann") << null << QVariant("Lee") << false << "Ann Lee"
                                  << "Lee, Ann";
    // Without a first name the last-first form has no comma: "Lee", not "Lee, ".
    QTest::newRow("null first name") << null << null << QVariant("Lee") << false << "Lee"
                                     << "Lee";
    QTest::newRow("null first name, initial") << null << QVariant("K") << QVariant("Lee") << false << "K. Lee"
                                              << "Lee, K.";
    QTest::newRow("null last name") << QVariant("Ann") << QVariant("K") << null << false << "Ann K."
                                    << "Ann K.";
    // Surrounding blanks are trimmed and a blank initial counts as none, so " Ann ", " ", "Lee "
    // gives "Ann Lee".
    QTest::newRow("blanks around parts")
        << QVariant(" Ann ") << QVariant(" ") << QVariant("Lee ") << false << "Ann Lee"
        << "Lee, Ann";
    QTest::newRow("nothing") << null << null << null << false << ""
                             << "";
    // Under the strict rule a missing or empty first or last name empties both results, while a
    // missing initial is still only dropped.
    QTest::newRow("strict, complete")
        << QVariant("Ann") << QVariant("K") << QVariant("Lee") << true << "Ann K. Lee"
        << "Lee, Ann K.";
    QTest::newRow("strict, null initial") << QVariant("Ann") << null << QVariant("Lee") << true << "Ann Lee"
                                          << "Lee, Ann";
    QTest::newRow("strict, null last") << QVariant("Ann") << null << null << true << ""
                                       << "";
    QTest::newRow("strict, empty first") << QVariant("") << null << QVariant("Lee") << true << ""
                                         << "";
}

void TestDerivedNames::names()
{
    QFETCH(QVariant, first);
    QFETCH(QVariant, init);
    QFETCH(QVariant, last);
    QFETCH(bool, emptyWhenMissing);
    QFETCH(QString, firstLast);
    QFETCH(QString, lastFirst);
    // false selects AsEmptyText, where a missing part is left out and the rest still joined; true
    // selects EmptyName.
    const NullNameParts rule = emptyWhenMissing ? NullNameParts::EmptyName : NullNameParts::AsEmptyText;
    QCOMPARE(firstLastName(first, init, last, rule), firstLast);
    QCOMPARE(lastFirstName(first, init, last, rule), lastFirst);
}

void TestDerivedNames::cityStateZip_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("postal");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all three") << "Springfield"
                               << "IL"
                               << "62704"
                               << "Springfield, IL 62704";
    // Each row that lacks one of the three parts expects a null QString, not merely an empty one.
    QTest::newRow("no postal code") << "Springfield"
                                    << "IL"
                                    << "" << QString();
    QTest::newRow("no city") << ""
                             << "IL"
                             << "62704" << QString();
    QTest::newRow("no state") << "Springfield"
                              << ""
                              << "62704" << QString();
}

void TestDerivedNames::cityStateZip()
{
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(QString, postal);
    QFETCH(QString, expected);
    const QString line = kodal::employees::cityStateZip(city, state, postal);
    // QCOMPARE treats a null and an empty QString as equal, so only the nullness check after it
    // tells the two apart.
    QCOMPARE(line, expected);
    // A missing part means "keep the stored value", which callers tell by a null result.
    QCOMPARE(line.isNull(), expected.isNull());
}

void TestDerivedNames::payType_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // Only "Salaried" and a bare "S" come out Salaried; the lower-case "salary" row shows the
    // match is case sensitive, and anything else, the empty string included, comes out Hourly.
    QTest::newRow("Salaried") << "Salaried"
                              << "Salaried";
    QTest::newRow("bare S") << "S"
                            << "Salaried";
    QTest::newRow("lower case salary") << "salary"
                                       << "Hourly";
    QTest::newRow("Hourly") << "Hourly"
                            << "Hourly";
    QTest::newRow("empty") << ""
                           << "Hourly";
}

void TestDerivedNames::payType()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(normalizedPayType(stored), expected);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TestDerivedNames)
#include "tst_derivednames.moc"
