/*
 * Converts template values to JSON and back, with one Codec per value type. Each read and write
 * carries a path built by memberPath and elementPath, such as "a.b[2].left", so the TemplateError
 * it throws names the exact damaged place. Reads check the JSON type first and throw on a
 * mismatch; writes refuse numbers JSON cannot hold. Rectangles and sizes are objects whose missing
 * members keep the value the target already had.
 */
#include "platform/report/model/JsonCodec.h"

#include "platform/report/model/TemplateJson.h"

#include <cmath>

namespace kodal::report::json {

QString memberPath(const QString &path, const char *key)
{
    // At the top level the key stands alone: memberPath("", "rect") is "rect", and
    // memberPath("rect", "left") is "rect.left".
    if (path.isEmpty())
        return QLatin1String(key);
    return path + QLatin1Char('.') + QLatin1String(key);
}

QString elementPath(const QString &path, qsizetype index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

void throwWrongType(const QString &path, const char *expected)
{
    throw TemplateError(QStringLiteral("The report template is damaged: %1 should be %2.")
                            .arg(path, QLatin1String(expected)));
}

void throwBadValue(const QString &path, const QString &value, const char *problem)
{
    throw TemplateError(QStringLiteral("The report template is damaged: the value \"%1\" of %2 %3.")
                            .arg(value, path, QLatin1String(problem)));
}

QJsonValue Codec<QString>::write(const QString &value, const QString &)
{
    return value;
}

void Codec<QString>::read(const QJsonValue &json, QString &out, const QString &path)
{
    if (!json.isString())
        throwWrongType(path, "text");
    out = json.toString();
}

QJsonValue Codec<double>::write(double value, const QString &path)
{
    // JSON has no NaN or infinity, so such a value is refused on write, with its path, rather than
    // stored.
    if (!std::isfinite(value)) {
        throw TemplateError(
            QStringLiteral("The report cannot be stored: %1 is not a finite number.").arg(path));
    }
    return value;
}

void Codec<double>::read(const QJsonValue &json, double &out, const QString &path)
{
    if (!json.isDouble())
        throwWrongType(path, "a number");
    out = json.toDouble();
}

QJsonValue Codec<bool>::write(bool value, const QString &)
{
    return value;
}

void Codec<bool>::read(const QJsonValue &json, bool &out, const QString &path)
{
    if (!json.isBool())
        throwWrongType(path, "true or false");
    out = json.toBool();
}

QJsonValue Codec<QColor>::write(const QColor &value, const QString &)
{
    // An unset colour is written as empty text, which read turns back into an unset QColor.
    if (!value.isValid())
        return QString();
    const QColor rgb = value.toRgb();
    // Opaque colours are written as "#RRGGBB", others as "#AARRGGBB", in upper case: red at alpha
    // 128 becomes "#80FF0000".
    return rgb.name(rgb.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toUpper();
}

void Codec<QColor>::read(const QJsonValue &json, QColor &out, const QString &path)
{
    if (!json.isString())
        throwWrongType(path, "a colour such as \"#1F4E79\"");
    const QString text = json.toString();
    if (text.isEmpty()) {
        out = QColor();
        return;
    }
    // Only the hexadecimal forms are ours; colour names would tie stored files to one library's list.
    const QColor colour = text.startsWith(QLatin1Char('#')) ? QColor::fromString(text) : QColor();
    // The length check keeps only those two forms, although QColor also accepts shorter or longer
    // hex such as "#123".
    if (!colour.isValid() || (text.size() != 7 && text.size() != 9))
        throwBadValue(path, text, "is not a colour such as \"#1F4E79\"");
    out = colour;
}

QJsonValue Codec<QByteArray>::write(const QByteArray &value, const QString &)
{
    // Bytes are stored as base64 text, because a JSON string cannot hold arbitrary bytes.
    return QString::fromLatin1(value.toBase64());
}

void Codec<QByteArray>::read(const QJsonValue &json, QByteArray &out, const QString &path)
{
    if (!json.isString())
        throwWrongType(path, "base64 text");
    const QString text = json.toString();
    // Decoding stops at any character outside base64 instead of skipping it.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Only the first 20 characters go into the message, since the text may be very long.
    if (!decoded)
        throwBadValue(path, text.left(20), "is not base64 text");
    out = *decoded;
}

namespace {

// A missing key leaves `out` unchanged; a key that is present must hold a number.
void readNumber(const QJsonObject &object, const char *key, double &out, const QString &path)
{
    const auto it = object.constFind(QLatin1String(key));
    if (it != object.constEnd())
        Codec<double>::read(*it, out, memberPath(path, key));
}

} // namespace

QJsonValue Codec<QRectF>::write(const QRectF &value, const QString &path)
{
    return QJsonObject{
        {QLatin1String("left"), Codec<double>::write(value.x(), memberPath(path, "left"))},
        {QLatin1String("top"), Codec<double>::write(value.y(), memberPath(path, "top"))},
        {QLatin1String("width"), Codec<double>::write(value.width(), memberPath(path, "width"))},
        {QLatin1String("height"), Codec<double>::write(value.height(), memberPath(path, "height"))},
    };
}

void Codec<QRectF>::read(const QJsonValue &json, QRectF &out, const QString &path)
{
    if (!json.isObject())
        throwWrongType(path, "an object");
    const QJsonObject object = json.toObject();
    // Starts from the current values, so a missing member keeps what the caller set: {"width": 5}
    // read into a default rectangle gives left 0, top 0, width 5, height 0.
    double left = out.x(), top = out.y(), width = out.width(), height = out.height();
    readNumber(object, "left", left, path);
    readNumber(object, "top", top, path);
    readNumber(object, "width", width, path);
    readNumber(object, "height", height, path);
    out = QRectF(left, top, width, height);
}

QJsonValue Codec<QSizeF>::write(const QSizeF &value, const QString &path)
{
    return QJsonObject{
        {QLatin1String("width"), Codec<double>::write(value.width(), memberPath(path, "width"))},
        {QLatin1String("height"), Codec<double>::write(value.height(), memberPath(path, "height"))},
    };
}

void Codec<QSizeF>::read(const QJsonValue &json, QSizeF &out, const QString &path)
{
    if (!json.isObject())
        throwWrongType(path, "an object");
    const QJsonObject object = json.toObject();
    // As with rectangles, a missing width or height keeps its current value.
    double width = out.width(), height = out.height();
    readNumber(object, "width", width, path);
    readNumber(object, "height", height, path);
    out = QSizeF(width, height);
}

} // namespace kodal::report::json
