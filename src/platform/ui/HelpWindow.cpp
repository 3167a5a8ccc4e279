#include "platform/ui/HelpWindow.h"

#include "platform/ui/HelpBrowser.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kodal::ui {

namespace {

QPointer<HelpWindow> &theWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

// The window outlives every other window; it goes with the application.
void deleteTheWindow()
{
    delete theWindow().data();
}

constexpr int contentsPaneWidth = 260; // as the window opens, unless a title needs more

QString contextId(int context)
{
    return QStringLiteral("context-%1").arg(context);
}

// The width the contents tree needs to show the titles under `parent` whole, each at its depth.
int widestTitle(const QTreeView &tree, const QModelIndex &parent, int depth)
{
    int widest = 0;
    const QAbstractItemModel *model = tree.model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const int title = tree.fontMetrics().horizontalAdvance(index.data().toString());
        widest = std::max({widest, tree.indentation() * depth + title, widestTitle(tree, index, depth + 1)});
    }
    return widest;
}

// The nearest modal window that is still showing, above a window that goes away.
QWidget *visibleModalAbove(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        QWidget *window = w->window();
        if (window->isModal() && window->isVisible())
            return window;
        w = window;
    }
    return nullptr;
}

} // namespace

HelpWindow *HelpWindow::instance()
{
    if (!theWindow()) {
        theWindow() = new HelpWindow;
        static const bool registered = [] {
            qAddPostRoutine(deleteTheWindow);
            return true;
        }();
        Q_UNUSED(registered);
    }
    return theWindow();
}

HelpWindow::HelpWindow()
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Kodal Help"));
    // An open help window never keeps the program running once its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The collection (the list of registered files and the search index) is this run's own, so copies of
    // the program that share a program directory never write to one collection.
    m_engine = new QHelpEngine(m_collectionDir.filePath(QStringLiteral("Kodal.qhc")), this);
    // Qt opens a collection read-only unless told otherwise, and a read-only one cannot register files.
    m_engine->setReadOnly(false);
    m_engine->setUsesFilterEngine(true);
    m_engine->setupData();
    m_browser = new HelpBrowser(*m_engine, this);
    buildTabs();
    buildToolBar();
    m_splitter = new QSplitter(this);
    m_splitter->addWidget(m_tabs);
    m_splitter->addWidget(m_browser);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({contentsPaneWidth, WindowWidth - contentsPaneWidth});
    setCentralWidget(m_splitter);
    resize(WindowWidth, WindowHeight);
    auto *close = new QAction(tr("Close"), this);
    close->setObjectName(QStringLiteral("helpClose"));
    close->setShortcut(Qt::Key_Escape);
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? tr("Kodal Help") : tr("Kodal Help - %1").arg(title));
        selectInContents(url);
    });
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::buildTabs()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("helpTabs"));

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    m_tabs->addTab(contents, tr("&Contents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showUrl);
    // The tree is built in the background; the page shown is selected in it once it is there.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        fitContentsPane();
        selectInContents(m_browser->source());
    });

    auto *indexPage = new QWidget(this);
    auto *indexLayout = new QVBoxLayout(indexPage);
    auto *look = new QLabel(tr("&Look for:"), indexPage);
    m_indexFilter = new QLineEdit(indexPage);
    m_indexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
    look->setBuddy(m_indexFilter);
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));
    indexLayout->addWidget(look);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index);
    m_tabs->addTab(indexPage, tr("&Index"));
    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString &text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &link) { showUrl(link.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink> &links) {
        if (!links.isEmpty())
            showUrl(links.first().url);
    });

    QHelpSearchEngine *searchEngine = m_engine->searchEngine();
    auto *searchPage = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchQueryWidget *query = searchEngine->queryWidget();
    query->setObjectName(QStringLiteral("helpSearchQuery"));
    QHelpSearchResultWidget *results = searchEngine->resultWidget();
    results->setObjectName(QStringLiteral("helpSearchResults"));
    searchLayout->addWidget(query);
    searchLayout->addWidget(results, 1);
    m_tabs->addTab(searchPage, tr("&Search"));
    connect(query, &QHelpSearchQueryWidget::search, this, &HelpWindow::search);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            focusTabEntry();
    });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showUrl);
    connect(searchEngine, &QHelpSearchEngine::indexingStarted, this, [query] { query->setEnabled(false); });
    connect(searchEngine, &QHelpSearchEngine::indexingFinished, this, [this, query] {
        m_indexing = false;
        query->setEnabled(true);
        if (currentTab() == Tab::Search && isActiveWindow())
            focusTabEntry();
    });
}

