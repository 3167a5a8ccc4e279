#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace kodal::samples {

// Different social security numbers for the indexes 0, 1, 2...: the index is spread over the nine-digit
// numbers by a step that shares no factor with their count, so no two indexes meet, and written as
// "123-45-6789". The start makes the numbers depend on the seed.
class SsnSequence
{
public:
    explicit SsnSequence(quint32 start) : m_start(start % range) {}

    QString at(qint64 index) const
    {
        const qint64 n = first + (index * step + m_start) % range;
        const int area = int(n / 1000000);
        const int group = int(n / 10000 % 100);
        const int serial = int(n % 10000);
        char text[16];
        std::snprintf(text, sizeof text, "%03d-%02d-%04d", area, group, serial);
        return QString::fromLatin1(text);
    }

private:
    static constexpr qint64 first = 100000000; // area numbers 100 to 899
    static constexpr qint64 range = 800000000;
    // Odd and not a multiple of five, so coprime with range; near range / golden ratio, so that neighbouring
    // indexes land far apart.
    static constexpr qint64 step = 494427191;
    qint64 m_start;
};

} // namespace kodal::samples
