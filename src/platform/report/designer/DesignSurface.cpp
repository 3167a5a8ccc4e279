/*
 * Builds the Design tab from its form and joins the scene, property inspector, palette, data tree
 * and sub-report tabs to one template document. The scene's signals feed the surface: a selection
 * sets the inspector and remembers a band for pasting, a scope change forgets that band, and
 * placing a component returns the palette to Select. The clipboard, delete and align commands read
 * the scene's selection and change the report only through the document's change call, each under
 * its own undo label; grid and snap settings pass straight to the scene.
 */
#include "platform/report/designer/DesignSurface.h"

#include "platform/report/designer/DesignScene.h"
#include "platform/report/designer/PaletteIcons.h"
#include "platform/report/designer/PropertyInspector.h"
#include "platform/report/designer/SubReportTabs.h"
#include "platform/report/model/EnumNames.h"

#include "ui_DesignSurface.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>

namespace kodal::report {

QMimeData *DataFieldTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only a field can be dragged: a view is a top-level item without a parent, so it gives no
    // data.
    if (items.size() != 1 || !items.front()->parent())
        return nullptr;
    auto *data = new QMimeData;
    QString text = items.front()->parent()->text(0) + QLatin1Char('\n') + items.front()->text(0);
    const QString caption = items.front()->data(0, Qt::UserRole).toString();
    const int chars = items.front()->data(0, Qt::UserRole + 1).toInt();
    // The lines are view, field, caption, then width; an empty caption line is still written when
    // a width follows so the width stays fourth. For view "Orders", field "Total", no caption and
    // 10 characters, the text is "Orders\nTotal\n\n10"; with neither, it is just "Orders\nTotal".
    if (!caption.isEmpty() || chars > 0)
        text += QLatin1Char('\n') + caption;
    if (chars > 0)
        text += QLatin1Char('\n') + QString::number(chars);
    data->setData(QLatin1String(fieldMimeType), text.toUtf8());
    // The plain text is the field's name alone, for drop targets that do not read the field type.
    data->setText(items.front()->text(0));
    return data;
}

// The page's layout is the form's; the scene and the inspector need the document, so they join it here.
DesignSurface::DesignSurface(TemplateDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document), m_ui(std::make_unique<Ui::DesignSurface>()),
      m_scene(new DesignScene(document, this)), m_paletteGroup(new QActionGroup(this)),
      m_inspector(new PropertyInspector(document))
{
    m_ui->setupUi(this);
    m_view = m_ui->DesignView;
    m_hRuler = m_ui->HorizontalRuler;
    m_vRuler = m_ui->VerticalRuler;
    m_palette = m_ui->Palette;
    m_dataTree = m_ui->DataTree;
    m_zoomBox = m_ui->ZoomBox;
    m_view->setScene(m_scene);
    // A resize keeps what is at the view's top left there, so the page's corner stays in view as the
    // window opens and is resized, rather than the page's middle, where a narrow view shows neither edge.
    m_view->setResizeAnchor(QGraphicsView::NoAnchor);
    m_ui->InspectorLayout->addWidget(m_inspector);
    // Starting widths of the splitter's three panes, in pixels.
    m_ui->DesignSplitter->setSizes({160, 600, 240});
    buildPalette();
    buildView();
    // The sub-report tabs need the scene, so they join the form's canvas here, under the view.
    m_ui->CanvasLayout->addWidget(new SubReportTabs(document, *m_scene), 2, 1);

    // The first selected component's band is remembered for paste; the inspector edits exactly one
    // component, so an empty or multiple selection clears it.
    connect(m_scene, &DesignScene::selectionChanged, this, [this] {
        const QList<ComponentRef> refs = m_scene->selection();
        if (!refs.isEmpty())
            m_lastBand = refs.front().band;
        m_inspector->setComponent(refs.size() == 1 ? std::optional<ComponentRef>(refs.front())
                                                   : std::nullopt);
        emit selectionChanged();
    });
    // A band index remembered from another scope is not used for pasting.
    connect(m_scene, &DesignScene::scopeChanged, this, [this] { m_lastBand = -1; });
    // The first action in the group is Select, added first in buildPalette, so a placed component
    // ends placing mode.
    connect(m_scene, &DesignScene::componentPlaced, this,
            [this] { m_paletteGroup->actions().front()->setChecked(true); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DesignSurface::updateRulers);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DesignSurface::updateRulers);
    connect(m_scene, &QGraphicsScene::sceneRectChanged, this, &DesignSurface::updateRulers);
    connect(&m_document, &TemplateDocument::changed, this, &DesignSurface::updateRulers);
    // The viewport's resize and Ctrl+wheel events reach eventFilter through this.
    m_view->viewport()->installEventFilter(this);
    updateRulers();
}

// The scene goes before the view while the widgets below are torn down, and the view then resets its scroll
// bars; closing the window takes the focus from the zoom box, which then reports its text as finished:
// nothing of that may reach this surface, which is already gone by then.
DesignSurface::~DesignSurface()
{
    disconnect(m_zoomBox->lineEdit(), nullptr, this, nullptr);
    disconnect(m_zoomBox, nullptr, this, nullptr);
    disconnect(m_view->horizontalScrollBar(), nullptr, this, nullptr);
    disconnect(m_view->verticalScrollBar(), nullptr, this, nullptr);
    disconnect(m_scene, nullptr, this, nullptr);
    disconnect(&m_document, nullptr, this, nullptr);
}

