#pragma once

#include "platform/report/render/DisplayList.h"

#include <memory>

class QPdfWriter;
class QPainter;
class QSaveFile;

namespace kodal::report {

// Writes pages to a PDF file as they come (pictures as bitmaps). The file appears under its name only when
// the last page is written; a failed run leaves nothing that looks complete. Throws DeviceError.
class PdfDevice : public PageSink
{
public:
    explicit PdfDevice(const QString &path);
    ~PdfDevice() override;

    void begin(const QString &documentName, int pageCount) override;
    void addPage(const Page &page, const PageResources &resources) override;
    void end() override;

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_firstPage = true;
};

} // namespace kodal::report
