/*
 * Qt Test cases that drive a whole ReportDesigner window over a test database: saving and closing,
 * the Data tab, the group and page setup dialogs, settings, help, the Preview tab, window
 * placement, shortcuts, edit commands, undo names, showing and hiding bands, dropped fields and
 * the status bar. Modal dialogs are answered by handlers given to ModalDriver::next, message boxes
 * by Messages' test mode and queued answers, and desktop requests are recorded by Desktop's test
 * mode, so nothing waits for a user. makeDesigner installs a save handler that records each name
 * and JSON in m_saved and returns m_saveSucceeds. Most tests start from listReport or
 * labelledReport and address the detail band as bands[1].
 */
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "platform/data/SqlCommand.h"
#include "platform/report/designer/DataViewsEditor.h"
#include "platform/report/designer/DesignItems.h"
#include "platform/report/designer/DesignRuler.h"
#include "platform/report/designer/DesignScene.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/EnumNames.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/render/PagePainter.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtMath>

using namespace kodal;
using namespace kodal::report;
using kodal::test::ModalDriver;
using ui::MessageButton;

namespace {

// The bands are pushed in order, so index 0 is the page header, 1 the detail and 2 the page
// footer; tests rely on these indexes.
ReportTemplate listReport()
{
    ReportTemplate report;
    report.name = QStringLiteral("Phone List");
    DataView view;
    view.name = QStringLiteral("Employee");
    view.tables = {QStringLiteral("Employee")};
    view.fields = {{QStringLiteral("Employee"), QStringLiteral("LastName"), {}},
                   {QStringLiteral("Employee"), QStringLiteral("Department"), {}}};
    report.dataViews.append(view);
    // The only view is the main one, so its fields are the ones groups can break on.
    report.mainView = view.name;
    for (const BandKind kind : {BandKind::PageHeader, BandKind::Detail, BandKind::PageFooter}) {
        Band band;
        band.kind = kind;
        report.bands.push_back(band);
    }
    return report;
}

// The list report with three labels on its detail band.
ReportTemplate labelledReport()
{
    ReportTemplate report = listReport();
    // Labels at 10, 42 and 74 mm, each 20 by 5 at a top of 3, side by side without overlap; each
    // shows its own name as text.
    for (const auto &[name, x] :
         {std::pair{"Label1", 10.0}, std::pair{"Label2", 42.0}, std::pair{"Label3", 74.0}}) {
        Component label;
        label.name = QLatin1String(name);
        label.text = label.name;
        label.geometry = QRectF(x, 3, 20, 5);
        report.bands[1].components.push_back(label);
    }
    return report;
}

// enumName spells each kind the way the expected lists and enumFromName use them.
QStringList bandNames(const ReportTemplate &report)
{
    QStringList names;
    for (const Band &band : report.bands)
        names.append(enumName(band.kind));
    return names;
}

// Gives null when no child action has that name, and, unlike trigger, checks nothing.
QAction *action(QWidget *window, const char *name)
{
    return window->findChild<QAction *>(QLatin1String(name));
}

// QVERIFY2 in a void helper returns from the helper only; the failure is recorded and the calling
// test carries on.
void trigger(QWidget *window, const char *action)
{
    auto *a = window->findChild<QAction *>(QLatin1String(action));
    QVERIFY2(a, action);
    a->trigger();
}

} // namespace

class ReportDesignerTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveHandsOverJsonThatReadsBack_data();
    void saveHandsOverJsonThatReadsBack();
    void closeAsksToSaveChanges_data();
    void closeAsksToSaveChanges();
    void dataTabEditsUndoAndRedo();
    void groupsAddTheirBandsAndTakeThemAway();
    void aGroupOnNoFieldIsRefused();
    void pageSetupIsOneUndoableChange_data();
    void pageSetupIsOneUndoableChange();
    void settingsAreWrittenAndRestored();
    void helpOpensTheGivenFile();
    void menusReachTheDesignTab();
    void everyToolButtonShowsAPicture();
    void designOpensOnThePagesCorner();
    void previewTabShowsTheTemplateAsItStands_data();
    void previewTabShowsTheTemplateAsItStands();
    void previewTabSaysWhyThereAreNoPages_data();
    void previewTabSaysWhyThereAreNoPages();
    void previewPagesFitTheTabWidth();
    void previewFollowsChangesWhileShowing();
    void opensCentredUntilSettingsSayWhere_data();
    void opensCentredUntilSettingsSayWhere();
    void shortcutsAreTheUsualOnes_data();
    void shortcutsAreTheUsualOnes();
    void keysReachTheDesignTab_data();
    void keysReachTheDesignTab();
    void editCommandsFollowTheSelection_data();
    void editCommandsFollowTheSelection();
    void undoAndRedoNameTheirStep();
    void reportMenuShowsAndHidesBands_data();
    void reportMenuShowsAndHidesBands();
    void newReportStartsWithHeaderDetailAndFooter();
    void droppedFieldsAreLabelledAsUsersReadThem_data();
    void droppedFieldsAreLabelledAsUsersReadThem();
    void statusBarTellsWhereTheSelectionStands_data();
    void statusBarTellsWhereTheSelectionStands();
    void reportMenuDialogsGiveTheFocusBack_data();
    void reportMenuDialogsGiveTheFocusBack();
    void droppedSubReportPreviewsAndTellsItsView();

private:
    // A new designer over the test database, with the recording save handler installed.
    std::unique_ptr<ReportDesigner> makeDesigner();

    std::unique_ptr<test::TestEnvironment> m_environment;
    std::unique_ptr<data::Database> m_database;
    // Each save handler call appends the name and the JSON it was given, in call order.
    QList<QPair<QString, QByteArray>> m_saved;
    // What the save handler returns; rows set it false to make a save fail.
    bool m_saveSucceeds = true;
};

void ReportDesignerTest::init()
{
    // The database is opened from the environment, so it must exist first.
    m_environment = std::make_unique<test::TestEnvironment>();
    m_database = m_environment->openDatabase();
    // Messages are recorded rather than shown, and the record starts empty so counts in each test
    // begin at zero.
    ui::Messages::setTestMode(true);
    ui::Messages::clearShown();
    ui::Desktop::setTestMode(true);
    // Cleared so log checks see only the dialogs of this test.
    ModalDriver::clearLog();
    m_saved.clear();
    m_saveSucceeds = true;
    // A dictionary over Employee, so that the main view of the test report has fields to break groups on; it
    // stands in for the one a new database starts with.
    for (const char *table : {"rbJoin", "rbField", "rbTable"})
        data::SqlCommand::exec(*m_database, QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The table row and two field rows below are the whole dictionary each test starts with, after
    // the deletes.
    data::SqlCommand::exec(*m_database, QStringLiteral("INSERT INTO rbTable (TableName, TableAlias) VALUES "
                                                       "('Employee', 'Employees')"));
    // Each field is bound twice, as its name and as its alias; one test later gives LastName
    // another alias.
    for (const char *field : {"LastName", "Department"})
        data::SqlCommand::exec(
            *m_database,
            QStringLiteral("INSERT INTO rbField (TableName, FieldName, FieldAlias, Selectable, "
                           "Searchable, Sortable, DataType, AutoSearch, Mandatory) VALUES "
                           "('Employee', ?, ?, 'T', 'T', 'T', 'String', 'F', 'F')"),
            {QString::fromLatin1(field), QString::fromLatin1(field)});
}

void ReportDesignerTest::cleanup()
{
    // The database goes before the environment that opened it.
    m_database.reset();
    m_environment.reset();
}

std::unique_ptr<ReportDesigner> ReportDesignerTest::makeDesigner()
{
    // The lambda captures this, so saves from any designer made here land in the test's own
    // members.
    auto designer = std::make_unique<ReportDesigner>(*m_database);
    designer->setSaveHandler([this](const QString &name, const QByteArray &json) {
        m_saved.append({name, json});
        return m_saveSucceeds;
    });
    return designer;
}

void ReportDesignerTest::saveHandsOverJsonThatReadsBack_data()
{
    QTest::addColumn<QString>("openedAs");
    // A null openedAs is a new report without a name, which makes saving ask for one.
    QTest::addColumn<QString>("typed"); // in the Save As box; empty = no box expected
    QTest::addColumn<QString>("savedAs");
    QTest::newRow("named report saves under its name") << "Phone List" << QString() << "Phone List";
    QTest::newRow("new report asks its name") << QString() << "Birthdays"
                                              << "Birthdays";
}

void ReportDesignerTest::saveHandsOverJsonThatReadsBack()
{
    QFETCH(QString, openedAs);
    QFETCH(QString, typed);
    QFETCH(QString, savedAs);
    auto designer = makeDesigner();
    // Opened, the document is unmodified; the change below makes it modified so that saving has
    // something to do.
    designer->openTemplate(listReport(), openedAs);
    designer->document().change(QStringLiteral("Title"),
                                [](ReportTemplate &r) { r.noDataText = QStringLiteral("Nobody"); });
    QVERIFY(designer->document().isModified());
    // The folder's backslashes are quoted unchanged in the Save As text.
    designer->setSaveFolder(QStringLiteral("Payroll\\Monthly"));
    QString asked;
    if (!typed.isEmpty()) {
        // The handler runs on the next modal dialog: it reads the prompt, types the name and
        // accepts.
        ModalDriver::next([&typed, &asked](QDialog *dialog) {
            asked = dialog->findChild<QLabel *>()->text();
            dialog->findChild<QLineEdit *>()->setText(typed);
            dialog->accept();
        });
    }
    trigger(designer.get(), "FileSave");
    // The box says where the report goes.
    if (!typed.isEmpty())
        QCOMPARE(asked, QStringLiteral("Report name (saved in the folder \"Payroll\\Monthly\"):"));
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved.first().first, savedAs);
    // The saved JSON read back equals the document, so nothing is lost on the way out.
    QCOMPARE(readTemplate(m_saved.first().second), designer->document().report());
    QVERIFY(!designer->document().isModified());
    // The title takes the saved name, also for a new report.
    QCOMPARE(designer->windowTitle(), QStringLiteral("Report Builder - ") + savedAs);
}

