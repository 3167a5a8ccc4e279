#pragma once

#include "platform/report/designer/DesignEdits.h"
#include "platform/report/designer/DesignRuler.h"
#include "platform/report/designer/TemplateDocument.h"

#include <QWidget>

class QActionGroup;
class QGraphicsView;
class QToolBar;
class QTreeWidget;

namespace kodal::report {

class DataDictionary;
class DesignScene;
class PropertyInspector;

// The Design tab: the template's bands on a scene with rulers (mm or inches) and a snap grid, the palette of
// component kinds, the property inspector and the data tree. Every edit goes through the document. The
// window's menus connect to the public slots; undo and redo are the document's undo stack.
class DesignSurface : public QWidget
{
    Q_OBJECT
public:
    explicit DesignSurface(TemplateDocument &document, QWidget *parent = nullptr);
    ~DesignSurface() override;

    // The fields offered in the data tree (the template's views as the data layer names their fields).
    void setDataFields(const QList<QPair<QString, QStringList>> &viewsAndFields);

    QList<ComponentRef> selection() const;
    void setSelection(const QList<ComponentRef> &refs);

    DesignScene *scene() const { return m_scene; }
    QGraphicsView *view() const { return m_view; }
    PropertyInspector *inspector() const { return m_inspector; }
    QToolBar *palette() const { return m_palette; }
    QTreeWidget *dataTree() const { return m_dataTree; }
    DesignUnits units() const;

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

signals:
    void selectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    TemplateDocument &m_document;

private:
    void buildPalette();
    void updateRulers();
    int pasteBand() const;

    DesignScene *m_scene;
    QGraphicsView *m_view;
    DesignRuler *m_hRuler;
    DesignRuler *m_vRuler;
    QToolBar *m_palette;
    QActionGroup *m_paletteGroup;
    QTreeWidget *m_dataTree;
    PropertyInspector *m_inspector;
    int m_lastBand = -1;
};

} // namespace kodal::report
