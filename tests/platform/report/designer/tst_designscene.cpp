#include "DesignFixture.h"
#include "TestEnvironment.h"
#include "platform/report/designer/DesignItems.h"
#include "platform/report/designer/DesignScene.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/designer/PropertyInspector.h"
#include "platform/report/model/EnumNames.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace kodal;
using namespace kodal::report;
using namespace kodal::report::testing;

// Where components go on the scene: to another band, into a region and out of it, and onto the bands of a
// sub-report, each as a user does it with the mouse.
namespace {

// Four bands of 30 mm: "Label1" on the title; "DBText1" and "Shape1" on the detail band; on the summary
// "Region1" holding "Label2" and "SubReport1", whose one detail band holds "DBText2".
ReportTemplate fixture()
{
    ReportTemplate report = designFixture();
    Component region = component(ComponentKind::Region, "Region1", {40, 5, 60, 20});
    region.children.push_back(component(ComponentKind::Label, "Label2", {5, 5, 20, 5}));
    report.bands[Summary].components.push_back(region);
    Component sub = component(ComponentKind::SubReport, "SubReport1", {110, 5, 60, 10});
    Band subDetail;
    subDetail.height = 20;
    subDetail.components.push_back(component(ComponentKind::DataText, "DBText2", {5, 5, 25, 5}));
    sub.subBands.push_back(subDetail);
    report.bands[Summary].components.push_back(sub);
    return report;
}

// "Name Band x,y", or "Name Band/Region x,y" for a region's child ("Band/Outer/Inner" inside a region in a
// region), of the main report's bands.
bool describeIn(const std::vector<Component> &components, const QString &holder, const QString &name,
                QString &found)
{
    for (const Component &c : components) {
        if (c.name == name) {
            found = c.name + QLatin1Char(' ') + holder + QStringLiteral(" %1,%2").arg(c.geometry.x()).arg(c.geometry.y());
            return true;
        }
        if (describeIn(c.children, holder + QLatin1Char('/') + c.name, name, found))
            return true;
    }
    return false;
}

QString describe(const ReportTemplate &report, const QString &name)
{
    QString found;
    for (const Band &band : report.bands) {
        if (describeIn(band.components, enumName(band.kind), name, found))
            return found;
    }
    return name + QStringLiteral(" missing");
}

// Every component of the bands in the order they are drawn, regions' children after their region.
void collectRefs(const std::vector<Component> &components, const ComponentRef &holder, const QStringList &names,
                 QList<ComponentRef> &refs)
{
    for (int i = 0; i < int(components.size()); ++i) {
        ComponentRef ref = holder;
        if (ref.index < 0)
            ref.index = i;
        else
            ref.path.push_back(i);
        if (names.contains(components[size_t(i)].name))
            refs.append(ref);
        collectRefs(components[size_t(i)].children, ref, names, refs);
    }
}

} // namespace

class TestDesignScene : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dragLandsWhereDropped_data();
    void dragLandsWhereDropped();
    void regionChildIsEditedLikeAnyComponent();
    void placingInsideRegionMakesChild_data();
    void placingInsideRegionMakesChild();
    void fieldDroppedInRegion();
    void regionsAndSubReportsGoIntoRegions();
    void subReportBandsAreDesigned();
    void bandsMenuAddsAndRemovesBands();
    void showBandKeepsPrintingOrder_data();
    void showBandKeepsPrintingOrder();
    void selectionFollowsItsComponents_data();
    void selectionFollowsItsComponents();

