// Every menu command a help page names ("File > New > Report", "Edit > Administrator > "Company Setup..."")
// is followed in the real menus of the window the page tells about: a page that sends the user to a command
// the window does not have fails here. A path followed by "in the main window" is the main window's.
#include "MainWindowHarness.h"
#include "WindowSteps.h"

#include "platform/ui/Messages.h"

#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

using namespace kodal;
using kodal::test::TestEnvironment;

namespace {

// A menu path as the pages write it: menus and the command separated by ">", each a capitalised word or a
// quoted caption ("Company Setup...").
struct NamedPath
{
    QString page;
    QStringList steps;
    bool mainWindow = false; // said to be the main window's
};

QString plainText(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString text = html;
    // A tag parts words ("<td>create a report</td><td>File &gt; ..."), as the page shows them.
    text.replace(tag, QStringLiteral(" ")).replace(space, QStringLiteral(" "));
    return text.replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QList<NamedPath> pathsOf(const QString &file)
{
    QFile page(file);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QString text = plainText(QString::fromUtf8(page.readAll()));
    static const QString step = QStringLiteral(R"((?:"[A-Z][^"]*"|\b[A-Z][A-Za-z]*\b))");
    static const QRegularExpression path(step + QStringLiteral(R"((?: ?> ?)") + step + QStringLiteral(")+"));
    static const QRegularExpression separator(QStringLiteral(" ?> ?(?=[\"A-Z])"));
    QList<NamedPath> found;
    for (const auto &match : path.globalMatch(text)) {
        NamedPath named{QFileInfo(file).fileName(), {}, false};
        for (QString s : match.captured(0).split(separator))
            named.steps.append(s.remove(u'"'));
        named.mainWindow = text.mid(match.capturedEnd()).startsWith(QLatin1String(" in the main window"));
        found.append(named);
    }
    return found;
}

QString caption(const QAction *action)
{
    QString text = action->text();
    return text.remove(u'&');
}

// Follows the steps through the window's menu bar; true when each is there (the last a command or a menu).
bool hasCommand(QWidget *window, const QStringList &steps)
{
    auto *bar = qobject_cast<QMainWindow *>(window) ? static_cast<QMainWindow *>(window)->menuBar()
                                                    : window->findChild<QMenuBar *>();
    if (!bar)
        return false;
    QList<QAction *> actions = bar->actions();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const auto it = std::find_if(actions.cbegin(), actions.cend(), [&](const QAction *a) {
            return !a->isSeparator() && caption(a) == steps[i];
        });
        if (it == actions.cend())
            return false;
        if (i == steps.size() - 1)
            return true;
        if (!(*it)->menu())
            return false;
        actions = (*it)->menu()->actions();
    }
    return false;
}

} // namespace

class TestHelpPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuPathsLeadToCommands_data();
    void menuPathsLeadToCommands();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<app::MainWindow> m_window;
};

void TestHelpPages::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    test::fillMainWindowData(*m_env);
    m_window = test::startMainWindow();
    QVERIFY(m_window);
}

void TestHelpPages::cleanup()
{
    m_window.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestHelpPages::menuPathsLeadToCommands_data()
{
    QTest::addColumn<QStringList>(
        "walk"); // the main-window command and the buttons to the window; none: the main window
    QTest::addColumn<QStringList>("pages");
    const QString help = QStringLiteral(KODAL_SOURCE_DIR "/help/");
    const QStringList designerPages = {
        QStringLiteral("reports/designer.html"), QStringLiteral("reports/bands-and-groups.html"),
        QStringLiteral("reports/components.html"), QStringLiteral("reports/data-views.html")};
    const QStringList explorerPages = {QStringLiteral("reports/explorer.html")};
    QStringList mainPages;
    QDirIterator it(help, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = it.next().mid(help.size());
        if (!designerPages.contains(page) && !explorerPages.contains(page))
            mainPages.append(page);
    }
    // The scan must see the pages, not an empty folder.
    QVERIFY(mainPages.contains(QStringLiteral("kodal/main-window.html")));
    const auto full = [&](const QStringList &pages) {
        QStringList paths;
        for (const QString &page : pages)
            paths.append(help + page);
        return paths;
    };
    QTest::newRow("main window") << QStringList{} << full(mainPages);
    QTest::newRow("report explorer") << QStringList{QStringLiteral("mnuReports")} << full(explorerPages);
    QTest::newRow("report designer") << QStringList{QStringLiteral("mnuReports"),
                                                    QStringLiteral("spbNewReport")}
                                     << full(designerPages);
}

void TestHelpPages::menuPathsLeadToCommands()
{
    QFETCH(QStringList, walk);
    QFETCH(QStringList, pages);
    QList<NamedPath> paths;
    for (const QString &page : pages)
        paths += pathsOf(page);
    QStringList missing;
    int followed = 0;
    const auto check = [&](QWidget *window) {
        for (const NamedPath &path : std::as_const(paths)) {
            QWidget *in = path.mainWindow ? m_window.get() : window;
            ++followed;
            if (!hasCommand(in, path.steps))
                missing.append(path.page + QStringLiteral(": ") + path.steps.join(QLatin1String(" > ")));
        }
    };
    if (walk.isEmpty()) {
        check(m_window.get());
    } else {
        QAction *command = m_window->action(walk.takeFirst());
        QVERIFY(command);
        const QString fault = test::walkToWindow(*command, walk, check);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QVERIFY2(followed > 0, "the pages name no menu command of this window");
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