void DesignSurface::buildPalette()
{
    // Exclusive: checking one tool unchecks the one before.
    m_paletteGroup->setExclusive(true);
    // Pictures with the names as tips: the names side by side would not fit a laptop screen.
    m_palette->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_palette->setIconSize(QSize(24, 24));
    QAction *select = m_palette->addAction(paletteIcon(std::nullopt), tr("Select"));
    select->setToolTip(tr("Select, move and resize components"));
    select->setObjectName(QStringLiteral("paletteSelect"));
    select->setCheckable(true);
    select->setChecked(true);
    m_paletteGroup->addAction(select);
    connect(select, &QAction::triggered, this, [this] { m_scene->setPlacingKind(std::nullopt); });
    for (const auto &[name, kind] : componentKinds()) {
        QAction *action = m_palette->addAction(paletteIcon(kind), name);
        action->setObjectName(QStringLiteral("palette") + name);
        action->setCheckable(true);
        action->setToolTip(tr("%1: click or drag on a band to place one").arg(name));
        m_paletteGroup->addAction(action);
        // A lambda cannot capture a structured binding before C++20, so the kind is copied first.
        const ComponentKind k = kind;
        connect(action, &QAction::triggered, this, [this, k] { m_scene->setPlacingKind(k); });
    }
}

void DesignSurface::setDataFields(const QList<QPair<QString, QStringList>> &viewsAndFields,
                                  const QHash<QString, QString> &captions,
                                  const QHash<QString, int> &displayChars)
{
    m_dataTree->clear();
    for (const auto &[view, fields] : viewsAndFields) {
        auto *top = new QTreeWidgetItem(m_dataTree, {view});
        // A view is only enabled: it cannot be selected or dragged, matching mimeData, which
        // refuses items without a parent.
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString &field : fields) {
            auto *item = new QTreeWidgetItem(top, {field});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            // The same "view\nfield" key as the captions; a field missing from displayChars stores
            // 0, which mimeData treats as no width.
            const QString key = view + QLatin1Char('\n') + field;
            item->setData(0, Qt::UserRole + 1, displayChars.value(key));
            const QString caption = captions.value(key);
            // A caption equal to the field's own name is not stored, so mimeData writes no caption
            // line for it.
            if (!caption.isEmpty() && caption != field) {
                item->setData(0, Qt::UserRole, caption);
                item->setToolTip(0, caption);
            }
        }
        top->setExpanded(true);
    }
    m_inspector->setDataFields(viewsAndFields);
}

QList<ComponentRef> DesignSurface::selection() const
{
    return m_scene->selection();
}

void DesignSurface::setSelection(const QList<ComponentRef> &refs)
{
    m_scene->setSelection(refs);
}

DesignUnits DesignSurface::units() const
{
    return m_hRuler->units();
}

void DesignSurface::cut()
{
    copy();
    deleteSelection();
}

void DesignSurface::copy()
{
    const QByteArray bytes = componentsToMime(m_document.report(), m_scene->selection());
    // With nothing to copy the clipboard keeps what it held.
    if (bytes.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(QLatin1String(componentsMimeType), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

int DesignSurface::pasteBand() const
{
    // The band is chosen in order: the first selected component's band, then the last band
    // selected if it still exists, then the first Detail band, then band 0, and -1 when there are
    // no bands. With nothing selected, m_lastBand 5 and three bands, 5 is out of range and the
    // Detail search decides.
    const auto &bands = m_scene->bands();
    const QList<ComponentRef> refs = m_scene->selection();
    if (!refs.isEmpty())
        return refs.front().band;
    if (m_lastBand >= 0 && m_lastBand < int(bands.size()))
        return m_lastBand;
    for (int b = 0; b < int(bands.size()); ++b) {
        if (bands[size_t(b)].kind == BandKind::Detail)
            return b;
    }
    return bands.empty() ? -1 : 0;
}

void DesignSurface::paste()
{
    // Anything else on the clipboard, such as plain text, is ignored.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QLatin1String(componentsMimeType)))
        return;
    const QByteArray bytes = data->data(QLatin1String(componentsMimeType));
    const int band = pasteBand();
    // The scope is read before the change so the pasted components go into the sub-report being
    // shown.
    const DesignScope scope = m_scene->scope();
    QList<ComponentRef> added;
    m_document.change(tr("Paste"),
                      [&](ReportTemplate &r) { added = pasteComponents(r, scope, band, bytes); });
    // The pasted components become the selection, so they can be moved at once.
    m_scene->setSelection(added);
}

void DesignSurface::deleteSelection()
{
    const QList<ComponentRef> refs = m_scene->selection();
    m_document.change(tr("Delete"), [&](ReportTemplate &r) { removeComponents(r, refs); });
}

void DesignSurface::selectAll()
{
    m_scene->selectAll();
}

void DesignSurface::align(AlignKind kind)
{
    const QList<ComponentRef> refs = m_scene->selection();
    m_document.change(tr("Align"), [&](ReportTemplate &r) { alignComponents(r, refs, kind); });
}

void DesignSurface::setGridVisible(bool on)
{
    m_scene->setGridVisible(on);
}

void DesignSurface::setSnap(bool on)
{
    m_scene->setSnap(on);
}

void DesignSurface::setGridSize(double mm)
{
    m_scene->setGridSize(mm);
}

} // namespace kodal::report
