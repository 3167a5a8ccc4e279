#pragma once

#include "platform/report/render/DisplayList.h"

#include <memory>

class QPdfWriter;
class QPainter;

namespace kodal::system {
class PrivateSaveFile;
}

namespace kodal::report {

// Writes pages to a PDF file as they come (pictures as bitmaps). The file appears under its name only when
// the last page is written; a failed run (a throw before end(), or a write that fails) leaves no file under
// the name. Each page takes its own size and orientation. Throws DeviceError naming the file and the reason.
class PdfDevice : public PageSink
{
public:
    explicit PdfDevice(const QString &path);
    ~PdfDevice() override;

    void begin(const QString &documentName, int pageCount) override;
    void addPage(const Page &page, const PageResources &resources) override;
    void end() override;

    // Dots per inch of the painting; pictures keep their own pixels.
    static constexpr int resolution = 600;

private:
    [[noreturn]] void fail(const QString &reason) const;

    QString m_path;
    std::unique_ptr<system::PrivateSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
};

} // namespace kodal::report
