#include "BenchProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace kodal::bench {

namespace {

// The line a child reports on: "result <best ms> <rows> <peak KiB>".
const QString kResultTag = QStringLiteral("result");

// The peak resident memory of this process's own address space. Not getrusage's ru_maxrss: it survives the
// exec that starts a child, so a child would report its parent's peak whenever that was larger.
qint64 ownPeakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

BenchProcess::Figures BenchProcess::run(const QStringList &arguments, const QString &what)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    const QStringList words = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || words.size() != 4 ||
        words[0] != kResultTag)
        throw std::runtime_error(qPrintable(what + QStringLiteral(" failed.")));
    return {{words[1].toDouble(), words[2].toLongLong()}, words[3].trimmed().toLongLong()};
}

void BenchProcess::reportBest(int runs, const std::function<TaskResult()> &task)
{
    TaskResult best{std::numeric_limits<double>::max(), 0};
    for (int run = 0; run < runs; ++run) {
        const TaskResult result = task();
        if (result.ms < best.ms)
            best = result;
    }
    std::printf("%s %.3f %lld %lld\n", qPrintable(kResultTag), best.ms, static_cast<long long>(best.rows),
                static_cast<long long>(ownPeakKb()));
}

} // namespace kodal::bench
