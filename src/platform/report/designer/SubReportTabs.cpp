/*
 * Shows the template's sub-reports as tabs and keeps the chosen tab and the design scene's scope
 * in step. refill walks the bands depth first to build a scope list in tab order, with Main first,
 * and it runs whenever the document or the scene's scope changes. Choosing a tab sets the scene's
 * scope. While refill rebuilds the tabs, m_filling stops those tab changes from being sent back to
 * the scene.
 */
#include "platform/report/designer/SubReportTabs.h"

#include "platform/report/designer/DesignScene.h"
#include "platform/report/designer/TemplateDocument.h"

#include <algorithm>

namespace kodal::report {

namespace {

void collectSubReports(const std::vector<Band> &bands, const DesignScope &scope, QList<DesignScope> &scopes,
                       QStringList &names);

// The sub-reports among components (a band's, or a region's children at `holder`), regions searched too.
void collectIn(const std::vector<Component> &components, const ComponentRef &holder, QList<DesignScope> &scopes,
               QStringList &names)
{
    // A holder with a negative index stands for a band itself, so each of the band's components
    // takes its index. Below a region, each child adds a step to the path instead.
    for (int i = 0; i < int(components.size()); ++i) {
        const Component &c = components[size_t(i)];
        ComponentRef ref = holder;
        if (ref.index < 0)
            ref.index = i;
        else
            ref.path.push_back(i);
        // Regions are searched before the sub-report check, so a sub-report inside a region is
        // still listed.
        if (c.kind == ComponentKind::Region)
            collectIn(c.children, ref, scopes, names);
        if (c.kind != ComponentKind::SubReport)
            continue;
        const DesignScope inner = scopeOf(ref);
        scopes.append(inner);
        names.append(c.name);
        // Nested sub-reports come straight after their parent, so the tabs read depth first.
        collectSubReports(c.subBands, inner, scopes, names);
    }
}

// Every sub-report of the bands, each followed by those inside its own bands.
void collectSubReports(const std::vector<Band> &bands, const DesignScope &scope, QList<DesignScope> &scopes,
                       QStringList &names)
{
    // Each band starts with a ref that has no component index yet (negative), so collectIn numbers
    // the band's own components.
    for (int b = 0; b < int(bands.size()); ++b)
        collectIn(bands[size_t(b)].components, ComponentRef{b, -1, {}, scope}, scopes, names);
}

} // namespace

SubReportTabs::SubReportTabs(TemplateDocument &document, DesignScene &scene, QWidget *parent)
    : QTabBar(parent), m_document(document), m_scene(scene)
{
    setObjectName(QStringLiteral("SubReportTabs"));
    setShape(QTabBar::RoundedSouth);
    setDocumentMode(true);
    setExpanding(false);
    setDrawBase(false);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        // Ignored while refill rebuilds the tabs, and when there is no current tab (index -1).
        if (!m_filling && index >= 0 && index < m_scopes.size())
            m_scene.setScope(m_scopes.at(index));
    });
    connect(&m_document, &TemplateDocument::changed, this, &SubReportTabs::refill);
    connect(&m_scene, &DesignScene::scopeChanged, this, &SubReportTabs::refill);
    refill();
}

void SubReportTabs::refill()
{
    // The default scope comes first so that index 0 in m_scopes is the Main tab.
    QList<DesignScope> scopes{DesignScope{}};
    QStringList names{tr("Main")};
    collectSubReports(m_document.report().bands, {}, scopes, names);
    m_filling = true;
    // Tabs are rebuilt only when the scopes or the count differ. A sub-report that was only
    // renamed just gets its text changed below.
    if (scopes != m_scopes || count() != names.size()) {
        while (count() > 0)
            removeTab(0);
        for (const QString &name : std::as_const(names))
            addTab(name);
        m_scopes = scopes;
    }
    for (int i = 0; i < names.size(); ++i)
        setTabText(i, names.at(i));
    // The scene's scope picks the tab. A scope not in the list (indexOf gives -1) falls back to
    // Main.
    setCurrentIndex(std::max(0, int(m_scopes.indexOf(m_scene.scope()))));
    m_filling = false;
}

} // namespace kodal::report
