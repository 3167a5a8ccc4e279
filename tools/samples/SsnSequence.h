#pragma once

#include <QString>
#include <QtGlobal>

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
        const char text[] = {char('0' + area / 100),  char('0' + area / 10 % 10),  char('0' + area % 10),  '-',
                             char('0' + group / 10),  char('0' + group % 10),      '-',
                             char('0' + serial / 1000), char('0' + serial / 100 % 10), char('0' + serial / 10 % 10),
                             char('0' + serial % 10)};
        return QString::fromLatin1(text, sizeof text);
    }

private:
    static constexpr qint64 first = 100000000; // area numbers 100 to 899
    static constexpr qint64 range = 800000000;
    static constexpr qint64 step = 104729; // a prime that does not divide range
    qint64 m_start;
};

} // namespace kodal::samples
