/*
 * Qt Test suite that drives the report designer's surface through real widget events and then
 * checks the document behind it. Before each test, init builds a fresh document from the shared
 * fixture, shows a 1400×900 surface and centres its view on the scene origin. The helpers turn
 * millimetre positions on a band into viewport pixels, then send clicks, drags, key presses and
 * drag-and-drop events there. Each test then compares the report model, the surface's selection
 * and the undo stack's step count. Most tests are data driven: a `_data` function adds rows, and
 * its test fetches them with QFETCH.
 */
#include "DesignFixture.h"
#include "TestEnvironment.h"
#include "platform/report/designer/DesignItems.h"
#include "platform/report/designer/DesignScene.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/designer/PropertyInspector.h"
#include "platform/report/model/EnumNames.h"
#include "platform/report/render/PagePainter.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace kodal;
using namespace kodal::report;
using namespace kodal::report::testing;

// Registering these types as metatypes lets QTest::addColumn, QFETCH and QVariant carry them in
// data rows.
Q_DECLARE_METATYPE(kodal::report::ComponentKind)
Q_DECLARE_METATYPE(kodal::report::AlignKind)
Q_DECLARE_METATYPE(kodal::report::ComponentRef)

class TestDesignSurface : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placeEachKind_data();
    void placeEachKind();
    void paletteShowsEveryKindOnALaptopScreen();
    void mouseMoveAndResize_data();
    void mouseMoveAndResize();
    void keys_data();
    void keys();
    void selectByClickShiftAndRubberBand();
    void alignTools_data();
    void alignTools();
    void inspectorEdits();
    void inspectorRefuses_data();
    void inspectorRefuses();
    void dropFieldOnBand_data();
    void dropFieldOnBand();
    void droppedFieldTakesItsDisplayWidth_data();
    void droppedFieldTakesItsDisplayWidth();
    void cutCopyPaste();
    void undoRedoWalksBackThroughEveryState();

private:
    // The view's point of a position in mm on a band.
    QPoint at(int band, double x, double y) const
    {
        // Band origin in scene units plus the millimetre offset scaled by designDotsPerMm, mapped
        // to a whole viewport pixel, so each point is rounded to about a quarter millimetre; the
        // test rows keep snapped targets away from grid midpoints for this reason.
        return m_surface->view()->mapFromScene(m_surface->scene()->bandOrigin(band) +
                                               QPointF(x, y) * designDotsPerMm);
    }
    // QGraphicsView takes mouse and drop events on its viewport, not on the view widget itself, so
    // every simulated event goes here.
    QWidget *viewport() const { return m_surface->view()->viewport(); }
    // Drags the data tree's mime data onto the view at `pos` and drops it there.
    void dragAndDrop(QMimeData *mime, QPoint pos)
    {
        // Enter, move, then drop, as in a real drag; enter and move must each be accepted before
        // the drop is sent. A failed QVERIFY here only returns from this helper, so the calling
        // test goes on to check the document.
        QDragEnterEvent enter(pos, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(pos, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(pos, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &drop);
    }
    // Reads straight from the document's current report, so band and index must name an existing
    // component, and the value is read again after every change.
    const Component &comp(int band, int index) const
    {
        return m_document->report().bands[size_t(band)].components[size_t(index)];
    }
    // Modifiers go on both the press and the release; the halfway move gives the surface a move
    // event before the end point, as a real drag would.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(viewport(), (from + to) / 2);
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, to);
    }

    // Gives the tests file paths to write to, such as the picture in inspectorEdits.
    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<TemplateDocument> m_document;
    // Built on the document, so it must be destroyed before m_document; cleanup keeps that order.
    std::unique_ptr<DesignSurface> m_surface;
};

// Each test starts from its own document, so edits and undo steps never leak from one test into
// the next.
void TestDesignSurface::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    m_document = std::make_unique<TemplateDocument>();
    m_document->reset(designFixture());
    m_surface = std::make_unique<DesignSurface>(*m_document);
    m_surface->resize(1400, 900);
    m_surface->show();
    // Mapping scene points to the viewport and delivering events need the window to be shown on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_surface.get()));
    // Keeps the scene origin, and with it the top-left of the bands, inside the viewport so that
    // every point from at() can be hit.
    m_surface->view()->centerOn(0, 0);
}

void TestDesignSurface::cleanup()
{
    // Reverse order of creation: surface, then the document it uses, then the environment.
    m_surface.reset();
    m_document.reset();
    m_env.reset();
}

