#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kodal::widgets {

// Decodes JPEG pictures with libjpeg: colour and grey pictures, and CMYK ones turned into RGB. A damaged or
// truncated header, or data that is not JPEG, fails with libjpeg's own message.
class JpegDecoder
{
public:
    // Decodes a JPEG file. On failure returns a null image; errorString() says why.
    QImage decodeFile(const QString &path);
    // Decodes JPEG data held in memory. On failure returns a null image; errorString() says why.
    QImage decode(const QByteArray &data);

    // Why the last decode failed; empty after a success.
    const QString &errorString() const { return m_error; }

private:
    QString m_error;
};

} // namespace kodal::widgets
