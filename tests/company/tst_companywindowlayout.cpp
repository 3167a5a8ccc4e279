// The company's editors and the location wizard at their designed size: on every page, reached through the
// tab bar or Next as a user reaches it, no control is drawn over another.
#include "TestEnvironment.h"
#include "WindowLayout.h"

#include "company/BenefitPlanEditor.h"
#include "company/LocationEditor.h"
#include "company/NewLocationWizard.h"
#include "company/PropertyEditor.h"
#include "company/TrainingEditor.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <functional>

using namespace kodal;
using data::SqlCommand;

namespace {

// The windows under test; make builds each one from the shared module.
enum class Window { LocationEditor, LocationWizard, PropertyEditor, TrainingEditor, BenefitPlanEditor };

} // namespace

// Lets Window serve as a column type in the data tables.
Q_DECLARE_METATYPE(Window)

class TestCompanyWindowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noControlOverAnother_data();
    void noControlOverAnother();
    void locationEditorCentredOnTheDesktop();
    void pagesFramedAndTabsWhole_data();
    void pagesFramedAndTabsWhole();

private:
    // Returns the dialog for a Window value; the null return after the switch is reached only for
    // a value outside the enum.
    std::unique_ptr<QDialog> make(Window window) const;
    // Each page of the window as the user reaches it, with what lies over what there ("page: a & b").
    static QStringList overlapsOnEveryPage(QDialog &window);

    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
};

void TestCompanyWindowLayout::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    ui::Messages::setTestMode(true);
    m_module = std::make_unique<employees::EmployeeDataModule>();
    // One row per reference table gives each editor data to show; the datasets are opened after
    // the inserts so they load them.
    data::Database &db = *m_module->Database1;
    SqlCommand::exec(db, QStringLiteral("INSERT INTO Locations (LocationID, LocationName, Phone1, Phone1Ext) "
                                        "VALUES ('0001', 'Main Location', '765-555-4264', '1234')"));
    SqlCommand::exec(db, QStringLiteral("INSERT INTO Property (PropertyID, PropertyDescription, Location) "
                                        "VALUES ('100', 'Laptop', 'Main Location')"));
    SqlCommand::exec(db, QStringLiteral("INSERT INTO Training (GroupName, TrainingName) VALUES ('Safety', 'Forklift')"));
    SqlCommand::exec(db, QStringLiteral("INSERT INTO Benefits (PlanName, PlanType) VALUES ('Basic', 'Medical')"));
    m_module->openAllDatasets();
}

void TestCompanyWindowLayout::cleanup()
{
    m_module.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

std::unique_ptr<QDialog> TestCompanyWindowLayout::make(Window window) const
{
    switch (window) {
    case Window::LocationEditor:
        return std::make_unique<company::LocationEditor>(*m_module);
    case Window::LocationWizard:
        return std::make_unique<company::NewLocationWizard>(*m_module);
    case Window::PropertyEditor:
        return std::make_unique<company::PropertyEditor>(*m_module, nullptr);
    case Window::TrainingEditor:
        return std::make_unique<company::TrainingEditor>(*m_module);
    case Window::BenefitPlanEditor:
        return std::make_unique<company::BenefitPlanEditor>(*m_module, nullptr);
    }
    return nullptr;
}

QStringList TestCompanyWindowLayout::overlapsOnEveryPage(QDialog &window)
{
    QStringList found;
    // Collects each overlapping pair reported for the page shown now, prefixed with the page's
    // label.
    auto look = [&](const QString &page) {
        for (const QString &pair : test::overlappingControls(&window))
            found.append(page + QStringLiteral(": ") + pair);
    };
    // Takes the first PageControl found among the window's children.
    auto *pages = window.findChild<widgets::PageControl *>();
    // A window with a NextBtn is treated as a wizard. Typing assumes focus starts on the ID entry
    // and Tab moves to the name; "0002" avoids the seeded ID "0001".
    if (auto *next = window.findChild<QPushButton *>(QStringLiteral("NextBtn"))) {
        // A wizard: the key entries of its first page let Next on.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0002"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Harbor"));
        look(QString::number(pages->currentIndex()));
        // Next is clicked while enabled and visible; if the page index does not move the loop
        // stops, so a Next that refuses or finishes cannot loop forever.
        while (next->isEnabled() && next->isVisible()) {
            const int before = pages->currentIndex();
            QTest::mouseClick(next, Qt::LeftButton);
            if (pages->currentIndex() == before)
                break;
            look(QString::number(pages->currentIndex()));
        }
        return found;
    }
    QTabBar *bar = pages->tabBar();
    // Every tab is clicked at its centre, as a user would, and the page is examined under the
    // tab's text.
    for (int i = 0; i < bar->count(); ++i) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        look(bar->tabText(i));
    }
    return found;
}