// One click row and one drag row for each kind that componentKinds() lists, with the name the new
// component should get.
void TestDesignSurface::placeEachKind_data()
{
    QTest::addColumn<ComponentKind>("kind");
    QTest::addColumn<bool>("byDrag");
    QTest::addColumn<QString>("name");
    for (const auto &[kindName, kind] : componentKinds()) {
        // A kind name starting with "Data" drops those four letters for "DB": "DataText" becomes
        // "DBText".
        QString name =
            kindName.startsWith(QLatin1String("Data")) ? QStringLiteral("DB") + kindName.mid(4) : kindName;
        if (kind == ComponentKind::Calculation)
            name = QStringLiteral("DBCalc");
        // The fixture holds Label1, DBText1 and Shape1 already: the next of those kinds takes the number 2.
        const bool taken =
            kind == ComponentKind::Label || kind == ComponentKind::DataText || kind == ComponentKind::Shape;
        // Then the counter: "DBText" + "2", since DBText1 is already in the fixture.
        name += taken ? QStringLiteral("2") : QStringLiteral("1");
        QTest::addRow("%s click", qPrintable(kindName)) << kind << false << name;
        QTest::addRow("%s drag", qPrintable(kindName)) << kind << true << name;
    }
}

void TestDesignSurface::placeEachKind()
{
    QFETCH(ComponentKind, kind);
    QFETCH(bool, byDrag);
    QFETCH(QString, name);
    const QString kindName = enumName(kind);
    // Palette actions are found by object name: "palette" followed by the kind's enum name.
    auto *action = m_surface->palette()->findChild<QAction *>(QStringLiteral("palette") + kindName);
    QVERIFY(action);
    action->trigger();
    // Off the grid on purpose: the corner lands on the nearest 2.5 mm line.
    const QPoint from = at(Summary, 20.4, 5.3);
    if (byDrag)
        drag(from, at(Summary, 64.6, 17.2));
    else
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, from);

    // The summary band starts empty, so exactly one component after placing means one click or
    // drag made one component.
    const auto &placed = m_document->report().bands[Summary].components;
    QCOMPARE(placed.size(), size_t(1));
    const Component &c = placed.front();
    QCOMPARE(c.kind, kind);
    QCOMPARE(c.name, name);
    // Dragging from 20.4,5.3 to 64.6,17.2 snaps both corners to 20,5 and 65,17.5, giving a 45×12.5
    // mm box; a click keeps the kind's default size at the snapped corner.
    const QRectF expected =
        byDrag ? QRectF(20, 5, 45, 12.5) : QRectF(QPointF(20, 5), defaultComponentSize(kind));
    QVERIFY2(near(c.geometry, expected), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(c.geometry.x())
                                                        .arg(c.geometry.y())
                                                        .arg(c.geometry.width())
                                                        .arg(c.geometry.height())));
    // The new component becomes the only selection.
    QCOMPARE(m_surface->selection(), (QList<ComponentRef>{ComponentRef{Summary, 0}}));
    // One click places one component; the palette is back to selecting.
    QVERIFY(m_surface->palette()->findChild<QAction *>(QStringLiteral("paletteSelect"))->isChecked());
    // A second click on an empty spot must not place another component, because the palette has
    // gone back to selecting.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(Summary, 100, 20));
    QCOMPARE(m_document->report().bands[Summary].components.size(), size_t(1));
}