private:
    QPoint at(int band, double x, double y) const
    {
        return m_surface->view()->mapFromScene(m_surface->scene()->bandOrigin(band) +
                                               QPointF(x, y) * designDotsPerMm);
    }
    QWidget *viewport() const { return m_surface->view()->viewport(); }
    const ReportTemplate &report() const { return m_document->report(); }
    QString where(const QString &name) const { return describe(report(), name); }
    QStringList selectedNames() const
    {
        QStringList names;
        for (const ComponentRef &ref : m_surface->selection())
            names.append(componentAt(report(), ref)->name);
        return names;
    }
    void select(const QStringList &names)
    {
        QList<ComponentRef> refs;
        const auto &bands = m_surface->scene()->bands();
        for (int b = 0; b < int(bands.size()); ++b)
            collectRefs(bands[size_t(b)].components, {b, -1, {}, m_surface->scene()->scope()}, names, refs);
        m_surface->setSelection(refs);
        QCOMPARE(selectedNames(), names);
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport(), (from + to) / 2);
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    }
    void dragField(const QByteArray &viewAndField, QPoint where)
    {
        QMimeData mime;
        mime.setData(QLatin1String(fieldMimeType), viewAndField);
        QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(where, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        QDropEvent drop(where, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &drop);
    }
    QTabBar *tabs() const { return m_surface->findChild<QTabBar *>(QStringLiteral("SubReportTabs")); }
    void place(const char *kind, QPoint where)
    {
        m_surface->palette()->findChild<QAction *>(QStringLiteral("palette") + kind)->trigger();
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, where);
    }

    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<TemplateDocument> m_document;
    std::unique_ptr<DesignSurface> m_surface;
};

void TestDesignScene::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    m_document = std::make_unique<TemplateDocument>();
    m_document->reset(fixture());
    m_surface = std::make_unique<DesignSurface>(*m_document);
    m_surface->resize(1400, 1000);
    m_surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_surface.get()));
    m_surface->view()->centerOn(0, 0);
}

void TestDesignScene::cleanup()
{
    m_surface.reset();
    m_document.reset();
    m_env.reset();
}

void TestDesignScene::dragLandsWhereDropped_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("fromBand");
    QTest::addColumn<QPointF>("from"); // mm on the band
    QTest::addColumn<int>("toBand");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QStringList>("expected"); // where each selected component is afterwards

    // DBText1's corner 10,5 goes by 11.1,5.2 to 21.1,10.2 on the title and snaps to the 2.5 mm grid.
    QTest::newRow("to another band, snapped")
        << QStringList{"DBText1"} << int(Detail) << QPointF(20, 7) << int(Title) << QPointF(31.1, 12.2)
        << QStringList{"DBText1 Title 20,10"};
    QTest::newRow("on its own band") << QStringList{"DBText1"} << int(Detail) << QPointF(20, 7) << int(Detail)
                                     << QPointF(25, 9) << QStringList{"DBText1 Detail 15,7.5"};
    QTest::newRow("a group to another band keeps its shape")
        << QStringList{"DBText1", "Shape1"} << int(Detail) << QPointF(20, 7) << int(Header) << QPointF(25, 12)
        << QStringList{"DBText1 PageHeader 15,10", "Shape1 PageHeader 65,15"};
    QTest::newRow("a group against the band's edge stops as one")
        << QStringList{"DBText1", "Shape1"} << int(Detail) << QPointF(20, 7) << int(Detail) << QPointF(5, 7)
        << QStringList{"DBText1 Detail 0,5", "Shape1 Detail 50,10"};
    QTest::newRow("dropped off the bands, all goes back")
        << QStringList{"DBText1", "Shape1"} << int(Detail) << QPointF(20, 7) << int(Summary)
        << QPointF(20, 60) << QStringList{"DBText1 Detail 10,5", "Shape1 Detail 60,10"};
    // Region1 stands at 40,5 on the summary: a corner landing inside it makes a child, counted from it.
    QTest::newRow("into a region") << QStringList{"DBText1"} << int(Detail) << QPointF(20, 7) << int(Summary)
                                   << QPointF(52.5, 22) << QStringList{"DBText1 Summary/Region1 2.5,15"};
    QTest::newRow("inside its region")
        << QStringList{"Label2"} << int(Summary) << QPointF(50, 12) << int(Summary) << QPointF(60, 17)
        << QStringList{"Label2 Summary/Region1 15,10"};
    QTest::newRow("out of its region")
        << QStringList{"Label2"} << int(Summary) << QPointF(50, 12) << int(Summary) << QPointF(15, 12)
        << QStringList{"Label2 Summary 10,10"};
    QTest::newRow("out of its region to another band")
        << QStringList{"Label2"} << int(Summary) << QPointF(50, 12) << int(Title) << QPointF(100, 12)
        << QStringList{"Label2 Title 95,10"};
    QTest::newRow("a region takes its children along")
        << QStringList{"Region1"} << int(Summary) << QPointF(42, 20) << int(Detail) << QPointF(92, 20)
        << QStringList{"Region1 Detail 90,5"};
    QTest::newRow("a region with a child chosen too moves once")
        << QStringList{"Region1", "Label2"} << int(Summary) << QPointF(50, 12) << int(Summary)
        << QPointF(60, 12) << QStringList{"Region1 Summary 50,5", "Label2 Summary/Region1 5,5"};
    QTest::newRow("a sub-report to another band keeps its bands")
        << QStringList{"SubReport1"} << int(Summary) << QPointF(120, 10) << int(Detail) << QPointF(120, 20)
        << QStringList{"SubReport1 Detail 110,15"};
}

