#pragma once

#include <QByteArray>
#include <QVariant>

#include <deque>
#include <vector>

namespace kodal::data {

// Keeps fetched rows compactly: one byte array per row holding an offset table and the raw values
// (64-bit integers, doubles, UTF-8 text, bytes). A 100,000-row list of wide rows then costs about what
// the values themselves take, instead of one QVariant per cell. Values come back as the raw storage
// kinds (qint64, double, QString, QByteArray, or a null QVariant); typing them is the field's job.
class RowStore
{
public:
    // Builds one encoded row value by value.
    class Encoder
    {
    public:
        explicit Encoder(int columnCount);
        void addNull();
        void addInteger(qint64 value);
        void addDouble(double value);
        void addText(const QString &value);
        void addUtf8(const char *data, int size);
        void addBytes(const QByteArray &value);
        void addVariant(const QVariant &value);
        QByteArray finish();

    private:
        void beginValue();
        int m_columns;
        std::vector<quint32> m_offsets;
        QByteArray m_payload;
    };

    static QByteArray encode(const QVariantList &values);
    static QVariant decode(const QByteArray &row, int column);
    static bool isNull(const QByteArray &row, int column);
    static int columnCount(const QByteArray &row);

    // The rows themselves, each with a stable id, by position. A dataset that jumped to its end holds a head
    // (rows from the first on) and a tail (rows up to the last), with a gap of rows not read yet between
    // them; positions count the gap, so row(i) needs has(i).
    int size() const { return int(m_head.size() + m_tail.size()) + m_gap; }
    bool isEmpty() const { return size() == 0; }
    int headSize() const { return int(m_head.size()); }
    int gapSize() const { return m_gap; }
    int tailSize() const { return int(m_tail.size()); }
    bool hasTail() const { return !m_tail.empty() || m_gap > 0; }
    bool has(int index) const { return index >= 0 && index < size() && !inGap(index); }
    const QByteArray &row(int index) const { return entry(index).row; }
    quint64 id(int index) const { return entry(index).id; }
    QVariant value(int index, int column) const { return decode(entry(index).row, column); }
    int indexOfId(quint64 id) const;

    // A row read forward, at the end of the head (the start of the gap when there is one).
    void append(QByteArray row, quint64 id) { m_head.push_back({std::move(row), id}); }
    // A row read backward, at the start of the tail (the end of the gap).
    void prependTail(QByteArray row, quint64 id) { m_tail.push_front({std::move(row), id}); }
    // Rows thought to lie between head and tail; at 0 (the two met) the tail joins the head.
    void setGap(int rows);
    void insert(int index, QByteArray row, quint64 id);
    void replace(int index, QByteArray row) { entry(index).row = std::move(row); }
    void remove(int index);
    void clear();

private:
    struct Entry
    {
        QByteArray row;
        quint64 id = 0;
    };
    bool inGap(int index) const { return index >= int(m_head.size()) && index < int(m_head.size()) + m_gap; }
    const Entry &entry(int index) const;
    Entry &entry(int index);

    std::vector<Entry> m_head;
    std::deque<Entry> m_tail;
    int m_gap = 0;
};

} // namespace kodal::data