// DBText1 is selected before each drag. The press point chooses the action: inside the box moves
// it, on its edge or corner resizes it.
void TestDesignSurface::mouseMoveAndResize_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QPointF>("press"); // mm on the detail band
    QTest::addColumn<QPointF>(
        "release"); // snapped rows keep clear of a grid step's midpoint: a pixel is 0.26 mm
    QTest::addColumn<QRectF>("expected"); // DBText1, first at 10,5 30x5
    QTest::addColumn<double>("tolerance");
    // Free, the same drag moves the box by 13.1,8.8 to 23.1,13.8. Snapped, it must land on the 2.5
    // mm grid at 22.5,12.5.
    QTest::newRow("move snapped") << true << QPointF(20, 7) << QPointF(33.1, 15.8)
                                  << QRectF(22.5, 12.5, 30, 5) << 0.01;
    QTest::newRow("move free") << false << QPointF(20, 7) << QPointF(33.1, 15.8) << QRectF(23.1, 13.8, 30, 5)
                               << 0.3;
    // A move of −18,−6 would carry the box to −8,−1; it is held at the band's top-left corner
    // instead.
    QTest::newRow("move stops at the band's edge")
        << true << QPointF(20, 7) << QPointF(2, 1) << QRectF(0, 0, 30, 5) << 0.01;
    // 40,10 is the bottom-right corner of 10,5 30×5; releasing at 50.9,15.9 snaps the corner to
    // 50,15, making 40×10.
    QTest::newRow("resize bottom-right")
        << true << QPointF(40, 10) << QPointF(50.9, 15.9) << QRectF(10, 5, 40, 10) << 0.01;
    // Dragging the left edge from 10 to 4.1 snaps to 5: x falls by 5 and the width grows by the
    // same 5 to 35, so the right edge stays at 40.
    QTest::newRow("resize left edge")
        << true << QPointF(10, 7.5) << QPointF(4.1, 7.5) << QRectF(5, 5, 35, 5) << 0.01;
    // The top edge dragged up 3 mm unsnapped: y 2, height 8, bottom kept at 10.
    QTest::newRow("resize top free") << false << QPointF(25, 5) << QPointF(25, 2) << QRectF(10, 2, 30, 8)
                                     << 0.3;
}

void TestDesignSurface::mouseMoveAndResize()
{
    QFETCH(bool, snap);
    QFETCH(QPointF, press);
    QFETCH(QPointF, release);
    QFETCH(QRectF, expected);
    QFETCH(double, tolerance);
    m_surface->setSnap(snap);
    m_surface->setSelection({{Detail, 0}});
    drag(at(Detail, press.x(), press.y()), at(Detail, release.x(), release.y()));
    const QRectF g = comp(Detail, 0).geometry;
    QVERIFY2(near(g, expected, tolerance),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
    // Shape1 is the second detail component; only the selection may move.
    QCOMPARE(comp(Detail, 1).geometry, QRectF(60, 10, 20, 10)); // not selected, not moved
    // A whole drag, press to release, is a single undo step.
    QCOMPARE(m_document->undoStack()->count(), 1);
}

// Arrows move by the 2.5 mm grid step when snapping, by 1 mm when not, and by 0.1 mm with Ctrl.
// With Shift they change the width or height instead of the position.
void TestDesignSurface::keys_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRectF>("expected"); // DBText1, first at 10,5 30x5
    QTest::newRow("right by the grid") << true << int(Qt::Key_Right) << 0 << QRectF(12.5, 5, 30, 5);
    QTest::newRow("up by the grid") << true << int(Qt::Key_Up) << 0 << QRectF(10, 2.5, 30, 5);
    QTest::newRow("right by a millimetre") << false << int(Qt::Key_Right) << 0 << QRectF(11, 5, 30, 5);
    QTest::newRow("Ctrl left by a tenth")
        << true << int(Qt::Key_Left) << int(Qt::ControlModifier) << QRectF(9.9, 5, 30, 5);
    QTest::newRow("Shift down grows")
        << true << int(Qt::Key_Down) << int(Qt::ShiftModifier) << QRectF(10, 5, 30, 7.5);
    QTest::newRow("Shift left shrinks")
        << false << int(Qt::Key_Left) << int(Qt::ShiftModifier) << QRectF(10, 5, 29, 5);
}

void TestDesignSurface::keys()
{
    QFETCH(bool, snap);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QRectF, expected);
    m_surface->setSnap(snap);
    // The key events go to the view, so it must hold the focus for the surface to see them.
    m_surface->view()->setFocus();
    m_surface->setSelection({{Detail, 0}});
    QTest::keyClick(m_surface->view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY2(near(comp(Detail, 0).geometry, expected),
             qPrintable(QString::number(comp(Detail, 0).geometry.x())));
    QCOMPARE(m_document->undoStack()->count(), 1);

    // Delete removes the selected DBText1, so Shape1 moves down to index 0 and is the only one
    // left.
    QTest::keyClick(m_surface->view(), Qt::Key_Delete);
    QCOMPARE(m_document->report().bands[Detail].components.size(), size_t(1));
    QCOMPARE(comp(Detail, 0).name, QStringLiteral("Shape1"));
}

