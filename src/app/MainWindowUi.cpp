// Building the main window: menus, the grid's pop-up menu, tool bands, the explorer tree and the status bar.
#include "app/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include "platform/widgets/DBRecordSearchCombo.h"
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kodal::app {

namespace {

QAction *separator(QMenu *menu)
{
    return menu->addSeparator();
}

} // namespace

QAction *MainWindow::addItem(QMenu *menu, const char *name, const QString &caption)
{
    auto *item = new QAction(caption, this);
    item->setObjectName(QLatin1String(name));
    menu->addAction(item);
    m_parentOf.insert(item, menu->menuAction());
    return item;
}

QMenu *MainWindow::addSubMenu(QMenu *menu, const char *name, const QString &caption)
{
    auto *sub = new QMenu(caption, this);
    sub->menuAction()->setObjectName(QLatin1String(name));
    sub->setObjectName(QLatin1String(name) + QStringLiteral("Menu"));
    if (menu) {
        menu->addMenu(sub);
        m_parentOf.insert(sub->menuAction(), menu->menuAction());
    } else {
        m_parentOf.insert(sub->menuAction(), m_mainMenu);
    }
    return sub;
}

void MainWindow::addEventItems(QMenu *menu, bool popup)
{
    // The employee editor's pages, in the File > Events menu and again in the grid's pop-up menu, where
    // every name begins with "pop" instead ("smnuCompensation" and "popCompensation").
    struct Item
    {
        const char *group; // empty: directly in the menu
        const char *name;
        const char *caption;
    };
    static const Item items[] = {
        {"", "Assessments", "&Assessments"},        {"Assessments", "Compensation", "&Compensation"},
        {"Assessments", "Reporting", "&Reporting"}, {"Assessments", "Reviews", "Re&views"},
        {"", "EEOCData", "EEOC &Data"},             {"EEOCData", "INS_Status", "&INS and Status"},
        {"EEOCData", "Organization", "&Organization"}, {"", "EmployeeData", "&Employee Data"},
        {"EmployeeData", "Contacts", "&Contacts"},  {"EmployeeData", "PersonalInfo", "&Personal Info"},
        {"", "KnowledgeBase", "&Knowledge Base"},   {"KnowledgeBase", "Education", "&Education"},
        {"KnowledgeBase", "Licenses", "&Licenses"}, {"KnowledgeBase", "Training", "&Training"},
        {"", "LeaveTallies", "&Leave Tallies"},     {"", "PropertyAssignments", "&Property Assignments"},
    };
    QHash<QString, QMenu *> groups;
    for (const Item &item : items) {
        const bool group = qstrlen(item.group) == 0 && qstrcmp(item.name, "LeaveTallies") != 0 &&
                           qstrcmp(item.name, "PropertyAssignments") != 0;
        const QString prefix = popup ? QStringLiteral("pop") : (qstrlen(item.group) ? QStringLiteral("smnu") : QStringLiteral("mnu"));
        const QByteArray name = (prefix + QLatin1String(item.name)).toLatin1();
        QMenu *parent = qstrlen(item.group) ? groups.value(QLatin1String(item.group)) : menu;
        if (group)
            groups.insert(QLatin1String(item.name), addSubMenu(parent, name.constData(), QLatin1String(item.caption)));
        else
            addItem(parent, name.constData(), QLatin1String(item.caption));
    }
}

void MainWindow::setupUi()
{
    setObjectName(QStringLiteral("Mainfrm"));
    setMinimumSize(800, 600);
    resize(800, 600);
    createMenus();
    createGridPopupMenu();
    createToolBars();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setToolTip(QStringLiteral("Hold down the left mouse button and drag to resize."));
    m_splitter->addWidget(createExplorer());
    m_splitter->addWidget(createListArea());
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({250, 550});
    m_splitter->setChildrenCollapsible(false);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { SetFormFunctions(); });
    setCentralWidget(m_splitter);
    createStatusBar();
    createExplorerNodes();
}

