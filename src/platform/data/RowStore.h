#pragma once

#include <QByteArray>
#include <QVariant>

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

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const QByteArray &row(int index) const { return m_rows[size_t(index)]; }
    QVariant value(int index, int column) const { return decode(m_rows[size_t(index)], column); }
    void append(QByteArray row) { m_rows.push_back(std::move(row)); }
    void insert(int index, QByteArray row) { m_rows.insert(m_rows.begin() + index, std::move(row)); }
    void replace(int index, QByteArray row) { m_rows[size_t(index)] = std::move(row); }
    void remove(int index) { m_rows.erase(m_rows.begin() + index); }
    void clear()
    {
        m_rows.clear();
        m_rows.shrink_to_fit();
    }

private:
    std::vector<QByteArray> m_rows;
};

} // namespace kodal::data
