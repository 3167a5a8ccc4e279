/*
 * Hands pages to a DocumentSink until the limit is reached; the first page past the limit cancels
 * the run instead of being kept.
 */
#include "platform/report/preview/PreviewSink.h"

#include "platform/report/engine/RunControl.h"

namespace kodal::report {

void PreviewSink::addPage(const Page &page, const PageResources &resources)
{
    if (int(m_pages.document().pages.size()) >= m_limit) {
        m_limitReached = true;
        m_control.cancel();
        return;
    }
    m_pages.addPage(page, resources);
}

} // namespace kodal::report
