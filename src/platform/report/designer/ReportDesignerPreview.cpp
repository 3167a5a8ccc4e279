#include "platform/report/designer/ReportDesigner.h"
#include "ui_ReportDesigner.h"

#include "platform/report/data/DataDictionary.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/data/SearchValues.h"
#include "platform/report/engine/Expression.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/preview/PreviewSink.h"
#include "platform/report/preview/RunProgressDialog.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

// The Preview tab: the template run as it stands, regenerated when the tab is chosen and when the report
// changes while the tab shows.
namespace kodal::report {

namespace {

// The tab shows each page as a widget of its own: a report with more pages is for the preview window.
constexpr int previewPageLimit = 1000;

bool sameSearchField(const SearchCriterion &a, const SearchCriterion &b)
{
    return a.searchField && b.searchField && a.table == b.table && a.field == b.field && a.op == b.op;
}

} // namespace

void ReportDesigner::refreshPreview()
{
    regeneratePreview(true);
}

// A change from a dialog or menu while the tab shows: regenerated once the change is done, however many
// steps it took.
void ReportDesigner::templateChanged()
{
    if (!previewShowing() || m_previewPending)
        return;
    m_previewPending = true;
    QTimer::singleShot(0, this, [this] {
        m_previewPending = false;
        if (previewShowing())
            regeneratePreview(false);
    });
}

// While the report is made a progress window lets the user cancel it; the template is left as it was. When it
// makes no pages the tab says why, so the user can go back and mend the template. The pages shown
// before stay until the new ones are ready, so the tab never shows an empty page between them, and the
// page the user was on stays in view while the report still has it.
void ReportDesigner::regeneratePreview(bool askAgain)
{
    // The progress window of a run keeps the tab from being chosen again, but a change queued before the
    // run began must not start a second one inside it.
    if (m_previewRunning)
        return;
    const QScopedValueRollback running(m_previewRunning, true);
    const int page = previewPage();
    Document made;
    m_previewError = previewProblem(made, askAgain);
    if (m_previewError.isEmpty() && made.pages.empty())
        m_previewError = tr("The report printed no pages.");
    m_ui->PreviewError->setText(m_previewError);
    m_ui->PreviewError->setVisible(!m_previewError.isEmpty());
    m_preview = std::move(made);
    auto *pages = new QWidget;
    pages->setObjectName(QStringLiteral("PreviewPagesContents"));
    auto *layout = new QVBoxLayout(pages);
    layout->setContentsMargins(0, 0, 0, 0); // each page view has its own margin round the sheet
    for (const Page &shown : m_preview.pages) {
        auto *view = new PageView(pages);
        view->setPage(&shown, &m_preview.resources);
        view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the page scrolls, it never squeezes
        layout->addWidget(view, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    m_ui->PreviewPages->setWidget(pages); // deletes the pages shown before
    fitPreviewPages();
    showPreviewPage(page < int(m_preview.pages.size()) ? page : 0);
}

int ReportDesigner::previewPage() const
{
    const QWidget *pages = m_ui->PreviewPages->widget();
    if (!pages)
        return 0;
    const int top = m_ui->PreviewPages->verticalScrollBar()->value();
    const QList<PageView *> views = pages->findChildren<PageView *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < views.size(); ++i) {
        if (views.at(i)->geometry().bottom() > top)
            return i;
    }
    return 0;
}

void ReportDesigner::showPreviewPage(int page)
{
    QWidget *pages = m_ui->PreviewPages->widget();
    const QList<PageView *> views = pages->findChildren<PageView *>(Qt::FindDirectChildrenOnly);
    if (page <= 0 || page >= views.size())
        return;
    pages->layout()->activate();
    pages->adjustSize();
    m_ui->PreviewPages->verticalScrollBar()->setValue(views.at(page)->geometry().top());
}

// The search values answered before, put into the template's copy; false when one of its search fields was
// never answered (then the user is asked).
bool ReportDesigner::searchValuesKnown(ReportTemplate &report) const
{
    for (DataView &view : report.dataViews) {
        const auto answered = std::find_if(m_searchAnswers.cbegin(), m_searchAnswers.cend(),
                                           [&](const DataView &v) { return v.name == view.name; });
        for (qsizetype i = 0; i < view.criteria.size(); ++i) {
            SearchCriterion &criterion = view.criteria[i];
            if (!criterion.searchField)
                continue;
            if (answered == m_searchAnswers.cend() || i >= answered->criteria.size() ||
                !sameSearchField(answered->criteria.at(i), criterion))
                return false;
            criterion.value = answered->criteria.at(i).value;
            criterion.value2 = answered->criteria.at(i).value2;
        }
    }
    return true;
}

void ReportDesigner::keepSearchValues(const ReportTemplate &report)
{
    m_searchAnswers = report.dataViews;
}

// Runs the report into `into`; answers why it could not, or nothing.
QString ReportDesigner::previewProblem(Document &into, bool askAgain)
{
    ReportTemplate report = m_document.report();
    if (report.bands.empty())
        return tr("The report has no bands to print. Add them from the Report menu.");
    QString error;
    try {
        DataDictionary dictionary = DataDictionary::load(m_database);
        const bool known = searchValuesKnown(report);
        if ((askAgain || !known) && !askSearchValues(report, dictionary, this))
            return tr("The preview was not made: the search values were cancelled.");
        keepSearchValues(report);
        RunProgressDialog progress(this, tr("Preview"));
        PreviewSink sink(previewPageLimit, progress.control());
        DatabaseDataProvider provider(m_database, std::move(dictionary));
        provider.setRunControl(&progress.control());
        ReportEngine engine(report, provider);
        engine.setControl(&progress.control());
        try {
            engine.generate(sink);
        } catch (const RunCancelled &) {
            if (!sink.limitReached())
                return tr("The preview was cancelled. Choose the Preview tab again to make it anew.");
            into = sink.takeDocument();
            return tr("The report has more than %L1 pages; the preview shows the first %L1.")
                .arg(previewPageLimit);
        }
        into = sink.takeDocument();
        return {};
    } catch (const DataError &e) {
        error = e.message();
    } catch (const ExpressionError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    into = Document{};
    QString text = tr("The report cannot be previewed: %1").arg(error);
    if (report.mainView.isEmpty())
        text += QLatin1Char('\n') + (report.dataViews.isEmpty()
                                         ? tr("It has no data view; make one on the Data tab.")
                                         : tr("It has no main data view; choose one on the Data tab."));
    return text;
}

// Each page as wide as the tab allows, so a page reads without zooming; taller pages scroll.
void ReportDesigner::fitPreviewPages()
{
    double widest = 0;
    for (const Page &page : m_preview.pages)
        widest = qMax(widest, page.size.width());
    if (widest <= 0)
        return;
    const int room = m_ui->PreviewPages->viewport()->width() - 2 * PageView::margin;
    const double scale = qMax(1.0, room / widest);
    for (PageView *view : m_ui->PreviewPages->widget()->findChildren<PageView *>()) {
        view->setScale(scale);
        view->updateGeometry();
    }
}

} // namespace kodal::report
