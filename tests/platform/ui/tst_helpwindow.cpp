// The built help files in the help window: every context number the sources use opens a page of its own,
// Contents, Index and Search find what the user looks for, every link between pages leads somewhere, and a
// help file that is missing or unreadable is reported with where it was looked for.
#include "TestEnvironment.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

using namespace kodal::ui;

namespace {

// Resolves a help file name against the Help folder beside the test executable, where the built
// help is expected; "Kodal.Hlp" becomes <application directory>/Help/Kodal.Hlp.
QString builtHelp(const QString &file)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Help/") + file);
}

// Reads the whole file as UTF-8, or returns a null string when it cannot be opened, so an
// unreadable source contributes no numbers.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every help context number the program's sources use, with where it was found: the named constants of
// the one header, and any number written on a line that asks for help, so that a new Help button with a
// literal number and no page fails here.
QMap<int, QString> contextsInTheSources()
{
    // Keyed by context number, so a number seen in several places keeps only the place inserted
    // last, and the data rows come out sorted by number.
    QMap<int, QString> found;
    const QString source = QStringLiteral(KODAL_SOURCE_DIR "/src");
    const QString header = source + QStringLiteral("/forms/HelpContexts.h");
    // Matches declarations such as "constexpr int Name = 2030;", capturing the name and the
    // number; the name becomes the row's description.
    static const QRegularExpression constant(QStringLiteral(R"(constexpr\s+int\s+(\w+)\s*=\s*(\d+)\s*;)"));
    for (const auto &match : constant.globalMatch(readText(header)))
        found.insert(match.captured(2).toInt(), match.captured(1));
    // A line asks for help when it calls something whose name begins with showHelp, or mentions
    // helpContext or HelpContext; every whole number on such a line is then taken as a context,
    // whatever else it stands for there.
    static const QRegularExpression asks(QStringLiteral(R"(showHelp\w*\(|helpContext|HelpContext)"));
    static const QRegularExpression number(QStringLiteral(R"(\b(\d+)\b)"));
    QDirIterator it(source, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The header's constants were taken above; skipping it here keeps its lines from being
        // scanned a second time as asking lines.
        if (path == header)
            continue;
        const QStringList lines = readText(path).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].contains(asks))
                continue;
            for (const auto &match : number.globalMatch(lines[i]))
                found.insert(match.captured(1).toInt(), QStringLiteral("%1:%2").arg(path).arg(i + 1));
        }
    }
    return found;
}

// The help engine builds its contents and index models in the background; tests that read them
// poll, with QTRY_VERIFY's default timeout, until both are built and the contents tree holds at
// least one book.
void waitForModels(HelpWindow *help)
{
    QTRY_VERIFY(!help->engine()->contentModel()->isCreatingContents());
    QTRY_VERIFY(!help->engine()->indexModel()->isCreatingIndex());
    QTRY_VERIFY(help->engine()->contentModel()->rowCount() > 0);
}

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyContextOpensItsPage_data();
    void everyContextOpensItsPage();
    void sharedNumbersOpenTheAskingWindowsPage_data();
    void sharedNumbersOpenTheAskingWindowsPage();
    void contentsOpensOnTheTree();
    void contentsTitlesShowWhole();
    void indexFilterFindsAKeyword();
    void searchFindsAWord();
    void backAndForward();
    void linksBetweenPagesResolve_data();
    void linksBetweenPagesResolve();
    void helpAskedFromAModalWindowOutlivesIt();
    void missingOrUnreadableFileSaysWhereItLooked_data();
    void missingOrUnreadableFileSaysWhereItLooked();

private:
    // A fresh environment for each test function, made in init and destroyed in cleanup, so files
    // one test writes never reach the next.
    std::unique_ptr<kodal::test::TestEnvironment> m_env;
};

void TestHelpWindow::init()
{
    m_env = std::make_unique<kodal::test::TestEnvironment>();
    // With test mode on, messages are recorded for Messages::shown() instead of waiting on a user.
    Messages::setTestMode(true);
    // Fails every test at once with a hint when the built help is absent, rather than later with
    // misleading results.
    QVERIFY2(QFileInfo::exists(builtHelp(QStringLiteral("Kodal.Hlp"))), "build the target kodal_help first");
}