void ReportDesignerTest::closeAsksToSaveChanges_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("closed");
    // Columns: modified, the queued answer, whether the save handler succeeds, whether the box is
    // expected, how many saves and whether the window closes. With Yes and a failed save, one save
    // is tried, the window stays open and the document stays modified.
    QTest::newRow("unmodified closes without asking")
        << false << int(MessageButton::Yes) << true << false << 0 << true;
    QTest::newRow("yes saves and closes") << true << int(MessageButton::Yes) << true << true << 1 << true;
    QTest::newRow("yes with a failed save stays open")
        << true << int(MessageButton::Yes) << false << true << 1 << false;
    QTest::newRow("no closes without saving") << true << int(MessageButton::No) << true << true << 0 << true;
    QTest::newRow("cancel stays open") << true << int(MessageButton::Cancel) << true << true << 0 << false;
}

void ReportDesignerTest::closeAsksToSaveChanges()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, asked);
    QFETCH(int, saves);
    QFETCH(bool, closed);
    m_saveSucceeds = saveSucceeds;
    auto designer = makeDesigner();
    designer->openTemplate(listReport(), QStringLiteral("Phone List"));
    designer->show();
    // Clearing the main view is simply a change that marks the document modified.
    if (modified)
        designer->document().change(QStringLiteral("Main"), [](ReportTemplate &r) { r.mainView.clear(); });
    // The next message box gets this answer; unused when nothing is asked.
    ui::Messages::queueAnswers({MessageButton(answer)});
    // close returns whether the window agreed to close.
    QCOMPARE(designer->close(), closed);
    QCOMPARE(designer->isVisible(), !closed);
    const auto shown = ui::Messages::shown();
    QCOMPARE(!shown.isEmpty(), asked);
    if (asked) {
        QCOMPARE(shown.first().text, QStringLiteral("Save changes to Phone List?"));
        QCOMPARE(shown.first().buttons, MessageButton::Yes | MessageButton::No | MessageButton::Cancel);
    }
    QCOMPARE(m_saved.size(), saves);
    // Modified stays true unless one save succeeded: after No the window closes with the change
    // still unsaved.
    QCOMPARE(designer->document().isModified(), modified && !(saves == 1 && saveSucceeds));
}

void ReportDesignerTest::dataTabEditsUndoAndRedo()
{
    auto designer = makeDesigner();
    ReportTemplate report = listReport();
    // A copy of the first view named Other becomes row 1 of the Data tab's list.
    DataView second = report.dataViews.first();
    second.name = QStringLiteral("Other");
    report.dataViews.append(second);
    designer->openTemplate(report, QStringLiteral("Phone List"));
    DataViewsEditor *data = designer->dataViewsEditor();
    data->viewList()->setCurrentRow(1);
    // Clicking the button goes through the same path a user takes, onto the designer's undo stack.
    QTest::mouseClick(data->findChild<QAbstractButton *>(QStringLiteral("MainBtn")), Qt::LeftButton);
    QCOMPARE(designer->document().report().mainView, QStringLiteral("Other"));
    trigger(designer.get(), "EditUndo");
    // Undo back to the opened state restores the whole report and counts as unmodified; redo makes
    // it modified again.
    QCOMPARE(designer->document().report(), report);
    QVERIFY(!designer->document().isModified());
    trigger(designer.get(), "EditRedo");
    QCOMPARE(designer->document().report().mainView, QStringLiteral("Other"));
    QVERIFY(designer->document().isModified());
}

void ReportDesignerTest::groupsAddTheirBandsAndTakeThemAway()
{
    auto designer = makeDesigner();
    designer->openTemplate(listReport(), QStringLiteral("Phone List"));
    // Adds a group on Department with a new page, then one on LastName kept together; the same
    // combo serves each group as it is added. The expected fields show the fourth member following
    // NewPageCheck and the fifth KeepTogetherCheck.
    ModalDriver::next([](QDialog *dialog) {
        ModalDriver::click(dialog, "AddBtn");
        auto *field = dialog->findChild<QComboBox *>(QStringLiteral("BreakFieldCombo"));
        field->setCurrentIndex(field->findText(QStringLiteral("Department")));
        ModalDriver::click(dialog, "NewPageCheck");
        ModalDriver::click(dialog, "AddBtn");
        field->setCurrentIndex(field->findText(QStringLiteral("LastName")));
        ModalDriver::click(dialog, "KeepTogetherCheck");
        dialog->accept();
    });
    trigger(designer.get(), "ReportGroups");
    const ReportTemplate &added = designer->document().report();
    const QList<Group> expected = {
        {QStringLiteral("Group1"), QStringLiteral("Employee"), QStringLiteral("Department"), true, false},
        {QStringLiteral("Group2"), QStringLiteral("Employee"), QStringLiteral("LastName"), false, true}};
    QCOMPARE(added.groups, expected);
    QStringList bands;
    for (const Band &band : added.bands)
        bands.append(enumName(band.kind) + band.group);
    // Group1 frames Group2, which frames the detail: headers run outer to inner and footers inner
    // to outer, each band named by its kind and group.
    QCOMPARE(bands, QStringList({"PageHeader", "GroupHeaderGroup1", "GroupHeaderGroup2", "Detail",
                                 "GroupFooterGroup2", "GroupFooterGroup1", "PageFooter"}));

    ModalDriver::next([](QDialog *dialog) {
        // Removing row 0 takes Group1 and its header and footer; Group2 and its bands stay.
        dialog->findChild<QListWidget *>(QStringLiteral("GroupList"))->setCurrentRow(0);
        ModalDriver::click(dialog, "RemoveBtn");
        dialog->accept();
    });
    trigger(designer.get(), "ReportGroups");
    QCOMPARE(designer->document().report().groups, QList<Group>({expected.at(1)}));
    bands.clear();
    for (const Band &band : designer->document().report().bands)
        bands.append(enumName(band.kind) + band.group);
    QCOMPARE(bands,
             QStringList({"PageHeader", "GroupHeaderGroup2", "Detail", "GroupFooterGroup2", "PageFooter"}));
    // One undo brings back both groups, so the removal was one step.
    trigger(designer.get(), "EditUndo");
    QCOMPARE(designer->document().report().groups, expected);
}

