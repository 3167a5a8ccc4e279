/*
 * Maps raw mt19937 output to ranges, cents, days, digits and weighted indexes. Every draw goes
 * through between(), so the order of calls fixes the data a seed gives.
 */
#include "SampleRandom.h"

#include <algorithm>
#include <cmath>

namespace kodal::samples {

int SampleRandom::between(int low, int high)
{
    if (high <= low)
        return low;
    // between(-5, 5) has a span of 11, and the result is low plus the engine output modulo that
    // span.
    const auto span = quint32(high - low) + 1u;
    return low + int(m_engine() % span);
}

double SampleRandom::money(double low, double high)
{
    const auto cents = between(int(std::lround(low * 100.0)), int(std::lround(high * 100.0)));
    return cents / 100.0;
}

QDate SampleRandom::dayBetween(QDate first, QDate last)
{
    const auto days = first.daysTo(last);
    return days <= 0 ? first : first.addDays(between(0, int(days)));
}

QList<QDate> SampleRandom::distinctDays(int count, QDate first, QDate last)
{
    QList<QDate> days;
    const auto span = first.daysTo(last) + 1;
    if (count <= 0 || span <= 0)
        return days;
    count = int(std::min<qint64>(count, span));
    // One day in each of count equal stretches keeps the days apart and in order.
    const auto stretch = span / count;
    for (int i = 0; i < count; ++i)
        days.append(first.addDays(i * stretch + between(0, int(stretch) - 1)));
    return days;
}

QString SampleRandom::digits(int count)
{
    QString text(count, QLatin1Char('0'));
    for (auto &digit : text)
        digit = QLatin1Char(char('0' + between(0, 9)));
    return text;
}

QString SampleRandom::phone(const QString &areaCode)
{
    return areaCode + QLatin1String("-555-") + digits(4);
}

int SampleRandom::weighted(const QList<int> &weights)
{
    int total = 0;
    for (int w : weights)
        total += w;
    // With weights {1, 3} the total is 4: a draw of 1 returns 0, and draws of 2 to 4 return 1.
    int draw = between(1, total);
    for (int i = 0; i < weights.size(); ++i) {
        draw -= weights[i];
        if (draw <= 0)
            return i;
    }
    return int(weights.size()) - 1;
}

} // namespace kodal::samples