void MainWindow::createMenus()
{
    // Stands for the whole menu in the rights: the menu band shows it.
    m_mainMenu = new QAction(QStringLiteral("Main Menu"), this);
    m_mainMenu->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *file = addSubMenu(nullptr, "mnuFile", QStringLiteral("&File"));
    addItem(file, "mnuNewRecord", QStringLiteral("&New Employee Wizard"));
    separator(file);
    addItem(file, "mnuBenefitsEligibility", QStringLiteral("&Benefits Eligibility"));
    separator(file);
    addEventItems(addSubMenu(file, "mnuEvents", QStringLiteral("Events")), false);
    separator(file);
    addItem(file, "mnuDelete", QStringLiteral("&Delete Selected Record"));
    separator(file);
    QAction *myDb = addItem(file, "mnuMyDatabase", QStringLiteral("My Database"));
    QAction *samples = addItem(file, "mnuSamples", QStringLiteral("Samples Database"));
    myDb->setCheckable(true);
    samples->setCheckable(true);
    samples->setChecked(true); // a user's first start opens the samples database
    separator(file);
    addItem(file, "mnuApplicants", QStringLiteral("&Applicants Tracker"));
    separator(file);
    addItem(file, "mnuForms", QStringLiteral("&Forms..."));
    addItem(file, "mnuReports", QStringLiteral("&Reports"));
    separator(file);
    addItem(file, "mnuExit", QStringLiteral("E&xit"))->setShortcut(QKeySequence(QStringLiteral("Alt+X")));

    QMenu *edit = addSubMenu(nullptr, "mnuEdit", QStringLiteral("&Edit"));
    for (const auto &[name, caption, key] : {std::tuple{"mnuCut", "Cu&t", "Ctrl+X"}, std::tuple{"mnuCopy", "&Copy", "Ctrl+C"},
                                             std::tuple{"mnuPaste", "&Paste", "Ctrl+V"}}) {
        QAction *a = addItem(edit, name, QLatin1String(caption));
        a->setShortcut(QKeySequence(QLatin1String(key)));
        a->setEnabled(false);
    }
    separator(edit);
    addItem(edit, "mnuChangePassword", QStringLiteral("&Change Password"));
    QMenu *admin = addSubMenu(edit, "mnuAdministrator", QStringLiteral("&Administrator"));
    addItem(admin, "smnuCompanySetup", QStringLiteral("&Company Setup..."));
    separator(admin);
    addItem(admin, "smnuLeaveSettings", QStringLiteral("&Leave Settings..."));
    addItem(admin, "smnuResetLeave", QStringLiteral("Reset &Leave History..."));
    separator(admin);
    addItem(admin, "smnuListsMaintenance", QStringLiteral("Lists &Maintenance..."));
    addItem(admin, "smnuUsersAdministration", QStringLiteral("&Users Administration..."));

    QMenu *view = addSubMenu(nullptr, "mnuView", QStringLiteral("&View"));
    for (const auto &[name, caption] : {std::pair{"mnuToolbar", "&Toolbar"}, std::pair{"mnuCurrentEmployee", "&Current Employee Bar"},
                                        std::pair{"mnuGotoColumn", "&Go to Column"}, std::pair{"mnuExplorer", "&Kodal Explorer"}}) {
        QAction *a = addItem(view, name, QLatin1String(caption));
        a->setCheckable(true);
        a->setChecked(true);
    }
    separator(view);
    addItem(view, "mnuColumns", QStringLiteral("&Employee List Columns..."));
    separator(view);
    addItem(view, "mnuRefreshData", QStringLiteral("&Refresh Data"))->setShortcut(QKeySequence(Qt::Key_F9));

    QMenu *tools = addSubMenu(nullptr, "mnuTools", QStringLiteral("&Tools"));
    addItem(tools, "mnuFilterData", QStringLiteral("&Filter Employee Data..."));
    addItem(tools, "mnuClearFilter", QStringLiteral("&Clear Filter"));
    separator(tools);
    addItem(tools, "mnuImport", QStringLiteral("&Import..."));
    addItem(tools, "mnuExport", QStringLiteral("&Export..."));
    separator(tools);
    addItem(tools, "mnuEmptyTables", QStringLiteral("Empty &Tables..."));
    addItem(tools, "mnuUpdateCalculatedFields", QStringLiteral("&Update Calculated Fields"));

    QMenu *help = addSubMenu(nullptr, "mnuHelp", QStringLiteral("&Help"));
    addItem(help, "mnuHelpContents", QStringLiteral("&Contents"));
    addItem(help, "mnuHelpIndex", QStringLiteral("In&dex"));
    separator(help);
    addItem(help, "mnuWebPage", QStringLiteral("&Vog Website"));
    separator(help);
    addItem(help, "mnuAbout", QStringLiteral("&About Kodal"));
}

