/*
 * Qt Test cases that drive a DesignSurface built over a fixture template through its own widgets:
 * the zoom box, zoom by keys and wheel, the two rulers, placing, moving, resizing and dropping
 * with the mouse, and the caption text of components. Each test function and each data row gets a
 * new environment, document and surface from init, shown at 1400 by 900 and exposed before it
 * runs, and cleanup drops them again. Positions are written in millimetres on a band and turned
 * into viewport points through the band's scene origin and designDotsPerMm, so the same numbers
 * hold at every zoom and scroll. Each data-driven test pairs a _data slot, which adds columns and
 * rows, with a body that fetches them once per row.
 */
#include "DesignFixture.h"
#include "TestEnvironment.h"
#include "platform/report/designer/DesignItems.h"
#include "platform/report/designer/DesignRuler.h"
#include "platform/report/designer/DesignScene.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/render/PagePainter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace kodal;
using namespace kodal::report;
using namespace kodal::report::testing;

// Registering Component and DesignUnits with the meta-type system lets them be table columns in
// addColumn and be read back with QFETCH.
Q_DECLARE_METATYPE(kodal::report::Component)
Q_DECLARE_METATYPE(kodal::report::DesignUnits)

class TestDesignView : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs these around every test function and every data row, so no zoom, units, selection
    // or document change carries over from one row to the next.
    void init();
    void cleanup();

    void zoomBoxTakesListedAndTypedValues_data();
    void zoomBoxTakesListedAndTypedValues();
    void zoomByKeysAndWheel_data();
    void zoomByKeysAndWheel();
    void rulersFollowZoomAndScroll_data();
    void rulersFollowZoomAndScroll();
    void sideLabelsStayInTheirBand_data();
    void sideLabelsStayInTheirBand();
    void mouseLandsInMillimetresAtAZoom_data();
    void mouseLandsInMillimetresAtAZoom();
    void captions_data();
    void captions();
    void longCaptionKeepsItsStart();
    void freePlacingCountsFromTheDrawnCorner();

private:
    // Mouse, wheel and drop events in these tests go to this widget, whose coordinates are the
    // ones QGraphicsView::mapFromScene returns.
    QWidget *viewport() const { return m_surface->view()->viewport(); }
    // The view's point of a position in mm on a band.
    QPoint at(int band, double x, double y) const
    {
        // Scales the millimetres by designDotsPerMm and adds them to the band's scene origin, then
        // mapFromScene applies the zoom and scroll; at 150 % a point 20 mm from the origin lands
        // 1.5 times as far from it in the viewport as at 100 %.
        return m_surface->view()->mapFromScene(m_surface->scene()->bandOrigin(band) +
                                               QPointF(x, y) * designDotsPerMm);
    }
    // A position in mm on a band as a ruler's point, by way of the surface both sit in; from the corner of
    // the band's white area as it is drawn.
    QPointF onRuler(const DesignRuler *ruler, int band, double x, double y) const
    {
        // Stays at the scene origin if no BandItem has that index; if more than one matched, the
        // last one in items() would win.
        QPointF corner;
        for (const QGraphicsItem *item : m_surface->scene()->items()) {
            // The cast is null for every scene item that is not a band strip, so only strips are
            // looked at.
            const auto *strip = dynamic_cast<const BandItem *>(item);
            if (strip && strip->index() == band)
                corner = strip->mapToScene(strip->rect().topLeft());
        }
        // Counts from the strip's drawn top-left corner, not from bandOrigin as at() does, so the
        // rulers are checked against what the user sees.
        const QPoint inView = m_surface->view()->mapFromScene(corner + QPointF(x, y) * designDotsPerMm);
        // QWidget::mapTo and mapFrom only work along the parent chain, so the surface, an ancestor
        // of both the viewport and the ruler, is used as the common frame.
        return ruler->mapFrom(m_surface.get(), viewport()->mapTo(m_surface.get(), inView));
    }
    DesignRuler *ruler(const char *name) const
    {
        // Searches every child of the surface by object name and gives null when none matches; the
        // callers check the result with QVERIFY.
        return m_surface->findChild<DesignRuler *>(QLatin1String(name));
    }
    void drag(QPoint from, QPoint to)
    {
        // Two moves come between press and release, so the surface sees the pointer travel while
        // the button is held, the way a user's drag arrives.
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport(), (from + to) / 2);
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    }

    // Built in this order in init; cleanup resets the surface before the document it was made
    // over, and the environment last.
    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<TemplateDocument> m_document;
    std::unique_ptr<DesignSurface> m_surface;
};