void TestHelpWindow::cleanup()
{
    Messages::setTestMode(false);
    m_env.reset();
}

void TestHelpWindow::everyContextOpensItsPage_data()
{
    QTest::addColumn<int>("context");
    const QMap<int, QString> contexts = contextsInTheSources();
    // The scan must see the windows' numbers, not an empty or unrelated list.
    QVERIFY(contexts.contains(2030) && contexts.contains(1060) && contexts.contains(4000));
    // Each row is named "number (where found)", so a failing row tells which source asked for that
    // number.
    for (auto it = contexts.cbegin(); it != contexts.cend(); ++it)
        QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value()))) << it.key();
}

void TestHelpWindow::everyContextOpensItsPage()
{
    QFETCH(int, context);
    // The number alone is given, so the page comes from the main help file's own mapping.
    QVERIFY(Desktop::showHelp(context));
    HelpWindow *help = HelpWindow::instance();
    QVERIFY(help->isVisible());
    // contextUrl yields the page the help project maps to this number in the file; an invalid URL
    // means the number has no page.
    const QUrl page = help->contextUrl(builtHelp(QStringLiteral("Kodal.Hlp")), context);
    QVERIFY2(page.isValid(), "the help project maps no page to this context number");
    // The browser must show exactly that page, the page must have a title, and the window title
    // must end with it.
    QCOMPARE(help->browser()->source(), page);
    QVERIFY(!help->browser()->documentTitle().isEmpty());
    QVERIFY(help->windowTitle().endsWith(help->browser()->documentTitle()));
}

void TestHelpWindow::sharedNumbersOpenTheAskingWindowsPage_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("page");
    // The same number, 2076 or 3030, leads to a different page depending on the asking window's
    // object name; with number 0 in Reports.Hlp the page is chosen by window alone, and a window
    // with no page of its own gets index.html.
    QTest::newRow("leave tallies tab") << "frmEvents" << 2076 << "Kodal.Hlp"
                                       << "employee-leave.html";
    QTest::newRow("new location wizard") << "frmNewLocation" << 2076 << "Kodal.Hlp"
                                         << "locations.html";
    QTest::newRow("new training wizard") << "frmNewTraining" << 2076 << "Kodal.Hlp"
                                         << "training-types.html";
    QTest::newRow("property editor") << "frmCompanyProperty" << 3030 << "Kodal.Hlp"
                                     << "company-property.html";
    QTest::newRow("training editor") << "frmTraining" << 3030 << "Kodal.Hlp"
                                     << "training-types.html";
    QTest::newRow("lists maintenance") << "frmLists" << 3030 << "Kodal.Hlp"
                                       << "lists-maintenance.html";
    QTest::newRow("report explorer") << "TrbExplorerfrm" << 3030 << "Kodal.Hlp"
                                     << "reports.html";
    QTest::newRow("report explorer, reports book") << "TrbExplorerfrm" << 3030 << "Reports.Hlp"
                                                   << "explorer.html";
    QTest::newRow("designer, reports book") << "ppDesigner1" << 0 << "Reports.Hlp"
                                            << "designer.html";
    QTest::newRow("print preview, reports book") << "ppPrintPreview" << 0 << "Reports.Hlp"
                                                 << "preview-and-export.html";
    QTest::newRow("anyone else, reports book") << "frmAsking" << 0 << "Reports.Hlp" << "index.html";
}

void TestHelpWindow::sharedNumbersOpenTheAskingWindowsPage()
{
    QFETCH(QString, window);
    QFETCH(int, context);
    QFETCH(QString, file);
    QFETCH(QString, page);
    // The dialog is never shown; only its object name, reached through the child widget passed to
    // showHelp, decides the page.
    QDialog asking;
    asking.setObjectName(window);
    auto *button = new QWidget(&asking);
    QVERIFY(Desktop::showHelp(context, button, file));
    QCOMPARE(HelpWindow::instance()->browser()->source().fileName(), page);
}