void TestDesignSurface::selectByClickShiftAndRubberBand()
{
    QSignalSpy changed(m_surface.get(), &DesignSurface::selectionChanged);
    // 20,7 lies inside DBText1 (10–40 by 5–10) and 70,15 inside Shape1 (60–80 by 10–20); 120,25
    // hits nothing.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(Detail, 20, 7));
    QCOMPARE(m_surface->selection(), (QList<ComponentRef>{{Detail, 0}}));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, at(Detail, 70, 15));
    QCOMPARE(m_surface->selection(), (QList<ComponentRef>{{Detail, 0}, {Detail, 1}}));
    // Shift-clicking an already selected component takes it out of the selection.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, at(Detail, 20, 7));
    QCOMPARE(m_surface->selection(), (QList<ComponentRef>{{Detail, 1}}));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(Detail, 120, 25));
    QVERIFY(m_surface->selection().isEmpty());
    // Select, add, remove and clear each emit the signal at least once.
    QVERIFY(changed.count() >= 4);

    // A rubber band from an empty spot takes what it touches, across bands.
    drag(at(Title, 5, 7), at(Detail, 15, 6));
    QCOMPARE(m_surface->selection(), (QList<ComponentRef>{{Title, 0}, {Detail, 0}}));
    // A Shift rubber band adds to the selection rather than replacing it.
    drag(at(Detail, 100, 12), at(Detail, 70, 15), Qt::ShiftModifier);
    QCOMPARE(m_surface->selection(), (QList<ComponentRef>{{Title, 0}, {Detail, 0}, {Detail, 1}}));
    QCOMPARE(m_document->undoStack()->count(), 0); // selecting changes nothing
}

// The first selected component is the anchor and never moves. The others take its left, right, top
// or bottom edge, its centre line, or its size.
void TestDesignSurface::alignTools_data()
{
    QTest::addColumn<AlignKind>("kind");
    QTest::addColumn<QList<QRectF>>("expected");
    // Anchor (first selected) 10,5 30x5; then 60,10 20x10; then 120,30 10x4.
    QTest::newRow("left") << AlignKind::Left
                          << QList<QRectF>{{10, 5, 30, 5}, {10, 10, 20, 10}, {10, 30, 10, 4}};
    // Anchor right edge at 40: a 20 wide box starts at 20, a 10 wide one at 30.
    QTest::newRow("right") << AlignKind::Right
                           << QList<QRectF>{{10, 5, 30, 5}, {20, 10, 20, 10}, {30, 30, 10, 4}};
    QTest::newRow("top") << AlignKind::Top << QList<QRectF>{{10, 5, 30, 5}, {60, 5, 20, 10}, {120, 5, 10, 4}};
    // Anchor bottom at 10: a 10 high box starts at 0, a 4 high one at 6.
    QTest::newRow("bottom") << AlignKind::Bottom
                            << QList<QRectF>{{10, 5, 30, 5}, {60, 0, 20, 10}, {120, 6, 10, 4}};
    // Anchor centre at x 25: widths 20 and 10 start at 15 and 20.
    QTest::newRow("horizontal centres")
        << AlignKind::HorizontalCentres << QList<QRectF>{{10, 5, 30, 5}, {15, 10, 20, 10}, {20, 30, 10, 4}};
    // Anchor centre at y 7.5: heights 10 and 4 start at 2.5 and 5.5.
    QTest::newRow("vertical centres")
        << AlignKind::VerticalCentres << QList<QRectF>{{10, 5, 30, 5}, {60, 2.5, 20, 10}, {120, 5.5, 10, 4}};
    // Between 10 and 130 mm stand 60 mm of components: two gaps of 30; between 5 and 34, 19 mm: gaps of 5.
    QTest::newRow("space horizontally")
        << AlignKind::SpaceHorizontally << QList<QRectF>{{10, 5, 30, 5}, {70, 10, 20, 10}, {120, 30, 10, 4}};
    // The middle box is placed after a 5 mm gap below the anchor's bottom at 10, so its top is at
    // 15; the outer two stay put.
    QTest::newRow("space vertically")
        << AlignKind::SpaceVertically << QList<QRectF>{{10, 5, 30, 5}, {60, 15, 20, 10}, {120, 30, 10, 4}};
    QTest::newRow("same width") << AlignKind::SameWidth
                                << QList<QRectF>{{10, 5, 30, 5}, {60, 10, 30, 10}, {120, 30, 30, 4}};
    QTest::newRow("same height") << AlignKind::SameHeight
                                 << QList<QRectF>{{10, 5, 30, 5}, {60, 10, 20, 5}, {120, 30, 10, 5}};
}