// With no main view there is no field to break on; a group added then would frame the whole report.
void ReportDesignerTest::aGroupOnNoFieldIsRefused()
{
    auto designer = makeDesigner();
    ReportTemplate report = listReport();
    report.mainView.clear();
    designer->openTemplate(report, QStringLiteral("Phone List"));
    bool stayedOpen = false;
    QString focused;
    ModalDriver::next([&](QDialog *dialog) {
        ModalDriver::click(dialog, "AddBtn");
        // Without a main view the break combo has no entries.
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("BreakFieldCombo"))->count(), 0);
        dialog->accept();
        // Read right after accept: a refused accept leaves the dialog on screen.
        stayedOpen = dialog->isVisible();
        focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        // reject then closes it, so trigger can return.
        dialog->reject();
    });
    trigger(designer.get(), "ReportGroups");
    QVERIFY(stayedOpen);
    QCOMPARE(ui::Messages::shown().size(), 1);
    QCOMPARE(ui::Messages::shown().first().text,
             QStringLiteral("Group1 breaks on no field. Choose the field it breaks on, or remove it."));
    QCOMPARE(focused, QStringLiteral("BreakFieldCombo"));
    QCOMPARE(designer->document().report(), report);
}

void ReportDesignerTest::pageSetupIsOneUndoableChange_data()
{
    // Rows cover named papers, a custom size, margins too wide or too tall for the landscape page
    // and a zero size; a refused row names the message and the control that takes the focus.
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QSizeF>("typedSize"); // for Custom
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("marginLeft");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message"); // when refused
    QTest::addColumn<QString>("mend");    // the control that has the focus after the message
    QTest::newRow("A4") << "A4" << QSizeF() << QSizeF(210, 297) << 12.5 << false << QString() << QString();
    QTest::newRow("Legal") << "Legal" << QSizeF() << QSizeF(215.9, 355.6) << 12.5 << false << QString()
                           << QString();
    QTest::newRow("custom") << "Custom" << QSizeF(100, 150) << QSizeF(100, 150) << 12.5 << false << QString()
                            << QString();
    // Landscape: 150 mm across, so 145.65 mm on the left and 6.35 on the right leave nothing.
    QTest::newRow("margins wider than the page")
        << "Custom" << QSizeF(100, 150) << QSizeF(100, 150) << 145.65 << true
        << "The left and right margins (152.0 mm together) leave no room across the page, which is 150.0 mm "
           "wide."
        << "MarginLeft";
    // Landscape: 90 mm down, and the default top and bottom margins take 12.7 of it.
    QTest::newRow("margins taller than the page")
        << "Custom" << QSizeF(12, 150) << QSizeF(12, 150) << 0.0 << true
        << "The top and bottom margins (12.7 mm together) leave no room down the page, which is 12.0 mm high."
        << "MarginTop";
    // A 0 by 0 paper is refused with the width box focused, before any margin is looked at.
    QTest::newRow("no paper size") << "Custom" << QSizeF(0, 0) << QSizeF(0, 0) << 0.0 << true
                                   << "The paper needs a width and a height."
                                   << "PaperWidth";
}

void ReportDesignerTest::pageSetupIsOneUndoableChange()
{
    QFETCH(QString, paper);
    QFETCH(QSizeF, typedSize);
    QFETCH(QSizeF, size);
    QFETCH(double, marginLeft);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    QFETCH(QString, mend);
    auto designer = makeDesigner();
    designer->openTemplate(listReport(), QStringLiteral("Phone List"));
    QString focused;
    ModalDriver::next([&](QDialog *dialog) {
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("PaperCombo"));
        // The width box is enabled only for Custom.
        combo->setCurrentIndex(combo->findText(paper));
        auto *width = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("PaperWidth"));
        QCOMPARE(width->isEnabled(), paper == QLatin1String("Custom"));
        // QSizeF() is -1 by -1 and not valid, so only rows with a size type it; QSizeF(0, 0) is
        // valid and is typed.
        if (typedSize.isValid()) {
            width->setValue(typedSize.width());
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("PaperHeight"))->setValue(typedSize.height());
        }
        ModalDriver::click(dialog, "LandscapeRadio");
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("MarginLeft"))->setValue(marginLeft);
        ModalDriver::type(dialog, "DocumentName", QStringLiteral("Phones"));
        ModalDriver::type(dialog, "BinName", QStringLiteral("Tray 2"));
        dialog->accept();
        // The focus after accept shows which control a refusal moved it to; a dialog still open is
        // then rejected.
        focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        if (dialog->isVisible())
            dialog->reject();
    });
    trigger(designer.get(), "FilePageSetup");
    QCOMPARE(ui::Messages::shown().size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(ui::Messages::shown().first().text, message);
        QCOMPARE(focused, mend);
        // A refused setup leaves the default PageSetup and the document unmodified.
        QCOMPARE(designer->document().report().page, PageSetup());
        QVERIFY(!designer->document().isModified());
        return;
    }
    // The default PageSetup with only the fields the dialog touched, so the dialog changes nothing
    // else.
    PageSetup expected;
    expected.paperName = paper;
    expected.paperSize = size;
    expected.orientation = PageOrientation::Landscape;
    expected.marginLeft = marginLeft;
    expected.documentName = QStringLiteral("Phones");
    expected.binName = QStringLiteral("Tray 2");
    QCOMPARE(designer->document().report().page, expected);
    // Paper, orientation, margin, document and bin change in one step, and one undo restores the
    // defaults.
    QCOMPARE(designer->document().undoStack()->count(), 1);
    trigger(designer.get(), "EditUndo");
    QCOMPARE(designer->document().report().page, PageSetup());
}

void ReportDesignerTest::settingsAreWrittenAndRestored()
{
    const QString ini = m_environment->path(QStringLiteral("RBuilder.ini"));
    {
        // The first designer is destroyed at the end of this block, after close writes its
        // settings, before the file is read.
        auto designer = makeDesigner();
        designer->setSettingsPath(ini);
        QCOMPARE(designer->units(), ReportDesigner::Units::Millimetres);
        QVERIFY(designer->gridVisible());
        designer->show();
        // Width 700 is set before maximising and is read back as 700, so the normal size is kept,
        // not the maximised one.
        designer->setGeometry(120, 80, 700, 500);
        trigger(designer.get(), "ViewInches");
        // ViewGrid turns the grid off from its default on.
        trigger(designer.get(), "ViewGrid");
        designer->designSurface()->setZoom(1.5);
        designer->showMaximized();
        QVERIFY(designer->close());
    }
    const system::IniFile file(ini);
    // 2 is the value of Qt::WindowMaximized.
    QCOMPARE(file.readInteger(QStringLiteral("Designer Form Position"), QStringLiteral("WindowState")), 2);
    QCOMPARE(file.readString(QStringLiteral("Designer View"), QStringLiteral("Units")),
             QStringLiteral("Inches"));

    auto designer = makeDesigner();
    designer->setSettingsPath(ini);
    QCOMPARE(designer->units(), ReportDesigner::Units::Inches);
    QVERIFY(designer->findChild<QAction *>(QStringLiteral("ViewInches"))->isChecked());
    QVERIFY(!designer->gridVisible());
    QVERIFY(!designer->findChild<QAction *>(QStringLiteral("ViewGrid"))->isChecked());
    // Snapping stays on though the grid is hidden: the two are separate settings.
    QVERIFY(designer->snapToGrid());
    QVERIFY(designer->windowState() & Qt::WindowMaximized);
    QCOMPARE(designer->designSurface()->zoom(), 1.5);
    QCOMPARE(file.readInteger(QStringLiteral("Designer Form Position"), QStringLiteral("Width")), 700);
}