void TestDesignScene::dragLandsWhereDropped()
{
    QFETCH(QStringList, selected);
    QFETCH(int, fromBand);
    QFETCH(QPointF, from);
    QFETCH(int, toBand);
    QFETCH(QPointF, to);
    QFETCH(QStringList, expected);
    const ReportTemplate before = report();
    select(selected);
    drag(at(fromBand, from.x(), from.y()), at(toBand, to.x(), to.y()));
    QStringList found;
    for (const QString &name : selected)
        found.append(where(name));
    QCOMPARE(found, expected);

    if (report() == before) {
        QCOMPARE(m_document->undoStack()->count(), 0);
        return;
    }
    // One step; the moved components stay chosen; names stay unique; a region's children go along.
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(selectedNames(),
             selected.contains("Label2") && selected.contains("Region1") ? QStringList{"Region1"} : selected);
    QVERIFY(where("Label2").contains(selected.contains("Label2") ? "" : "Region1 5,5"));
    const ReportTemplate after = report();
    m_document->undoStack()->undo();
    QVERIFY(report() == before);
    m_document->undoStack()->redo();
    QVERIFY(report() == after);
    // What stayed on a band kept its order there (what it covers and what covers it).
    for (int b = 0; b < int(before.bands.size()); ++b) {
        QStringList was, is;
        for (const Component &c : before.bands[size_t(b)].components)
            was.append(c.name);
        for (const Component &c : report().bands[size_t(b)].components)
            is.append(c.name);
        const auto inBoth = [](QStringList names, const QStringList &other) {
            names.removeIf([&](const QString &n) { return !other.contains(n); });
            return names;
        };
        QCOMPARE(inBoth(is, was), inBoth(was, is));
    }
    // Wherever it went, the sub-report keeps its own bands.
    QVERIFY(where("SubReport1").startsWith("SubReport1 "));
    for (const Band &band : report().bands) {
        for (const Component &c : band.components) {
            if (c.name == QLatin1String("SubReport1"))
                QCOMPARE(c.subBands, fixture().bands[Summary].components[1].subBands);
        }
    }
}