void TestHelpWindow::contentsOpensOnTheTree()
{
    // The Contents entry opens on the Contents tab with the start page index.html.
    QVERIFY(Desktop::showHelpContents());
    HelpWindow *help = HelpWindow::instance();
    waitForModels(help);
    QCOMPARE(help->currentTab(), HelpWindow::Tab::Contents);
    QCOMPARE(help->browser()->source().fileName(), QStringLiteral("index.html"));
    // Both books are in the tree, and the tree's first book lists the main window's topic.
    QHelpContentModel *model = help->engine()->contentModel();
    // The model's top-level rows are the books, one per help file.
    QStringList books;
    for (int row = 0; row < model->rowCount(); ++row)
        books.append(model->data(model->index(row, 0), Qt::DisplayRole).toString());
    QVERIFY2(books.contains(QStringLiteral("Kodal Help")), qPrintable(books.join(QLatin1String(", "))));
    QVERIFY2(books.contains(QStringLiteral("Reports Help")), qPrintable(books.join(QLatin1String(", "))));
    // A valid index for the page of context 2030 means the tree lists that topic somewhere below
    // the books.
    QVERIFY(help->engine()
                ->contentWidget()
                ->indexOf(help->contextUrl(builtHelp(QStringLiteral("Kodal.Hlp")), 2030))
                .isValid());
}

// With every book opened (a click on the book, then "*" to open all below it), each title shows whole in
// the contents pane of the window as it opens.
void TestHelpWindow::contentsTitlesShowWhole()
{
    QVERIFY(Desktop::showHelpContents());
    HelpWindow *help = HelpWindow::instance();
    waitForModels(help);
    QHelpContentWidget *tree = help->engine()->contentWidget();
    // The tree must be visible before visualRect gives rectangles that can be clicked.
    QTRY_VERIFY(tree->isVisible());
    QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex book = model->index(row, 0);
        // The click makes the book current, and "*" then expands every item below the current one.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(book).center());
        QTest::keyClick(tree, Qt::Key_Asterisk);
    }
    // Lets the expansion lay out before rectangles are measured.
    QCoreApplication::processEvents();
    QStringList cut;
    // A breadth-first walk from the root: each index is queued so its own children are checked in
    // turn.
    QList<QModelIndex> titles{tree->rootIndex()};
    while (!titles.isEmpty()) {
        const QModelIndex parent = titles.takeFirst();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            titles.append(index);
            // Any item that has children must now be expanded; the root is exempt.
            QVERIFY2(tree->isExpanded(parent) || parent == tree->rootIndex(), "a book stayed closed");
            QStyleOptionViewItem option;
            option.initFrom(tree);
            // Only width counts: the viewport is stretched 10000 pixels up and down, so rows
            // scrolled out of sight are judged by the width they have, not cut to nothing.
            const QRect shown =
                tree->visualRect(index).intersected(tree->viewport()->rect().adjusted(0, -10000, 0, 10000));
            // A title is cut when the width its delegate wants is more than the width it is shown
            // in.
            if (tree->itemDelegateForIndex(index)->sizeHint(option, index).width() > shown.width())
                cut << index.data().toString();
        }
    }
    QCOMPARE(cut, QStringList());
    // No horizontal scroll bar either, so no title needs scrolling to be read.
    QVERIFY(!tree->horizontalScrollBar()->isVisible());
}

