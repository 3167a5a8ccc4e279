// The report explorer window driven as a user drives it: command states per selection and focus, new
// folder names, renaming in the tree, dragging folders and list entries onto the tree, the Recycle Bin,
// and the window and view settings kept in "RBuilder.ini".
#include "TestEnvironment.h"

#include "platform/data/SqlCommand.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/report/explorer/ReportStore.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "reports/explorer/FolderTree.h"
#include "reports/explorer/ReportExplorerWindow.h"
#include "reports/explorer/ReportItemList.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace kodal;
using kodal::data::SqlCommand;
using kodal::report::ReportStore;
using kodal::reports::FolderTree;
using kodal::reports::ReportExplorerWindow;

namespace {

// The commands whose states the tables below give, by object name.
const QStringList kCommands = {"spbUpOneLevel",  "mniOpen",          "ppmFoldersOpen",   "spbDelete",
                               "mniDelete",      "mniRename",        "ppmFoldersDelete", "spbNewFolder",
                               "mniNewFolder",   "spbNewReport",     "spbPrint",         "mniPrintPreview",
                               "ppmReportsOpen", "ppmReportsDelete", "ppmReportsRename"};

// Actions are looked up first, then tool buttons of the same name. A name that matches neither
// counts as disabled, so a missing command reads as a disabled one.
bool isEnabled(QWidget *window, const QString &name)
{
    if (auto *action = window->findChild<QAction *>(name))
        return action->isEnabled();
    auto *button = window->findChild<QToolButton *>(name);
    return button && button->isEnabled();
}

// The in-place editor being shown in a view; closed ones may linger until deleted later.
QLineEdit *openEditor(QWidget *view)
{
    // nullptr means no edit is in progress; renameInTree compares that against its editable
    // column.
    for (QLineEdit *editor : view->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

} // namespace

// Each slot gets its own environment, database and explorer from init, and most open their own
// window through openWindow. The window works on the store that m_explorer owns.
class ReportExplorerWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    std::unique_ptr<report::ReportExplorer> m_explorer;
    // Maps each folder or report name created in init, or added by a test, to the id the store
    // returned for it.
    QHash<QString, int> m_ids;

    ReportStore &store() { return m_explorer->store(); }
    // The settings file lies inside the environment made anew in init. firstRun's expectations
    // assume no settings are present, and settingsRestored writes and reads them within a single
    // test.
    QString iniPath() const { return m_env->path(QStringLiteral("RBuilder.ini")); }
    // The root and the Recycle Bin map to the store's fixed ids. Any unknown name gives 999, which
    // no folder in these tests has. Tests use id(...) > 0 to tell real folders from those two
    // nodes.
    int id(const QString &name) const
    {
        if (name == QLatin1String("All Folders"))
            return ReportStore::rootId;
        if (name == QLatin1String("Recycle Bin"))
            return ReportStore::recycleBinId;
        return m_ids.value(name, 999);
    }

    // Each call builds a new window over the same explorer and settings file. A window that never
    // becomes active only causes a warning; the test carries on.
    std::unique_ptr<ReportExplorerWindow> openWindow()
    {
        auto window = std::make_unique<ReportExplorerWindow>(*m_explorer, iniPath());
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the explorer window did not become active");
        return window;
    }

    // Clicks the tree node of a folder, as a user picks it.
    static void clickNode(ReportExplorerWindow &window, const QString &text)
    {
        // Items are matched on exact text anywhere in the tree, and the first hit is used. The
        // tests rely on this telling "Kodal Reports" from "kodal reports".
        FolderTree *tree = window.folderTree();
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        // The item is scrolled into view first, so its rect is on screen when clicked.
        tree->scrollToItem(found.constFirst());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(found.constFirst()).center());
        // Checks that the click made this node current, not just that the click was sent.
        QCOMPARE(tree->currentItem(), found.constFirst());
    }

