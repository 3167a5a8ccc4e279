#include "platform/report/devices/PdfDevice.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/DeviceFiles.h"
#include "platform/report/render/PagePainter.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace kodal::report {

PdfDevice::PdfDevice(const QString &path) : m_path(path) {}

// A run that did not reach end() drops its half-written file: the painter ends first, then the save file
// goes without committing.
PdfDevice::~PdfDevice()
{
    if (m_file)
        m_file->cancelWriting();
    m_painter.reset();
    m_writer.reset();
    m_file.reset();
}

void PdfDevice::fail(const QString &reason) const
{
    throw DeviceError::cannotWrite(m_path, reason);
}

void PdfDevice::begin(const QString &documentName, int)
{
    // A device begun again starts a new file; the painter goes before the writer and file it paints on.
    if (m_file)
        m_file->cancelWriting();
    m_painter.reset();
    m_writer.reset();
    m_file.reset();
    m_file = openSaveFile(m_path);
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setTitle(documentName);
    m_writer->setCreator(QStringLiteral("Kodal"));
    m_writer->setResolution(resolution);
    m_pages = 0;
}

void PdfDevice::addPage(const Page &page, const PageResources &resources)
{
    if (!m_writer)
        return;
    // The layout set before newPage() is the next page's, so pages of a run may differ in size.
    m_writer->setPageLayout(pageLayout(page));
    if (m_pages > 0)
        m_writer->newPage();
    if (!m_painter)
        m_painter = std::make_unique<QPainter>(m_writer.get());
    ++m_pages;
    paintPage(*m_painter, page, resources, resolution / 25.4);
}

void PdfDevice::end()
{
    if (!m_file)
        return;
    if (!m_painter) // no page at all still makes a readable file of one blank page
        m_painter = std::make_unique<QPainter>(m_writer.get());
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
    const bool written = m_file->commit();
    const QString reason = m_file->errorString();
    m_file.reset();
    if (!written)
        fail(reason);
}

} // namespace kodal::report