void TestHelpWindow::indexFilterFindsAKeyword()
{
    QVERIFY(Desktop::showHelpIndex());
    HelpWindow *help = HelpWindow::instance();
    waitForModels(help);
    QCOMPARE(help->currentTab(), HelpWindow::Tab::Index);
    // Found by its object name; without it the test stops here rather than crashing below.
    auto *filter = help->findChild<QLineEdit *>(QStringLiteral("helpIndexFilter"));
    QVERIFY(filter);
    filter->setFocus();
    // The keys below go to the focus widget, so typing waits until the filter really has the
    // keyboard.
    QTRY_COMPARE(QApplication::focusWidget(), filter);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("COBRA"));
    QHelpIndexWidget *index = help->engine()->indexWidget();
    // Typing the word both filters the index and makes the first matching keyword current.
    QVERIFY(index->currentIndex().isValid());
    QVERIFY(index->currentIndex().data().toString().startsWith(QLatin1String("COBRA")));
    // Return opens the current keyword's page, here the page on benefits.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(help->browser()->source().fileName(), QStringLiteral("benefits.html"));
}

void TestHelpWindow::searchFindsAWord()
{
    QVERIFY(Desktop::showHelpContents());
    HelpWindow *help = HelpWindow::instance();
    auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("helpTabs"));
    // Tab 2 is the Search tab, as the next line checks.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    QCOMPARE(help->currentTab(), HelpWindow::Tab::Search);
    // Searching waits for the search index, which may still be building; it gets up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!help->isIndexing(), 30000);
    QHelpSearchQueryWidget *query = help->engine()->searchEngine()->queryWidget();
    auto *entry = query->findChild<QLineEdit *>();
    QVERIFY(entry);
    entry->setFocus();
    QTest::keyClicks(entry, QStringLiteral("afresh"));
    // The spy exists before Return is pressed, so the finishing signal cannot be missed.
    QSignalSpy finished(help->engine()->searchEngine(), &QHelpSearchEngine::searchingFinished);
    QTest::keyClick(entry, Qt::Key_Return);
    // If the search finishes during the key press itself, wait() sees no new signal and times out;
    // the spy's count of one then still passes.
    QVERIFY(finished.wait(10000) || finished.size() == 1);
    QHelpSearchEngine *engine = help->engine()->searchEngine();
    QVERIFY(engine->searchResultCount() > 0);
    QStringList pages;
    // Collects the file name of every result, from the first to the count reported.
    for (const QHelpSearchResult &result : engine->searchResults(0, engine->searchResultCount()))
        pages.append(result.url().fileName());
    QVERIFY2(pages.contains(QStringLiteral("reset-leave.html")), qPrintable(pages.join(QLatin1String(", "))));
}

void TestHelpWindow::backAndForward()
{
    // Two different numbers open two different pages, which gives the window a history to move
    // through.
    QVERIFY(Desktop::showHelp(2030));
    HelpWindow *help = HelpWindow::instance();
    const QUrl first = help->browser()->source();
    QVERIFY(Desktop::showHelp(1060));
    const QUrl second = help->browser()->source();
    QVERIFY(first != second);
    auto *back = help->findChild<QAction *>(QStringLiteral("helpBack"));
    auto *forward = help->findChild<QAction *>(QStringLiteral("helpForward"));
    QVERIFY(back->isEnabled());
    // Back returns to the first page and enables Forward, which then returns to the second.
    back->trigger();
    QCOMPARE(help->browser()->source(), first);
    QVERIFY(forward->isEnabled());
    forward->trigger();
    QCOMPARE(help->browser()->source(), second);
}

void TestHelpWindow::linksBetweenPagesResolve_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Kodal.Hlp") << "Kodal.Hlp";
    QTest::newRow("Reports.Hlp") << "Reports.Hlp";
}