void TestDesignView::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    m_document = std::make_unique<TemplateDocument>();
    // The document holds the fixture template before the surface is made over it.
    m_document->reset(designFixture());
    m_surface = std::make_unique<DesignSurface>(*m_document);
    // A fixed size makes the view and ruler geometry the same in every test; the wait fails init
    // if the window is never exposed.
    m_surface->resize(1400, 900);
    m_surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_surface.get()));
}

void TestDesignView::cleanup()
{
    // Torn down in the reverse order of init.
    m_surface.reset();
    m_document.reset();
    m_env.reset();
}

// A null "typed" takes the listed path; any other text is typed into the box. Values from 25 to
// 400 % are taken, with or without the sign and spaces, so "75%" gives 0.75 and " 300 % " gives
// 3.0; anything else leaves the 1.25 set before the input.
void TestDesignView::zoomBoxTakesListedAndTypedValues_data()
{
    QTest::addColumn<QString>("typed"); // empty: pick the listed "200 %" instead
    QTest::addColumn<double>("expected");
    // QString() is null and the body tests isNull, so only this row picks from the list; the " "
    // of the blank row is not null and is typed.
    QTest::newRow("listed") << QString() << 2.0;
    QTest::newRow("bare number") << "150" << 1.5;
    QTest::newRow("with the sign") << "75%" << 0.75;
    QTest::newRow("with a space") << " 300 % " << 3.0;
    QTest::newRow("lowest") << "25" << 0.25;
    QTest::newRow("highest") << "400 %" << 4.0;
    // 24 and 401 sit just outside the accepted 25 and 400, so each end of the range is tested from
    // both sides.
    QTest::newRow("below the range") << "24" << 1.25;
    QTest::newRow("above the range") << "401" << 1.25;
    QTest::newRow("zero") << "0" << 1.25;
    QTest::newRow("words") << "big" << 1.25;
    QTest::newRow("negative") << "-50" << 1.25;
    QTest::newRow("blank") << " " << 1.25;
}

