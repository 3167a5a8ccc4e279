/*
 * Collects pages into a single Document and shares fonts between them by index.
 */
#include "platform/report/render/DisplayList.h"

namespace kodal::report {

// Equal fonts return their existing position, and a new one is appended, so indices stay stable.
int PageResources::fontIndex(const FontSpec &font)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == font)
            return int(i);
    }
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

void DocumentSink::begin(const QString &documentName, int pageCount)
{
    m_document = Document{};
    m_document.name = documentName;
    m_document.pages.reserve(size_t(qMax(0, pageCount)));
}

// Resources are overwritten on every page, so the last page's set is kept.
void DocumentSink::addPage(const Page &page, const PageResources &resources)
{
    m_document.pages.push_back(page);
    m_document.resources = resources;
}

} // namespace kodal::report
