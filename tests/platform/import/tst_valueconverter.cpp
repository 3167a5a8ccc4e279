/*
 * Checks that convertValue turns source text into the exact value a table stores for a field type,
 * or into an error message that quotes the text. Dates become yyyy-MM-dd strings, Float and
 * Currency become doubles, and SmallInt becomes a qlonglong. Each row gives the text, the field
 * type, the expected value and the expected error, and failing rows expect an invalid QVariant.
 */
#include "platform/import/ValueConverter.h"

#include <QTest>

using namespace kodal::import;
using kodal::data::FieldType;

// Source texts become the values the table stores, to the digit, or say why they cannot.
class TestValueConverter : public QObject
{
    Q_OBJECT

private slots:
    void storedValues_data();
    void storedValues();
};

void TestValueConverter::storedValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error");

    // M/d/yyyy is read month first: 2/3/2001 is 3 February.
    QTest::newRow("month first") << "2/3/2001" << FieldType::Date << QVariant(QStringLiteral("2001-02-03"))
                                 << "";
    // Surrounding blanks are trimmed before parsing.
    QTest::newRow("year end") << " 12/31/1999 " << FieldType::Date << QVariant(QStringLiteral("1999-12-31"))
                              << "";
    QTest::newRow("iso") << "2024-02-29" << FieldType::Date << QVariant(QStringLiteral("2024-02-29")) << "";
    // A year below 1000 keeps its four digits, 0999.
    QTest::newRow("early year") << "7/4/0999" << FieldType::Date << QVariant(QStringLiteral("0999-07-04"))
                                << "";
    QTest::newRow("no such day") << "2023-02-29" << FieldType::Date << QVariant()
                                 << "\"2023-02-29\" is no day of the calendar";
    QTest::newRow("no date") << "3.2.2001" << FieldType::Date << QVariant()
                             << "\"3.2.2001\" is not a date (M/d/yyyy or yyyy-MM-dd)";
    QTest::newRow("thousands") << "1,234,567.891" << FieldType::Float << QVariant(1234567.891) << "";
    QTest::newRow("tenth") << "-0.1" << FieldType::Float << QVariant(-0.1) << "";
    QTest::newRow("many digits") << "3.14159265358979323846264338327950288" << FieldType::Float
                                 << QVariant(3.141592653589793) << "";
    // Currency is rounded to cents: 12.345 is expected to become 12.35.
    QTest::newRow("cents") << "$12.345" << FieldType::Currency << QVariant(12.35) << "";
    QTest::newRow("misplaced separator")
        << "1,23" << FieldType::Float << QVariant() << "\"1,23\" is not a number";
    // A plus sign and a thousands separator are accepted for whole numbers.
    QTest::newRow("whole") << "+32,767" << FieldType::SmallInt << QVariant(qlonglong(32767)) << "";
}

void TestValueConverter::storedValues()
{
    QFETCH(QString, text);
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    QFETCH(QString, error);
    const Converted c = convertValue(text, type, 0);
    QCOMPARE(c.error, error);
    // The type check catches a result with the right number but the wrong type, such as an integer
    // where a double is expected. It also requires the error rows to give an invalid QVariant.
    QCOMPARE(c.value.metaType(), value.metaType());
    // To the last bit: a number read another way than the rest of the program reads it would not be.
    if (value.typeId() == QMetaType::Double)
        QVERIFY2(c.value.toDouble() == value.toDouble(),
                 qPrintable(QString::number(c.value.toDouble(), 'g', 17)));
    else
        QCOMPARE(c.value, value);
}

QTEST_GUILESS_MAIN(TestValueConverter)
#include "tst_valueconverter.moc"