void TestDesignView::zoomBoxTakesListedAndTypedValues()
{
    QFETCH(QString, typed);
    QFETCH(double, expected);
    QComboBox *box = m_surface->findChild<QComboBox *>(QStringLiteral("ZoomBox"));
    QVERIFY(box);
    // A new surface starts at 100 % with six fixed entries in the box.
    QCOMPARE(box->currentText(), QStringLiteral("100 %"));
    QStringList listed;
    for (int i = 0; i < box->count(); ++i)
        listed << box->itemText(i);
    QCOMPARE(listed, QStringList({"50 %", "75 %", "100 %", "125 %", "150 %", "200 %"}));

    // No accepted row yields 1.25, so expected == 1.25 marks the refused rows in the checks below.
    m_surface->setZoom(1.25);
    // The spy is made after setZoom, so the change to 1.25 is not counted.
    QSignalSpy changed(m_surface.get(), &DesignSurface::zoomChanged);
    if (typed.isNull()) {
        // setCurrentIndex alone does not emit activated, so the test emits it itself as a user's
        // pick would.
        box->setCurrentIndex(box->findText(QStringLiteral("200 %")));
        emit box->activated(box->currentIndex());
    } else {
        // Selecting all first makes the typed text replace the "125 %" shown; Return then commits
        // it.
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    QCOMPARE(m_surface->zoom(), expected);
    // A refused value puts the zoom in force back in the box, and nothing is announced.
    QCOMPARE(box->currentText(), QStringLiteral("%1 %").arg(std::lround(expected * 100)));
    // A refused row expects no zoomChanged and an accepted one exactly one; the box text checked
    // above is lround(expected * 100) with " %", so 0.75 reads "75 %" and a refused row "125 %".
    QCOMPARE(changed.size(), expected == 1.25 ? 0 : 1);
    // m11 and m22 are the horizontal and vertical scale of the view's transform; both equal to the
    // zoom means an even scale in both directions.
    QCOMPARE(m_surface->view()->transform().m11(), expected);
    QCOMPARE(m_surface->view()->transform().m22(), expected);
    QCOMPARE(box->count(), 6); // typed values are not added to the list
}

void TestDesignView::zoomByKeysAndWheel_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("expected");
    QTest::newRow("Ctrl+plus") << 1.0 << "Ctrl++" << 1.25;
    QTest::newRow("Ctrl+equals") << 1.5 << "Ctrl+=" << 2.0;
    QTest::newRow("Ctrl+minus") << 1.0 << "Ctrl+-" << 0.75;
    QTest::newRow("Ctrl+minus from a typed zoom") << 1.1 << "Ctrl+-" << 1.0;
    QTest::newRow("Ctrl+0") << 3.0 << "Ctrl+0" << 1.0;
    QTest::newRow("Ctrl+plus at the top") << 4.0 << "Ctrl++" << 4.0;
    QTest::newRow("Ctrl+minus at the bottom") << 0.25 << "Ctrl+-" << 0.25;
    QTest::newRow("Ctrl+wheel up") << 1.0 << "Ctrl+wheel up" << 1.25;
    QTest::newRow("Ctrl+wheel down") << 0.5 << "Ctrl+wheel down" << 0.25;
    QTest::newRow("wheel alone scrolls") << 1.0 << "wheel down" << 1.0;
}

void TestDesignView::zoomByKeysAndWheel()
{
    QFETCH(double, start);
    QFETCH(QString, input);
    QFETCH(double, expected);
    // Qt fires window shortcuts only in the active window, so the surface is activated and waited
    // for before any key is sent.
    m_surface->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_surface.get()));
    m_surface->setZoom(start);
    m_surface->view()->setFocus();
    if (input.contains(QLatin1String("wheel"))) {
        const bool ctrl = input.startsWith(QLatin1String("Ctrl"));
        // 120 is one wheel notch in eighths of a degree; a positive y delta is read as "up".
        const int delta = input.endsWith(QLatin1String("up")) ? 120 : -120;
        const QPointF pos = viewport()->rect().center();
        // Position at the viewport's centre, its global point, no pixel delta, a vertical angle
        // delta only, Ctrl or no modifier, no scroll phase and not inverted.
        QWheelEvent wheel(pos, viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the zoom can be checked right after.
        QApplication::sendEvent(viewport(), &wheel);
    } else {
        const QKeySequence keys = QKeySequence::fromString(input);
        // Each key combination of the parsed sequence is sent to the view in turn.
        QTest::keySequence(m_surface->view(), keys);
    }
    // The "wheel alone scrolls" row only proves the zoom stays at 1.0; it does not look at the
    // scroll bars.
    QCOMPARE(m_surface->zoom(), expected);
    QCOMPARE(m_surface->view()->transform().m11(), expected);
}

// One 50 % row, then every zoom from 75 to 200 % both at the top and scrolled, named like "mm 150
// % scrolled" since %% prints a percent sign; two rows cover inches.
void TestDesignView::rulersFollowZoomAndScroll_data()
{
    QTest::addColumn<DesignUnits>("units");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("scrolled");
    QTest::newRow("mm 50 %") << DesignUnits::Millimetres << 0.5 << false;
    for (double zoom : {0.75, 1.0, 1.5, 2.0}) {
        for (bool scrolled : {false, true}) {
            QTest::addRow("mm %d %% %s", int(zoom * 100), scrolled ? "scrolled" : "at the top")
                << DesignUnits::Millimetres << zoom << scrolled;
        }
    }
    QTest::newRow("inches 150 % scrolled") << DesignUnits::Inches << 1.5 << true;
    QTest::newRow("inches 75 % at the top") << DesignUnits::Inches << 0.75 << false;
}