// The Edit and View menus act on the Design tab: select all, an align tool, the units of the rulers.
void ReportDesignerTest::menusReachTheDesignTab()
{
    ReportTemplate report = listReport();
    // Tops of 2 + x / 10, that is 3 and 6.2 mm, so the labels differ in both directions before
    // aligning.
    for (const auto &[name, x] : {std::pair{"Label1", 10.0}, std::pair{"Label2", 42.0}}) {
        Component label;
        label.name = QLatin1String(name);
        label.text = label.name;
        label.geometry = QRectF(x, 2 + x / 10, 20, 5);
        report.bands[1].components.push_back(label);
    }
    const std::unique_ptr<ReportDesigner> designer = makeDesigner();
    designer->openTemplate(report, report.name);

    trigger(designer.get(), "EditSelectAll");
    QCOMPARE(designer->designSurface()->selection().size(), 2);
    // AlignLeft brings the second label to the first's left of 10 mm, both moves in one undo step.
    trigger(designer.get(), "AlignLeft");
    const std::vector<Component> &placed = designer->document().report().bands[1].components;
    QCOMPARE(placed[0].geometry.left(), 10.0);
    QCOMPARE(placed[1].geometry.left(), 10.0);
    QCOMPARE(designer->document().undoStack()->count(), 1);

    trigger(designer.get(), "ViewInches");
    QCOMPARE(designer->designSurface()->units(), DesignUnits::Inches);
    trigger(designer.get(), "ViewMillimetres");
    QCOMPARE(designer->designSurface()->units(), DesignUnits::Millimetres);
}

// The bars show pictures only; a button whose command has no picture would show its name among them.
// With no icon theme (as here) the pictures are the style's or the designer's own; the names stay as tips.
void ReportDesignerTest::everyToolButtonShowsAPicture()
{
    const std::unique_ptr<ReportDesigner> designer = makeDesigner();
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    QStringList withoutPicture;
    QStringList tips;
    const QList<QToolBar *> bars = designer->findChildren<QToolBar *>();
    // At least the standard bar and the palette.
    QVERIFY(bars.size() >= 2); // the standard bar and the palette
    for (QToolBar *bar : bars) {
        for (QAction *action : bar->actions()) {
            // Separators and hidden buttons have no visible QToolButton and are skipped.
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            if (!button || !button->isVisible())
                continue;
            if (button->icon().isNull())
                withoutPicture << bar->objectName() + QLatin1Char('/') + action->objectName() +
                                      QLatin1Char(' ') + action->text();
            // Cut, copy and paste tips are collected in bar and action order.
            if (QStringList{"EditCut", "EditCopy", "EditPaste"}.contains(action->objectName()))
                tips << button->toolTip();
        }
    }
    QCOMPARE(withoutPicture, QStringList());
    QCOMPARE(tips, (QStringList{"Cut", "Copy", "Paste"}));
}

// The design view is narrower than a page at the window's designed size; a report opens with the page's
// top left corner in view, where its first columns are, not scrolled to the page's middle.
void ReportDesignerTest::designOpensOnThePagesCorner()
{
    const std::unique_ptr<ReportDesigner> designer = makeDesigner();
    // The window as the user left it, too narrow for the page.
    const QString ini = m_environment->path(QStringLiteral("RBuilder.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The settings are written before setSettingsPath, so the designer opens at 600 by 400.
    file.write("[Designer Form Position]\nLeft=30\nTop=40\nWidth=600\nHeight=400\n");
    file.close();
    designer->setSettingsPath(ini);
    ReportTemplate report = listReport();
    auto *view = designer->findChild<QGraphicsView *>(QStringLiteral("DesignView"));
    designer->openTemplate(report, report.name);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    QCOMPARE(designer->size(), QSize(600, 400));
    QVERIFY(view && view->isVisible());
    QVERIFY(view->horizontalScrollBar()->maximum() > 0); // the page is wider than the view
    // The scene point at the viewport's top-left; both coordinates at or below zero mean the
    // scene's origin corner is in view.
    const QPointF corner = view->mapToScene(QPoint(0, 0));
    QVERIFY2(corner.x() <= 0 && corner.y() <= 0,
             qPrintable(QStringLiteral("view starts at %1, %2").arg(corner.x()).arg(corner.y())));
}

void ReportDesignerTest::helpOpensTheGivenFile()
{
    auto designer = makeDesigner();
    const QString help = m_environment->path(QStringLiteral("Help/Reports.Hlp"));
    // The help file is named before it exists; the folder and an empty file are made afterwards.
    designer->setHelpFile(help);
    QDir().mkpath(QFileInfo(help).path());
    QFile file(help);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    trigger(designer.get(), "HelpContents");
    // Desktop's test mode records one request, which must name the file.
    QCOMPARE(ui::Desktop::requests().size(), 1);
    QVERIFY2(ui::Desktop::requests().first().contains(QStringLiteral("Reports.Hlp")),
             qPrintable(ui::Desktop::requests().first()));
}

void ReportDesignerTest::previewTabShowsTheTemplateAsItStands_data()
{
    QTest::addColumn<QString>("sql"); // of the main view, an SQL view; empty = the query view of listReport()
    QTest::addColumn<QString>("shown"); // a text on the first page
    QTest::addColumn<QString>("error"); // a part of the message shown instead of pages
    // The query row finds the employee inserted below; the SQL row selects a constant named
    // LastName so the data text finds it; the third selects a column the table lacks.
    QTest::newRow("query view") << QString() << "Cole" << QString();
    QTest::newRow("sql view") << "SELECT 'Abbot' AS LastName"
                              << "Abbot" << QString();
    QTest::newRow("a view that does not run") << "SELECT Nothing FROM Employee" << QString() << "Nothing";
}

void ReportDesignerTest::previewTabShowsTheTemplateAsItStands()
{
    QFETCH(QString, sql);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    data::SqlCommand::exec(*m_database,
                           QStringLiteral("INSERT INTO Employee (SSN, LastName) VALUES ('1', 'Cole')"));
    ReportTemplate report = listReport();
    if (!sql.isEmpty()) {
        // Turned into an SQL view: its tables and fields are cleared and its text set.
        report.dataViews.first().kind = DataViewKind::Sql;
        report.dataViews.first().tables.clear();
        report.dataViews.first().fields.clear();
        report.dataViews.first().sql = sql;
    }
    Component text;
    text.kind = ComponentKind::DataText;
    text.name = QStringLiteral("DBText1");
    text.geometry = QRectF(0, 0, 60, 6);
    text.dataView = QStringLiteral("Employee");
    text.dataField = QStringLiteral("LastName");
    report.bands[1].components.push_back(text);
    auto designer = makeDesigner();
    designer->openTemplate(report, QStringLiteral("Phone List"));
    trigger(designer.get(), "FilePrintPreview");
    // Index 2 is the Preview tab; previewing switches to it.
    QCOMPARE(designer->tabs()->currentIndex(), 2);
    const Document &document = designer->previewDocument();
    if (!error.isEmpty()) {
        // A view that fails leaves no pages, and the error text names the column.
        QVERIFY2(designer->previewError().contains(error), qPrintable(designer->previewError()));
        QVERIFY(document.pages.empty());
        return;
    }
    QCOMPARE(designer->previewError(), QString());
    QVERIFY(!document.pages.empty());
    const auto &items = document.pages.front().items;
    QVERIFY(
        std::any_of(items.begin(), items.end(), [&](const DisplayItem &item) { return item.text == shown; }));
}

void ReportDesignerTest::previewTabSaysWhyThereAreNoPages_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said"); // a part of the text the tab shows
    // Four ways to have no pages, each with a part of the text the tab shows.
    QTest::newRow("no bands") << "no bands"
                              << "no bands to print";
    QTest::newRow("no data view") << "no data view"
                                  << "It has no data view; make one on the Data tab.";
    QTest::newRow("bad expression") << "bad expression"
                                    << "The report cannot be previewed: ";
    QTest::newRow("sql error") << "sql error"
                               << "Nothing";
}

void ReportDesignerTest::previewTabSaysWhyThereAreNoPages()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    ReportTemplate report = listReport();
    Component component;
    component.name = QStringLiteral("DBText1");
    component.geometry = QRectF(0, 0, 60, 6);
    component.kind = ComponentKind::DataText;
    component.dataView = QStringLiteral("Employee");
    component.dataField = QStringLiteral("LastName");
    // With no bands, the component below is not added either.
    if (fault == QLatin1String("no bands")) {
        report.bands.clear();
    } else if (fault == QLatin1String("no data view")) {
        report.dataViews.clear();
        report.mainView.clear();
    } else if (fault == QLatin1String("bad expression")) {
        component.kind = ComponentKind::Variable;
        component.name = QStringLiteral("Variable1");
        // An expression left open at its end.
        component.text = QStringLiteral("1 + (");
    } else {
        DataView &view = report.dataViews.first();
        view.kind = DataViewKind::Sql;
        view.tables.clear();
        view.fields.clear();
        view.sql = QStringLiteral("SELECT Nothing FROM Employee");
    }
    // Otherwise the component goes on the detail band.
    if (!report.bands.empty())
        report.bands[1].components.push_back(component);
    auto designer = makeDesigner();
    designer->openTemplate(report, QStringLiteral("Phone List"));
    designer->show();
    trigger(designer.get(), "FilePrintPreview");
    auto *message = designer->findChild<QLabel *>(QStringLiteral("PreviewError"));
    QVERIFY(message);
    QVERIFY(message->isVisible());
    QVERIFY2(message->text().contains(said), qPrintable(message->text()));
    // The label shows exactly the designer's preview error.
    QCOMPARE(message->text(), designer->previewError());
    QVERIFY(designer->previewDocument().pages.empty());
    // While the message shows, the Preview tab holds no page views.
    QVERIFY(designer->tabs()->currentWidget()->findChildren<PageView *>().isEmpty());

    // Mended, the same tab shows the pages and no longer the message.
    data::SqlCommand::exec(*m_database,
                           QStringLiteral("INSERT INTO Employee (SSN, LastName) VALUES ('1', 'Cole')"));
    // The whole template is replaced with listReport in one change, and refreshPreview rebuilds
    // the tab with one page view per page.
    designer->document().change(QStringLiteral("Mend"), [](ReportTemplate &r) { r = listReport(); });
    designer->refreshPreview();
    QVERIFY(!message->isVisible());
    QVERIFY(!designer->previewDocument().pages.empty());
    QCOMPARE(designer->tabs()->currentWidget()->findChildren<PageView *>().size(),
             qsizetype(designer->previewDocument().pages.size()));
}

