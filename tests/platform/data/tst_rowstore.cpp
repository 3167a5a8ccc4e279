// The compact row store keeps every value as it was given, at any row size.
#include "platform/data/RowStore.h"

#include <QTest>

using kodal::data::RowStore;

class TestRowStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesComeBack_data();
    void valuesComeBack();
};

void TestRowStore::valuesComeBack_data()
{
    QTest::addColumn<int>("memoSize");
    QTest::newRow("small row") << 10;
    // Around the edge where the offsets no longer fit in 16 bits once the header is counted in.
    QTest::newRow("just under the narrow limit") << 65300;
    QTest::newRow("payload narrow, row wide") << 65490;
    QTest::newRow("large memo") << 300000;
}

void TestRowStore::valuesComeBack()
{
    QFETCH(int, memoSize);
    const QVariantList values = {QVariant(QStringLiteral("100-00-0001")), QVariant(), QVariant(qint64(42)),
                                 QVariant(12.5), QVariant(QString(memoSize, QLatin1Char('m'))),
                                 QVariant(QString()), QVariant(QByteArray("\x00\x01", 2)),
                                 QVariant(QStringLiteral("Zoë"))};
    const QByteArray row = RowStore::encode(values);
    QCOMPARE(RowStore::columnCount(row), int(values.size()));
    QVERIFY(RowStore::isNull(row, 1));
    QVERIFY(!RowStore::isNull(row, 5)); // an empty text is not NULL
    QCOMPARE(RowStore::decode(row, 0).toString(), QStringLiteral("100-00-0001"));
    QCOMPARE(RowStore::decode(row, 2).toLongLong(), qint64(42));
    QCOMPARE(RowStore::decode(row, 3).toDouble(), 12.5);
    QCOMPARE(RowStore::decode(row, 4).toString().size(), memoSize);
    QCOMPARE(RowStore::decode(row, 6).toByteArray(), QByteArray("\x00\x01", 2));
    QCOMPARE(RowStore::decode(row, 7).toString(), QStringLiteral("Zoë"));
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
