#pragma once

#include "platform/report/render/DisplayList.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace kodal::system {
class PrivateSaveFile;
}

namespace kodal::report {

// Writes a run to one XHTML file: each page a block of the paper's size in which every text, shape and
// picture sits at its own position in millimetres, with links to the first, previous, next and last page
// above it. Pictures and bar codes are embedded as PNG data, so the file stands alone. The file appears
// under its name only when the last page is written; throws DeviceError naming the file and the reason.
class HtmlDevice : public PageSink
{
public:
    explicit HtmlDevice(const QString &path);
    ~HtmlDevice() override;

    void begin(const QString &documentName, int pageCount) override;
    void addPage(const Page &page, const PageResources &resources) override;
    void end() override;

private:
    [[noreturn]] void fail(const QString &reason) const;
    void write(const QByteArray &bytes);
    void writePending(bool last);
    const QByteArray &pictureData(const PageResources &resources, qint32 index);

    QString m_path;
    std::unique_ptr<system::PrivateSaveFile> m_file;
    int m_pageCount = 0;
    int m_pages = 0;
    // A page is written when the next one comes (or at the end), once it is known whether it is the last.
    QByteArray m_pending;
    std::vector<QByteArray> m_pictures; // data: URIs made so far, by picture index
};

} // namespace kodal::report
