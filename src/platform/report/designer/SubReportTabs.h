#pragma once

#include "platform/report/designer/DesignEdits.h"

#include <QTabBar>

namespace kodal::report {

class DesignScene;
class TemplateDocument;

// The tabs under the design view: "Main" for the report's own bands and one per sub-report (nested ones
// too, by name), the tab of the bands shown current. Choosing a tab shows those bands; the tabs follow the
// template as sub-reports come and go.
class SubReportTabs : public QTabBar
{
    Q_OBJECT
public:
    SubReportTabs(TemplateDocument &document, DesignScene &scene, QWidget *parent = nullptr);

    // The scope each tab shows, in tab order.
    const QList<DesignScope> &scopes() const { return m_scopes; }

private:
    void refill();

    TemplateDocument &m_document;
    DesignScene &m_scene;
    QList<DesignScope> m_scopes;
    bool m_filling = false;
};

} // namespace kodal::report