void TestCompanyWindowLayout::noControlOverAnother_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QSize>("designed");
    QTest::newRow("location editor") << Window::LocationEditor << QSize(544, 375);
    QTest::newRow("location wizard") << Window::LocationWizard << QSize(544, 375);
    QTest::newRow("property editor") << Window::PropertyEditor << QSize(544, 375);
    QTest::newRow("training editor") << Window::TrainingEditor << QSize(544, 375);
    QTest::newRow("benefit plan editor") << Window::BenefitPlanEditor << QSize(544, 375);
}

void TestCompanyWindowLayout::noControlOverAnother()
{
    QFETCH(Window, window);
    QFETCH(QSize, designed);
    std::unique_ptr<QDialog> dialog = make(window);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // The size is checked first, so overlaps are judged at the designed 544 by 375.
    QCOMPARE(dialog->size(), designed);
    const QStringList overlaps = overlapsOnEveryPage(*dialog);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral("; "))));
}

// Opened from a set-up window the user moved to a corner, the editor still comes up in the middle of the
// desktop, at its designed size.
void TestCompanyWindowLayout::locationEditorCentredOnTheDesktop()
{
    QWidget opener;
    // The opener sits in the top-left corner of the screen, far from its centre.
    opener.setGeometry(QRect(QPoint(0, 0), QSize(420, 300)));
    opener.show();
    QVERIFY(QTest::qWaitForWindowExposed(&opener));
    company::LocationEditor editor(*m_module, &opener);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.size(), QSize(544, 375));
    // The editor's centre may lie at most 2 pixels from the centre of the available geometry of
    // the opener's screen.
    const QPoint middle = opener.screen()->availableGeometry().center();
    const QPoint off = editor.geometry().center() - middle;
    QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
             qPrintable(QStringLiteral("%1, %2 off the middle").arg(off.x()).arg(off.y())));
}

void TestCompanyWindowLayout::pagesFramedAndTabsWhole_data()
{
    QTest::addColumn<Window>("window");
    QTest::newRow("location editor") << Window::LocationEditor;
    QTest::newRow("property editor") << Window::PropertyEditor;
    QTest::newRow("training editor") << Window::TrainingEditor;
    QTest::newRow("benefit plan editor") << Window::BenefitPlanEditor;
}

// Every page, as the user brings it up with its tab, keeps a margin inside its frame, and every tab shows
// whole in the row without scroll arrows.
void TestCompanyWindowLayout::pagesFramedAndTabsWhole()
{
    QFETCH(Window, window);
    std::unique_ptr<QDialog> dialog = make(window);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto *pages = dialog->findChild<widgets::PageControl *>(QStringLiteral("nbkMain"));
    QTabBar *bar = pages->tabBar();
    QStringList faults;
    for (int i = 0; i < bar->count(); ++i) {
        // A tab whose rectangle leaves the bar's rectangle is cut off.
        if (!bar->rect().contains(bar->tabRect(i)))
            faults.append(bar->tabText(i) + QStringLiteral(": tab cut"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        QCOMPARE(pages->currentIndex(), i);
        // Each side of the current page that lacks a margin of 4 is reported under the tab's text.
        for (const QString &side : test::sidesWithoutMargin(pages->currentPage(), 4))
            faults.append(bar->tabText(i) + QStringLiteral(": no margin ") + side);
    }
    // Any visible button among the tab bar's children counts as scroll arrows.
    for (QAbstractButton *arrow : bar->findChildren<QAbstractButton *>()) {
        if (arrow->isVisible())
            faults.append(QStringLiteral("scroll arrows"));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestCompanyWindowLayout)
#include "tst_companywindowlayout.moc"