void TestDesignSurface::alignTools()
{
    QFETCH(AlignKind, kind);
    QFETCH(QList<QRectF>, expected);
    // The setup change adds a third detail component, so the three selected boxes have three
    // different widths and heights.
    m_document->change("setup", [](ReportTemplate &r) {
        r.bands[Detail].components.push_back(component(ComponentKind::Line, "Line1", {120, 30, 10, 4}));
    });
    m_surface->setSelection({{Detail, 0}, {Detail, 1}, {Detail, 2}});
    m_surface->align(kind);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(near(comp(Detail, i).geometry, expected.at(i)), qPrintable(comp(Detail, i).name));
}

void TestDesignSurface::inspectorEdits()
{
    PropertyInspector *inspector = m_surface->inspector();
    // A click on Label1 selects it. The inspector then lists only that kind's properties: Text but
    // not DataField.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(Title, 20, 7));
    QVERIFY(inspector->propertyNames().contains(QStringLiteral("Text")));
    QVERIFY(!inspector->propertyNames().contains(QStringLiteral("DataField")));

    auto *text = qobject_cast<QLineEdit *>(inspector->editor(QStringLiteral("Text")));
    QVERIFY(text);
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Staff List"));
    // Return commits the typed text to the component.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(comp(Title, 0).text, QStringLiteral("Staff List"));

    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSizeF(14);
    chosen.setBold(true);
    // Stubbing the chooser skips the modal font dialog; the button then applies whatever font the
    // stub returns.
    inspector->setFontChooser([&](const QFont &) { return std::optional<QFont>(chosen); });
    qobject_cast<QPushButton *>(inspector->editor(QStringLiteral("Font")))->click();
    QCOMPARE(comp(Title, 0).font.family, QStringLiteral("Courier New"));
    QCOMPARE(comp(Title, 0).font.pointSize, 14.0);
    QVERIFY(comp(Title, 0).font.bold);
    // The font dialog names a family found at more than one foundry with the foundry added; the template
    // keeps the family alone, as the export devices and other machines know it.
    chosen.setFamily(QStringLiteral("Nimbus Sans [urw]"));
    qobject_cast<QPushButton *>(inspector->editor(QStringLiteral("Font")))->click();
    QCOMPARE(comp(Title, 0).font.family, QStringLiteral("Nimbus Sans"));

    inspector->setColourChooser([](const QColor &) { return std::optional<QColor>(QColor(Qt::red)); });
    qobject_cast<QPushButton *>(inspector->editor(QStringLiteral("TextColor")))->click();
    QCOMPARE(comp(Title, 0).textColor, QColor(Qt::red));
    QVERIFY(inspector->setValue(QStringLiteral("Alignment"), QStringLiteral("Right")));
    QCOMPARE(comp(Title, 0).alignment, TextAlignment::Right);
    // Setting the width leaves the position and the height as they were.
    QVERIFY(inspector->setValue(QStringLiteral("Width"), 44.5));
    QCOMPARE(comp(Title, 0).geometry, QRectF(10, 5, 44.5, 5));

    // The data text's field list is the fields of its view.
    m_surface->setDataFields(
        {{QStringLiteral("Employee"), {QStringLiteral("LastName"), QStringLiteral("City")}}});
    m_surface->setSelection({{Detail, 0}});
    // The field combo is filled from the view's fields in setDataFields, so the data view has to
    // be set before the field can be chosen.
    QVERIFY(inspector->setValue(QStringLiteral("DataView"), QStringLiteral("Employee")));
    auto *field = qobject_cast<QComboBox *>(inspector->editor(QStringLiteral("DataField")));
    QVERIFY(field);
    QVERIFY(field->findText(QStringLiteral("City")) >= 0);
    QVERIFY(inspector->setValue(QStringLiteral("DataField"), QStringLiteral("City")));
    QCOMPARE(comp(Detail, 0).dataField, QStringLiteral("City"));

    // A picture file goes in as its bytes.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = m_env->path(QStringLiteral("logo.png"));
    QVERIFY(image.save(path));
    m_document->change("setup", [](ReportTemplate &r) {
        r.bands[Summary].components.push_back(component(ComponentKind::Image, "Image1", {0, 0, 10, 10}));
    });
    m_surface->setSelection({{Summary, 0}});
    inspector->setPictureChooser([&] { return path; });
    // The component keeps the file's bytes, so decoding them back gives the blue fill.
    qobject_cast<QPushButton *>(inspector->editor(QStringLiteral("Picture")))->click();
    QCOMPARE(QImage::fromData(comp(Summary, 0).picture).pixelColor(1, 1), QColor(Qt::blue));
}