void MainWindow::createGridPopupMenu()
{
    m_popGridMenu = new QMenu(this);
    m_popGridMenu->setObjectName(QStringLiteral("popGridMenu"));
    QMenu *pop = m_popGridMenu;
    addItem(pop, "popFilterData", QStringLiteral("&Filter Employee Data..."));
    addItem(pop, "popClearFilter", QStringLiteral("&Clear Filter"));
    separator(pop);
    addEventItems(pop, true);
    separator(pop);
    addItem(pop, "popDelete", QStringLiteral("&Delete Selected Record"));
    separator(pop);
    addItem(pop, "popColumns", QStringLiteral("&Columns..."));
}

void MainWindow::createToolBars()
{
    m_tbMainMenu = new QToolBar(QStringLiteral("Menu"), this);
    m_tbMainMenu->setObjectName(QStringLiteral("tbMainMenu"));
    for (const auto &[button, menu] : {std::pair{"tbFile", "mnuFile"}, std::pair{"tbEdit", "mnuEdit"},
                                       std::pair{"tbView", "mnuView"}, std::pair{"tbTools", "mnuTools"},
                                       std::pair{"tbHelp", "mnuHelp"}}) {
        QAction *menuAction = action(QLatin1String(menu));
        auto *b = new QToolButton(m_tbMainMenu);
        b->setObjectName(QLatin1String(button));
        b->setText(menuAction->text());
        b->setMenu(menuAction->menu());
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        m_tbMainMenu->addWidget(b);
    }

    m_tbMainToolBar = new QToolBar(QStringLiteral("Navigation"), this);
    m_tbMainToolBar->setObjectName(QStringLiteral("tbMainToolBar"));
    m_tbMainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto tool = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), caption, this);
        a->setObjectName(QLatin1String(name));
        m_tbMainToolBar->addAction(a);
        return a;
    };
    tool("tbFirstBtn", QStringLiteral("&First"), QStyle::SP_MediaSkipBackward);
    tool("tbPriorBtn", QStringLiteral("&Prior"), QStyle::SP_MediaSeekBackward);
    tool("tbNextBtn", QStringLiteral("&Next"), QStyle::SP_MediaSeekForward);
    tool("tbLastBtn", QStringLiteral("&Last"), QStyle::SP_MediaSkipForward);
    tool("tbRefreshBtn", QStringLiteral("Re&fresh"), QStyle::SP_BrowserReload);
    m_tbMainToolBar->addSeparator();
    tool("tbHelpBtn", QStringLiteral("&Help"), QStyle::SP_DialogHelpButton);
    m_tbMainToolBar->addSeparator();
    tool("tbCloseBtn", QStringLiteral("&Close"), QStyle::SP_DialogCloseButton);
    m_tbMainToolBar->addSeparator();
    tool("tbClearFilter", QStringLiteral(" Clear Filter "), QStyle::SP_DialogResetButton);

    m_bandCurrentEmployee = new QToolBar(QStringLiteral("Current Employee"), this);
    m_bandCurrentEmployee->setObjectName(QStringLiteral("bandCurrentEmployee"));
    m_bandCurrentEmployee->addWidget(createCurrentEmployeePanel());
    for (QToolBar *band : {m_tbMainMenu, m_tbMainToolBar, m_bandCurrentEmployee}) {
        band->setAllowedAreas(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, band);
        if (band != m_bandCurrentEmployee)
            addToolBarBreak(Qt::TopToolBarArea);
    }
}

