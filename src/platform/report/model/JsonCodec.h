#pragma once

// The pieces the template's JSON is built from: a codec per value type, and a writer and reader that walk
// one structure's members. Each structure lists its keys once, in a `describe(io, S *)` function of this
// namespace (TemplateJson.cpp holds them), and the same list serves both directions, so what is written is
// what is read. Internal to the model library.

#include "platform/report/model/EnumNames.h"

#include <QByteArray>
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <type_traits>
#include <vector>

namespace kodal::report::json {

// The path of a key or list element in messages: "bands[2].components[0].kind".
QString memberPath(const QString &path, const char *key);
QString elementPath(const QString &path, qsizetype index);

[[noreturn]] void throwWrongType(const QString &path, const char *expected);
[[noreturn]] void throwBadValue(const QString &path, const QString &value, const char *problem);

// A structure is written as an object by default: its members through `describe(io, S *)`.
template <typename T, typename Enable = void> struct Codec;

template <> struct Codec<QString>
{
    static QJsonValue write(const QString &value, const QString &path);
    static void read(const QJsonValue &json, QString &out, const QString &path);
};

// Numbers must be finite: JSON has no spelling for the others, and a stored null would not read back.
template <> struct Codec<double>
{
    static QJsonValue write(double value, const QString &path);
    static void read(const QJsonValue &json, double &out, const QString &path);
};

template <> struct Codec<bool>
{
    static QJsonValue write(bool value, const QString &path);
    static void read(const QJsonValue &json, bool &out, const QString &path);
};

// "#RRGGBB" ("#AARRGGBB" when not opaque); an empty string is the invalid colour (transparent, no fill).
template <> struct Codec<QColor>
{
    static QJsonValue write(const QColor &value, const QString &path);
    static void read(const QJsonValue &json, QColor &out, const QString &path);
};

// Pictures and other bytes as base64.
template <> struct Codec<QByteArray>
{
    static QJsonValue write(const QByteArray &value, const QString &path);
    static void read(const QJsonValue &json, QByteArray &out, const QString &path);
};

// {"left", "top", "width", "height"} in mm; a missing key keeps its value.
template <> struct Codec<QRectF>
{
    static QJsonValue write(const QRectF &value, const QString &path);
    static void read(const QJsonValue &json, QRectF &out, const QString &path);
};

// {"width", "height"} in mm; a missing key keeps its value.
template <> struct Codec<QSizeF>
{
    static QJsonValue write(const QSizeF &value, const QString &path);
    static void read(const QJsonValue &json, QSizeF &out, const QString &path);
};

template <typename E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static QJsonValue write(E value, const QString &path)
    {
        const QString name = enumName(value);
        if (name.isEmpty())
            throwBadValue(path, QString::number(static_cast<int>(value)), "is not a known value");
        return name;
    }
    static void read(const QJsonValue &json, E &out, const QString &path)
    {
        if (!json.isString())
            throwWrongType(path, "a name");
        const std::optional<E> value = enumFromName<E>(json.toString());
        if (!value)
            throwBadValue(path, json.toString(), "is not a known value");
        out = *value;
    }
};

template <typename List> struct ListCodec
{
    using Item = typename List::value_type;
    static QJsonValue write(const List &list, const QString &path)
    {
        QJsonArray array;
        for (qsizetype i = 0; i < qsizetype(list.size()); ++i)
            array.append(Codec<Item>::write(list[i], elementPath(path, i)));
        return array;
    }
    static void read(const QJsonValue &json, List &out, const QString &path)
    {
        if (!json.isArray())
            throwWrongType(path, "a list");
        const QJsonArray array = json.toArray();
        out.clear();
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            Item item{};
            Codec<Item>::read(array.at(i), item, elementPath(path, i));
            out.push_back(std::move(item));
        }
    }
};

template <typename T> struct Codec<QList<T>> : ListCodec<QList<T>>
{
};
template <typename T> struct Codec<std::vector<T>> : ListCodec<std::vector<T>>
{
};

// Whether a member is written when it holds its default. Defaults are left out, which keeps a template
// short and readable; reading takes the same defaults back, so a change of a default value needs an upgrade
// step that writes the old one into older documents.
enum class Presence { WhenChanged, Always };

template <typename S> class Writer
{
public:
    Writer(const S &value, const QString &path) : m_value(value), m_path(path) {}

    template <typename M>
    void operator()(const char *key, M S::*member, Presence presence = Presence::WhenChanged)
    {
        const M &value = m_value.*member;
        if (presence == Presence::WhenChanged && value == defaults().*member)
            return;
        m_object.insert(QLatin1String(key), Codec<M>::write(value, memberPath(m_path, key)));
    }

    QJsonObject object() const { return m_object; }

private:
    static const S &defaults()
    {
        static const S value{};
        return value;
    }

    const S &m_value;
    QString m_path;
    QJsonObject m_object;
};

// Reads the keys present into `out`, which already holds the structure's defaults; other keys are ignored
// (a later version's additions).
template <typename S> class Reader
{
public:
    Reader(const QJsonObject &object, S &out, const QString &path)
        : m_object(object), m_out(out), m_path(path)
    {
    }

    template <typename M> void operator()(const char *key, M S::*member, Presence = Presence::WhenChanged)
    {
        const auto it = m_object.constFind(QLatin1String(key));
        if (it != m_object.constEnd())
            Codec<M>::read(*it, m_out.*member, memberPath(m_path, key));
    }

private:
    const QJsonObject &m_object;
    S &m_out;
    QString m_path;
};

template <typename S, typename Enable> struct Codec
{
    static QJsonValue write(const S &value, const QString &path)
    {
        Writer<S> writer(value, path);
        describe(writer, static_cast<S *>(nullptr));
        return writer.object();
    }
    static void read(const QJsonValue &json, S &out, const QString &path)
    {
        if (!json.isObject())
            throwWrongType(path, "an object");
        const QJsonObject object = json.toObject();
        Reader<S> reader(object, out, path);
        describe(reader, static_cast<S *>(nullptr));
    }
};

} // namespace kodal::report::json
