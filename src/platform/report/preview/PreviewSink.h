#pragma once

#include "platform/report/render/DisplayList.h"

namespace kodal::report {

class RunControl;

// The pages of a run kept whole for a preview, up to a limit, so that a report that never ends (or a
// mistake that makes millions of pages) cannot take all the memory: the page past the limit is not kept,
// and the run is stopped through its control (it ends with RunCancelled; limitReached() tells the two
// apart).
class PreviewSink final : public PageSink
{
public:
    PreviewSink(int pageLimit, RunControl &control) : m_limit(pageLimit), m_control(control) {}

    void begin(const QString &documentName, int pageCount) override
    {
        m_pages.begin(documentName, pageCount);
    }
    void addPage(const Page &page, const PageResources &resources) override;
    void end() override { m_pages.end(); }

    bool limitReached() const { return m_limitReached; }
    Document takeDocument() { return m_pages.takeDocument(); }

private:
    int m_limit;
    RunControl &m_control;
    DocumentSink m_pages;
    bool m_limitReached = false;
};

} // namespace kodal::report
