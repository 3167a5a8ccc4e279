#pragma once

#include "platform/report/render/DisplayList.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTemporaryFile;

namespace kodal::system {
class PrivateSaveFile;
}

namespace kodal::report {

// Writes a run to one RTF file: each page a section of the paper's size, its texts and pictures in frames
// placed from the paper's corner, its lines and shapes as drawing objects. The font and colour tables come
// first in the file but are known only at the end, so the pages go to a scratch file and the whole is put
// together at end(); the file appears under its name only then. Throws DeviceError naming the file and the
// reason.
class RtfDevice : public PageSink
{
public:
    explicit RtfDevice(const QString &path);
    ~RtfDevice() override;

    void begin(const QString &documentName, int pageCount) override;
    void addPage(const Page &page, const PageResources &resources) override;
    void end() override;

private:
    [[noreturn]] void fail(const QString &reason) const;
    void write(const QByteArray &bytes);
    int fontNumber(const QString &family);
    int colourNumber(QRgb rgb);
    QByteArray fontControls(const FontSpec &font, QRgb colour);
    QByteArray textFrame(const DisplayItem &item, const PageResources &resources);
    QByteArray pictureFrame(const QRectF &rect, const QByteArray &hexPng, QSize pixels);
    QByteArray drawingObject(const DisplayItem &item, int z);
    QByteArray header() const;

    QString m_path;
    QString m_title;
    std::unique_ptr<system::PrivateSaveFile> m_file;
    std::unique_ptr<QTemporaryFile> m_body;
    QStringList m_fonts;   // \f numbers in order; 0 is the default
    QList<QRgb> m_colours; // \cf numbers from 1
    QHash<QRgb, int> m_colourNumbers;
    std::vector<QByteArray> m_pictures; // hex PNG by picture index, made once
    QSizeF m_firstPaper;
    int m_pages = 0;
};

} // namespace kodal::report