// The pages are as wide as the tab, whatever the window's size, and taller pages scroll.
void ReportDesignerTest::previewPagesFitTheTabWidth()
{
    data::SqlCommand::exec(*m_database,
                           QStringLiteral("INSERT INTO Employee (SSN, LastName) VALUES ('1', 'Cole')"));
    auto designer = makeDesigner();
    designer->openTemplate(listReport(), QStringLiteral("Phone List"));
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    designer->resize(600, 400);
    trigger(designer.get(), "FilePrintPreview");
    auto *area = designer->findChild<QScrollArea *>(QStringLiteral("PreviewPages"));
    QVERIFY(area);
    const QList<PageView *> views = area->widget()->findChildren<PageView *>();
    QVERIFY(!views.isEmpty());
    PageView *first = views.first();
    // Layout after a resize comes from the event loop, so QTRY polls; two pixels of slack allow
    // for rounding and frames.
    QTRY_VERIFY2(qAbs(first->width() - area->viewport()->width()) <= 2,
                 qPrintable(QStringLiteral("%1 in %2").arg(first->width()).arg(area->viewport()->width())));
    // Fitted to the width, a page is taller than the area, which therefore scrolls.
    QVERIFY(first->height() > area->viewport()->height());
    QVERIFY(area->verticalScrollBar()->maximum() > 0);

    const int narrow = first->width();
    designer->resize(900, 600);
    // A window 300 pixels wider makes the first page more than 200 wider.
    QTRY_VERIFY(first->width() > narrow + 200);
    QTRY_VERIFY(qAbs(first->width() - area->viewport()->width()) <= 2);
}

// A change made while the Preview tab shows (here Page Setup) regenerates it at once: the search values typed
// when the tab was chosen are used again without asking, and the page the user scrolled to stays in view.
void ReportDesignerTest::previewFollowsChangesWhileShowing()
{
    // SSNs 1000 to 1149 and names Name000 to Name149, padded to three digits, so "Name1" matches
    // only Name100 to Name149, 50 rows.
    for (int i = 0; i < 150; ++i)
        data::SqlCommand::exec(*m_database, QStringLiteral("INSERT INTO Employee (SSN, LastName) VALUES "
                                                           "('%1', 'Name%2')")
                                                .arg(1000 + i)
                                                .arg(i, 3, 10, QLatin1Char('0')));
    ReportTemplate report = listReport();
    SearchCriterion name;
    name.table = QStringLiteral("Employee");
    name.field = QStringLiteral("LastName");
    name.op = CriterionOperator::BeginsWith;
    // A search field is asked for when the preview runs, which the search values dialog in the log
    // below shows.
    name.searchField = true;
    report.dataViews.first().criteria.append(name);
    Component text;
    text.kind = ComponentKind::DataText;
    text.name = QStringLiteral("DBText1");
    text.geometry = QRectF(0, 0, 60, 6);
    text.dataView = QStringLiteral("Employee");
    text.dataField = QStringLiteral("LastName");
    report.bands[1].components.push_back(text);
    auto designer = makeDesigner();
    designer->openTemplate(report, QStringLiteral("Phone List"));
    designer->resize(700, 500);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));

    ModalDriver::clearLog();
    ModalDriver::next([](QDialog *dialog) {
        // Types into the first value box and confirms.
        ModalDriver::type(dialog, "edtValue0", QStringLiteral("Name1"));
        ModalDriver::click(dialog, "btnOK");
    });
    trigger(designer.get(), "FilePrintPreview");
    // The preview asked exactly once, through the search values dialog.
    QCOMPARE(ModalDriver::log(), QStringList{"SearchValuesDlg"});
    const size_t portraitPages = designer->previewDocument().pages.size();
    QVERIFY2(portraitPages >= 3, qPrintable(QString::number(portraitPages)));

    auto *area = designer->findChild<QScrollArea *>(QStringLiteral("PreviewPages"));
    area->setFocus();
    // Pages down, at most 200 times, until the shown page index reaches 2.
    for (int i = 0; i < 200 && designer->previewPage() < 2; ++i) {
        QTest::keyClick(area, Qt::Key_PageDown);
        QTest::qWait(5); // the pages are laid out at their fitted size as the loop runs
    }
    const int page = designer->previewPage();
    QVERIFY2(page >= 2, qPrintable(QStringLiteral("%1 of %2")
                                       .arg(area->verticalScrollBar()->value())
                                       .arg(area->verticalScrollBar()->maximum())));

    ModalDriver::next([](QDialog *dialog) {
        ModalDriver::click(dialog, "LandscapeRadio");
        dialog->accept();
    });
    trigger(designer.get(), "FilePageSetup");
    bool askedAgain = false;
    // refuseAny gets askedAgain; the check below expects it still false, so regenerating asked for
    // no search values.
    ModalDriver::refuseAny(askedAgain);
    // A first page wider than tall means the landscape setup has been applied; QTRY waits for the
    // regeneration.
    QTRY_VERIFY(!designer->previewDocument().pages.empty() &&
                designer->previewDocument().pages.front().size.width() >
                    designer->previewDocument().pages.front().size.height());
    QVERIFY(!askedAgain);
    QCOMPARE(designer->previewError(), QString());
    // Landscape pages hold fewer rows, so the same rows need more pages.
    QVERIFY(designer->previewDocument().pages.size() > portraitPages);
    // The page the user had scrolled to is still the one shown.
    QCOMPARE(designer->previewPage(), page);
    // Still only the names the search asked for.
    QStringList names;
    for (const Page &shown : designer->previewDocument().pages) {
        for (const DisplayItem &item : shown.items)
            names.append(item.text);
    }
    // Name149 begins with Name1 and Name099 does not.
    QVERIFY(names.contains(QStringLiteral("Name149")));
    QVERIFY(!names.contains(QStringLiteral("Name099")));
    QCOMPARE(area->widget()->findChildren<PageView *>().size(),
             qsizetype(designer->previewDocument().pages.size()));
}