    // Clicks an entry of the item list (list style).
    static void clickEntry(ReportExplorerWindow &window, const QString &name)
    {
        QListView *view = window.itemList()->listView();
        const QModelIndexList found =
            view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(found.constFirst()).center());
        // The list must report the clicked entry as selected before the test goes on.
        QCOMPARE(window.itemList()->selectedName(), name);
    }

    static QTreeWidgetItem *node(ReportExplorerWindow &window, const QString &text)
    {
        const QList<QTreeWidgetItem *> found =
            window.folderTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // Returns nullptr when no node has the text; the tests use this to check that a node is
        // absent.
        return found.isEmpty() ? nullptr : found.constFirst();
    }

    // Sends a drag over and a drop on a node, as the tree gets them; returns whether the drag was accepted.
    static bool dragOnto(ReportExplorerWindow &window, QMimeData *mime, const QString &target)
    {
        FolderTree *tree = window.folderTree();
        // Everything is expanded so nested targets, such as Quarterly under Sales, have a visible
        // rect.
        tree->expandAll();
        const QPoint at = tree->visualItemRect(node(window, target)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tree->viewport(), &move);
        // The result is the move event's acceptance. The drop is sent even when that was refused,
        // so dragFolder and dragFromList also see that a refused drop changes nothing.
        const bool accepted = move.isAccepted();
        QDropEvent drop(QPointF(at), Qt::MoveAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tree->viewport(), &drop);
        return accepted;
    }