void TestDesignView::rulersFollowZoomAndScroll()
{
    QFETCH(DesignUnits, units);
    QFETCH(double, zoom);
    QFETCH(bool, scrolled);
    m_surface->resize(800, 450); // small enough to scroll from 75 % on
    m_surface->setUnits(units);
    m_surface->setZoom(zoom);
    QGraphicsView *view = m_surface->view();
    if (scrolled) {
        // The scroll range appears only after the new size and zoom are laid out, so QTRY polls
        // for it; each value is then clamped to its bar's maximum.
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
        view->horizontalScrollBar()->setValue(std::min(view->horizontalScrollBar()->maximum(), 90));
        view->verticalScrollBar()->setValue(std::min(view->verticalScrollBar()->maximum(), 140));
    }
    // Labels are numbers in the current unit; times 25.4 an inch label of "2" is looked for at
    // 50.8 mm.
    const double unitMm = units == DesignUnits::Inches ? 25.4 : 1.0;

    // Along the top: every label stands over its own distance from the bands' left edge.
    const DesignRuler *across = ruler("HorizontalRuler");
    QVERIFY(across);
    int labels = 0;
    bool fullTickAt50 = false;
    // A mark of depth 1.0 within a pixel of 50 mm is a full-height tick there, required only in
    // millimetres.
    const double mm50 = onRuler(across, Detail, 50, 0).x();
    for (const DesignRuler::Mark &mark : across->marks()) {
        // One ruler pixel of slack absorbs rounding to whole view points.
        if (mark.depth == 1.0 && std::abs(mark.at - mm50) <= 1)
            fullTickAt50 = true;
        if (mark.label.isEmpty())
            continue;
        ++labels;
        // In millimetres a label "20" must stand at the ruler point of 20 mm from the detail
        // band's drawn corner; in inches a "1" must stand at 25.4 mm.
        const double expected = onRuler(across, Detail, mark.label.toDouble() * unitMm, 0).x();
        QVERIFY2(std::abs(mark.at - expected) <= 1,
                 qPrintable(QStringLiteral("label %1 at %2, its point at %3")
                                .arg(mark.label)
                                .arg(mark.at)
                                .arg(expected)));
    }
    // Two labels at least, so a ruler with no scale cannot pass.
    QVERIFY(labels >= 2);
    if (units == DesignUnits::Millimetres)
        QVERIFY(fullTickAt50);

    // Down the side: each band in view has its own scale starting at its top.
    const DesignRuler *down = ruler("VerticalRuler");
    QVERIFY(down);
    const QString ten = units == DesignUnits::Inches ? QStringLiteral("1") : QStringLiteral("10");
    int bandsChecked = 0;
    // Every band index from Title to Summary is tried; onRuler finds each strip by its index.
    for (int band = Title; band <= Summary; ++band) {
        const double expected = onRuler(down, band, 0, 10 * unitMm).y();
        // A band scrolled out of sight gives a point outside 0 to the ruler's height and is
        // skipped, as are all bands in inches.
        if (units == DesignUnits::Inches || expected < 0 || expected > down->height())
            continue; // an inch is more than the 30 mm band holds; the label must be in view
        ++bandsChecked;
        const auto marks = down->marks();
        const bool found = std::any_of(marks.begin(), marks.end(), [&](const DesignRuler::Mark &m) {
            return m.label == ten && std::abs(m.at - expected) <= 1;
        });
        QVERIFY2(found, qPrintable(QStringLiteral("band %1: no %2 at %3").arg(band).arg(ten).arg(expected)));
    }
    // At every millimetre row at least one band's 10 mm label must be in view and found.
    if (units == DesignUnits::Millimetres)
        QVERIFY(bandsChecked >= 1);
    for (const DesignRuler::Mark &mark : down->marks()) {
        // Nothing is measured beyond a band's height: no label past 30 mm.
        if (!mark.label.isEmpty())
            QVERIFY2(mark.label.toDouble() * unitMm <= 30, qPrintable(mark.label));
    }
}

