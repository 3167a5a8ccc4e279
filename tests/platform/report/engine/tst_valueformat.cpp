// Values as a report prints them: number pictures (currency, grouping, decimals, percent, a section for
// negatives), date formats over dates and stored date text, and values without a format.
#include "platform/report/engine/ValueFormat.h"

#include <QDate>
#include <QLocale>
#include <QTest>

using kodal::report::formatValue;

class TestValueFormat : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void datesAsTheLocaleWritesThem_data();
    void datesAsTheLocaleWritesThem();
};

void TestValueFormat::format_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");

    QTest::newRow("currency") << QVariant(1234567.891) << "$#,##0.00"
                              << "$1,234,567.89";
    // The minus goes before the currency sign.
    QTest::newRow("currency negative") << QVariant(-5.5) << "$#,##0.00"
                                       << "-$5.50";
    // After ';' a second section formats negatives, with its own parentheses and no minus.
    QTest::newRow("negative section") << QVariant(-5.5) << "#,##0.00;(#,##0.00)"
                                      << "(5.50)";
    // -0.001 rounds to 0.00 and loses its sign.
    QTest::newRow("rounds to zero, no sign") << QVariant(-0.001) << "0.00"
                                             << "0.00";
    // Rounding 999.6 up carries into a new thousands group.
    QTest::newRow("whole") << QVariant(999.6) << "#,##0"
                           << "1,000";
    // Decimals marked '#' print only as needed; with none left, the point goes too.
    QTest::newRow("optional decimals") << QVariant(1234.5) << "#,##0.##"
                                       << "1,234.5";
    QTest::newRow("optional decimals, whole") << QVariant(30.0) << "#,##0.##"
                                              << "30";
    // '%' multiplies by 100, so 0.125 becomes 12.5.
    QTest::newRow("percent") << QVariant(0.125) << "0.0%"
                             << "12.5%";
    QTest::newRow("leading zeros") << QVariant(7) << "000"
                                   << "007";
    // '#' before the point drops the leading zero.
    QTest::newRow("no leading zero") << QVariant(0.5) << "#.00"
                                     << ".50";
    // Text that reads as a number is formatted as one; text that does not is printed unchanged.
    QTest::newRow("number stored as text") << QVariant(QStringLiteral("12.5")) << "0.00"
                                           << "12.50";
    QTest::newRow("date") << QVariant(QDate(2001, 2, 14)) << "M/d/yyyy"
                          << "2/14/2001";
    QTest::newRow("stored date text") << QVariant(QStringLiteral("2001-02-04")) << "MMMM d, yyyy"
                                      << "February 4, 2001";
    // Without a picture, a date or stored date text prints in the M/d/yyyy shape.
    QTest::newRow("date unformatted") << QVariant(QDate(2001, 2, 14)) << ""
                                      << "2/14/2001";
    QTest::newRow("stored date unformatted") << QVariant(QStringLiteral("2001-02-14")) << ""
                                             << "2/14/2001";
    // Time parts in a picture print midnight for a plain date.
    QTest::newRow("date with time parts") << QVariant(QDate(2001, 2, 14)) << "M/d/yyyy h:mm AP"
                                          << "2/14/2001 12:00 AM";
    QTest::newRow("date with quoted text") << QVariant(QDate(2001, 2, 14)) << "'Week of' MMMM d"
                                           << "Week of February 14";
    // Date-time text without a picture is left as stored.
    QTest::newRow("date-time text unformatted") << QVariant(QStringLiteral("2001-02-14T10:30:00")) << ""
                                                << "2001-02-14T10:30:00";
    // This text has the length of stored date text but is not a date, so it prints as is.
    QTest::newRow("text of a date's length") << QVariant(QStringLiteral("Sales Dept")) << ""
                                             << "Sales Dept";
    QTest::newRow("text keeps itself") << QVariant(QStringLiteral("Sales")) << "0.00"
                                       << "Sales";
    // A null double prints nothing, even under a currency picture.
    QTest::newRow("null prints nothing") << QVariant(QMetaType(QMetaType::Double)) << "$0.00"
                                         << "";
    // A double without a picture gets no grouping.
    QTest::newRow("double unformatted") << QVariant(1234.5) << ""
                                        << "1234.5";
}

void TestValueFormat::format()
{
    QFETCH(QVariant, value);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QCOMPARE(formatValue(value, picture), expected);
}

void TestValueFormat::datesAsTheLocaleWritesThem_data()
{
    QTest::addColumn<QString>("picture");
    for (const char *picture :
         {"MM/dd/yyyy", "M/d/yy", "yyyy-MM-dd", "dd.MM.yyyy", "d, M: yyyy", "yyy", "yyyyy", "y/M/d",
          "ddd d MMM yyyy", "dddd, MMMM d", "'day' d", "d/M/yyyy hh:mm"})
        QTest::newRow(picture) << QString::fromLatin1(picture);
}

// Every date format prints a date as the C locale writes it at the start of that day, whichever way the
// date is laid out.
void TestValueFormat::datesAsTheLocaleWritesThem()
{
    QFETCH(QString, picture);
    // Years of three and five digits stand beside four-digit ones, so each picture is checked
    // beyond the usual year range.
    for (const QDate date : {QDate(2001, 2, 4), QDate(1999, 12, 31), QDate(987, 3, 5), QDate(2010, 10, 10),
                             QDate(12345, 6, 7)}) {
        // The start of the day gives the time parts in the last picture a fixed midnight to print.
        const QString expected = QLocale::c().toString(date.startOfDay(), picture);
        QCOMPARE(formatValue(QVariant(date), picture), expected);
    }
}

QTEST_MAIN(TestValueFormat)
#include "tst_valueformat.moc"