void ReportDesignerTest::opensCentredUntilSettingsSayWhere_data()
{
    // "-" stands for no settings file at all; an empty QRect means centred and as wide as a page
    // needs.
    QTest::addColumn<QString>("ini");  // the settings file's text; "-" = no settings file given
    QTest::addColumn<QRect>("placed"); // an empty rectangle = as wide as a page needs, in the middle
    QTest::newRow("no settings") << "-" << QRect();
    QTest::newRow("settings of the explorer only")
        << "[Explorer Form Position]\nLeft=5\nTop=6\nWidth=700\nHeight=500\n"
        << QRect();
    QTest::newRow("settings of the designer")
        << "[Designer Form Position]\nLeft=30\nTop=40\nWidth=640\nHeight=420\n"
        << QRect(30, 40, 640, 420);
}

void ReportDesignerTest::opensCentredUntilSettingsSayWhere()
{
    QFETCH(QString, ini);
    QFETCH(QRect, placed);
    auto designer = makeDesigner();
    if (ini != QLatin1String("-")) {
        const QString path = m_environment->path(QStringLiteral("RBuilder.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
        file.close();
        designer->setSettingsPath(path);
    }
    // Before a report is open the title carries no report name.
    QCOMPARE(designer->windowTitle(), QStringLiteral("Report Builder"));
    designer->openTemplate(listReport(), QStringLiteral("Phone List"));
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    if (placed.isEmpty()) {
        // The whole width of a Letter page at 100 %, with its margins round it, and no scrolling across.
        const QGraphicsView *view = designer->designSurface()->view();
        // At 100 % the whole scene fits across, with no horizontal scroll range.
        QCOMPARE(designer->designSurface()->zoom(), 1.0);
        QVERIFY2(
            view->viewport()->width() >= qCeil(view->sceneRect().width()),
            qPrintable(
                QStringLiteral("%1 < %2").arg(view->viewport()->width()).arg(view->sceneRect().width())));
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        // 215.9 mm at 96 dots per inch is 816 pixels and each 6.35 mm margin 24, so the scene must
        // be wider than 768 pixels.
        QVERIFY(view->sceneRect().width() > 215.9 * 96 / 25.4 - 2 * 6.35 * 96 / 25.4);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(designer->frameGeometry()));
        // The window's centre is within one pixel, in Manhattan distance, of the screen's.
        QVERIFY2((designer->geometry().center() - screen.center()).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(designer->x()).arg(designer->y())));
    } else {
        // As the user left it, not widened.
        QCOMPARE(designer->geometry(), placed);
    }
}

void ReportDesignerTest::reportMenuDialogsGiveTheFocusBack_data()
{
    QTest::addColumn<QString>("keys");   // after Alt+R
    QTest::addColumn<QString>("button"); // that closes the dialog
    QTest::addColumn<bool>("clicked");   // the design clicked before, else the window as it opened
    // The key after Alt+R picks the menu item: G opens groups and U page setup; the button named
    // closes the dialog.
    QTest::newRow("Groups, OK") << "G"
                                << "OKBtn" << false;
    QTest::newRow("Groups, Cancel") << "G"
                                    << "CancelBtn" << false;
    QTest::newRow("Page Setup, OK") << "U"
                                    << "OKBtn" << false;
    QTest::newRow("Groups, OK, after a click on the design") << "G"
                                                             << "OKBtn" << true;
}

// A dialog of the Report menu, closed, gives the keys back to the design surface, where they were.
void ReportDesignerTest::reportMenuDialogsGiveTheFocusBack()
{
    QFETCH(QString, keys);
    QFETCH(QString, button);
    QFETCH(bool, clicked);
    auto designer = makeDesigner();
    designer->openTemplate(labelledReport(), QStringLiteral("Phone List"));
    designer->show();
    designer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(designer.get()));
    QGraphicsView *view = designer->designSurface()->view();
    const auto onDesign = [&] {
        const QWidget *focus = QApplication::focusWidget();
        return focus == view || focus == view->viewport();
    };
    if (clicked) {
        // The click is 300, 10 scene units from the detail band's origin, not millimetres.
        QTest::mouseClick(
            view->viewport(), Qt::LeftButton, {},
            view->mapFromScene(designer->designSurface()->scene()->bandOrigin(1) + QPointF(300, 10)));
        QVERIFY(onDesign());
    }
    QVERIFY(QApplication::focusWidget());
    QString closedBy;
    // The handler records the dialog's name, then closes it with the row's button.
    ModalDriver::next([&](QDialog *dialog) {
        closedBy = dialog->objectName();
        ModalDriver::click(dialog, button.toLatin1().constData());
    });
    // Alt+R goes to whichever widget has the focus and opens the Report menu as the active popup.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QWidget *menu = QApplication::activePopupWidget();
    QVERIFY(menu);
    // The dialog runs modally inside this key press, so the handler has run by the next line.
    QTest::keyClick(menu, keys.at(0).toLatin1());
    QVERIFY(!closedBy.isEmpty());
    // Waits until no modal dialog is left.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The desktop gives the window back its activation as the dialog goes; the headless platform does not.
    designer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(designer.get()));
    QTRY_VERIFY2(onDesign(),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QStringLiteral("no widget")));
    // Keys typed now reach the design: Ctrl+A selects the labels.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::SelectAll);
    // All three labels of labelledReport.
    QCOMPARE(designer->designSurface()->selection().size(), 3);
}

// A sub-report placed from the palette reads no view until one is chosen: the preview prints its bands once
// for each row of the band it stands on, and the Data tab says so.
void ReportDesignerTest::droppedSubReportPreviewsAndTellsItsView()
{
    // Two employees, each with its name as SSN too.
    for (const char *name : {"Cole", "Dunn"})
        data::SqlCommand::exec(*m_database,
                               QStringLiteral("INSERT INTO Employee (SSN, LastName) VALUES (?, ?)"),
                               {QString::fromLatin1(name), QString::fromLatin1(name)});
    auto designer = makeDesigner();
    designer->openTemplate(listReport(), QStringLiteral("Phone List"));
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    DesignSurface *surface = designer->designSurface();
    QWidget *viewport = surface->view()->viewport();
    const auto at = [&](int band, double x, double y) {
        return surface->view()->mapFromScene(surface->scene()->bandOrigin(band) +
                                             QPointF(x, y) * designDotsPerMm);
    };
    // Clicks the palette tool, then clicks the viewport, so components are placed by a click
    // rather than a drag.
    const auto place = [&](const char *kind, QPoint where) {
        QToolBar *palette = surface->palette();
        QWidget *tool =
            palette->widgetForAction(palette->findChild<QAction *>(QStringLiteral("palette") + kind));
        QTest::mouseClick(tool, Qt::LeftButton);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, where);
    };
    // The sub-report goes on the detail band.
    place("SubReport", at(1, 60, 2));
    auto *tabs = surface->findChild<QTabBar *>(QStringLiteral("SubReportTabs"));
    QVERIFY(tabs);
    // Two tabs: the main report and the new sub-report.
    QCOMPARE(tabs->count(), 2);
    // Switches to the sub-report, places a label on its first band, then switches back.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    place("Label", at(0, 5, 2));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());

    QTabBar *designerTabs = designer->tabs()->tabBar();
    QTest::mouseClick(designerTabs, Qt::LeftButton, {}, designerTabs->tabRect(2).center());
    QCOMPARE(designer->previewError(), QString());
    QStringList labels;
    for (const Page &page : designer->previewDocument().pages)
        for (const DisplayItem &item : page.items)
            if (item.text == QLatin1String("Label1"))
                labels.append(item.text);
    // Two employees give two detail rows, so the sub-report's label prints twice.
    QCOMPARE(labels.size(), 2);

    // Tab 1 is the Data tab, where the sub-report's view is told.
    QTest::mouseClick(designerTabs, Qt::LeftButton, {}, designerTabs->tabRect(1).center());
    auto *said = designer->findChild<QLabel *>(QStringLiteral("SubReportViews"));
    QVERIFY(said && said->isVisible());
    QCOMPARE(said->text(), QStringLiteral("SubReport1 reads no view: its bands print once."));
}