void TestDesignScene::regionChildIsEditedLikeAnyComponent()
{
    const ReportTemplate before = report();
    // A click on the child takes the child, not its region; the inspector shows and edits it.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(Summary, 50, 12));
    QCOMPARE(selectedNames(), QStringList{"Label2"});
    QVERIFY(m_surface->inspector()->setValue(QStringLiteral("Text"), QStringLiteral("Staff")));
    QCOMPARE(report().bands[Summary].components[0].children[0].text, QStringLiteral("Staff"));
    QVERIFY(m_surface->inspector()->setValue(QStringLiteral("Left"), 7.5));
    QCOMPARE(where("Label2"), QStringLiteral("Label2 Summary/Region1 7.5,5"));
    // Lined up with a component of the band, the child goes where it shows: Shape1's left edge at 60 mm is
    // 20 mm past the region's corner.
    select({"Shape1", "Label2"});
    m_surface->align(AlignKind::Left);
    QCOMPARE(where("Label2"), QStringLiteral("Label2 Summary/Region1 20,5"));
    QCOMPARE(where("Shape1"), QStringLiteral("Shape1 Detail 60,10"));
    m_document->undoStack()->undo();
    // Beside the child, the click takes the region.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(Summary, 90, 20));
    QCOMPARE(selectedNames(), QStringList{"Region1"});

    // The child's handle resizes it, in the region's own millimetres.
    select({"Label2"});
    drag(at(Summary, 40 + 27.5, 5 + 10), at(Summary, 40 + 35, 5 + 12.5));
    QCOMPARE(report().bands[Summary].components[0].children[0].geometry, QRectF(7.5, 5, 27.5, 7.5));

    // Copied and pasted, it comes on the region's band under a name of its own; the keys move and delete
    // the child.
    m_surface->copy();
    m_surface->paste();
    QCOMPARE(where("Label3"), QStringLiteral("Label3 Summary 7.5,5"));
    select({"Label2"});
    m_surface->view()->setFocus();
    QTest::keyClick(m_surface->view(), Qt::Key_Right);
    QCOMPARE(where("Label2"), QStringLiteral("Label2 Summary/Region1 10,5"));
    // With its region chosen too, the child goes along with the region, not twice as far.
    select({"Region1", "Label2"});
    QTest::keyClick(m_surface->view(), Qt::Key_Down);
    QCOMPARE(where("Region1"), QStringLiteral("Region1 Summary 40,7.5"));
    QCOMPARE(where("Label2"), QStringLiteral("Label2 Summary/Region1 10,5"));
    m_document->undoStack()->undo();
    select({"Label2"});
    QTest::keyClick(m_surface->view(), Qt::Key_Delete);
    QVERIFY(report().bands[Summary].components[0].children.empty());
    QCOMPARE(report().bands[Summary].components[0].name, QStringLiteral("Region1"));

    // A rubber band over the region takes the region alone; deleting it takes its children.
    m_document->undoStack()->undo();
    drag(at(Summary, 38, 3), at(Summary, 70, 15));
    QCOMPARE(selectedNames(), QStringList{"Region1"});
    m_surface->deleteSelection();
    QCOMPARE(where("Label2"), QStringLiteral("Label2 missing"));

    while (m_document->undoStack()->canUndo())
        m_document->undoStack()->undo();
    QVERIFY(report() == before);
}

void TestDesignScene::placingInsideRegionMakesChild_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("label") << "Label"
                           << "Label3 Summary/Region1 10,7.5";
    QTest::newRow("data text") << "DataText"
                               << "DBText3 Summary/Region1 10,7.5";
    // A region goes into a region as well, and so does a sub-report.
    QTest::newRow("region") << "Region"
                            << "Region2 Summary/Region1 10,7.5";
    QTest::newRow("sub-report") << "SubReport"
                                << "SubReport2 Summary/Region1 10,7.5";
}

void TestDesignScene::placingInsideRegionMakesChild()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    place(qPrintable(kind), at(Summary, 50.3, 12.4));
    QCOMPARE(where(expected.section(' ', 0, 0)), expected);
    QCOMPARE(selectedNames(), QStringList{expected.section(' ', 0, 0)});
    QCOMPARE(m_document->undoStack()->count(), 1);
}

void TestDesignScene::fieldDroppedInRegion()
{
    // Dropped inside the region, the label and the data text both become its children, side by side.
    dragField("Employee\nCity", at(Summary, 50.3, 20.2));
    QCOMPARE(where("Label3"), QStringLiteral("Label3 Summary/Region1 10,15"));
    QCOMPARE(where("DBText3"), QStringLiteral("DBText3 Summary/Region1 36,15"));
    QCOMPARE(selectedNames(), QStringList{"DBText3"});
    QCOMPARE(m_document->undoStack()->count(), 1);
}

