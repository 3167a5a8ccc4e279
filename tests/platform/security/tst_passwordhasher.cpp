// Password hashes: argon2id strings that carry their cost, a fresh salt each time, and a check that takes
// only the exact password.
#include "platform/security/PasswordHasher.h"

#include <QTest>

using kodal::security::PasswordHasher;

namespace {

// The memory (KiB) and passes an argon2 hash string says it was made with.
struct Work
{
    qint64 memory = 0;
    qint64 passes = 0;
};

Work workOf(const QString &hash)
{
    Work work;
    const QString parameters = hash.section(u'$', 3, 3); // "$argon2id$v=19$m=...,t=...,p=...$salt$hash"
    for (const QString &part : parameters.split(u',')) {
        if (part.startsWith(QLatin1String("m=")))
            work.memory = part.mid(2).toLongLong();
        else if (part.startsWith(QLatin1String("t=")))
            work.passes = part.mid(2).toLongLong();
    }
    return work;
}

} // namespace

class TestPasswordHasher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hashChecksAtAnyCost_data();
    void hashChecksAtAnyCost();
    void programCostAsksMoreThanTheFloor();
    void verify_data();
    void verify();
    void saltDiffersEachTime();
};

void TestPasswordHasher::hashChecksAtAnyCost_data()
{
    QTest::addColumn<PasswordHasher::Cost>("madeAt");
    QTest::addColumn<PasswordHasher::Cost>("checkedAt");
    const auto interactive = PasswordHasher::Cost::Interactive;
    const auto minimum = PasswordHasher::Cost::Minimum;
    QTest::newRow("program's cost, checked at the floor") << interactive << minimum;
    QTest::newRow("floor, checked at the program's cost") << minimum << interactive;
    QTest::newRow("program's cost, checked at it") << interactive << interactive;
}

// The stored text is an argon2id string that carries its own cost: a hash made at one cost checks the same
// after the cost has changed, so raising the cost never locks out a user whose hash is older.
void TestPasswordHasher::hashChecksAtAnyCost()
{
    QFETCH(PasswordHasher::Cost, madeAt);
    QFETCH(PasswordHasher::Cost, checkedAt);
    PasswordHasher hasher(madeAt);
    const QString hash = hasher.hash(QStringLiteral("gadwil"));
    QVERIFY2(hash.startsWith(QLatin1String("$argon2id$")), qPrintable(hash));

    hasher.setCost(checkedAt);
    QVERIFY(hasher.verify(QStringLiteral("gadwil"), hash));
    QVERIFY(!hasher.verify(QStringLiteral("gadwil2"), hash));
    const PasswordHasher other(checkedAt);
    QVERIFY(other.verify(QStringLiteral("gadwil"), hash));
    QVERIFY(!other.verify(QStringLiteral("Gadwil"), hash));
}

// The program hashes at its own cost (the default), which asks more memory and no fewer passes than the
// floor that tests use.
void TestPasswordHasher::programCostAsksMoreThanTheFloor()
{
    const Work program = workOf(PasswordHasher().hash(QStringLiteral("gadwil")));
    const Work interactive =
        workOf(PasswordHasher(PasswordHasher::Cost::Interactive).hash(QStringLiteral("x")));
    const Work floor = workOf(PasswordHasher(PasswordHasher::Cost::Minimum).hash(QStringLiteral("gadwil")));
    QVERIFY(floor.memory > 0 && floor.passes > 0);
    QCOMPARE(program.memory, interactive.memory);
    QCOMPARE(program.passes, interactive.passes);
    QVERIFY2(program.memory > floor.memory,
             qPrintable(QStringLiteral("%1 KiB, floor %2 KiB").arg(program.memory).arg(floor.memory)));
    QVERIFY2(program.passes >= floor.passes,
             qPrintable(QStringLiteral("%1 passes, floor %2").arg(program.passes).arg(floor.passes)));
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