// Five operations each at 75 % and 150 %, one zoom below 100 % and one above.
void TestDesignView::mouseLandsInMillimetresAtAZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("operation");
    for (double zoom : {0.75, 1.5}) {
        for (const char *op : {"place", "move", "resize", "rubber band", "field drop"})
            QTest::addRow("%s at %d %%", op, int(zoom * 100)) << zoom << QString::fromLatin1(op);
    }
}

void TestDesignView::mouseLandsInMillimetresAtAZoom()
{
    QFETCH(double, zoom);
    QFETCH(QString, operation);
    m_surface->setZoom(zoom);
    // Scrolled to the top left so every millimetre point used below lies inside the viewport.
    m_surface->view()->horizontalScrollBar()->setValue(0);
    m_surface->view()->verticalScrollBar()->setValue(0);
    // Returns a reference into the live document, so each call reads the band as the latest change
    // left it.
    const auto components = [&](int band) -> const std::vector<Component> & {
        return m_document->report().bands[size_t(band)].components;
    };
    if (operation == QLatin1String("place")) {
        // The palette's label action arms placing; the drag that follows draws the new label's
        // rectangle.
        m_surface->palette()->findChild<QAction *>(QStringLiteral("paletteLabel"))->trigger();
        // The expected rectangle is what snapping to 2.5 mm steps gives: 20.4 to 20, 5.3 to 5,
        // 64.6 to 65 and 17.2 to 17.5, hence 20, 5, 45 by 12.5.
        const QPoint from = at(Summary, 20.4, 5.3), to = at(Summary, 64.6, 17.2);
        // Both ends must be inside the viewport or the drag would leave the view.
        QVERIFY(viewport()->rect().contains(from) && viewport()->rect().contains(to));
        drag(from, to);
        QCOMPARE(components(Summary).size(), size_t(1));
        QVERIFY2(near(components(Summary).front().geometry, QRectF(20, 5, 45, 12.5)),
                 qPrintable(describe(components(Summary).front().geometry)));
    } else if (operation == QLatin1String("field drop")) {
        // The data tree holds one table, Employee, with one field, City.
        m_surface->setDataFields({{QStringLiteral("Employee"), {QStringLiteral("City")}}});
        QTreeWidget *tree = m_surface->dataTree();
        std::unique_ptr<QMimeData> mime(
            tree->model()->mimeData({tree->model()->index(0, 0, tree->model()->index(0, 0))}));
        QVERIFY(mime);
        const QPoint pos = at(Detail, 30.4, 14.9);
        // Enter, move and drop are sent in the order a real drag delivers them.
        QDragEnterEvent enter(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        QDropEvent drop(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &drop);
        // The dropped text is the last component of the detail band, after the fixture's own.
        const Component &text = components(Detail).back();
        QCOMPARE(text.dataField, QStringLiteral("City"));
        // 30.4, 14.9 snaps to 30, 15; 25 by 5 mm is the size the drop is expected to give.
        QVERIFY2(near(text.geometry, QRectF(30, 15, 25, 5)), qPrintable(describe(text.geometry)));
    } else if (operation == QLatin1String("rubber band")) {
        // The band from 5, 1 to 45, 12 mm encloses the detail component at 10, 5 to 40, 10, and
        // only that one is expected selected.
        drag(at(Detail, 5, 1), at(Detail, 45, 12));
        QCOMPARE(m_surface->selection(), (QList<ComponentRef>{{Detail, 0}}));
    } else {
        const bool move = operation == QLatin1String("move");
        // With the component selected, a press on it moves it and a press on its handle resizes it
        // instead of starting a rubber band.
        m_surface->setSelection({{Detail, 0}});
        if (move)
            drag(at(Detail, 20, 7), at(Detail, 32.6, 14.4));
        else
            drag(at(Detail, 40, 10), at(Detail, 50.2, 15.1)); // the bottom-right handle
        // The resize row shows the component at 10, 5 with its corner at 40, 10; moved by 12.6,
        // 7.4 it would stand at 22.6, 12.4, snapped to 22.5, 12.5, keeping its 30 by 5 size.
        const QRectF expected = move ? QRectF(22.5, 12.5, 30, 5) : QRectF(10, 5, 40, 10);
        QVERIFY2(near(components(Detail).front().geometry, expected),
                 qPrintable(describe(components(Detail).front().geometry)));
    }
}

void TestDesignView::captions_data()
{
    // Each row builds a 30 by 5 mm component of one kind, applies a setup to it and names the
    // caption designCaption must give; most kinds fall back to the component's name when their
    // text or field is empty.
    QTest::addColumn<Component>("component");
    QTest::addColumn<QString>("caption");
    // setup is an auto parameter so each row can pass a lambda of its own type.
    const auto make = [](ComponentKind kind, const QString &name, auto setup) {
        Component c = component(kind, name, {0, 0, 30, 5});
        setup(c);
        return c;
    };
    // none leaves the component as component() made it, which tests each kind's fallback.
    const auto none = [](Component &) {};
    QTest::newRow("label") << make(ComponentKind::Label, "Label1", [](Component &c) { c.text = "Name"; })
                           << "Name";
    QTest::newRow("label without text") << make(ComponentKind::Label, "Label1", none) << "Label1";
    QTest::newRow("data text") << make(ComponentKind::DataText, "DBText1", [](Component &c) {
        // The comma operator sets both fields in one statement.
        c.dataView = "Employees", c.dataField = "LastName";
    }) << "[LastName]";
    QTest::newRow("data text without field") << make(ComponentKind::DataText, "DBText1", none) << "DBText1";
    QTest::newRow("data memo") << make(ComponentKind::DataMemo, "DBMemo1", [](Component &c) {
        c.dataField = "Notes";
    }) << "[Notes]";
    QTest::newRow("memo keeps its lines")
        << make(ComponentKind::Memo, "Memo1", [](Component &c) { c.text = "One\nTwo"; }) << "One\nTwo";
    QTest::newRow("rich text as plain text") << make(ComponentKind::RichText, "RichText1", [](Component &c) {
        c.text = "<p><b>Hello</b> there</p>";
    }) << "Hello there";
    QTest::newRow("count of a field") << make(ComponentKind::Calculation, "DBCalc1", [](Component &c) {
        c.calcFunction = CalcFunction::Count, c.dataField = "LastName";
    }) << "Count(LastName)";
    QTest::newRow("sum of a field") << make(ComponentKind::Calculation, "DBCalc1", [](Component &c) {
        c.calcFunction = CalcFunction::Sum, c.dataField = "Salary";
    }) << "Sum(Salary)";
    QTest::newRow("calculation without field")
        << make(ComponentKind::Calculation, "DBCalc1",
                [](Component &c) { c.calcFunction = CalcFunction::Average; })
        << "Average";
    QTest::newRow("variable shows its expression")
        << make(ComponentKind::Variable, "Variable1",
                [](Component &c) { c.text = "[LastName] + ', ' + [FirstName]"; })
        << "[LastName] + ', ' + [FirstName]";
    QTest::newRow("variable without expression")
        << make(ComponentKind::Variable, "Variable1", none) << "Variable1";
    // With no systemVariable set, the caption is "Page Number".
    QTest::newRow("page number") << make(ComponentKind::SystemVariable, "SystemVariable1", none)
                                 << "Page Number";
    QTest::newRow("page n of m") << make(ComponentKind::SystemVariable, "SystemVariable1", [](Component &c) {
        c.systemVariable = SystemVariableKind::PageNofM;
    }) << "Page N of M";
    QTest::newRow("print date") << make(ComponentKind::SystemVariable, "SystemVariable1", [](Component &c) {
        c.systemVariable = SystemVariableKind::PrintDateTime;
    }) << "Print Date and Time";
    // Image kinds show "Image" rather than the name, also a data image with no field.
    QTest::newRow("image") << make(ComponentKind::Image, "Image1", none) << "Image";
    QTest::newRow("data image") << make(ComponentKind::DataImage, "DBImage1", [](Component &c) {
        c.dataField = "Photo";
    }) << "Image [Photo]";
    QTest::newRow("data image without field") << make(ComponentKind::DataImage, "DBImage1", none) << "Image";
    // No barcodeType is set, and the caption still names Code128.
    QTest::newRow("bar code") << make(ComponentKind::BarCode, "BarCode1", [](Component &c) {
        c.text = "12345";
    }) << "Code128: 12345";
    QTest::newRow("data bar code") << make(ComponentKind::DataBarCode, "DBBarCode1", [](Component &c) {
        c.barcodeType = "Code39", c.dataField = "EmpNo";
    }) << "Code39 [EmpNo]";
    QTest::newRow("chart") << make(ComponentKind::Chart, "Chart1", [](Component &c) {
        c.chartKind = ChartKind::Pie;
    }) << "Pie Chart";
    // No chartKind is set, and the caption still says "Bar Chart".
    QTest::newRow("data chart") << make(ComponentKind::DataChart, "DBChart1", [](Component &c) {
        c.chartValueField = "Salary", c.chartCategoryField = "Department";
    }) << "Bar Chart [Salary] by [Department]";
    QTest::newRow("sub-report") << make(ComponentKind::SubReport, "SubReport1", [](Component &c) {
        c.dataView = "Benefits";
    }) << "SubReport1: Benefits";
    QTest::newRow("sub-report without view")
        << make(ComponentKind::SubReport, "SubReport1", none) << "SubReport1";
}

void TestDesignView::captions()
{
    QFETCH(Component, component);
    QFETCH(QString, caption);
    // Only the component goes in; no view, font or zoom takes part in the caption.
    QCOMPARE(designCaption(component), caption);
}

// A long expression in a narrow box keeps its start and ends in an ellipsis, the way it reads.
void TestDesignView::longCaptionKeepsItsStart()
{
    // 20 mm is far too narrow for the expression set below.
    Component c = component(ComponentKind::Variable, "Variable1", {0, 0, 20, 5});
    c.text = QStringLiteral("[LastName] + ', ' + [FirstName] + ' ' + [MiddleInitial]");
    // Right alignment proves the start is kept even when the text is aligned to the right.
    c.alignment = TextAlignment::Right;
    // Font and width are both at designDotsPerMm, so the fit is measured in the same scene units.
    const QFont font = toQFont(c.font, designDotsPerMm);
    const double width = c.geometry.width() * designDotsPerMm;
    const QString fitted = fittedCaption(c, font, width);
    QVERIFY2(fitted.startsWith(QLatin1String("[Last")), qPrintable(fitted));
    // U+2026 is the single horizontal ellipsis character.
    QVERIFY2(fitted.endsWith(QChar(0x2026)), qPrintable(fitted));
    // The cut caption, ellipsis included, is no wider than the box; given a hundred times the
    // width the caption is left whole.
    QVERIFY(QFontMetricsF(font).horizontalAdvance(fitted) <= width);
    // With room enough, nothing is cut.
    QCOMPARE(fittedCaption(c, font, 100 * width), designCaption(c));
}

// Without the grid, a click lands at its distance from the band's corner as the rulers and the grid draw it:
// the half pen width around the band's strip is not part of the band.
void TestDesignView::freePlacingCountsFromTheDrawnCorner()
{
    // With snapping off the placed corner is the clicked point itself, not a rounded one.
    m_surface->setSnap(false);
    m_surface->view()->horizontalScrollBar()->setValue(0);
    m_surface->view()->verticalScrollBar()->setValue(0);
    QPointF corner;
    // Finds the Summary strip's drawn corner the way onRuler does.
    for (const QGraphicsItem *item : m_surface->scene()->items()) {
        const auto *strip = dynamic_cast<const BandItem *>(item);
        if (strip && strip->index() == Summary)
            corner = strip->mapToScene(strip->rect().topLeft());
    }
    m_surface->palette()->findChild<QAction *>(QStringLiteral("paletteLabel"))->trigger();
    // A click 96 pixels right of and 48 below the drawn corner in the viewport.
    const QPoint click = m_surface->view()->mapFromScene(corner) + QPoint(96, 48);
    // Mapping the clicked pixel back to the scene and subtracting the drawn corner gives the
    // expected millimetres whatever the zoom and scroll.
    const QPointF expected = (m_surface->view()->mapToScene(click) - corner) / designDotsPerMm;
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, click);
    const auto &placed = m_document->report().bands[size_t(Summary)].components;
    QCOMPARE(placed.size(), size_t(1));
    const QPointF at = placed.front().geometry.topLeft();
    // Within 0.01 mm on each axis.
    QVERIFY2(std::abs(at.x() - expected.x()) < 0.01 && std::abs(at.y() - expected.y()) < 0.01,
             qPrintable(describe(placed.front().geometry) +
                        QStringLiteral(" expected at %1,%2").arg(expected.x()).arg(expected.y())));
}

