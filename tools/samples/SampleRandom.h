#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <random>

namespace kodal::samples {

// The one source of chance of the generator. Every draw maps the engine's output itself (the standard
// distributions may differ between libraries), so a seed gives the same data on every build.
class SampleRandom
{
public:
    explicit SampleRandom(quint32 seed) : m_engine(seed) {}

    // A whole number from low to high, both included.
    int between(int low, int high);

    // True in about percent cases of a hundred.
    bool chance(int percent) { return between(1, 100) <= percent; }

    // A number from low to high in steps of one cent.
    double money(double low, double high);

    // A day from first to last, both included; first when last is earlier.
    QDate dayBetween(QDate first, QDate last);

    // Up to count different days from first to last, in ascending order; fewer when the span is shorter.
    QList<QDate> distinctDays(int count, QDate first, QDate last);

    // A second of the working day, 07:30 to 17:30.
    int workingSecond() { return between(7 * 3600 + 1800, 17 * 3600 + 1800); }

    // A text of count random digits.
    QString digits(int count);

    // A phone number of the area: "317-555-0142".
    QString phone(const QString &areaCode);

    // An index drawn with the given weights (at least one of them positive).
    int weighted(const QList<int> &weights);

    template <typename List> const auto &pick(const List &list)
    {
        return list[between(0, int(list.size()) - 1)];
    }

private:
    std::mt19937 m_engine;
};

} // namespace kodal::samples