void ReportDesignerTest::shortcutsAreTheUsualOnes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    // EditRedo appears twice, once for each of its key sequences.
    const std::pair<const char *, const char *> rows[] = {
        {"FileNew", "Ctrl+N"},  {"FileOpen", "Ctrl+O"},      {"FileSave", "Ctrl+S"},
        {"EditUndo", "Ctrl+Z"}, {"EditRedo", "Ctrl+Y"},      {"EditRedo", "Ctrl+Shift+Z"},
        {"EditCut", "Ctrl+X"},  {"EditCopy", "Ctrl+C"},      {"EditPaste", "Ctrl+V"},
        {"EditDelete", "Del"},  {"EditSelectAll", "Ctrl+A"}, {"HelpContents", "F1"}};
    for (const auto &[name, keys] : rows)
        QTest::addRow("%s %s", name, keys) << QString::fromLatin1(name) << QKeySequence(QLatin1String(keys));
}

// Each usual key reaches its command, and no two of the window's commands claim the same keys (Qt would
// then run neither).
void ReportDesignerTest::shortcutsAreTheUsualOnes()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    auto designer = makeDesigner();
    QAction *command = designer->findChild<QAction *>(action);
    QVERIFY(command);
    // shortcuts() holds every sequence, the failure text only the first.
    QVERIFY2(command->shortcuts().contains(keys), qPrintable(command->shortcut().toString()));
    QStringList claimants;
    for (const QAction *other : designer->findChildren<QAction *>())
        if (other->shortcuts().contains(keys))
            claimants.append(other->objectName());
    // Duplicates are removed so an action listing the same keys twice counts once; only the row's
    // own action may remain.
    claimants.removeDuplicates();
    QCOMPARE(claimants, QStringList({action}));
}

void ReportDesignerTest::keysReachTheDesignTab_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("movedFirst"); // Label1 moved before the keys, as one undo step
    QTest::addColumn<int>("selected");    // after the keys; -1 = not looked at
    QTest::addColumn<int>("components");
    QTest::addColumn<int>("undoIndex");
    // Columns: the keys, whether Label1 is moved first, the selection size after the keys (-1 not
    // checked), components left on the detail band and the undo index. Del with Label1 selected
    // leaves 2 components and one undo step.
    QTest::newRow("Ctrl+A selects all") << "Ctrl+A" << false << 3 << 3 << 0;
    QTest::newRow("Del deletes the selection") << "Del" << false << 0 << 2 << 1;
    QTest::newRow("Ctrl+X cuts it") << "Ctrl+X" << false << 0 << 2 << 1;
    QTest::newRow("Ctrl+Z undoes the last step") << "Ctrl+Z" << true << -1 << 3 << 0;
    QTest::newRow("Ctrl+Y redoes it") << "Ctrl+Z, Ctrl+Y" << true << -1 << 3 << 1;
    QTest::newRow("Ctrl+Shift+Z redoes it too") << "Ctrl+Z, Ctrl+Shift+Z" << true << -1 << 3 << 1;
}

// Keys pressed on the design view, as a user presses them, run the window's commands.
void ReportDesignerTest::keysReachTheDesignTab()
{
    QFETCH(QString, keys);
    QFETCH(bool, movedFirst);
    QFETCH(int, selected);
    QFETCH(int, components);
    QFETCH(int, undoIndex);
    auto designer = makeDesigner();
    designer->openTemplate(labelledReport(), QStringLiteral("Phone List"));
    designer->show();
    designer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(designer.get()));
    QWidget *view = designer->designSurface()->view()->viewport();
    view->setFocus();
    // The move comes before the selection so the only undo step is the move.
    if (movedFirst)
        designer->document().change(QStringLiteral("Move"), [](ReportTemplate &r) {
            moveComponents(r, {{1, 0}}, QPointF(5, 0));
        });
    designer->designSurface()->setSelection({{1, 0}});
    // "Ctrl+Z, Ctrl+Y" parses into two key combinations, sent one after the other.
    QTest::keySequence(view, QKeySequence(keys));
    if (selected >= 0)
        QCOMPARE(designer->designSurface()->selection().size(), selected);
    QCOMPARE(int(designer->document().report().bands[1].components.size()), components);
    QCOMPARE(designer->document().undoStack()->index(), undoIndex);
}

void ReportDesignerTest::editCommandsFollowTheSelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("onDataTab");
    QTest::addColumn<bool>("cut");   // and copy and delete
    QTest::addColumn<bool>("align"); // the Align or Space menu
    QTest::addColumn<bool>("space");
    // Cut, copy and delete need one selected component, Align two and Space three; on the Data tab
    // all of them and Select All are off.
    QTest::newRow("nothing selected") << 0 << false << false << false << false;
    QTest::newRow("one component") << 1 << false << true << false << false;
    QTest::newRow("two components") << 2 << false << true << true << false;
    QTest::newRow("three components") << 3 << false << true << true << true;
    QTest::newRow("Data tab") << 2 << true << false << false << false;
}

void ReportDesignerTest::editCommandsFollowTheSelection()
{
    QFETCH(int, selected);
    QFETCH(bool, onDataTab);
    QFETCH(bool, cut);
    QFETCH(bool, align);
    QFETCH(bool, space);
    // Paste then starts disabled whatever an earlier test left on the clipboard.
    QGuiApplication::clipboard()->clear();
    auto designer = makeDesigner();
    designer->openTemplate(labelledReport(), QStringLiteral("Phone List"));
    QList<ComponentRef> refs;
    for (int i = 0; i < selected; ++i)
        refs.append({1, i});
    designer->designSurface()->setSelection(refs);
    if (onDataTab)
        trigger(designer.get(), "ReportData");
    for (const char *name : {"EditCut", "EditCopy", "EditDelete"})
        QVERIFY2(action(designer.get(), name)->isEnabled() == cut, name);
    QCOMPARE(designer->findChild<QMenu *>(QStringLiteral("EditAlign"))->isEnabled(), align);
    QCOMPARE(action(designer.get(), "SpaceHorizontally")->isEnabled(), space);
    QCOMPARE(action(designer.get(), "EditSelectAll")->isEnabled(), !onDataTab);
    QVERIFY(!action(designer.get(), "EditPaste")->isEnabled());
    if (cut) {
        trigger(designer.get(), "EditCopy");
        // Paste is polled until it enables after the copy.
        QTRY_VERIFY(action(designer.get(), "EditPaste")->isEnabled());
        designer->designSurface()->setSelection({});
        // An empty selection disables cut again.
        QVERIFY(!action(designer.get(), "EditCut")->isEnabled());
    }
}