void HelpWindow::buildToolBar()
{
    QToolBar *bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("helpToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("&Back"));
    back->setObjectName(QStringLiteral("helpBack"));
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    QAction *forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("&Forward"));
    forward->setObjectName(QStringLiteral("helpForward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    QAction *home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("&Home"));
    home->setObjectName(QStringLiteral("helpHome"));
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Home is the contents page of the book the page shown belongs to.
    connect(home, &QAction::triggered, this, [this] {
        const QString book = m_engine->documentationFileName(m_browser->source().host());
        if (!book.isEmpty())
            showUrl(contextUrl(book, 0));
    });
}

bool HelpWindow::showContext(const QString &file, int context, QWidget *asker)
{
    if (registerFile(file).isEmpty())
        return false;
    QUrl url = contextUrl(file, context, asker ? asker->window()->objectName() : QString());
    if (url.isEmpty())
        url = contextUrl(file, 0);
    showUrl(url);
    m_tabs->setCurrentIndex(int(Tab::Contents));
    present(asker);
    return true;
}

bool HelpWindow::showTab(const QString &file, Tab tab, QWidget *asker)
{
    if (registerFile(file).isEmpty())
        return false;
    showUrl(contextUrl(file, 0));
    m_tabs->setCurrentIndex(int(tab));
    present(asker);
    focusTabEntry();
    return true;
}

QUrl HelpWindow::contextUrl(const QString &file, int context, const QString &window) const
{
    const QString nameSpace = QHelpEngineCore::namespaceName(file);
    if (nameSpace.isEmpty())
        return {};
    QStringList ids;
    if (!window.isEmpty())
        ids.append(contextId(context) + QLatin1Char('.') + window);
    ids.append(contextId(context));
    for (const QString &id : std::as_const(ids)) {
        for (const QHelpLink &link : m_engine->documentsForIdentifier(id)) {
            if (link.url.host().compare(nameSpace, Qt::CaseInsensitive) == 0)
                return link.url;
        }
    }
    return {};
}

QTextBrowser *HelpWindow::browser() const
{
    return m_browser;
}

HelpWindow::Tab HelpWindow::currentTab() const
{
    return Tab(m_tabs->currentIndex());
}

// Registers the file and the other help files beside it (the books link to each other), so the contents,
// the index and the search cover them all. Returns the file's namespace, empty when it is no help file.
QString HelpWindow::registerFile(const QString &file)
{
    const QString nameSpace = QHelpEngineCore::namespaceName(file);
    if (nameSpace.isEmpty())
        return {};
    const QFileInfo info(file);
    if (m_engine->documentationFileName(nameSpace) == info.absoluteFilePath())
        return nameSpace;
    const QStringList books = QDir(info.absolutePath()).entryList({QStringLiteral("*.Hlp")}, QDir::Files);
    for (const QString &book : books) {
        const QString path = info.absoluteDir().filePath(book);
        const QString bookSpace = QHelpEngineCore::namespaceName(path);
        if (bookSpace.isEmpty() || m_engine->documentationFileName(bookSpace) == path)
            continue;
        // Another folder's copy of the same book (another program directory) gives way to this one.
        if (!m_engine->documentationFileName(bookSpace).isEmpty())
            m_engine->unregisterDocumentation(bookSpace);
        m_engine->registerDocumentation(path);
    }
    if (m_engine->documentationFileName(nameSpace) != info.absoluteFilePath())
        return {};
    m_engine->setupData();
    m_indexing = true;
    m_engine->searchEngine()->reindexDocumentation();
    return nameSpace;
}

void HelpWindow::showUrl(const QUrl &url)
{
    if (url.isValid() && url != m_browser->source())
        m_browser->setSource(url);
}

// The contents pane as wide as its longest title needs, opened however deep, so no title is cut short;
// within reason, for the page beside it is what the user reads.
void HelpWindow::fitContentsPane()
{
    const QHelpContentWidget *tree = m_engine->contentWidget();
    const QStyle *style = tree->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) +
                        style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree) +
                        2 * tree->frameWidth() +
                        2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_tabs);
    const int needed = widestTitle(*tree, tree->rootIndex(), tree->rootIsDecorated() ? 1 : 0) + margins;
    const int total = std::max(m_splitter->width(), WindowWidth);
    const int pane = std::clamp(needed, contentsPaneWidth, std::max(contentsPaneWidth, total * 2 / 5));
    m_splitter->setSizes({pane, total - pane});
}

void HelpWindow::selectInContents(const QUrl &url)
{
    QHelpContentWidget *contents = m_engine->contentWidget();
    const QModelIndex index = contents->indexOf(url);
    if (index.isValid() && index != contents->currentIndex()) {
        contents->setCurrentIndex(index);
        contents->scrollTo(index);
    }
}

void HelpWindow::search()
{
    m_engine->searchEngine()->search(m_engine->searchEngine()->queryWidget()->searchInput());
}

// The window takes the keyboard, as any window a user opens does: keys and Alt+F4 meant for it never reach
// the window that asked. The asking window's Help has set that window's focus back on the user's entry, which
// gets it again when the help closes.
void HelpWindow::present(QWidget *asker)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == this)
        modal = nullptr;
    if (parentWidget() != modal)
        adopt(modal);
    m_asker = asker ? asker->window() : nullptr;
    if (m_asker == this)
        m_asker = nullptr;
    if (!isVisible())
        placeBeside(m_asker);
    show();
    raise();
    activateWindow();
}

// The Index and Search tabs put the cursor into their entry with what it holds selected, so a new word
// replaces the old one.
void HelpWindow::focusTabEntry()
{
    QWidget *entry = nullptr;
    switch (currentTab()) {
    case Tab::Index:
        entry = m_indexFilter;
        break;
    case Tab::Search:
        entry = m_engine->searchEngine()->queryWidget()->findChild<QLineEdit *>();
        break;
    case Tab::Contents:
        entry = m_engine->contentWidget();
        break;
    }
    if (!entry)
        return;
    entry->setFocus(Qt::TabFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(entry))
        line->selectAll();
    // A window that comes up takes the keyboard a moment later, which drops the selection: made again then.
    m_entryPending = !isActiveWindow();
}

void HelpWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_entryPending)
        focusTabEntry();
}

void HelpWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (m_asker && m_asker->isVisible())
        m_asker->activateWindow();
}

// A modal window blocks every window but its own: while one asks for help, the help window is its window,
// and it is handed back when that window goes away (before it is destroyed with it).
void HelpWindow::adopt(QWidget *owner)
{
    if (QWidget *old = parentWidget())
        old->removeEventFilter(this);
    const QRect frame = geometry();
    const bool shown = isVisible();
    setParent(owner, Qt::Window);
    setGeometry(frame);
    if (owner)
        owner->installEventFilter(this);
    if (shown)
        show();
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        adopt(visibleModalAbove(parentWidget()));
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kodal::ui
