// One running copy per user: a second copy is refused while the first runs, and a first copy that dies,
// even by a kill, leaves no lock behind.
#include "platform/system/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstring>

using kodal::system::SingleInstance;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyInProcessIsRefused();
    void killedFirstCopyLeavesNoLock();
};

void TestSingleInstance::secondCopyInProcessIsRefused()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("MoreThanOne"), dir.path());
    QVERIFY(first.tryAcquire());
    SingleInstance second(QStringLiteral("MoreThanOne"), dir.path());
    QVERIFY(!second.tryAcquire());
    SingleInstance other(QStringLiteral("SomethingElse"), dir.path());
    QVERIFY(other.tryAcquire());
}

void TestSingleInstance::killedFirstCopyLeavesNoLock()
{
    QTemporaryDir dir;
    QProcess first;
    first.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), dir.path()});
    QVERIFY(first.waitForReadyRead(10000)); // the first copy says when it holds the lock
    SingleInstance second(QStringLiteral("MoreThanOne"), dir.path());
    QVERIFY(!second.tryAcquire());
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    QVERIFY(second.tryAcquire());
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0) {
        // The first copy: take the lock, say so, and run until killed.
        QCoreApplication app(argc, argv);
        SingleInstance guard(QStringLiteral("MoreThanOne"), QString::fromLocal8Bit(argv[2]));
        if (!guard.tryAcquire())
            return 2;
        std::puts("held");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
