#include "BenchProcess.h"

#include <QCoreApplication>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace kodal::bench {

namespace {

// The line a child reports on: "result <best ms> <rows> <peak KiB>".
const QString kResultTag = QStringLiteral("result");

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
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %.3f %lld %ld\n", qPrintable(kResultTag), best.ms, static_cast<long long>(best.rows),
                usage.ru_maxrss);
}

} // namespace kodal::bench
