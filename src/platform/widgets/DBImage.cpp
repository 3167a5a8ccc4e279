/*
 * Loads picture files for the bound picture box and keeps the decoded image in m_image, apart from
 * the pixmap on show. Field changes reach showFieldValue, which loads the path or clears the box.
 * loadFile and clearImage both end in showImage, which scales a copy to the box, and resizeEvent
 * rescales from the kept original.
 */
#include "platform/widgets/DBImage.h"

#include "platform/data/Field.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/JpegDecoder.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace kodal::widgets {

namespace {
const QString kNoImage = QStringLiteral("No image available.");
} // namespace

DBImage::DBImage(QWidget *parent) : QLabel(parent), BoundControl(this)
{
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumSize(1, 1); // a large picture must not grow the box
    setText(kNoImage);
    connect(link(), &FieldLink::dataChanged, this, &DBImage::showFieldValue);
}

QImage DBImage::readPicture(const QString &path, QString &error)
{
    const QString name = QDir::toNativeSeparators(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The extension alone picks the decoder, so a file whose content does not match its extension
    // fails rather than being read as another kind.
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        JpegDecoder decoder;
        QImage image = decoder.decodeFile(path);
        if (image.isNull())
            error = QStringLiteral("%1 cannot be shown: %2").arg(name, decoder.errorString());
        return image;
    }
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("png")) {
        QImageReader reader(path, suffix.toLatin1());
        reader.setDecideFormatFromContent(false);
        QImage image = reader.read();
        if (image.isNull())
            error = QStringLiteral("%1 cannot be shown: %2").arg(name, reader.errorString());
        return image;
    }
    error = QStringLiteral("%1 is not a picture file of a known kind (.%2).").arg(name, suffix);
    return {};
}

QString DBImage::loadFile(const QString &path)
{
    QString error;
    QImage image = readPicture(path, error);
    if (image.isNull())
        return error;
    // m_image changes only on success, so a failed load keeps the previous picture.
    m_image = std::move(image);
    showImage();
    return {};
}

void DBImage::clearImage()
{
    m_image = QImage();
    showImage();
}

void DBImage::showFieldValue()
{
    // A missing or unreadable file shows no picture and no message; the window reports errors when the
    // user picks a file.
    const data::Field *f = link()->field();
    const QString path = f ? f->asString() : QString();
    // loadFile runs only for a non-empty path to an existing file, and a non-empty error text from
    // it means failure and clears the box.
    if (path.isEmpty() || !QFileInfo::exists(path) || !loadFile(path).isEmpty())
        clearImage();
}

void DBImage::showImage()
{
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        setText(kNoImage);
        return;
    }
    const QSize room = contentsRect().size();
    QImage shown = m_image;
    // This only shrinks: an 800x600 image in a 400x400 box shows at 400x300, and a smaller one
    // shows at its own size. An empty contents rect leaves it unscaled.
    if (!room.isEmpty() && (shown.width() > room.width() || shown.height() > room.height()))
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(shown));
}

void DBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (!m_image.isNull())
        showImage();
}

} // namespace kodal::widgets
