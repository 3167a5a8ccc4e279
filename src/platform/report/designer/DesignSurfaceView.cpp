#include "platform/report/designer/DesignItems.h"
#include "platform/report/designer/DesignScene.h"
#include "platform/report/designer/DesignSurface.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

// The Design tab's view: its zoom and the rulers that follow it.
namespace kodal::report {

namespace {

// Ctrl+wheel and Ctrl+plus/minus step through these; the zoom box lists the usual ones of them.
constexpr std::array<int, 9> stepPercents{25, 50, 75, 100, 125, 150, 200, 300, 400};

QString percentText(double factor)
{
    return QStringLiteral("%1 %").arg(std::lround(factor * 100));
}

// "150", "150%", "150 %" or "87.5 %" as a factor; nothing for anything else.
std::optional<double> parsePercent(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,4}(?:[.,]\\d+)?)\\s*%?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double percent =
        QLocale::c().toDouble(match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok)
        return std::nullopt;
    return percent / 100;
}

} // namespace

void DesignSurface::buildView()
{
    m_hRuler->setSpanSource([this] { return rulerSpans(m_hRuler); });
    m_vRuler->setSpanSource([this] { return rulerSpans(m_vRuler); });
    showZoom();
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (const std::optional<double> factor = parsePercent(m_zoomBox->itemText(index)))
            setZoom(*factor);
    });
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, &DesignSurface::applyZoomText);

    const struct
    {
        const char *name;
        QList<QKeySequence> keys;
        void (DesignSurface::*slot)();
    } commands[] = {
        {"ViewZoomIn",
         {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         &DesignSurface::zoomIn},
        {"ViewZoomOut", {QKeySequence::ZoomOut}, &DesignSurface::zoomOut},
    };
    for (const auto &command : commands) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(command.name));
        action->setShortcuts(command.keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, command.slot);
        addAction(action);
    }
    auto *actual = new QAction(this);
    actual->setObjectName(QStringLiteral("ViewZoomActual"));
    actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    actual->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actual, &QAction::triggered, this, [this] { setZoom(1.0); });
    addAction(actual);
}

void DesignSurface::setZoom(double factor)
{
    if (!std::isfinite(factor))
        return;
    factor = std::clamp(factor, minZoom, maxZoom);
    if (std::abs(factor - m_zoom) < 1e-9) {
        showZoom();
        return;
    }
    m_zoom = factor;
    m_view->setTransform(QTransform::fromScale(factor, factor));
    showZoom();
    updateRulers();
    emit zoomChanged(factor);
}

void DesignSurface::zoomIn()
{
    for (int percent : stepPercents) {
        if (percent > std::lround(m_zoom * 100)) {
            setZoom(percent / 100.0);
            return;
        }
    }
}

void DesignSurface::zoomOut()
{
    for (auto it = stepPercents.rbegin(); it != stepPercents.rend(); ++it) {
        if (*it < std::lround(m_zoom * 100)) {
            setZoom(*it / 100.0);
            return;
        }
    }
}

// A typed zoom within the limits is taken; anything else puts the current zoom back in the box.
void DesignSurface::applyZoomText()
{
    const std::optional<double> factor = parsePercent(m_zoomBox->currentText());
    if (factor && *factor >= minZoom - 1e-9 && *factor <= maxZoom + 1e-9)
        setZoom(*factor);
    else
        showZoom();
}

void DesignSurface::showZoom()
{
    const QString text = percentText(m_zoom);
    const int index = m_zoomBox->findText(text);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    m_zoomBox->setEditText(text);
}

bool DesignSurface::zoomByWheel(QEvent *event)
{
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
        return false;
    // The point under the mouse stays where it is while the view zooms around it.
    const auto anchor = m_view->transformationAnchor();
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    if (wheel->angleDelta().y() > 0)
        zoomIn();
    else
        zoomOut();
    m_view->setTransformationAnchor(anchor);
    wheel->accept();
    return true;
}

bool DesignSurface::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        // The scene's place in the view moves with the view's size as well as its scroll bars.
        if (event->type() == QEvent::Resize)
            updateRulers();
        else if (event->type() == QEvent::Wheel && zoomByWheel(event))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DesignSurface::showPageCorner()
{
    m_cornerOnShow = !isVisible();
    m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->minimum());
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->minimum());
}

// The view centres itself on its first showing; a report just opened starts at the page's corner instead.
void DesignSurface::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_cornerOnShow)
        showPageCorner();
}

void DesignSurface::updateRulers()
{
    const double scale = designDotsPerMm * m_zoom;
    m_hRuler->setScale(scale);
    m_vRuler->setScale(scale);
    m_hRuler->update();
    m_vRuler->update();
}

// The rulers measure in the view's pixels: the band width along the top, each band from its own top along
// the left. Positions go through the view's transform and the widgets' places, so they stay true at every
// zoom and scroll position.
QList<DesignRuler::Span> DesignSurface::rulerSpans(const DesignRuler *ruler) const
{
    const QWidget *viewport = m_view->viewport();
    const bool across = ruler->orientation() == Qt::Horizontal;
    const auto place = [&](QPointF scenePos) {
        const QPointF p =
            ruler->mapFromGlobal(viewport->mapToGlobal(m_view->viewportTransform().map(scenePos)));
        return across ? p.x() : p.y();
    };
    // From the corners of the bands' white areas as they are drawn (their bounding boxes take in the pen).
    QList<DesignRuler::Span> spans;
    const ReportTemplate &report = m_document.report();
    for (const QGraphicsItem *item : m_scene->items(Qt::AscendingOrder)) {
        const auto *band = dynamic_cast<const BandItem *>(item);
        if (!band || band->index() >= int(report.bands.size()))
            continue;
        const double at = place(band->mapToScene(band->rect().topLeft()));
        // Every band is as wide as the page's printing area: one of them measures the width.
        if (across) {
            spans = {{at, band->rect().width() / designDotsPerMm}};
            break;
        }
        spans.append({at, report.bands[size_t(band->index())].height});
    }
    return spans;
}

void DesignSurface::setUnits(DesignUnits units)
{
    m_hRuler->setUnits(units);
    m_vRuler->setUnits(units);
}

} // namespace kodal::report
