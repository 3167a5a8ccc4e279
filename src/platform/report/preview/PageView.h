#pragma once

#include "platform/report/render/DisplayList.h"

#include <QWidget>

namespace kodal::report {

// One page of a document on the screen, at a scale in pixels per millimetre, on a sheet with a thin margin
// around it; a found text is marked over the page.
class PageView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageView)

public:
    explicit PageView(QWidget *parent = nullptr);

    // The page must outlive the view's use of it (the preview owns the document).
    void setPage(const Page *page, const PageResources *resources);
    void setScale(double pixelsPerMm);
    double scale() const { return m_scale; }
    // Marks a rectangle of the page (mm); an empty one clears the mark.
    void setHighlight(const QRectF &rect);
    QRectF highlight() const { return m_highlight; }
    // Where a rectangle of the page (mm) lies in the widget.
    QRect toWidget(const QRectF &rect) const;

    QSize sizeHint() const override;

    static constexpr int margin = 12; // pixels of the background around the sheet

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Page *m_page = nullptr;
    const PageResources *m_resources = nullptr;
    double m_scale = 1;
    QRectF m_highlight;
};

} // namespace kodal::report
