// Building the main window from its form: what Designer cannot hold (the menu band's buttons, the current
// employee panel in its band, the status panels, the style's icons) is added here.
#include "app/MainWindow.h"

#include "ui_CurrentEmployeePanel.h"
#include "ui_MainWindow.h"

#include "app/ApplicationContext.h"
#include "app/EmployeeListPanel.h"
#include "app/MenuStates.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/widgets/DataGrid.h"

#include <QHeaderView>
#include <QListView>
#include <QToolButton>

namespace kodal::app {

namespace {

// A menu's widget is named for its command with this ending: "mnuFileMenu" is the menu of "mnuFile".
const QString kMenuSuffix = QStringLiteral("Menu");

} // namespace

void MainWindow::setupForm()
{
    m_pnlCurrentEmployee = new QWidget(this);
    m_employeeUi->setupUi(m_pnlCurrentEmployee);
    // The list holds one line per employee: measuring each would cost as much as reading them all.
    if (auto *list = qobject_cast<QListView *>(m_employeeUi->EmployeeList->view()))
        list->setUniformItemSizes(true);
    m_ui->setupUi(this);
    m_ui->pnlEmployeeList->setContext(m_context);
    nameMenus();
    // The menu band shows the menus; the menu bar only holds them.
    m_ui->menuBar->hide();
    createMenuBand();
    m_ui->bandCurrentEmployee->addWidget(m_pnlCurrentEmployee);
    setToolIcons();
    // Tab runs from the menu band through the current employee to the explorer and the list: the central
    // part, made first by the form, goes behind the bands in the focus chain.
    setCentralWidget(takeCentralWidget());

    // A node is never shortened to "..."; its column is as wide as its longest node. The tree nests six
    // deep, so each step is kept to about two characters, which lets every node show at the panel's width.
    m_ui->tvExplorer->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_ui->tvExplorer->setIndentation(std::max(12, m_ui->tvExplorer->fontMetrics().averageCharWidth() * 2));
    m_ui->Splitter1->setStretchFactor(1, 1);
    m_ui->Splitter1->setSizes({250, 550});
    connect(m_ui->Splitter1, &QSplitter::splitterMoved, this, [this] { updateStates(); });
    createStatusPanels();
    createExplorerNodes();
    m_menuStates->addMenus(
        {m_ui->mnuFileMenu, m_ui->mnuEditMenu, m_ui->mnuViewMenu, m_ui->mnuToolsMenu, m_ui->mnuHelpMenu},
        m_ui->MainMenu1);
    m_menuStates->addMenus({m_ui->popGridMenu}, nullptr);
}

void MainWindow::nameMenus()
{
    // The rights and the tests know a menu by its command's name, which is its action's.
    for (QMenu *menu : findChildren<QMenu *>()) {
        if (menu->objectName().endsWith(kMenuSuffix) && menu != m_ui->popGridMenu)
            menu->menuAction()->setObjectName(menu->objectName().chopped(kMenuSuffix.size()));
    }
}

void MainWindow::createMenuBand()
{
    for (const auto &[button, menu] :
         {std::pair{"tbFile", m_ui->mnuFileMenu}, std::pair{"tbEdit", m_ui->mnuEditMenu},
          std::pair{"tbView", m_ui->mnuViewMenu}, std::pair{"tbTools", m_ui->mnuToolsMenu},
          std::pair{"tbHelp", m_ui->mnuHelpMenu}}) {
        auto *b = new QToolButton(m_ui->tbMainMenu);
        b->setObjectName(QLatin1String(button));
        b->setText(menu->title());
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        m_ui->tbMainMenu->addWidget(b);
    }
}

void MainWindow::setToolIcons()
{
    // The style's own icons, so the band matches the desktop it runs on.
    for (const auto &[item, icon] : {std::pair{m_ui->tbFirstBtn, QStyle::SP_MediaSkipBackward},
                                     std::pair{m_ui->tbPriorBtn, QStyle::SP_MediaSeekBackward},
                                     std::pair{m_ui->tbNextBtn, QStyle::SP_MediaSeekForward},
                                     std::pair{m_ui->tbLastBtn, QStyle::SP_MediaSkipForward},
                                     std::pair{m_ui->tbRefreshBtn, QStyle::SP_BrowserReload},
                                     std::pair{m_ui->tbHelpBtn, QStyle::SP_DialogHelpButton},
                                     std::pair{m_ui->tbCloseBtn, QStyle::SP_DialogCloseButton},
                                     std::pair{m_ui->tbClearFilter, QStyle::SP_DialogResetButton}})
        item->setIcon(style()->standardIcon(icon));
}

void MainWindow::createStatusPanels()
{
    // The middle panel takes what the other two leave: at its 600 pixels the three would be wider than the
    // window at its least width, and the last panel and the size grip would lie past its edge.
    const int widths[3] = {110, 0, 80};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(m_ui->stbMainfrm);
        m_panels[i]->setObjectName(QStringLiteral("stbPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        m_ui->stbMainfrm->addWidget(m_panels[i], i == 1 ? 1 : 0);
    }
}

void MainWindow::connectList()
{
    // Called once the data module exists: the list follows its employee query.
    widgets::DataGrid *grid = employeeGrid();
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &at) { m_ui->popGridMenu->popup(grid->viewport()->mapToGlobal(at)); });
    grid->installEventFilter(this);
    const data::DataSource *source = m_context.dataModule()->qsEmployee;
    connect(source, &data::DataSource::stateChanged, this, &MainWindow::updateStates);
    connect(source, &data::DataSource::currentChanged, this, &MainWindow::updateStates);
    connect(m_ui->pnlEmployeeList, &EmployeeListPanel::listChanged, this, &MainWindow::updateStates);
}

} // namespace kodal::app
