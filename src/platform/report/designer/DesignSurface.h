#pragma once

#include "platform/report/designer/DesignEdits.h"
#include "platform/report/designer/DesignRuler.h"
#include "platform/report/designer/TemplateDocument.h"

#include <QHash>
#include <QTreeWidget>
#include <QWidget>

#include <memory>

class QActionGroup;
class QComboBox;
class QGraphicsView;
class QToolBar;

namespace kodal::report {

namespace Ui {
class DesignSurface;
}

class DataDictionary;
class DesignScene;
class PropertyInspector;

// The data tree: views at the top level, their fields below; a field drags as the field MIME type.
class DataFieldTree : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
};

// The Design tab: the template's bands on a scene with rulers (mm or inches) and a snap grid, the palette of
// component kinds, the property inspector and the data tree. Every edit goes through the document. The
// window's menus connect to the public slots; undo and redo are the document's undo stack. The view zooms
// (the zoom box, Ctrl+wheel, Ctrl+plus, minus and 0); the scene stays in millimetre-true units whatever the
// zoom, so only the view and the rulers change with it.
class DesignSurface : public QWidget
{
    Q_OBJECT
public:
    explicit DesignSurface(TemplateDocument &document, QWidget *parent = nullptr);
    ~DesignSurface() override;

    // The fields offered in the data tree (the template's views as the data layer names their fields).
    // `captions` names a field as users read it ("Last Name"), by "view\nfield"; a field dropped on a band
    // is labelled with it, or with its own name when it has none. `displayChars` gives, by the same key, how
    // many characters a field shows; dropped, the field and its label take that width.
    void setDataFields(const QList<QPair<QString, QStringList>> &viewsAndFields,
                       const QHash<QString, QString> &captions = {},
                       const QHash<QString, int> &displayChars = {});

    QList<ComponentRef> selection() const;
    void setSelection(const QList<ComponentRef> &refs);
    // Brings the page's top left corner into view, where a report just opened starts; a surface not yet
    // shown does so as it shows.
    void showPageCorner();

    DesignScene *scene() const { return m_scene; }
    QGraphicsView *view() const { return m_view; }
    PropertyInspector *inspector() const { return m_inspector; }
    QToolBar *palette() const { return m_palette; }
    QTreeWidget *dataTree() const { return m_dataTree; }
    DesignUnits units() const;
    QComboBox *zoomBox() const { return m_zoomBox; }

    // The view's zoom as a factor (1 = 100 %), kept within minZoom and maxZoom.
    double zoom() const { return m_zoom; }
    static constexpr double minZoom = 0.25;
    static constexpr double maxZoom = 4.0;

public slots:
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void selectAll();
    void align(kodal::report::AlignKind kind);
    void setGridVisible(bool on);
    void setSnap(bool on);
    void setGridSize(double mm);
    void setUnits(kodal::report::DesignUnits units);
    void setZoom(double factor);
    void zoomIn();
    void zoomOut();

signals:
    void selectionChanged();
    void zoomChanged(double factor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    TemplateDocument &m_document;

private:
    void buildPalette();
    void buildView();
    void applyZoomText();
    void showZoom();
    bool zoomByWheel(QEvent *event);
    void updateRulers();
    QList<DesignRuler::Span> rulerSpans(const DesignRuler *ruler) const;
    int pasteBand() const;

    std::unique_ptr<Ui::DesignSurface> m_ui;
    DesignScene *m_scene;
    QActionGroup *m_paletteGroup;
    PropertyInspector *m_inspector;
    // The form's widgets.
    QGraphicsView *m_view = nullptr;
    DesignRuler *m_hRuler = nullptr;
    DesignRuler *m_vRuler = nullptr;
    QToolBar *m_palette = nullptr;
    QTreeWidget *m_dataTree = nullptr;
    QComboBox *m_zoomBox = nullptr;
    double m_zoom = 1.0;
    int m_lastBand = -1;
    bool m_cornerOnShow = false;
};

} // namespace kodal::report