private Q_SLOTS:
    void init()
    {
        // Creates a new environment, database and explorer, then switches message boxes and the
        // desktop into test mode.
        m_env = std::make_unique<test::TestEnvironment>();
        m_db = m_env->openDatabase();
        m_explorer = std::make_unique<report::ReportExplorer>(*m_db);
        ui::Messages::setTestMode(true);
        ui::Messages::clearShown();
        ui::Desktop::setTestMode(true);
        m_ids.clear();
        // An empty parent adds a top-level folder under id 0; otherwise the parent's id comes from
        // m_ids. A parent must therefore be added before its children.
        const auto add = [this](const QString &name, const QString &parent = {}) {
            m_ids.insert(name, store().addFolder(parent.isEmpty() ? 0 : m_ids.value(parent), name));
        };
        add(QStringLiteral("Kodal Reports"));
        add(QStringLiteral("Sales"));
        add(QStringLiteral("Quarterly"), QStringLiteral("Sales"));
        // Sits under Sales and differs from the top-level "Kodal Reports" only in letter case. The
        // rename and new-folder tests use it to check case handling.
        add(QStringLiteral("kodal reports"), QStringLiteral("Sales"));
        add(QStringLiteral("Old"));
        // Roster holds 2500 bytes, and the status bar sizes below are derived from it.
        m_ids.insert(QStringLiteral("Roster"),
                     store().addItem(id(QStringLiteral("Kodal Reports")), QStringLiteral("Roster"),
                                     QByteArray(2500, 'x')));
        m_ids.insert(QStringLiteral("Gone"),
                     store().addItem(id(QStringLiteral("Sales")), QStringLiteral("Gone"), "{}"));
        // Gone and Old are deleted, so the Recycle Bin starts with one report and one folder in
        // it.
        store().deleteItem(id(QStringLiteral("Gone")));
        store().deleteFolder(id(QStringLiteral("Old")));
    }

    void cleanup()
    {
        m_explorer.reset();
        m_db.reset();
        m_env.reset();
    }

    void commandStates_data()
    {
        QTest::addColumn<QString>("folder");
        // The rows list the commands expected enabled; the order does not matter, since both lists
        // are sorted before comparing.
        QTest::addColumn<QString>("entry"); // clicked in the list, which then has the focus; empty: the tree
        QTest::addColumn<QStringList>("enabled");
        const QStringList news = {"spbNewFolder", "mniNewFolder", "spbNewReport"};
        const QStringList folderTree = {"spbUpOneLevel", "ppmFoldersOpen", "ppmFoldersDelete"};
        // The root offers only the three new commands: it cannot be opened, deleted or renamed,
        // and has no level above it.
        QTest::newRow("root") << "All Folders"
                              << "" << news;
        // The bin, with the tree focused, enables none of the fifteen commands.
        QTest::newRow("recycle bin") << "Recycle Bin"
                                     << "" << QStringList();
        QTest::newRow("folder") << "Sales"
                                << ""
                                << folderTree +
                                       QStringList{"mniOpen", "spbDelete", "mniDelete", "mniRename"} + news;
        // A deleted folder can still be opened, renamed and left upward, but not deleted again and
        // nothing new made in it.
        QTest::newRow("folder in the bin")
            << "Old"
            << "" << QStringList{"spbUpOneLevel", "ppmFoldersOpen", "mniOpen", "mniRename"};
        // With a report chosen in the list, all fifteen commands are on: three for the folder
        // tree, three new, and nine for the report.
        QTest::newRow("report in the list")
            << "Kodal Reports"
            << "Roster"
            << folderTree + news + QStringList{"mniOpen",        "spbDelete",        "mniDelete",
                                               "mniRename",      "spbPrint",         "mniPrintPreview",
                                               "ppmReportsOpen", "ppmReportsDelete", "ppmReportsRename"};
        // A folder chosen in the list can be deleted and renamed, but not opened or printed.
        QTest::newRow("folder in the list")
            << "Sales"
            << "Quarterly"
            << folderTree + news +
                   QStringList{"spbDelete", "mniDelete", "mniRename", "ppmReportsDelete", "ppmReportsRename"};
        // A report in the bin enables nothing, even with the list focused.
        QTest::newRow("report in the bin") << "Recycle Bin"
                                           << "Gone" << QStringList();
    }

    void commandStates()
    {
        QFETCH(QString, folder);
        QFETCH(QString, entry);
        QFETCH(QStringList, enabled);
        auto window = openWindow();
        if (folder == QLatin1String("All Folders"))
            clickNode(*window, QStringLiteral("Sales")); // the root is shown at first; come back to it
        clickNode(*window, folder);
        if (!entry.isEmpty())
            clickEntry(*window, entry);
        QStringList actual;
        for (const QString &name : kCommands)
            if (isEnabled(window.get(), name))
                actual << name;
        // Both lists are sorted, so only which commands are on is compared, not their order.
        enabled.sort();
        actual.sort();
        QCOMPARE(actual, enabled);
    }

    void reportCommands_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("command"); // a button, or "double-click"
        // A handler call is recorded as "<action> <name>", or "new in <folder>" for a new report.
        QTest::addColumn<QString>("handled"); // what reached the holder's handlers; empty: nothing
        QTest::newRow("double-click opens in the designer") << "Kodal Reports"
                                                            << "Roster"
                                                            << "double-click"
                                                            << "design Roster";
        QTest::newRow("print") << "Kodal Reports"
                               << "Roster"
                               << "spbPrint"
                               << "print Roster";
        QTest::newRow("print preview") << "Kodal Reports"
                                       << "Roster"
                                       << "spbPrintPreview"
                                       << "preview Roster";
        QTest::newRow("new report in the folder") << "Sales"
                                                  << ""
                                                  << "spbNewReport"
                                                  << "new in Sales";
        // Double-clicking a deleted report must reach no handler.
        QTest::newRow("nothing opened from the bin") << "Recycle Bin"
                                                     << "Gone"
                                                     << "double-click"
                                                     << "";
        // Double-clicking a folder entry reaches no handler. The window moves to that folder
        // instead, which is checked at the end.
        QTest::newRow("double-click on a folder shows it") << "Sales"
                                                           << "Quarterly"
                                                           << "double-click"
                                                           << "";
    }

    void reportCommands()
    {
        QFETCH(QString, folder);
        QFETCH(QString, entry);
        QFETCH(QString, command);
        QFETCH(QString, handled);
        QStringList calls;
        // names is indexed by int(action), so the ItemAction values are expected to be 0, 1 and 2
        // for design, print and preview. The size check shows the handler gets the report's whole
        // stored content.
        m_explorer->setItemHandler([&calls](report::ReportExplorer::ItemAction action,
                                            const report::ReportItem &item, const QByteArray &bytes) {
            static const char *const names[] = {"design", "print", "preview"};
            QCOMPARE(bytes.size(), item.size);
            calls << QStringLiteral("%1 %2").arg(QLatin1String(names[int(action)]), item.name);
        });
        // Records the name of the folder asked for, or "?" when the id names no folder.
        m_explorer->setNewReportHandler([&calls, this](int folderId) {
            calls << QStringLiteral("new in %1")
                         .arg(store().folder(folderId) ? store().folder(folderId)->name : "?");
        });
        auto window = openWindow();
        clickNode(*window, folder);
        if (!entry.isEmpty())
            clickEntry(*window, entry);
        if (command == QLatin1String("double-click")) {
            QListView *view = window->itemList()->listView();
            // The double-click goes to the current index, which clickEntry has just made the
            // clicked entry.
            const QRect rect = view->visualRect(view->currentIndex());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        } else {
            QTest::mouseClick(window->findChild<QToolButton *>(command), Qt::LeftButton);
        }
        // Exactly one handler call is expected, or none.
        QCOMPARE(calls, handled.isEmpty() ? QStringList() : QStringList{handled});
        // Only the folder row moves the window, and this checks that it moved.
        if (entry == QLatin1String("Quarterly"))
            QCOMPARE(window->shownFolderId(), id(entry));
    }

    // The designer is modal: whatever it saved is in the list when it closes.
    void listShowsWhatTheDesignerSaved_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("new report") << "spbNewReport" << QStringList{"Fresh", "Roster"};
        QTest::newRow("saved under another name") << "double-click" << QStringList{"Roster", "Roster Copy"};
    }

    void listShowsWhatTheDesignerSaved()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, listed);
        // The handlers write to the store while the window waits on them. The list must then show
        // the new report without the folder being picked again.
        m_explorer->setItemHandler(
            [this](report::ReportExplorer::ItemAction, const report::ReportItem &item, const QByteArray &) {
                store().addItem(item.folderId, item.name + QStringLiteral(" Copy"), "{}");
            });
        m_explorer->setNewReportHandler(
            [this](int folderId) { store().addItem(folderId, QStringLiteral("Fresh"), "{}"); });
        auto window = openWindow();
        clickNode(*window, QStringLiteral("Kodal Reports"));
        if (command == QLatin1String("double-click")) {
            clickEntry(*window, QStringLiteral("Roster"));
            QListView *view = window->itemList()->listView();
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                               view->visualRect(view->currentIndex()).center());
        } else {
            QTest::mouseClick(window->findChild<QToolButton *>(command), Qt::LeftButton);
        }
        QStringList names;
        const QAbstractItemModel *model = window->itemList()->listView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        // The list is expected in name order: "Fresh" before "Roster", and "Roster Copy" after
        // "Roster".
        QCOMPARE(names, listed);
    }

    void keysAndFocus()
    {
        auto window = openWindow();
        // Opened with the focus shown in the folder tree.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->folderTree()));
        clickNode(*window, QStringLiteral("Kodal Reports"));
        // The first status panel holds the item count, in the singular for one.
        auto *count = window->findChild<QLabel *>(QStringLiteral("sbrExplorerPanel0"));
        QCOMPARE(count->text(), QStringLiteral("1 item"));
        // This report is added straight to the store, and the folder is left and picked again
        // before the count is checked.
        store().addItem(id(QStringLiteral("Kodal Reports")), QStringLiteral("Phones"), QByteArray(1700, 'y'));
        clickNode(*window, QStringLiteral("Sales"));
        clickNode(*window, QStringLiteral("Kodal Reports"));
        QCOMPARE(count->text(), QStringLiteral("2 items"));

        // Tab reaches the list; the arrow keys move in it.
        QListView *list = window->itemList()->listView();
        // Tab is pressed at most ten times until the list has focus. The limit ends the loop if it
        // never does, and the check below then fails.
        for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != list; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
        // Reached by Tab, the list shows its first entry chosen; the arrows move from there.
        QCOMPARE(window->itemList()->selectedName(), QStringLiteral("Phones"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(window->itemList()->selectedName(), QStringLiteral("Roster"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(window->itemList()->selectedName(), QStringLiteral("Phones"));

        // Esc closes the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Esc is expected to close the window, which leaves it hidden.
        QVERIFY(!window->isVisible());
    }

    void statusBarAndTitle()
    {
        store().addItem(id(QStringLiteral("Kodal Reports")), QStringLiteral("Phones"), QByteArray(1700, 'y'));
        auto window = openWindow();
        auto *count = window->findChild<QLabel *>(QStringLiteral("sbrExplorerPanel0"));
        auto *size = window->findChild<QLabel *>(QStringLiteral("sbrExplorerPanel1"));
        auto *title = window->findChild<QLabel *>(QStringLiteral("pnlReportTitle"));
        clickNode(*window, QStringLiteral("Quarterly"));
        // The title starts with a space and joins the path below the root with backslashes,
        // without "All Folders".
        QCOMPARE(title->text(), QStringLiteral(" Contents of Sales\\Quarterly"));
        QCOMPARE(count->text(), QStringLiteral("0 items"));
        QCOMPARE(size->text(), QStringLiteral("0 bytes"));
        clickNode(*window, QStringLiteral("Kodal Reports"));
        QCOMPARE(count->text(), QStringLiteral("2 items"));
        // 2500 + 1700 = 4200 bytes are shown as "4KB".
        QCOMPARE(size->text(), QStringLiteral("4KB"));
        clickEntry(*window, QStringLiteral("Phones"));
        // With an entry selected, the count panel speaks of the selection instead of the folder's
        // contents.
        QCOMPARE(count->text(), QStringLiteral("1 item(s) selected"));
        // Phones alone, 1700 bytes, shows as "1KB". Together with 4200 giving "4KB" and the
        // two-byte "Gone" giving "1KB", the expected figures are whole kilobytes rounded down but
        // never below 1KB for a non-zero size.
        QCOMPARE(size->text(), QStringLiteral("1KB"));
        clickNode(*window, QStringLiteral("Sales"));
        clickEntry(*window, QStringLiteral("Quarterly"));
        QCOMPARE(size->text(), QString()); // only folders selected
        clickNode(*window, QStringLiteral("Recycle Bin"));
        QCOMPARE(title->text(), QStringLiteral(" Contents of Recycle Bin"));
        QCOMPARE(size->text(), QStringLiteral("1KB")); // "Gone", of two bytes, is not shown as nothing
    }

    void unreadableStoreToldOnce()
    {
        // With the folder table renamed away, reading the store fails.
        SqlCommand::exec(*m_db, QStringLiteral("ALTER TABLE rbFolder RENAME TO rbFolderAway"));
        auto window = openWindow();
        // Opening the window raises exactly one box, and its text names the missing table.
        QCOMPARE(ui::Messages::shown().size(), 1);
        QVERIFY2(ui::Messages::shown().constFirst().text.contains(QStringLiteral("rbFolder")),
                 qPrintable(ui::Messages::shown().constFirst().text));
        // The next command is told again, once.
        QCoreApplication::processEvents();
        clickNode(*window, QStringLiteral("Recycle Bin"));
        // The next command raises exactly one more box, so each command reports the failure once.
        QCOMPARE(ui::Messages::shown().size(), 2);
    }

    void newFolderNames()
    {
        auto window = openWindow();
        // Sales is picked before the loop and again in each pass, because each new folder takes
        // the selection.
        clickNode(*window, QStringLiteral("Sales"));
        for (int i = 0; i < 2; ++i) {
            clickNode(*window, QStringLiteral("Sales"));
            QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("spbNewFolder")),
                              Qt::LeftButton);
            // The new folder is shown, with its name being edited; Enter keeps the proposed name.
            QTRY_VERIFY(openEditor(window->folderTree()));
            // Return accepts the proposed name unchanged.
            QTest::keyClick(openEditor(window->folderTree()), Qt::Key_Return);
            // QTRY waits until the editor is gone, which means the name was committed.
            QTRY_VERIFY(!openEditor(window->folderTree()));
        }
        QStringList names;
        for (const report::ReportFolder &f : store().childFolders(id(QStringLiteral("Sales"))))
            names << f.name;
        // The first new folder is "New Folder" and the second, with that name taken, "New Folder
        // (2)". The expected order ignores letter case, so "kodal reports" comes first.
        QCOMPARE(names, (QStringList{"kodal reports", "New Folder", "New Folder (2)", "Quarterly"}));
        QCOMPARE(window->folderTree()->currentItem()->text(0), QStringLiteral("New Folder (2)"));
        // The folder shown in the list follows the newly made current node.
        QCOMPARE(window->shownFolderId(), FolderTree::folderId(window->folderTree()->currentItem()));
        // None in the bin.
        clickNode(*window, QStringLiteral("Recycle Bin"));
        // Nothing can be created inside the Recycle Bin.
        QVERIFY(!window->findChild<QToolButton *>(QStringLiteral("spbNewFolder"))->isEnabled());
    }

    void renameInTree_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // the folder's name afterwards
        QTest::addColumn<QString>("message"); // caption of the refusal; empty when none
        // "Kodal Reports" opens no editor and keeps its name.
        QTest::newRow("samples folder") << "Kodal Reports" << false << ""
                                        << "Kodal Reports"
                                        << "";
        // "kodal reports" differs only in case yet can be renamed, so the refusal above is
        // expected not to go by a case-blind name match.
        QTest::newRow("other letter case") << "kodal reports" << true << "Mine"
                                           << "Mine"
                                           << "";
        // The root and the bin open no editor. Their stored name is not checked, because their ids
        // are not above zero.
        QTest::newRow("root") << "All Folders" << false << ""
                              << ""
                              << "";
        QTest::newRow("recycle bin") << "Recycle Bin" << false << ""
                                     << ""
                                     << "";
        // A name of blanks alone is refused with a box captioned "Error Renaming Folder", and the
        // old name stays.
        QTest::newRow("empty name") << "Sales" << true << "  "
                                    << "Sales"
                                    << "Error Renaming Folder";
        // "kodal REPORTS" matches an existing name once letter case is ignored, so it is refused
        // like the blank one.
        QTest::newRow("name taken") << "Sales" << true << "kodal REPORTS"
                                    << "Sales"
                                    << "Error Renaming Folder";
        // The surrounding spaces are dropped before the name is stored.
        QTest::newRow("trimmed") << "Quarterly" << true << " Monthly "
                                 << "Monthly"
                                 << "";
    }

    void renameInTree()
    {
        QFETCH(QString, folder);
        QFETCH(bool, editable);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        auto window = openWindow();
        if (folder == QLatin1String("All Folders"))
            clickNode(*window, QStringLiteral("Sales"));
        clickNode(*window, folder);
        // F2 is expected to open the editor only on folders that may be renamed.
        QTest::keyClick(window->folderTree(), Qt::Key_F2);
        QLineEdit *editor = openEditor(window->folderTree());
        QCOMPARE(editor != nullptr, editable);
        if (editable) {
            // Selecting all makes the typed text replace the old name.
            editor->selectAll();
            QTest::keyClicks(editor, typed);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!openEditor(window->folderTree())); // the view commits after the key
        }
        if (id(folder) > 0) {
            QCOMPARE(store().folder(id(folder))->name, stored);
            // QTRY: the tree node shows the new name only after the commit.
            QTRY_COMPARE(node(*window, stored) != nullptr, true);
        }
        const QList<ui::Messages::Shown> shown = ui::Messages::shown();
        // The caption of the first box raised, or an empty string when there was none.
        QCOMPARE(shown.isEmpty() ? QString() : shown.constFirst().caption, message);
    }

    void dragFolder_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("accepted");
        // shownAfter is the folder shown, and current in the tree, after the drop.
        QTest::addColumn<QString>("parentAfter"); // of the dragged folder; empty: unchanged
        QTest::addColumn<QString>("shownAfter");
        // An accepted move puts Sales under Kodal Reports and shows Sales.
        QTest::newRow("onto another folder") << "Sales"
                                             << "Kodal Reports" << true << "Kodal Reports"
                                             << "Sales";
        // A folder cannot go onto itself, onto its own child, or onto the parent it already has.
        // Each refusal leaves the root shown.
        QTest::newRow("onto itself") << "Sales"
                                     << "Sales" << false << ""
                                     << "All Folders";
        QTest::newRow("below itself") << "Sales"
                                      << "Quarterly" << false << ""
                                      << "All Folders";
        QTest::newRow("onto its parent") << "Quarterly"
                                         << "Sales" << false << ""
                                         << "All Folders";
        // Quarterly may move up to the root, and is then shown.
        QTest::newRow("up to the root") << "Quarterly"
                                        << "All Folders" << true << "All Folders"
                                        << "Quarterly";
        // A folder dropped into the bin is not shown; Kodal Reports, its neighbour, is shown
        // instead.
        QTest::newRow("into the bin") << "Sales"
                                      << "Recycle Bin" << true << "Recycle Bin"
                                      << "Kodal Reports";
        // Neither the root nor the bin can be dragged.
        QTest::newRow("the root") << "All Folders"
                                  << "Sales" << false << ""
                                  << "All Folders";
        QTest::newRow("the bin") << "Recycle Bin"
                                 << "Sales" << false << ""
                                 << "All Folders";
    }

    void dragFolder()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(bool, accepted);
        QFETCH(QString, parentAfter);
        QFETCH(QString, shownAfter);
        auto window = openWindow();
        node(*window, QStringLiteral("Sales"))->setExpanded(true);
        // The parent before the drag is recorded. The root and the bin, which have no folder
        // record, take 0.
        const int before = id(dragged) > 0 ? store().folder(id(dragged))->parentId : 0;
        QMimeData mime;
        // The folder id goes as decimal text under the tree's own folder format; for the root and
        // the bin this is the store's fixed id.
        mime.setData(FolderTree::folderMimeType(), QByteArray::number(id(dragged)));
        QCOMPARE(dragOnto(*window, &mime, target), accepted);
        if (id(dragged) > 0)
            QCOMPARE(store().folder(id(dragged))->parentId, parentAfter.isEmpty() ? before : id(parentAfter));
        QCOMPARE(window->shownFolderId(), id(shownAfter));
        QCOMPARE(window->folderTree()->currentItem()->text(0), shownAfter);
    }

    void dragFromList_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("moved");
        QTest::newRow("report to a folder") << "Kodal Reports"
                                            << "Roster"
                                            << "Quarterly" << true << true;
        QTest::newRow("report to the bin") << "Kodal Reports"
                                           << "Roster"
                                           << "Recycle Bin" << true << true;
        QTest::newRow("folder to a folder") << "Sales"
                                            << "Quarterly"
                                            << "Kodal Reports" << true << true;
        QTest::newRow("folder onto itself") << "Sales"
                                            << "Quarterly"
                                            << "Quarterly" << false << false;
    }

    void dragFromList()
    {
        QFETCH(QString, shown);
        QFETCH(QString, entry);
        QFETCH(QString, target);
        QFETCH(bool, accepted);
        QFETCH(bool, moved);
        auto window = openWindow();
        clickNode(*window, shown);
        window->folderTree()
            ->findItems(shown, Qt::MatchExactly | Qt::MatchRecursive)
            .constFirst()
            ->setExpanded(true);
        clickEntry(*window, entry);
        QListView *view = window->itemList()->listView();
        // The data comes from the list model for the selected entry, as a drag from the list would
        // carry it. The model's mimeData result belongs to the caller, hence the unique_ptr.
        std::unique_ptr<QMimeData> mime(view->model()->mimeData(view->selectionModel()->selectedIndexes()));
        QCOMPARE(dragOnto(*window, mime.get(), target), accepted);
        // Quarterly is the only folder among the entries; the others are reports.
        const bool folder = entry == QLatin1String("Quarterly");
        const int where = folder ? store().folder(id(entry))->parentId : store().item(id(entry))->folderId;
        const bool inBin =
            folder ? store().isInRecycleBin(id(entry)) : store().item(id(entry))->deleted.isValid();
        // For the bin, moved means deleted. Otherwise it means the folder's parent, or the
        // report's folder, is now the target.
        QCOMPARE(target == QLatin1String("Recycle Bin") ? inBin : where == id(target), moved);
        // Only a folder that moved appears in the tree under the target; reports never appear in
        // the tree.
        QCOMPARE(node(*window, entry) != nullptr && node(*window, entry)->parent() == node(*window, target),
                 folder && moved);
    }

    void recycleBin()
    {
        auto window = openWindow();
        // Deleting a folder from the tree asks first, then shows its neighbour.
        clickNode(*window, QStringLiteral("Sales"));
        // Each queued answer replies to the next question box. No leaves Sales where it was.
        ui::Messages::queueAnswers({ui::MessageButton::No});
        QTest::keyClick(window->folderTree(), Qt::Key_Delete);
        QVERIFY(!store().isInRecycleBin(id(QStringLiteral("Sales"))));
        ui::Messages::queueAnswers({ui::MessageButton::Yes});
        QTest::keyClick(window->folderTree(), Qt::Key_Delete);
        // Both deletions asked, so two boxes, the last with the store's folder-delete caption.
        QCOMPARE(ui::Messages::shown().size(), 2);
        QCOMPARE(ui::Messages::shown().constLast().caption, ReportStore::folderDeleteCaption());
        QVERIFY(store().isInRecycleBin(id(QStringLiteral("Sales"))));
        // After the deletion, Kodal Reports is shown, and Sales appears under the Recycle Bin
        // node.
        QCOMPARE(window->folderTree()->currentItem()->text(0), QStringLiteral("Kodal Reports"));
        QCOMPARE(node(*window, QStringLiteral("Sales"))->parent(),
                 node(*window, QStringLiteral("Recycle Bin")));

        // Inside the bin it is not deleted again.
        clickNode(*window, QStringLiteral("Sales"));
        // No answer is queued here, and Sales must still exist in the store.
        QTest::keyClick(window->folderTree(), Qt::Key_Delete);
        QVERIFY(store().folder(id(QStringLiteral("Sales"))));

        // The last folder under the root goes: the root is shown.
        clickNode(*window, QStringLiteral("Kodal Reports"));
        ui::Messages::queueAnswers({ui::MessageButton::Yes});
        QTest::keyClick(window->folderTree(), Qt::Key_Delete);
        // With no folder left under it, the root is shown.
        QCOMPARE(window->shownFolderId(), ReportStore::rootId);

        // The bin's pop-up offers emptying it, third, while it holds something.
        auto *popup = window->findChild<QMenu *>(QStringLiteral("ppmFolders"));
        auto *empty = window->findChild<QAction *>(QStringLiteral("ppmFoldersEmptyRecycleBin"));
        Q_EMIT popup->aboutToShow();
        // Away from the bin, the empty command is not in the menu at all.
        QVERIFY(!popup->actions().contains(empty));
        clickNode(*window, QStringLiteral("Recycle Bin"));
        Q_EMIT popup->aboutToShow();
        // In the bin, it is the third entry and enabled while the bin holds something.
        QCOMPARE(popup->actions().indexOf(empty), 2);
        QVERIFY(empty->isEnabled());
        empty->trigger();
        QVERIFY(store().recycleBinIsEmpty());
        // Emptying removes the entries from the store and their nodes from the tree.
        QCOMPARE(node(*window, QStringLiteral("Recycle Bin"))->childCount(), 0);
        Q_EMIT popup->aboutToShow();
        // An empty bin still lists the command third, but disabled.
        QCOMPARE(popup->actions().indexOf(empty), 2);
        QVERIFY(!empty->isEnabled());
    }

    void firstRun()
    {
        auto window = openWindow();
        // Without saved settings the window opens at 600 x 400, in list style, with the toolbar
        // and status bar showing. It shows the root, expanded.
        QCOMPARE(window->size(), QSize(600, 400));
        QCOMPARE(window->itemList()->style(), reports::ReportItemList::Style::List);
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("tbrExplorer"))->isVisible());
        QVERIFY(window->findChild<QStatusBar *>(QStringLiteral("sbrExplorer"))->isVisible());
        QCOMPARE(window->shownFolderId(), ReportStore::rootId);
        QVERIFY(node(*window, QStringLiteral("All Folders"))->isExpanded());
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("pnlReportTitle"))->text(),
                 QStringLiteral(" Contents of All Folders"));
    }

    void settingsRestored_data()
    {
        // The same numbers are expected as WindowState in the settings file.
        QTest::addColumn<int>("leftAs"); // 0 normal, 1 minimised, 2 maximised
        QTest::addColumn<bool>("maximisedAfter");
        QTest::newRow("normal") << 0 << false;
        QTest::newRow("minimised comes back normal") << 1 << false;
        QTest::newRow("maximised") << 2 << true;
    }

    void settingsRestored()
    {
        QFETCH(int, leftAs);
        QFETCH(bool, maximisedAfter);
        {
            auto window = openWindow();
            clickNode(*window, QStringLiteral("Quarterly"));
            QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("spbViewDetails")),
                              Qt::LeftButton);
            // Set directly, so a width of 321 can only come back from the settings.
            window->itemList()->detailsView()->setColumnWidth(0, 321);
            QHeaderView *header = window->itemList()->detailsView()->header();
            // A click on header section 2 sorts the details view; the mode stored for it is 3 or
            // -3.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
            window->findChild<QAction *>(QStringLiteral("mniViewStatusBar"))->trigger();
            // The geometry is set last, so 700 x 500 is the size the window has when minimised,
            // maximised or closed.
            window->setGeometry(40, 50, 700, 500);
            if (leftAs == 1)
                window->showMinimized();
            if (leftAs == 2)
                window->showMaximized();
        }
        const system::IniFile ini(iniPath());
        QCOMPARE(ini.readInteger(QStringLiteral("Explorer Form Position"), QStringLiteral("WindowState"), -1),
                 leftAs);
        // The second window is never shown, so everything below must come from what its
        // constructor read.
        auto window = std::make_unique<ReportExplorerWindow>(*m_explorer, iniPath());
        QCOMPARE(window->isMaximized(), maximisedAfter);
        QVERIFY(!window->isMinimized());
        // The size is checked only for a window left normal.
        if (leftAs == 0)
            QCOMPARE(window->geometry().size(), QSize(700, 500));
        QCOMPARE(window->itemList()->style(), reports::ReportItemList::Style::Details);
        QCOMPARE(window->itemList()->columnWidth(0), 321);
        // qAbs makes the check hold whichever sort direction the click left.
        QCOMPARE(qAbs(window->itemList()->sortMode()), 3); // by type
        QCOMPARE(window->itemList()->sortMode(),
                 ini.readInteger(QStringLiteral("Explorer Form State"), QStringLiteral("SortMode"), 0));
        QVERIFY(!window->findChild<QAction *>(QStringLiteral("mniViewStatusBar"))->isChecked());
        QCOMPARE(window->shownFolderId(), id(QStringLiteral("Quarterly")));
        QCOMPARE(window->folderTree()->currentItem()->text(0), QStringLiteral("Quarterly"));
        // The explorer's own current folder follows the restored one.
        QCOMPARE(m_explorer->currentFolderId(), id(QStringLiteral("Quarterly")));
    }
};

// QTEST_MAIN creates the application and runs each slot, calling init before and cleanup after
// every row.
QTEST_MAIN(ReportExplorerWindowTest)
#include "tst_reportexplorerwindow.moc"
