#pragma once

#include "platform/report/render/DisplayList.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QTemporaryFile;

namespace kodal::report {

// A device writing one file per page ("name1.gif", "name2.gif", ...). Each page is encoded in memory and
// written to a hidden temporary file beside its final name; only end() renames them all, so a failed run
// leaves neither a half-written page nor a partial set of pages. Throws DeviceError naming the file and the
// reason.
class PageFileDevice : public PageSink
{
public:
    explicit PageFileDevice(const QString &path);
    ~PageFileDevice() override;

    void begin(const QString &documentName, int pageCount) override;
    void addPage(const Page &page, const PageResources &resources) override;
    void end() override;

protected:
    // The bytes of one page's file; throws DeviceError (through fail()) when the page cannot be encoded.
    virtual QByteArray encodePage(const Page &page, const PageResources &resources) = 0;

    [[noreturn]] void fail(const QString &file, const QString &reason) const;
    QString currentFile() const; // the final name of the page being encoded

private:
    QString m_path;
    bool m_begun = false;
    std::vector<std::unique_ptr<QTemporaryFile>> m_pages;
};

// The page painted at scale 1.0 (96 dots per inch) on white, for the picture devices. Throws DeviceError
// for a page whose bitmap would take more than maximumPictureBytes (the largest page a template may have,
// 2 m a side, stays below it).
QImage pageImage(const Page &page, const PageResources &resources);

inline constexpr qint64 maximumPictureBytes = qint64(256) * 1024 * 1024;

constexpr double pictureDotsPerMm = 96.0 / 25.4;

} // namespace kodal::report