// Every page has a title, and every link of every page leads to a page of the books, and to an anchor of
// that page when it names one.
void TestHelpWindow::linksBetweenPagesResolve()
{
    QFETCH(QString, file);
    // Opening the book first makes the window's engine hold it, so its pages can be listed below;
    // number 0 opens the file's start page.
    QVERIFY(Desktop::showHelp(0, nullptr, file));
    QHelpEngine *engine = HelpWindow::instance()->engine();
    // The namespace read from the built file selects this book's pages among those the engine
    // holds.
    const QString nameSpace = QHelpEngineCore::namespaceName(builtHelp(file));
    // Only href attributes in double quotes are examined.
    static const QRegularExpression href(QStringLiteral(R"(href="([^"]*)\")"));
    static const QRegularExpression title(QStringLiteral(R"(<title>[^<]+</title>)"));
    // Every html file in the book, under any filter attributes.
    const QList<QUrl> pages = engine->files(nameSpace, QStringList(), QStringLiteral("html"));
    QVERIFY(pages.size() > 1);
    QStringList broken;
    for (const QUrl &page : pages) {
        const QString text = QString::fromUtf8(engine->fileData(page));
        if (!text.contains(title))
            broken.append(page.fileName() + QStringLiteral(": no title"));
        for (const auto &match : href.globalMatch(text)) {
            // Resolved against the linking page, so a relative "topic.html#part" becomes a qthelp
            // URL in the same book with the fragment kept.
            const QUrl target = page.resolved(QUrl(match.captured(1)));
            // Links leaving the books, such as web or mail links, are not checked.
            if (target.scheme() != QLatin1String("qthelp"))
                continue;
            QUrl document = target;
            // The fragment is dropped to fetch the target document itself.
            document.setFragment(QString());
            const QString targetText = QString::fromUtf8(engine->fileData(document));
            // An anchor counts only when written as id="name" in the target page.
            const bool anchored = !target.hasFragment() ||
                                  targetText.contains(QStringLiteral("id=\"%1\"").arg(target.fragment()));
            // Empty data means the target page is not in the books.
            if (targetText.isEmpty() || !anchored)
                broken.append(page.fileName() + QStringLiteral(" -> ") + match.captured(1));
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1String("\n"))));
}

// A modal window blocks every other window; help asked for from one belongs to it while it is open and
// survives it when it closes and is destroyed.
void TestHelpWindow::helpAskedFromAModalWindowOutlivesIt()
{
    // The dialog is owned here, so reset below destroys it at a known point.
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName(QStringLiteral("frmCompanySetup"));
    dialog->setModal(true);
    dialog->show();
    // Waits until the dialog really is the modal widget blocking the others.
    QTRY_COMPARE(QApplication::activeModalWidget(), dialog.get());
    QVERIFY(Desktop::showHelp(1066, dialog.get()));
    QPointer<HelpWindow> help = HelpWindow::instance();
    // While the dialog is open, the help window is its child but still a window of its own.
    QCOMPARE(help->parentWidget(), dialog.get());
    QVERIFY(help->isWindow());
    dialog->hide();
    // Destroying the dialog would also destroy its child widgets; QPointer becomes null if the
    // help window went with it.
    dialog.reset();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // After the dialog is gone the help window stays open with no parent.
    QCOMPARE(help->parentWidget(), nullptr);
}

void TestHelpWindow::missingOrUnreadableFileSaysWhereItLooked_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // Missing.Hlp is absent in both places, so the message must name both; a Kodal.Hlp holding
    // junk beside the program is found but must be reported as unreadable.
    QTest::newRow("missing everywhere") << "Missing.Hlp" << QByteArray() << "is not installed.";
    QTest::newRow("not a help file") << "Kodal.Hlp" << QByteArray("not a help file") << "cannot be read.";
}

void TestHelpWindow::missingOrUnreadableFileSaysWhereItLooked()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // The environment's directory serves as the program directory in which help is looked for
    // first.
    const QString inProgramDirectory = m_env->path(QStringLiteral("Help/") + file);
    // Only the unreadable row writes a file; the missing row leaves the folder as it is.
    if (!content.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(inProgramDirectory).path()));
        QFile help(inProgramDirectory);
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write(content);
    }
    // Asking fails and exactly one message is recorded.
    QVERIFY(!Desktop::showHelp(2030, nullptr, file));
    QCOMPARE(Messages::shown().size(), 1);
    const QString text = Messages::shown().first().text;
    QVERIFY2(text.endsWith(message), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(inProgramDirectory)), qPrintable(text));
    // Only when nothing was found must the message also name the built help location.
    if (content.isEmpty())
        QVERIFY2(text.contains(QDir::toNativeSeparators(builtHelp(file))), qPrintable(text));
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