void ReportDesignerTest::undoAndRedoNameTheirStep()
{
    auto designer = makeDesigner();
    designer->openTemplate(labelledReport(), QStringLiteral("Phone List"));
    QAction *undo = action(designer.get(), "EditUndo");
    QAction *redo = action(designer.get(), "EditRedo");
    // The & marks the menu's accelerator; after a step the text adds its name, as in "&Undo
    // Align".
    QCOMPARE(undo->text(), QStringLiteral("&Undo"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    trigger(designer.get(), "EditSelectAll");
    trigger(designer.get(), "AlignLeft");
    QCOMPARE(undo->text(), QStringLiteral("&Undo Align"));
    QVERIFY(undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("&Redo"));
    QVERIFY(!redo->isEnabled());
    trigger(designer.get(), "EditUndo");
    QCOMPARE(undo->text(), QStringLiteral("&Undo"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("&Redo Align"));
    QVERIFY(redo->isEnabled());
    // Another report starts with nothing to take back.
    trigger(designer.get(), "EditRedo");
    // Opening another report leaves nothing to undo though a redone step was on the stack.
    designer->openTemplate(listReport(), QStringLiteral("Other"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("&Undo"));
}

void ReportDesignerTest::reportMenuShowsAndHidesBands_data()
{
    QTest::addColumn<QStringList>("bands");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("after");
    const QStringList usual = {"PageHeader", "Detail", "PageFooter"};
    // Each command either adds its band at its place or removes it; a row with fewer bands after
    // is a removal.
    QTest::newRow("title goes first")
        << usual << "ReportTitle" << QStringList({"Title", "PageHeader", "Detail", "PageFooter"});
    QTest::newRow("summary goes last")
        << usual << "ReportSummary" << QStringList({"PageHeader", "Detail", "PageFooter", "Summary"});
    QTest::newRow("header goes above the detail") << QStringList({"Title", "Detail"}) << "ReportHeader"
                                                  << QStringList({"Title", "PageHeader", "Detail"});
    QTest::newRow("footer goes after the group footer")
        << QStringList({"PageHeader", "GroupHeader", "Detail", "GroupFooter", "Summary"}) << "ReportFooter"
        << QStringList({"PageHeader", "GroupHeader", "Detail", "GroupFooter", "PageFooter", "Summary"});
    QTest::newRow("header taken away with its components")
        << usual << "ReportHeader" << QStringList({"Detail", "PageFooter"});
    QTest::newRow("detail taken away")
        << usual << "ReportDetail" << QStringList({"PageHeader", "PageFooter"});
}

void ReportDesignerTest::reportMenuShowsAndHidesBands()
{
    QFETCH(QStringList, bands);
    QFETCH(QString, command);
    QFETCH(QStringList, after);
    ReportTemplate report = listReport();
    report.bands.clear();
    for (const QString &name : bands) {
        Band band;
        // enumFromName gives an optional, dereferenced directly since every row names a valid
        // kind.
        band.kind = *enumFromName<BandKind>(name);
        if (name.startsWith(QLatin1String("Group")))
            band.group = QStringLiteral("Group1");
        Component label;
        label.name = QStringLiteral("Label") + name;
        label.geometry = QRectF(5, 1, 20, 5);
        band.components.push_back(label);
        report.bands.push_back(band);
    }
    auto designer = makeDesigner();
    designer->openTemplate(report, QStringLiteral("Phone List"));
    QAction *band = designer->findChild<QAction *>(command);
    QVERIFY(band);
    // had is true for removals, where the command starts checked.
    const bool had = after.size() < bands.size();
    QCOMPARE(band->isChecked(), had);
    // The selection is by band index and component index, so a band added or removed above shifts
    // it and it is cleared.
    designer->designSurface()->setSelection({{1, 0}});
    band->trigger();
    // Bands came or went above it: what was selected by its place is no longer.
    QCOMPARE(designer->designSurface()->selection(), QList<ComponentRef>());
    QCOMPARE(bandNames(designer->document().report()), after);
    QCOMPARE(band->isChecked(), !had);
    QCOMPARE(designer->document().undoStack()->count(), 1);
    // The undo text names the step: Remove for a hidden band, Add for a shown one.
    QVERIFY(action(designer.get(), "EditUndo")->text().startsWith(had ? "&Undo Remove " : "&Undo Add "));
    trigger(designer.get(), "EditUndo");
    QCOMPARE(designer->document().report(), report);
    QCOMPARE(band->isChecked(), had);
}

void ReportDesignerTest::newReportStartsWithHeaderDetailAndFooter()
{
    auto designer = makeDesigner();
    designer->openTemplate(labelledReport(), QStringLiteral("Phone List"));
    // FileNew gives three bands, no data views, the bare title and an unmodified document, with
    // Detail checked and Title not.
    trigger(designer.get(), "FileNew");
    QCOMPARE(bandNames(designer->document().report()), QStringList({"PageHeader", "Detail", "PageFooter"}));
    QVERIFY(designer->document().report().dataViews.isEmpty());
    QCOMPARE(designer->windowTitle(), QStringLiteral("Report Builder"));
    QVERIFY(!designer->document().isModified());
    QVERIFY(action(designer.get(), "ReportDetail")->isChecked());
    QVERIFY(!action(designer.get(), "ReportTitle")->isChecked());
}

void ReportDesignerTest::statusBarTellsWhereTheSelectionStands_data()
{
    QTest::addColumn<bool>("inches");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("shown");
    // In inches 10 mm is 0.39, 3 is 0.12, 20 is 0.79 and 5 is 0.20, at two decimals.
    QTest::newRow("millimetres") << false << 1 << "Label1: left 10.00, top 3.00, width 20.00, height 5.00 mm";
    QTest::newRow("inches") << true << 1 << "Label1: left 0.39, top 0.12, width 0.79, height 0.20 in";
    QTest::newRow("several") << false << 2 << "2 components selected";
    QTest::newRow("none") << false << 0 << "";
}

void ReportDesignerTest::statusBarTellsWhereTheSelectionStands()
{
    QFETCH(bool, inches);
    QFETCH(int, selected);
    QFETCH(QString, shown);
    auto designer = makeDesigner();
    designer->openTemplate(labelledReport(), QStringLiteral("Phone List"));
    auto *status = designer->statusBar()->findChild<QLabel *>(QStringLiteral("SelectionStatus"));
    QVERIFY(status);
    // Another selection first, so the text must follow the change to the row's selection.
    designer->designSurface()->setSelection({{1, 1}}); // something else first: the text must follow
    QList<ComponentRef> refs;
    for (int i = 0; i < selected; ++i)
        refs.append({1, i});
    designer->designSurface()->setSelection(refs);
    if (inches)
        trigger(designer.get(), "ViewInches");
    QCOMPARE(status->text(), shown);
    if (selected == 1) { // an edit moves the text with the component
        // 25.4 mm is one inch: left 10 becomes 35.40 mm, or 0.39 becomes 1.39 in.
        designer->document().change(QStringLiteral("Move"), [](ReportTemplate &r) {
            moveComponents(r, {{1, 0}}, QPointF(25.4, 0));
        });
        QVERIFY2(status->text().contains(inches ? "left 1.39," : "left 35.40,"), qPrintable(status->text()));
    }
    trigger(designer.get(), "ReportData"); // the Data tab has no selection to tell of
    QCOMPARE(status->text(), QString());
}

void ReportDesignerTest::droppedFieldsAreLabelledAsUsersReadThem_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value"); // a value the field holds, which its column must show whole
    QTest::newRow("the dictionary's name") << "LastName"
                                           << "Last Name"
                                           << "Fitzgerald-Montgomery";
    QTest::newRow("no other name") << "Department"
                                   << "Department"
                                   << "Human Resources Department";
}

void ReportDesignerTest::droppedFieldsAreLabelledAsUsersReadThem()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, value);
    // LastName gets an alias of its own; Department keeps its name as alias.
    data::SqlCommand::exec(
        *m_database,
        QStringLiteral("UPDATE rbField SET FieldAlias = 'Last Name' WHERE FieldName = 'LastName'"));
    auto designer = makeDesigner();
    designer->openTemplate(listReport(), QStringLiteral("Phone List"));
    designer->resize(1200, 800);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    QTreeWidget *tree = designer->designSurface()->dataTree();
    // Exactly one tree item carries the field's name.
    const QList<QTreeWidgetItem *> found = tree->findItems(field, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    // Index of the item's row under its parent, taken under the first top-level item.
    const QModelIndex index = tree->model()->index(found.front()->parent()->indexOfChild(found.front()), 0,
                                                   tree->model()->index(0, 0));
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({index}));
    QVERIFY(mime);
    QGraphicsView *view = designer->designSurface()->view();
    const QPoint pos =
        view->mapFromScene(designer->designSurface()->scene()->bandOrigin(1) + QPointF(40, 10));
    QDragEnterEvent enter(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    const ReportTemplate &report = designer->document().report();
    QCOMPARE(report.bands[1].components.size(), size_t(1));
    QCOMPARE(report.bands[1].components.front().dataField, field);
    QCOMPARE(report.bands[0].components.size(), size_t(1)); // the heading, on the page header
    QCOMPARE(report.bands[0].components.front().text, label);
    // Both as wide as the field's column shows, not of one fixed width.
    const Component &text = report.bands[1].components.front();
    QCOMPARE(report.bands[0].components.front().geometry.width(), text.geometry.width());
    // The font is measured at a fixed 20 dots per mm, so the needed width in mm does not depend on
    // the screen.
    constexpr double dotsPerMm = 20;
    const double needed = QFontMetricsF(toQFont(text.font, dotsPerMm)).horizontalAdvance(value) / dotsPerMm;
    QVERIFY2(text.geometry.width() >= needed,
             qPrintable(QStringLiteral("%1 mm for %2 mm").arg(text.geometry.width()).arg(needed)));
}

QTEST_MAIN(ReportDesignerTest)
#include "tst_reportdesigner.moc"