// With the mouse: a region dragged into a region, a sub-report dragged into that inner region and opened
// there, lined up and moved out again, each one step that undo takes back.
void TestDesignScene::regionsAndSubReportsGoIntoRegions()
{
    const ReportTemplate before = report();
    place("Region", at(Title, 60, 10)); // Region2, 80 x 10 mm at 60,10
    QCOMPARE(where("Region2"), QStringLiteral("Region2 Title 60,10"));

    // Region1 (at 40,5 on the summary) pressed 50,15 from its corner; its corner lands at 62.5,12.5.
    drag(at(Summary, 90, 20), at(Title, 112.5, 27.5));
    QCOMPARE(where("Region1"), QStringLiteral("Region1 Title/Region2 2.5,2.5"));
    QCOMPARE(where("Label2"), QStringLiteral("Label2 Title/Region2/Region1 5,5"));
    QCOMPARE(selectedNames(), QStringList{"Region1"});

    // SubReport1 pressed 10,5 from its corner; the corner lands at 80,15, inside both regions: the inner
    // one takes it.
    drag(at(Summary, 120, 10), at(Title, 90, 20));
    QCOMPARE(where("SubReport1"), QStringLiteral("SubReport1 Title/Region2/Region1 17.5,2.5"));
    QCOMPARE(m_document->undoStack()->count(), 3);

    // It is chosen by a click where it shows, and a double-click opens its bands; its tab is there.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(Title, 85, 17));
    QCOMPARE(selectedNames(), QStringList{"SubReport1"});
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(Title, 85, 17));
    QCOMPARE(m_surface->scene()->bands().size(), size_t(1));
    QCOMPARE(m_surface->scene()->bands().front().components.front().name, QStringLiteral("DBText2"));
    auto *tabs = m_surface->findChild<QTabBar *>(QStringLiteral("SubReportTabs"));
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QStringLiteral("SubReport1"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QVERIFY(m_surface->scene()->scope().empty());

    // Label2 (at 67.5,17.5 on the title) pressed 2.5,1.5 from its corner, out onto the band at 10,20.
    select({"Label2"});
    drag(at(Title, 70, 19), at(Title, 12.5, 21.5));
    QCOMPARE(where("Label2"), QStringLiteral("Label2 Title 10,20"));

    // Lined up on the sub-report, Label2 takes the left edge where the sub-report shows: 60 + 2.5 + 17.5.
    select({"SubReport1", "Label2"});
    m_surface->align(AlignKind::Left);
    QCOMPARE(where("Label2"), QStringLiteral("Label2 Title 80,20"));
    QCOMPARE(where("SubReport1"), QStringLiteral("SubReport1 Title/Region2/Region1 17.5,2.5"));
    QCOMPARE(m_document->undoStack()->count(), 5);

    while (m_document->undoStack()->canUndo())
        m_document->undoStack()->undo();
    QVERIFY(report() == before);
    QCOMPARE(where("SubReport1"), QStringLiteral("SubReport1 Summary 110,5"));
}

