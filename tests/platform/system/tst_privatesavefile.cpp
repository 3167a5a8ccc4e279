// Files written for the user: the target holds its old contents whole or the new ones whole, whatever
// happens on the way; the file is readable by its owner only; a run killed on the way leaves a temporary
// file that the next run removes, while one still being written is left alone.
#include "platform/system/PrivateSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kodal::system::PrivateSaveFile;

class TestPrivateSaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ::umask(022); }
    void commitReplacesTheTargetWhole_data();
    void commitReplacesTheTargetWhole();
    void unfinishedWriteLeavesTheTarget_data();
    void unfinishedWriteLeavesTheTarget();
    void killedRunsTemporaryFileIsRemovedNextTime();

private:
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static unsigned mode(const QString &path)
    {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
};

void TestPrivateSaveFile::commitReplacesTheTargetWhole_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("new file") << QByteArray();
    QTest::newRow("older file others could read") << QByteArray("old contents\n");
}

void TestPrivateSaveFile::commitReplacesTheTargetWhole()
{
    QFETCH(QByteArray, before);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    if (!before.isEmpty()) {
        write(target, before);
        QCOMPARE(mode(target), 0644u);
    }
    PrivateSaveFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.fileName() != target);
    file.write("new contents\n");
    QCOMPARE(read(target), before.isEmpty() ? QByteArray("<missing>") : before);
    QVERIFY2(file.commit(), qPrintable(file.errorString()));
    QCOMPARE(read(target), QByteArray("new contents\n"));
    QCOMPARE(mode(target), 0600u);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("out.csv")});
}

void TestPrivateSaveFile::unfinishedWriteLeavesTheTarget_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("given up without a word") << false;
}

void TestPrivateSaveFile::unfinishedWriteLeavesTheTarget()
{
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    write(target, "old contents\n");
    {
        PrivateSaveFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100000, 'x'));
        if (cancel)
            file.cancelWriting();
    }
    QCOMPARE(read(target), QByteArray("old contents\n"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("out.csv")});
}

// A child process is killed while it writes, as a user's program would be: its temporary file stays, the
// target is untouched; the next save file of the target removes it, but not the one another run is writing
// right then, nor the files of other targets.
void TestPrivateSaveFile::killedRunsTemporaryFileIsRemovedNextTime()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    write(target, "old contents\n");
    write(dir.filePath(QStringLiteral(".other.csv.0123abcd.tmp")), "another target's\n");
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        PrivateSaveFile file(target);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("half of it");
            file.flush();
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(entries(dir.path()).size(), 3);

    PrivateSaveFile running(target);
    QVERIFY(running.open(QIODevice::WriteOnly));
    const QString runningName = QFileInfo(running.fileName()).fileName();
    QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral(".other.csv.0123abcd.tmp"), runningName,
                                               QStringLiteral("out.csv")}));
    QCOMPARE(PrivateSaveFile::removeAbandoned(target), 0);
    QVERIFY(QFile::exists(running.fileName()));
    running.cancelWriting();
    QCOMPARE(read(target), QByteArray("old contents\n"));
}

QTEST_GUILESS_MAIN(TestPrivateSaveFile)
#include "tst_privatesavefile.moc"