// A 31 mm and a 30 mm band at 100 %, and a 20.5 mm band at 200 %.
void TestDesignView::sideLabelsStayInTheirBand_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("height"); // mm, of every band
    QTest::newRow("a label's room short of the foot") << 1.0 << 31.0;
    QTest::newRow("mark at the foot") << 1.0 << 30.0;
    QTest::newRow("zoomed in") << 2.0 << 20.5;
}

// A side label stands below its mark; at a band's foot it would run over the name bar or the next band's
// own "0", so it is left out there.
void TestDesignView::sideLabelsStayInTheirBand()
{
    QFETCH(double, zoom);
    QFETCH(double, height);
    // One document change sets every band to the row's height.
    m_document->change(QStringLiteral("Heights"), [&](ReportTemplate &r) {
        for (Band &band : r.bands)
            band.height = height;
    });
    m_surface->setZoom(zoom);
    m_surface->view()->verticalScrollBar()->setValue(0);
    DesignRuler *side = ruler("VerticalRuler");
    // repaint paints at once, before spans and marks are read.
    side->repaint();
    const QList<DesignRuler::Span> spans = side->spans();
    QVERIFY(!spans.isEmpty());
    int labels = 0;
    for (const DesignRuler::Mark &mark : side->marks()) {
        if (mark.label.isEmpty())
            continue;
        ++labels;
        const bool inside = std::any_of(spans.begin(), spans.end(), [&](const DesignRuler::Span &span) {
            // A span's foot in ruler pixels is its origin plus its length in mm times zoom and
            // designDotsPerMm; 20.5 mm at 200 % lies 41 times designDotsPerMm below its origin.
            const double foot = span.origin + span.lengthMm * zoom * designDotsPerMm;
            // A label is taken to need 9 pixels below its mark, and must start no higher than its
            // band's origin and end no lower than its foot, each with half a pixel of slack.
            return mark.at >= span.origin - 0.5 && mark.at + 9 <= foot + 0.5;
        });
        QVERIFY2(inside, qPrintable(mark.label + QStringLiteral(" at %1").arg(mark.at)));
    }
    // At least one label, so a ruler that draws none cannot pass.
    QVERIFY(labels > 0);
}

// QTEST_MAIN makes a main that creates the application and runs every private slot; the moc
// include gives this class, declared in the .cpp, its meta-object.
QTEST_MAIN(TestDesignView)
#include "tst_designview.moc"