void TestDesignSurface::inspectorRefuses_data()
{
    // Each row names a selected target, a property and a bad value, plus a piece of the error text
    // the inspector must show.
    QTest::addColumn<ComponentRef>("target");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error");
    const ComponentRef label{Title, 0};
    const ComponentRef variable{Summary, 0};
    QTest::newRow("name of another, other case")
        << label << "Name" << QVariant(QStringLiteral("dbtext1")) << "taken";
    QTest::newRow("empty name") << label << "Name" << QVariant(QStringLiteral("  ")) << "needs a name";
    QTest::newRow("negative width") << label << "Width" << QVariant(-3) << "at least";
    QTest::newRow("width not a number") << label << "Width" << QVariant(QStringLiteral("wide")) << "at least";
    // The text is 13 characters long, so position 14 is just past its end, where the missing
    // operand belongs.
    QTest::newRow("expression") << variable << "Expression" << QVariant(QStringLiteral("Salary * (2 +"))
                                << "Position 14";
    QTest::newRow("picture not an image")
        << ComponentRef{Summary, 1} << "Picture" << QVariant(QByteArray("GIF89a")) << "JPEG or PNG";
    QTest::newRow("property of another kind") << label << "DataField" << QVariant("City") << "not a property";
}

void TestDesignSurface::inspectorRefuses()
{
    QFETCH(ComponentRef, target);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, error);
    // Variable1 becomes Summary 0 and Image1 Summary 1, the targets the rows name.
    m_document->change("setup", [](ReportTemplate &r) {
        Component v = component(ComponentKind::Variable, "Variable1", {0, 0, 20, 5});
        v.text = QStringLiteral("Salary * 2");
        r.bands[Summary].components.push_back(v);
        r.bands[Summary].components.push_back(component(ComponentKind::Image, "Image1", {30, 0, 10, 10}));
    });
    // Snapshot and step count are taken after the setup change, so only the refused edit is
    // measured.
    const ReportTemplate before = m_document->report();
    const int steps = m_document->undoStack()->count();
    m_surface->setSelection({target});
    QVERIFY(!m_surface->inspector()->setValue(property, value));
    QVERIFY2(m_surface->inspector()->errorText().contains(error),
             qPrintable(m_surface->inspector()->errorText()));
    // A refused value must change neither the report nor the undo history.
    QVERIFY(m_document->report() == before);
    QCOMPARE(m_document->undoStack()->count(), steps);
}

// Dropping a field makes two components: a data text bound to it and a label holding its name.
void TestDesignSurface::dropFieldOnBand_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("labelBand");
    QTest::addColumn<QRectF>("labelRect");
    QTest::addColumn<QRectF>("textRect");
    // On the detail band: the label at the foot of the band above, the data text where dropped.
    QTest::newRow("detail") << int(Detail) << int(Header) << QRectF(30, 25, 25, 5) << QRectF(30, 15, 25, 5);
    // Elsewhere: the label where dropped, the data text beside it.
    QTest::newRow("summary") << int(Summary) << int(Summary) << QRectF(30, 15, 25, 5)
                             << QRectF(56, 15, 25, 5);
}

void TestDesignSurface::dropFieldOnBand()
{
    QFETCH(int, band);
    QFETCH(int, labelBand);
    QFETCH(QRectF, labelRect);
    QFETCH(QRectF, textRect);
    m_surface->setDataFields(
        {{QStringLiteral("Employee"), {QStringLiteral("LastName"), QStringLiteral("City")}}});
    QTreeWidget *tree = m_surface->dataTree();
    QTreeWidgetItem *city = tree->topLevelItem(0)->child(1);
    // The same item as `city`, reached through the model, so the mime data is built just as the
    // tree builds it for a real drag.
    const QModelIndex index = tree->model()->index(1, 0, tree->model()->index(0, 0));
    QCOMPARE(index.data().toString(), city->text(0));
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({index}));
    QVERIFY(mime);

    dragAndDrop(mime.get(), at(band, 30.4, 14.9));

    const auto &texts = m_document->report().bands[size_t(band)].components;
    const Component &text = texts.back();
    QCOMPARE(text.kind, ComponentKind::DataText);
    // Numbered 2 because the fixture already holds DBText1 and Label1.
    QCOMPARE(text.name, QStringLiteral("DBText2"));
    QCOMPARE(text.dataView, QStringLiteral("Employee"));
    QCOMPARE(text.dataField, QStringLiteral("City"));
    QVERIFY(near(text.geometry, textRect));
    const auto &labels = m_document->report().bands[size_t(labelBand)].components;
    // On the same band the label is added first, so it sits just before the data text.
    const Component &label = labelBand == band ? labels[labels.size() - 2] : labels.back();
    QCOMPARE(label.kind, ComponentKind::Label);
    QCOMPARE(label.text, QStringLiteral("City"));
    QCOMPARE(label.name, QStringLiteral("Label2"));
    QVERIFY(near(label.geometry, labelRect));
    // The label and the data text go in as one undo step.
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_surface->selection(), (QList<ComponentRef>{{band, int(texts.size()) - 1}}));
}

