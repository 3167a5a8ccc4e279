/*
 * Encodes rows into single byte arrays and holds them by position with stable ids. Encoder appends
 * tagged values to a payload and records where each one starts. finish pads missing columns with
 * NULL, writes the offset table ahead of the payload, and resets the encoder for the next row. The
 * static decode, isNull and columnCount read that table back. The store keeps rows in a head
 * vector and a tail deque with a counted gap between them, and maps each index past the head
 * through the gap into the tail.
 */
#include "platform/data/RowStore.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kodal::data {

// Row layout: [u8 wide][u16 or u32 offsets, columns + 1][payload]. Each value is a tag byte followed by its
// bytes; an empty slot (equal offsets) is NULL, so an empty text ("" with tag Text) stays apart from NULL.
namespace {

enum Tag : char { TagInteger = 1, TagDouble = 2, TagText = 3, TagBytes = 4 };

// For 3 columns the narrow header is 1 + 4 × 2 = 9 bytes: the width flag plus 4 offsets, one more
// than the column count, to mark where the last value ends.
int headerSize(bool wide, int columns)
{
    return 1 + (columns + 1) * (wide ? 4 : 2);
}

quint32 offsetAt(const char *data, bool wide, int i)
{
    if (wide) {
        quint32 v;
        // Offsets sit at odd positions after the flag byte, so memcpy reads them without relying
        // on alignment.
        std::memcpy(&v, data + 1 + i * 4, 4);
        return v;
    }
    quint16 v;
    std::memcpy(&v, data + 1 + i * 2, 2);
    return v;
}

} // namespace

RowStore::Encoder::Encoder(int columnCount) : m_columns(columnCount)
{
    m_offsets.reserve(size_t(columnCount) + 1);
    m_payload.reserve(columnCount * 8);
}

void RowStore::Encoder::beginValue()
{
    m_offsets.push_back(quint32(m_payload.size()));
}

void RowStore::Encoder::addNull()
{
    // A NULL writes no bytes, so its start equals the next value's start.
    beginValue();
}

void RowStore::Encoder::addInteger(qint64 value)
{
    beginValue();
    m_payload.append(char(TagInteger));
    m_payload.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void RowStore::Encoder::addDouble(double value)
{
    beginValue();
    m_payload.append(char(TagDouble));
    m_payload.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void RowStore::Encoder::addText(const QString &value)
{
    beginValue();
    m_payload.append(char(TagText));
    m_payload.append(value.toUtf8());
}

void RowStore::Encoder::addUtf8(const char *data, int size)
{
    beginValue();
    m_payload.append(char(TagText));
    m_payload.append(data, size);
}

void RowStore::Encoder::addBytes(const QByteArray &value)
{
    beginValue();
    m_payload.append(char(TagBytes));
    m_payload.append(value);
}

void RowStore::Encoder::addVariant(const QVariant &value)
{
    if (value.isNull()) {
        addNull();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        addInteger(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        addDouble(value.toDouble());
        break;
    case QMetaType::QByteArray:
        addBytes(value.toByteArray());
        break;
    // Any other type, a date for one, is kept as its toString text.
    default:
        addText(value.toString());
        break;
    }
}

QByteArray RowStore::Encoder::finish()
{
    while (int(m_offsets.size()) < m_columns)
        addNull();
    m_offsets.push_back(quint32(m_payload.size()));
    // Offsets count from the row's start, header included, so the narrow form must hold header + payload.
    const bool wide = headerSize(false, m_columns) + m_payload.size() > 0xFFFF;
    const int header = headerSize(wide, m_columns);
    QByteArray row(header + m_payload.size(), Qt::Uninitialized);
    char *out = row.data();
    out[0] = wide ? 1 : 0;
    for (int i = 0; i <= m_columns; ++i) {
        // For example, [42, NULL, "ab"] gives payload offsets 0, 9, 9, 12: a tag plus 8 bytes for
        // 42, nothing for NULL, and a tag plus 2 bytes for the text. Adding the 9-byte header
        // makes them 9, 18, 18, 21, for a 21-byte row.
        const quint32 off = m_offsets[size_t(i)] + quint32(header);
        if (wide) {
            std::memcpy(out + 1 + i * 4, &off, 4);
        } else {
            const quint16 o16 = quint16(off);
            std::memcpy(out + 1 + i * 2, &o16, 2);
        }
    }
    std::memcpy(out + header, m_payload.constData(), size_t(m_payload.size()));
    // Clearing lets one encoder build row after row for the same column count.
    m_offsets.clear();
    m_payload.clear();
    return row;
}

QByteArray RowStore::encode(const QVariantList &values)
{
    Encoder e(int(values.size()));
    for (const QVariant &v : values)
        e.addVariant(v);
    return e.finish();
}

int RowStore::columnCount(const QByteArray &row)
{
    if (row.isEmpty())
        return 0;
    const bool wide = row.at(0) != 0;
    const quint32 first = offsetAt(row.constData(), wide, 0);
    // The first offset equals the header size, so with 9, (9 - 1) / 2 - 1 gives 3 columns.
    return int((first - 1) / (wide ? 4 : 2)) - 1;
}

bool RowStore::isNull(const QByteArray &row, int column)
{
    const char *data = row.constData();
    const bool wide = data[0] != 0;
    return offsetAt(data, wide, column) == offsetAt(data, wide, column + 1);
}

QVariant RowStore::decode(const QByteArray &row, int column)
{
    const char *data = row.constData();
    const bool wide = data[0] != 0;
    const quint32 begin = offsetAt(data, wide, column);
    const quint32 end = offsetAt(data, wide, column + 1);
    if (begin == end)
        return {};
    // The tag byte sits at the value's start, and the value takes the rest of the slot after it.
    const char *p = data + begin + 1;
    const int size = int(end - begin - 1);
    switch (data[begin]) {
    case TagInteger: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(v);
    }
    case TagDouble: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(v);
    }
    case TagText:
        return QVariant(QString::fromUtf8(p, size));
    // Any tag other than the three above is read as bytes.
    default:
        return QVariant(QByteArray(p, size));
    }
}

} // namespace kodal::data

