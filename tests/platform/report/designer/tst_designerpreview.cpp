// The designer's Preview tab over a report that does not end: the progress window cancels it (its Cancel
// button, Esc, its close box, or closing the designer), the designer stays with its unsaved work, and a
// report of rows without end shows its first pages only.
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/PageView.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace kodal;
using namespace kodal::report;
using kodal::test::ModalDriver;

namespace {

const QString numbers = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                       "SELECT x FROM c");

// A page header, a detail band showing x of an SQL view, and a page footer.
ReportTemplate reportOver(const QString &sql)
{
    ReportTemplate report = ReportDesigner::newTemplate();
    DataView view;
    view.name = QStringLiteral("Numbers");
    view.kind = DataViewKind::Sql;
    view.sql = sql;
    report.dataViews = {view};
    report.mainView = view.name;
    Component text;
    text.kind = ComponentKind::DataText;
    text.name = QStringLiteral("DBText1");
    text.geometry = QRectF(0, 0, 40, 5);
    text.dataView = view.name;
    text.dataField = QStringLiteral("x");
    report.bands[1].height = 6;
    report.bands[1].components.push_back(text);
    return report;
}

void choosePreviewTab(ReportDesigner &designer)
{
    QTabBar *bar = designer.tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(designer.tabs()->count() - 1).center());
}

} // namespace

class DesignerPreviewTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelKeepsTheDesignersWork_data();
    void cancelKeepsTheDesignersWork();
    void rowsWithoutEndShowTheFirstPages();

private:
    std::unique_ptr<test::TestEnvironment> m_environment;
    std::unique_ptr<data::Database> m_database;
};

void DesignerPreviewTest::init()
{
    m_environment = std::make_unique<test::TestEnvironment>();
    m_database = m_environment->openDatabase();
    ui::Messages::setTestMode(true);
    ui::Messages::clearShown();
    ModalDriver::clearLog();
}

void DesignerPreviewTest::cleanup()
{
    m_database.reset();
    m_environment.reset();
}

void DesignerPreviewTest::cancelKeepsTheDesignersWork_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close box";
    QTest::newRow("designer closed") << "designer closed";
}

void DesignerPreviewTest::cancelKeepsTheDesignersWork()
{
    QFETCH(QString, how);

    // Sorted, the view gives no row while its statement works: no page is ever made.
    ReportDesigner designer(*m_database);
    designer.openTemplate(reportOver(numbers + QStringLiteral(" ORDER BY x DESC")), QStringLiteral("Numbers"));
    designer.resize(900, 700);
    designer.show();
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    designer.findChild<QAction *>(QStringLiteral("ReportTitle"))->trigger(); // unsaved work: a title band
    QVERIFY(designer.document().isModified());
    const QByteArray before = writeTemplate(designer.document().report());

    bool stopped = false;
    ModalDriver::next([&](QDialog *progress) {
        QCOMPARE(progress->objectName(), QStringLiteral("ReportProgress"));
        QVERIFY(QTest::qWaitForWindowActive(progress));
        if (how == QLatin1String("Cancel")) {
            QTest::mouseClick(progress->findChild<QPushButton *>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        } else if (how == QLatin1String("Esc")) {
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == progress);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == QLatin1String("close box")) {
            QVERIFY(!progress->close());
        } else {
            QVERIFY(!designer.close()); // no question to save: the run is cancelled, the designer stays
        }
        stopped = true;
    });
    choosePreviewTab(designer);
    QVERIFY(stopped);
    QVERIFY(designer.isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(designer.tabs()->currentIndex(), designer.tabs()->count() - 1);
    auto *said = designer.findChild<QLabel *>(QStringLiteral("PreviewError"));
    QVERIFY(said->isVisible());
    QVERIFY2(said->text().startsWith(QStringLiteral("The preview was cancelled.")), qPrintable(said->text()));
    QVERIFY(designer.previewDocument().pages.empty());
    QVERIFY(ui::Messages::shown().isEmpty());
    QVERIFY(designer.document().isModified());
    QCOMPARE(writeTemplate(designer.document().report()), before);
}

// The tab shows each page: a report of rows without end stops at the tab's limit and says so.
void DesignerPreviewTest::rowsWithoutEndShowTheFirstPages()
{
    ReportDesigner designer(*m_database);
    designer.openTemplate(reportOver(numbers), QStringLiteral("Numbers"));
    designer.resize(900, 700);
    designer.show();
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    // The progress window may come up while the pages are made; it goes by itself.
    choosePreviewTab(designer);
    QCOMPARE(int(designer.previewDocument().pages.size()), 1000);
    QCOMPARE(designer.previewError(),
             QStringLiteral("The report has more than 1,000 pages; the preview shows the first 1,000."));
    QCOMPARE(designer.tabs()->currentWidget()->findChildren<PageView *>().size(), 1000);
    QVERIFY(ui::Messages::shown().isEmpty());
}

QTEST_MAIN(DesignerPreviewTest)
#include "tst_designerpreview.moc"