void TestDesignSurface::droppedFieldTakesItsDisplayWidth_data()
{
    QTest::addColumn<int>("chars");
    QTest::addColumn<QString>("value"); // a value of that many characters, which must fit

    QTest::newRow("department, 30") << 30 << QStringLiteral("Human Resources Department");
    QTest::newRow("state, 2") << 2 << QStringLiteral("NY");
    QTest::newRow("memo, wider than the band") << 500 << QString();
}

// A field dropped on a band, and its heading, are as wide as the characters the field shows (at most the
// band's width), not of one fixed width that cuts "Human Resources" short.
void TestDesignSurface::droppedFieldTakesItsDisplayWidth()
{
    QFETCH(int, chars);
    QFETCH(QString, value);
    const QString key = QStringLiteral("Employee\nDepartment");
    // The key joins the view and the field with a newline; the last map gives the field's width in
    // characters.
    m_surface->setDataFields({{QStringLiteral("Employee"), {QStringLiteral("Department")}}},
                             {{key, QStringLiteral("Department")}}, {{key, chars}});
    QTreeWidget *tree = m_surface->dataTree();
    const QModelIndex index = tree->model()->index(0, 0, tree->model()->index(0, 0));
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({index}));
    QVERIFY(mime);
    dragAndDrop(mime.get(), at(Detail, 10, 2));

    const Component &text = m_document->report().bands[Detail].components.back();
    const Component &heading = m_document->report().bands[Header].components.back();
    QCOMPARE(text.dataField, QStringLiteral("Department"));
    QCOMPARE(heading.text, QStringLiteral("Department"));
    QCOMPARE(heading.geometry.width(), text.geometry.width());
    const PageSetup &page = m_document->report().page;
    // The usable band width is the paper width less the left and right margins.
    const double band = page.paperSize.width() - page.marginLeft - page.marginRight;
    QVERIFY(text.geometry.width() <= band + 1e-6);
    if (value.isEmpty()) {
        // A 500-character field is held to exactly the band's width.
        QVERIFY(qFuzzyCompare(text.geometry.width(), band));
        return;
    }
    constexpr double dotsPerMm = 20;
    // The value's advance measured at 20 dots per mm, turned back into millimetres.
    const double needed =
        QFontMetricsF(toQFont(text.font, dotsPerMm)).horizontalAdvance(value) / dotsPerMm;
    QVERIFY2(text.geometry.width() >= needed,
             qPrintable(QStringLiteral("%1 mm for %2 mm").arg(text.geometry.width()).arg(needed)));
    // Below three times that width, so the field is not simply padded out to a large fixed size.
    QVERIFY2(text.geometry.width() < needed * 3, qPrintable(QString::number(text.geometry.width())));
}

void TestDesignSurface::cutCopyPaste()
{
    m_surface->setSelection({{Detail, 0}, {Detail, 1}});
    m_surface->copy();
    // Pasting into the same band keeps the geometry of each copy and gives each the next free name
    // of its kind; the pasted components become the selection.
    m_surface->paste();
    const auto &detail = m_document->report().bands[Detail].components;
    QCOMPARE(detail.size(), size_t(4));
    QCOMPARE(detail[2].name, QStringLiteral("DBText2"));
    QCOMPARE(detail[3].name, QStringLiteral("Shape2"));
    QCOMPARE(detail[2].geometry, detail[0].geometry);
    QCOMPARE(m_surface->selection(), (QList<ComponentRef>{{Detail, 2}, {Detail, 3}}));

    // Cut takes the label away; pasted on the summary band it keeps its free name.
    m_surface->setSelection({{Title, 0}});
    m_surface->cut();
    QVERIFY(m_document->report().bands[Title].components.empty());
    QVERIFY(m_surface->selection().isEmpty());
    m_document->change("setup", [](ReportTemplate &r) {
        r.bands[Summary].components.push_back(component(ComponentKind::Line, "Line1", {0, 0, 10, 1}));
    });
    m_surface->setSelection({{Summary, 0}});
    // With a summary component selected, the paste goes to the summary band; the cut label's name
    // is free again, so it stays Label1.
    m_surface->paste();
    QCOMPARE(m_document->report().bands[Summary].components.back().name, QStringLiteral("Label1"));

    // Something on the clipboard under our type that is not components changes nothing.
    const ReportTemplate before = m_document->report();
    const int steps = m_document->undoStack()->count();
    for (const QByteArray &junk :
         {QByteArray("not json"), QByteArray("{\"format\":\"kodal-report\",\"version\":1}")}) {
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        auto *data = new QMimeData;
        // Data with no components in it: text that is not JSON, then a header holding only format
        // and version.
        data->setData(QLatin1String(componentsMimeType), junk);
        QGuiApplication::clipboard()->setMimeData(data);
        m_surface->paste();
        QVERIFY(m_document->report() == before);
        QCOMPARE(m_document->undoStack()->count(), steps);
    }
}

