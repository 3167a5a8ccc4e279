#include "platform/report/devices/PageFileDevice.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/DeviceFiles.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/render/PagePainter.h"
#include "platform/system/FileModes.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kodal::report {

PageFileDevice::PageFileDevice(const QString &path) : m_path(path) {}

// Temporary files not yet renamed remove themselves: a run that did not reach end() leaves nothing behind.
PageFileDevice::~PageFileDevice() = default;

void PageFileDevice::fail(const QString &file, const QString &reason) const
{
    throw DeviceError::cannotWrite(file, reason);
}

QString PageFileDevice::currentFile() const
{
    return pageFileName(m_path, int(m_pages.size()) + 1);
}

void PageFileDevice::begin(const QString &, int)
{
    checkTargetFolder(m_path, pageFileName(m_path, 1));
    m_pages.clear();
    m_begun = true;
}

void PageFileDevice::addPage(const Page &page, const PageResources &resources)
{
    if (!m_begun)
        return;
    const QString target = currentFile();
    const QByteArray bytes = encodePage(page, resources);
    const QFileInfo info(target);
    // Hidden and unique, in the target's own folder so the rename at the end stays on one file system.
    auto file = std::make_unique<QTemporaryFile>(
        info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!file->open())
        fail(target, file->errorString());
    if (file->write(bytes) != bytes.size() || !file->flush())
        fail(target, file->errorString());
    file->close(); // a long run must not hold one descriptor per page
    if (file->error() != QFileDevice::NoError)
        fail(target, file->errorString());
    m_pages.push_back(std::move(file));
}

void PageFileDevice::end()
{
    if (!m_begun)
        return;
    m_begun = false;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QTemporaryFile &file = *m_pages[i];
        const QString target = pageFileName(m_path, int(i) + 1);
        // The pictures show personnel data: private to their owner as the databases are (an office's
        // shared folder lets its group read them too).
        system::restrictFileMode(file.fileName());
        // rename() replaces an older file of the same name in one step.
        if (std::rename(QFile::encodeName(file.fileName()).constData(),
                        QFile::encodeName(target).constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            m_pages.clear();
            fail(target, reason);
        }
        file.setAutoRemove(false);
    }
    m_pages.clear();
}

QImage pageImage(const Page &page, const PageResources &resources)
{
    const QSizeF mm =
        pageLayout(page).fullRect(QPageLayout::Millimeter).size(); // a page without a size is Letter
    const QSize size(qMax(1, qRound(mm.width() * pictureDotsPerMm)),
                     qMax(1, qRound(mm.height() * pictureDotsPerMm)));
    // Checked before the bitmap is made: a page of any size would otherwise take memory without end.
    const double bytes = double(size.width()) * double(size.height()) * 4;
    if (bytes > double(maximumPictureBytes))
        throw DeviceError(QStringLiteral("A page of %1 × %2 mm is too large to be written as a picture: it "
                                         "would take %3 MB, and a picture page may take at most %4 MB.")
                              .arg(qRound(mm.width()))
                              .arg(qRound(mm.height()))
                              .arg(qRound64(bytes / (1024.0 * 1024.0)))
                              .arg(maximumPictureBytes / (1024 * 1024)));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(pictureDotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(pictureDotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, resources, pictureDotsPerMm);
    painter.end();
    return image;
}

} // namespace kodal::report