void TestDesignScene::subReportBandsAreDesigned()
{
    const ReportTemplate before = report();
    QTabBar *bar = tabs();
    QVERIFY(bar);
    QCOMPARE(bar->count(), 2);
    QCOMPARE(bar->tabText(0), QStringLiteral("Main"));
    QCOMPARE(bar->tabText(1), QStringLiteral("SubReport1"));
    QCOMPARE(bar->currentIndex(), 0);

    // A double-click on the sub-report shows its own bands in place of the report's.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(Summary, 120, 10));
    QCOMPARE(bar->currentIndex(), 1);
    QCOMPARE(m_surface->scene()->bands().size(), size_t(1));
    const auto sub = [this]() -> const Component & { return report().bands[Summary].components[1]; };

    // Placing, dropping a field, the inspector and the keys work on them as on the report's own.
    place("Label", at(0, 40.2, 2.6));
    QCOMPARE(sub().subBands[0].components.back().name, QStringLiteral("Label3"));
    QCOMPARE(sub().subBands[0].components.back().geometry.topLeft(), QPointF(40, 2.5));
    QVERIFY(m_surface->inspector()->setValue(QStringLiteral("Text"), QStringLiteral("Course")));
    QCOMPARE(sub().subBands[0].components.back().text, QStringLiteral("Course"));
    m_surface->setDataFields({{QStringLiteral("Training"), {QStringLiteral("Course")}}});
    dragField("Training\nCourse", at(0, 80, 10));
    QCOMPARE(sub().subBands[0].components.back().dataField, QStringLiteral("Course"));
    QCOMPARE(sub().subBands[0].components.back().name, QStringLiteral("DBText3"));

    // Its title and summary are added; a component moves between its bands.
    m_surface->scene()->setBandShown(BandKind::Summary, true);
    m_surface->scene()->setBandShown(BandKind::Title, true);
    QCOMPARE(sub().subBands.size(), size_t(3));
    QCOMPARE(sub().subBands[0].kind, BandKind::Title);
    QCOMPARE(sub().subBands[2].kind, BandKind::Summary);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(1, 10, 7));
    QCOMPARE(selectedNames(), QStringList{"DBText2"});
    drag(at(1, 10, 7), at(2, 10, 7));
    QCOMPARE(sub().subBands[2].components.size(), size_t(1));
    QCOMPARE(sub().subBands[2].components[0].name, QStringLiteral("DBText2"));
    QCOMPARE(sub().subBands[2].components[0].geometry.topLeft(), QPointF(5, 5));
    QCOMPARE(report().bands.size(), size_t(4)); // the report's own bands untouched

    // Select all, copy and paste stay on the sub-report's bands.
    m_surface->selectAll();
    QCOMPARE(selectedNames(), (QStringList{"Label3", "Label4", "DBText3", "DBText2"}));
    m_surface->copy();
    m_surface->paste();
    QCOMPARE(selectedNames(), (QStringList{"Label5", "Label6", "DBText4", "DBText5"}));
    QCOMPARE(sub().subBands[1].components.size(), size_t(7));
    QCOMPARE(report().bands[Detail].components.size(), size_t(2));

    // "Main" brings the report's bands back, with nothing chosen from the sub-report.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(m_surface->scene()->bands().size(), size_t(4));
    QVERIFY(m_surface->selection().isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(m_surface->scene()->bands().size(), size_t(3));

    // A sub-report on the sub-report's bands gets a tab of its own and is designed the same way.
    place("SubReport", at(2, 10, 5));
    QCOMPARE(bar->count(), 3);
    QCOMPARE(bar->tabText(2), QStringLiteral("SubReport2"));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(2, 20, 8));
    QCOMPARE(bar->currentIndex(), 2);
    QCOMPARE(m_surface->scene()->scope().size(), size_t(2));
    place("Memo", at(0, 0, 0));
    QCOMPARE(sub().subBands[2].components[1].subBands[0].components[0].name, QStringLiteral("Memo1"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());

    // Undone back to before the sub-report was there, the bands shown fall back to the report's.
    const ReportTemplate designed = report();
    while (m_document->undoStack()->canUndo())
        m_document->undoStack()->undo();
    QVERIFY(report() == before);
    while (m_document->undoStack()->canRedo())
        m_document->undoStack()->redo();
    QVERIFY(report() == designed);
    m_document->change("drop the sub-report",
                       [](ReportTemplate &r) { r.bands[Summary].components.pop_back(); });
    QCOMPARE(bar->count(), 1);
    QCOMPARE(bar->currentIndex(), 0);
    QCOMPARE(m_surface->scene()->bands().size(), size_t(4));
    QVERIFY(m_surface->scene()->scope().empty());
}