void TestDesignSurface::undoRedoWalksBackThroughEveryState()
{
    // State 0 is the fixture; record() stores the report after each of the seven actions that
    // follow.
    QList<ReportTemplate> states{m_document->report()};
    const auto record = [&] { states.append(m_document->report()); };

    m_surface->palette()->findChild<QAction *>(QStringLiteral("paletteMemo"))->trigger();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(Summary, 5, 5));
    record();
    drag(at(Summary, 10, 10), at(Summary, 30, 12));
    record();
    QVERIFY(m_surface->inspector()->setValue(QStringLiteral("Text"), QStringLiteral("Notes")));
    record();
    m_surface->selectAll();
    m_surface->align(AlignKind::Left);
    record();
    m_surface->copy();
    m_surface->paste();
    record();
    // The surface changes the detail band's height when its name bar is dragged.
    drag(at(Detail, 20, 31), at(Detail, 20, 43)); // the detail band's name bar: its height
    record();
    m_surface->deleteSelection();
    record();
    // Seven actions, seven undo steps: one per action, and no action left the report unchanged.
    QCOMPARE(m_document->undoStack()->count(), states.size() - 1);
    for (int i = 1; i < states.size(); ++i)
        QVERIFY2(!(states.at(i) == states.at(i - 1)), qPrintable(QString::number(i)));
    QCOMPARE(states.at(6).bands[Detail].height, 42.5);

    // Undoing from the last state back to the fixture must restore each recorded state in turn,
    // and redoing must replay them forwards.
    for (int i = states.size() - 2; i >= 0; --i) {
        m_document->undoStack()->undo();
        QVERIFY2(m_document->report() == states.at(i), qPrintable(QString::number(i)));
    }
    for (int i = 1; i < states.size(); ++i) {
        m_document->undoStack()->redo();
        QVERIFY2(m_document->report() == states.at(i), qPrintable(QString::number(i)));
    }
}

// Every kind can be picked where the palette stands, none hidden behind the toolbar's overflow arrow, on a
// 1,280-pixel screen; each has a picture of its own and its name as the tip.
void TestDesignSurface::paletteShowsEveryKindOnALaptopScreen()
{
    m_surface->resize(1280, 800);
    // The resize takes effect asynchronously, so wait until the width has really changed.
    QTRY_COMPARE(m_surface->width(), 1280);
    QToolBar *palette = m_surface->palette();
    QList<QImage> pictures;
    for (QAction *action : palette->actions()) {
        QWidget *button = palette->widgetForAction(action);
        QVERIFY2(button && button->isVisible(), qPrintable(action->objectName()));
        // A button that lies outside the toolbar's rectangle or is hidden has gone into the
        // overflow menu.
        QVERIFY2(palette->rect().contains(button->geometry()), qPrintable(action->objectName()));
        QVERIFY(!action->icon().isNull());
        // Icons are compared as 24×24 images, so two kinds that share a picture fail here.
        const QImage picture = action->icon().pixmap(24, 24).toImage();
        QVERIFY2(!pictures.contains(picture), qPrintable(action->objectName())); // each kind its own picture
        pictures.append(picture);
        // The select tool has no kind name to put in its tip.
        QVERIFY(action->toolTip().contains(action->text()) ||
                action->objectName() == QLatin1String("paletteSelect"));
    }
}

// QTEST_MAIN creates the application object and runs every private slot. The moc include below it
// is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDesignSurface)
#include "tst_designsurface.moc"