QWidget *MainWindow::createCurrentEmployeePanel()
{
    m_pnlCurrentEmployee = new QWidget(this);
    m_pnlCurrentEmployee->setObjectName(QStringLiteral("pnlCurrentEmployee"));
    auto *row = new QHBoxLayout(m_pnlCurrentEmployee);
    row->setContentsMargins(4, 2, 4, 2);
    auto *caption = new QLabel(QStringLiteral("Current Employee"), m_pnlCurrentEmployee);
    m_employeeList = new widgets::DBRecordSearchCombo(m_pnlCurrentEmployee);
    m_employeeList->setObjectName(QStringLiteral("EmployeeList"));
    m_employeeList->setMinimumWidth(260);
    m_employeeList->setEntryLimit(50);
    // The list holds one line per employee: measuring each would cost as much as reading them all.
    if (auto *list = qobject_cast<QListView *>(m_employeeList->view()))
        list->setUniformItemSizes(true);
    caption->setBuddy(m_employeeList);
    m_dateLbl = new QLabel(m_pnlCurrentEmployee);
    m_dateLbl->setObjectName(QStringLiteral("DateLbl"));
    row->addWidget(caption);
    row->addWidget(m_employeeList);
    row->addStretch(1);
    row->addWidget(m_dateLbl);
    m_pnlCurrentEmployee->setMinimumWidth(640);
    return m_pnlCurrentEmployee;
}

QWidget *MainWindow::createExplorer()
{
    m_pnlMainMenuTree = new QWidget(this);
    m_pnlMainMenuTree->setObjectName(QStringLiteral("pnlMainMenuTree"));
    m_pnlMainMenuTree->setMinimumWidth(240);
    m_pnlMainMenuTree->setMaximumWidth(350);
    auto *column = new QVBoxLayout(m_pnlMainMenuTree);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_hdrExplorer = new QLabel(QStringLiteral("Kodal Explorer"), m_pnlMainMenuTree);
    m_hdrExplorer->setObjectName(QStringLiteral("hdrExplorer"));
    m_hdrExplorer->setAlignment(Qt::AlignCenter);
    m_hdrExplorer->setFrameShape(QFrame::StyledPanel);
    m_hdrExplorer->setEnabled(false);
    m_hdrExplorer->setMinimumHeight(20);
    m_tvExplorer = new QTreeWidget(m_pnlMainMenuTree);
    m_tvExplorer->setObjectName(QStringLiteral("tvExplorer"));
    m_tvExplorer->setHeaderHidden(true);
    m_tvExplorer->setRootIsDecorated(true);
    // A node is never shortened to "..."; its column is as wide as its longest node. The tree nests six
    // deep, so each step is kept to about two characters, which lets every node show at the panel's width.
    m_tvExplorer->header()->setStretchLastSection(false);
    m_tvExplorer->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tvExplorer->setIndentation(std::max(12, m_tvExplorer->fontMetrics().averageCharWidth() * 2));
    m_tvExplorer->setStyleSheet(QStringLiteral("QTreeWidget { background: #F3F3F3; }"));
    column->addWidget(m_hdrExplorer);
    column->addWidget(m_tvExplorer);
    return m_pnlMainMenuTree;
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("stbMainfrm"));
    const int widths[3] = {110, 600, 80};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("stbPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(m_panels[i], i == 1 ? 1 : 0);
    }
}

} // namespace kodal::app