void TestDesignScene::bandsMenuAddsAndRemovesBands()
{
    // The right button on a band offers the optional bands; the summary is ticked, the page footer is not.
    QStringList offered;
    bool summaryTicked = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction *action : menu->actions())
            offered.append(action->text());
        summaryTicked = menu->findChild<QAction *>(QStringLiteral("bandSummary"))->isChecked();
        menu->findChild<QAction *>(QStringLiteral("bandPageFooter"))->trigger();
        menu->close();
    });
    poll.start(10);
    const QPoint point = at(Detail, 100, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport()->mapToGlobal(point));
    QApplication::sendEvent(viewport(), &event);
    QCOMPARE(offered, (QStringList{"Title", "Page Header", "Detail", "Page Footer", "Summary"}));
    QVERIFY(summaryTicked);
    QCOMPARE(report().bands.size(), size_t(5));
    QCOMPARE(report().bands[3].kind, BandKind::PageFooter);
    QCOMPARE(m_document->undoStack()->count(), 1);

    m_surface->scene()->setBandShown(BandKind::Title, false);
    QCOMPARE(report().bands.front().kind, BandKind::PageHeader);
    m_surface->scene()->setBandShown(BandKind::Title, false); // already gone: nothing to undo
    QCOMPARE(m_document->undoStack()->count(), 2);
    m_surface->scene()->setBandShown(BandKind::Detail, false);
    QCOMPARE(report().bands.size(), size_t(3));
    QVERIFY(!hasBand(report().bands, BandKind::Detail));
    QCOMPARE(m_document->undoStack()->count(), 3);
}

void TestDesignScene::showBandKeepsPrintingOrder_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QList<int>>("expected");
    const int title = int(BandKind::Title), header = int(BandKind::PageHeader);
    const int detail = int(BandKind::Detail), footer = int(BandKind::PageFooter);
    const int summary = int(BandKind::Summary), groupHeader = int(BandKind::GroupHeader);
    QTest::newRow("title first") << QList<int>{detail} << title << true << QList<int>{title, detail};
    QTest::newRow("summary last") << QList<int>{title, detail} << summary << true
                                  << QList<int>{title, detail, summary};
    QTest::newRow("header after the title, before groups")
        << QList<int>{title, groupHeader, detail, summary} << header << true
        << QList<int>{title, header, groupHeader, detail, summary};
    QTest::newRow("footer before the summary")
        << QList<int>{detail, summary} << footer << true << QList<int>{detail, footer, summary};
    QTest::newRow("never twice") << QList<int>{title, detail} << title << true << QList<int>{title, detail};
    QTest::newRow("removed") << QList<int>{title, detail, summary} << title << false
                             << QList<int>{detail, summary};
}

void TestDesignScene::showBandKeepsPrintingOrder()
{
    QFETCH(QList<int>, kinds);
    QFETCH(int, kind);
    QFETCH(bool, shown);
    QFETCH(QList<int>, expected);
    std::vector<Band> bands;
    for (int k : kinds) {
        bands.emplace_back();
        bands.back().kind = BandKind(k);
    }
    showBand(bands, BandKind(kind), shown);
    QList<int> found;
    for (const Band &band : bands)
        found.append(int(band.kind));
    QCOMPARE(found, expected);
}

void TestDesignScene::selectionFollowsItsComponents_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("selected");
    // DBText1 and Shape1 stand on the detail band in that order; the selection is Shape1, at place 1.
    QTest::newRow("undoing a removal above it") << "undo" << QStringList{"Shape1"};
    QTest::newRow("redoing the removal") << "redo" << QStringList{"Shape1"};
    QTest::newRow("a rename keeps it") << "rename" << QStringList{"Outline"};
}

void TestDesignScene::selectionFollowsItsComponents()
{
    QFETCH(QString, step);
    QFETCH(QStringList, selected);
    m_document->change(QStringLiteral("Delete"), [](ReportTemplate &r) {
        auto &c = r.bands[Detail].components;
        c.erase(c.begin()); // DBText1 goes; Shape1 is now first
    });
    select({QStringLiteral("Shape1")});
    if (step == QLatin1String("undo")) {
        m_document->undoStack()->undo(); // DBText1 is back in front of Shape1
    } else if (step == QLatin1String("redo")) {
        m_document->undoStack()->undo();
        select({QStringLiteral("Shape1")});
        m_document->undoStack()->redo();
    } else {
        m_document->change(QStringLiteral("Name"), [](ReportTemplate &r) {
            r.bands[Detail].components[0].name = QStringLiteral("Outline");
        });
    }
    QCOMPARE(selectedNames(), selected);
}

QTEST_MAIN(TestDesignScene)
#include "tst_designscene.moc"
