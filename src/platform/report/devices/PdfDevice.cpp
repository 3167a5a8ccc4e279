#include "platform/report/devices/PdfDevice.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/render/PagePainter.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kodal::report {

PdfDevice::PdfDevice(const QString &path) : m_path(path) {}

PdfDevice::~PdfDevice() = default;

// A first writer; the devices' own work completes it (page sizes per page, errors, pictures).
void PdfDevice::begin(const QString &documentName, int)
{
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw DeviceError(QStringLiteral("Cannot write %1: %2").arg(m_path, m_file->errorString()));
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setTitle(documentName);
    m_writer->setResolution(300);
    m_firstPage = true;
}

void PdfDevice::addPage(const Page &page, const PageResources &resources)
{
    m_writer->setPageSize(QPageSize(page.size, QPageSize::Millimeter));
    m_writer->setPageMargins(QMarginsF());
    if (!m_firstPage)
        m_writer->newPage();
    if (!m_painter)
        m_painter = std::make_unique<QPainter>(m_writer.get());
    m_firstPage = false;
    paintPage(*m_painter, page, resources, m_writer->resolution() / 25.4);
}

void PdfDevice::end()
{
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (!m_file->commit())
        throw DeviceError(QStringLiteral("Cannot write %1: %2").arg(m_path, m_file->errorString()));
}

} // namespace kodal::report