namespace kodal::data {

const RowStore::Entry &RowStore::entry(int index) const
{
    const int head = int(m_head.size());
    if (index < head)
        return m_head[size_t(index)];
    // Past the head, positions count the gap, so an index inside the gap has no entry; callers
    // check has() first.
    return m_tail[size_t(index - head - m_gap)];
}

RowStore::Entry &RowStore::entry(int index)
{
    return const_cast<Entry &>(std::as_const(*this).entry(index));
}

int RowStore::indexOfId(quint64 id) const
{
    for (size_t i = 0; i < m_head.size(); ++i) {
        if (m_head[i].id == id)
            return int(i);
    }
    for (size_t i = 0; i < m_tail.size(); ++i) {
        if (m_tail[i].id == id)
            return int(m_head.size() + i) + m_gap;
    }
    return -1;
}

void RowStore::setGap(int rows)
{
    // A negative count is taken as 0, which moves the tail onto the end of the head in order.
    m_gap = std::max(0, rows);
    if (m_gap > 0)
        return;
    for (Entry &e : m_tail)
        m_head.push_back(std::move(e));
    m_tail.clear();
}

void RowStore::insert(int index, QByteArray row, quint64 id)
{
    const int head = int(m_head.size());
    // An index equal to the head size appends to the head, ahead of any gap. An index inside the
    // gap clamps to the tail's start.
    if (index <= head)
        m_head.insert(m_head.begin() + index, Entry{std::move(row), id});
    else
        m_tail.insert(m_tail.begin() + std::max(0, index - head - m_gap), Entry{std::move(row), id});
}

void RowStore::remove(int index)
{
    const int head = int(m_head.size());
    if (index < head)
        m_head.erase(m_head.begin() + index);
    else
        m_tail.erase(m_tail.begin() + (index - head - m_gap));
}

void RowStore::clear()
{
    m_head.clear();
    // shrink_to_fit gives back the memory as well as the rows.
    m_head.shrink_to_fit();
    m_tail.clear();
    m_tail.shrink_to_fit();
    m_gap = 0;
}

} // namespace kodal::data
