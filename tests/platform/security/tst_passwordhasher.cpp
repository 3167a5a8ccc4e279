// Password hashes: argon2id strings at the chosen cost, a fresh salt each time, and a check that takes only
// the exact password.
#include "platform/security/PasswordHasher.h"

#include <QTest>

using kodal::security::PasswordHasher;

class TestPasswordHasher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void costIsWrittenIntoTheHash_data();
    void costIsWrittenIntoTheHash();
    void verify_data();
    void verify();
    void saltDiffersEachTime();
};

void TestPasswordHasher::costIsWrittenIntoTheHash_data()
{
    QTest::addColumn<PasswordHasher::Cost>("cost");
    QTest::addColumn<QString>("parameters");
    QTest::newRow("interactive") << PasswordHasher::Cost::Interactive << "$m=65536,t=2,p=1$";
    QTest::newRow("minimum") << PasswordHasher::Cost::Minimum << "$m=8,t=1,p=1$";
}

void TestPasswordHasher::costIsWrittenIntoTheHash()
{
    QFETCH(PasswordHasher::Cost, cost);
    QFETCH(QString, parameters);
    const QString hash = PasswordHasher(cost).hash(QStringLiteral("gadwil"));
    QVERIFY2(hash.startsWith(QLatin1String("$argon2id$v=19") + parameters), qPrintable(hash));
    // A hash made at either cost is checked the same way: the cost travels in the string.
    QVERIFY(PasswordHasher(PasswordHasher::Cost::Minimum).verify(QStringLiteral("gadwil"), hash));
}

void TestPasswordHasher::verify_data()
{
    QTest::addColumn<QString>("stored"); // the password the hash was made of
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << "Secret 1"
                          << "Secret 1" << true;
    QTest::newRow("other case") << "Secret 1"
                                << "secret 1" << false;
    QTest::newRow("trailing blank") << "Secret 1"
                                    << "Secret 1 " << false;
    QTest::newRow("empty given") << "Secret 1"
                                 << "" << false;
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße€") << QStringLiteral("Grüße€") << true;
    QTest::newRow("non-ASCII differs") << QStringLiteral("Grüße€") << QStringLiteral("Gruße€") << false;
}

void TestPasswordHasher::verify()
{
    QFETCH(QString, stored);
    QFETCH(QString, given);
    const PasswordHasher hasher(PasswordHasher::Cost::Minimum);
    QTEST(hasher.verify(given, hasher.hash(stored)), "matches");
}

void TestPasswordHasher::saltDiffersEachTime()
{
    const PasswordHasher hasher(PasswordHasher::Cost::Minimum);
    const QString first = hasher.hash(QStringLiteral("gadwil"));
    QCOMPARE_NE(first, hasher.hash(QStringLiteral("gadwil")));
    for (const QString &bad : {QString(), QStringLiteral("gadwil"), first.left(first.size() - 4)})
        QVERIFY2(!hasher.verify(QStringLiteral("gadwil"), bad), qPrintable(bad));
}

QTEST_MAIN(TestPasswordHasher)
#include "tst_passwordhasher.moc"
