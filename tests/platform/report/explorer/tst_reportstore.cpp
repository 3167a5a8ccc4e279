// The explorer's store of folders and report templates: proposed names, the naming rules of folders and
// reports (letter case and quotes among them), moves refused into a folder's own subtree, the Recycle Bin
// and its emptying (also failing half-way), template bytes with their size, and two copies of the program
// on one database file.
#include "TestEnvironment.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/SqlCommand.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/report/explorer/ReportStore.h"
#include "platform/system/Clock.h"

#include <QSignalSpy>
#include <QTest>

#include <tuple>

using namespace kodal;
using data::SqlCommand;
using kodal::report::ReportFolder;
using kodal::report::ReportStore;
using kodal::report::StoreRefusal;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 26, 53));

// The names of folders or items, in the order the store gives them.
template <typename T> QStringList namesOf(const QList<T> &list)
{
    QStringList names;
    for (const T &entry : list)
        names.append(entry.name);
    return names;
}

int count(data::Database &db, const QString &sql)
{
    return SqlCommand::scalar(db, sql).toInt();
}

// Folders by name, for tests that build a small tree and then address it by its names.
struct Tree
{
    ReportStore &store;
    QHash<QString, int> ids;

    int add(const QString &name, const QString &parent = {})
    {
        const int id = store.addFolder(parent.isEmpty() ? ReportStore::rootId : ids.value(parent), name);
        ids.insert(name, id);
        return id;
    }
    int id(const QString &name) const
    {
        if (name == QLatin1String("<root>"))
            return ReportStore::rootId;
        if (name == QLatin1String("<bin>"))
            return ReportStore::recycleBinId;
        return ids.value(name, 999);
    }
};

} // namespace

class tst_ReportStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void proposeFolderName_data();
    void proposeFolderName();
    void rename_data();
    void rename();
    void moveFolder_data();
    void moveFolder();
    void recycleBin();
    void strayRows();
    void failureHalfWayRollsBack_data();
    void failureHalfWayRollsBack();
    void templateBytes_data();
    void templateBytes();
    void twoStoresOnOneFile();
    void explorerRun_data();
    void explorerRun();
    void itemActions();

private:
    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
};

void tst_ReportStore::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    m_db = m_env->openDatabase();
    system::Clock::setFixed(kNow);
}

void tst_ReportStore::cleanup()
{
    system::Clock::setFixed({});
    m_db.reset();
    m_env.reset();
}

void tst_ReportStore::proposeFolderName_data()
{
    QTest::addColumn<QStringList>("siblings");
    QTest::addColumn<QStringList>("elsewhere"); // under another folder, or deleted from this one
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty folder") << QStringList{} << QStringList{} << "New Folder";
    QTest::newRow("taken once") << QStringList{"New Folder"} << QStringList{} << "New Folder (2)";
    QTest::newRow("taken in other case") << QStringList{"nEW fOLDER"} << QStringList{} << "New Folder (2)";
    QTest::newRow("first free number")
        << QStringList{"New Folder", "New Folder (2)", "New Folder (4)"} << QStringList{} << "New Folder (3)";
    QTest::newRow("only a numbered one") << QStringList{"New Folder (2)"} << QStringList{} << "New Folder";
    QTest::newRow("lookalikes") << QStringList{"New Folder", "New Folder 2", "New Folder(2)", "New Folder (2"}
                                << QStringList{} << "New Folder (2)";
    QTest::newRow("other folders do not count") << QStringList{} << QStringList{"New Folder"} << "New Folder";
}

void tst_ReportStore::proposeFolderName()
{
    QFETCH(QStringList, siblings);
    QFETCH(QStringList, elsewhere);
    QFETCH(QString, expected);

    ReportStore store(*m_db);
    const int parent = store.addFolder(ReportStore::rootId, QStringLiteral("Parent"));
    const int other = store.addFolder(ReportStore::rootId, QStringLiteral("Other"));
    for (const QString &name : siblings)
        store.addFolder(parent, name);
    for (const QString &name : elsewhere) {
        store.addFolder(other, name);
        store.deleteFolder(store.addFolder(parent, name)); // in the bin now, so its name is free again
    }
    QCOMPARE(store.proposeFolderName(parent), expected);

    // What is proposed can be added, and the next proposal differs.
    store.addFolder(parent, expected);
    QVERIFY(store.proposeFolderName(parent) != expected);
}

void tst_ReportStore::rename_data()
{
    QTest::addColumn<bool>("report"); // a report renamed, else a folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored"); // empty when refused
    QTest::addColumn<QString>("refusal");

    const QString taken = QStringLiteral("Cannot rename 'Payroll': A %1 with the name you specified already "
                                         "exists.\n\nSpecify a different %1 name.");
    for (const bool report : {false, true}) {
        const QString kind = report ? QStringLiteral("report") : QStringLiteral("folder");
        const auto row = [&kind](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(kind + QStringLiteral(": ") + QLatin1String(what)));
        };
        row("new name") << report << "Budget"
                        << "Budget"
                        << "";
        row("blanks trimmed") << report << "  Budget "
                              << "Budget"
                              << "";
        row("own name in other case") << report << "PAYROLL"
                                      << "PAYROLL"
                                      << "";
        row("quotes") << report << R"(O'Brien's "Q1" x'); --)"
                      << R"(O'Brien's "Q1" x'); --)"
                      << "";
        row("empty") << report << ""
                     << "" << QStringLiteral("You must type a %1 name.").arg(kind);
        row("blanks") << report << "   "
                      << "" << QStringLiteral("You must type a %1 name.").arg(kind);
        row("sibling's name") << report << "Sales"
                              << "" << taken.arg(kind);
        row("sibling's in other case") << report << "sALES"
                                       << "" << taken.arg(kind);
        row("sibling's beyond ASCII case") << report << "äRZTE"
                                           << "" << taken.arg(kind);
        row("too long") << report << QString(61, QLatin1Char('x')) << ""
                        << QStringLiteral("The %1 name '%2' is too long: a name has at most 60 "
                                          "characters.")
                               .arg(kind, QString(61, QLatin1Char('x')));
        row("longest") << report << QString(60, QLatin1Char('x')) << QString(60, QLatin1Char('x')) << "";
        row("name used elsewhere") << report << "Archive"
                                   << "Archive"
                                   << "";
    }
}

// Folders and reports follow one naming rule within their own folder: a name is given, fits the column,
// and is not a sibling's, whatever its letter case. A refusal leaves the old name stored.
void tst_ReportStore::rename()
{
    QFETCH(bool, report);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);

    ReportStore store(*m_db);
    const int parent = store.addFolder(ReportStore::rootId, QStringLiteral("Parent"));
    const int elsewhere = store.addFolder(ReportStore::rootId, QStringLiteral("Elsewhere"));
    int renamed = 0;
    for (const QString &sibling :
         {QStringLiteral("Payroll"), QStringLiteral("Sales"), QStringLiteral("Ärzte")}) {
        const int id = report ? store.addItem(parent, sibling, "{}") : store.addFolder(parent, sibling);
        if (sibling == QLatin1String("Payroll"))
            renamed = id;
    }
    report ? store.addItem(elsewhere, QStringLiteral("Archive"), "{}")
           : store.addFolder(elsewhere, QStringLiteral("Archive"));

    QString message;
    try {
        report ? store.renameItem(renamed, name) : store.renameFolder(renamed, name);
    } catch (const StoreRefusal &e) {
        message = e.message();
    }
    QCOMPARE(message, refusal);
    const QString now = report ? store.item(renamed)->name : store.folder(renamed)->name;
    QCOMPARE(now, stored.isEmpty() ? QStringLiteral("Payroll") : stored);
    if (report && !stored.isEmpty())
        QCOMPARE(store.findItem(parent, stored)->id, renamed);
}

void tst_ReportStore::moveFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("refusal"); // empty when the move is allowed

    const QString below =
        QStringLiteral("Cannot move '%1': The destination folder is a subfolder of the source "
                       "folder.");
    QTest::newRow("onto itself")
        << "A"
        << "A"
        << "Cannot move 'A': The destination folder is the same as the source folder.";
    QTest::newRow("into its child") << "A"
                                    << "B" << below.arg("A");
    QTest::newRow("into a deep descendant") << "A"
                                            << "D" << below.arg("A");
    QTest::newRow("middle into its child") << "B"
                                           << "C" << below.arg("B");
    QTest::newRow("onto a missing folder") << "E"
                                           << "<missing>"
                                           << "Cannot move 'E': The destination folder does not exist.";
    QTest::newRow("where its name is taken")
        << "B"
        << "E"
        << "Cannot move 'B': The destination folder already holds a folder "
           "with that name.";
    QTest::newRow("up to an ancestor") << "C"
                                       << "A"
                                       << "";
    QTest::newRow("up to the root") << "D"
                                    << "<root>"
                                    << "";
    QTest::newRow("into a sibling tree") << "E"
                                         << "D"
                                         << "";
    QTest::newRow("deep one across") << "D"
                                     << "E"
                                     << "";
    QTest::newRow("onto its own parent") << "C"
                                         << "B"
                                         << "";
}

// A folder moves anywhere but onto itself or below itself; a refused move changes no row.
void tst_ReportStore::moveFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, target);
    QFETCH(QString, refusal);

    ReportStore store(*m_db);
    Tree tree{store, {}};
    tree.add("A");
    tree.add("B", "A");
    tree.add("C", "B");
    tree.add("D", "C");
    tree.add("E");
    store.addFolder(tree.id("E"), QStringLiteral("b")); // the name "B" taken in E, in its other case
    const QList<ReportFolder> before = store.allFolders();
    QSignalSpy changed(&store, &ReportStore::foldersChanged);

    QString message;
    try {
        store.moveFolder(tree.id(folder), tree.id(target));
    } catch (const StoreRefusal &e) {
        message = e.message();
    }
    QCOMPARE(message, refusal);
    if (!refusal.isEmpty()) {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(namesOf(store.allFolders()), namesOf(before));
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(store.allFolders().at(i).parentId, before.at(i).parentId);
        return;
    }
    QCOMPARE(changed.count(), 1);
    QVERIFY(namesOf(store.childFolders(tree.id(target))).contains(folder));
    QCOMPARE(store.folder(tree.id(folder))->parentId, tree.id(target));
    QCOMPARE(store.allFolders().size(), before.size());
}

// Deleting puts a folder with all below it, or a single report, in the bin; emptying the bin removes those
// for good and leaves everything else alone; out of the bin a report is live again.
void tst_ReportStore::recycleBin()
{
    ReportStore store(*m_db);
    Tree tree{store, {}};
    tree.add("Gone");
    tree.add("Gone Child", "Gone");
    tree.add("Kept");
    const int goneItem = store.addItem(tree.id("Gone"), QStringLiteral("In Gone"), "{}");
    const int childItem = store.addItem(tree.id("Gone Child"), QStringLiteral("In Child"), "{}");
    const int keptItem = store.addItem(tree.id("Kept"), QStringLiteral("Kept Report"), "{}");
    const int loneItem = store.addItem(tree.id("Kept"), QStringLiteral("Lone Report"), "{}");
    const int restored = store.addItem(tree.id("Kept"), QStringLiteral("Restored"), "{}");
    QVERIFY(store.recycleBinIsEmpty());

    store.deleteFolder(tree.id("Gone"));
    store.deleteItem(loneItem);
    store.deleteItem(restored);
    QCOMPARE(namesOf(store.childFolders(ReportStore::rootId)), QStringList{"Kept"});
    QCOMPARE(namesOf(store.childFolders(ReportStore::recycleBinId)), QStringList{"Gone"});
    QCOMPARE(namesOf(store.childFolders(tree.id("Gone"))), QStringList{"Gone Child"});
    QVERIFY(store.isInRecycleBin(tree.id("Gone Child")));
    QVERIFY(!store.isInRecycleBin(tree.id("Kept")));
    QCOMPARE(namesOf(store.items(ReportStore::recycleBinId)), (QStringList{"Lone Report", "Restored"}));
    QCOMPARE(namesOf(store.items(tree.id("Kept"))), QStringList{"Kept Report"});
    QCOMPARE(store.item(loneItem)->deleted, kNow);
    QVERIFY(!store.findItem(tree.id("Kept"), QStringLiteral("Lone Report")));
    QVERIFY(!store.recycleBinIsEmpty());

    // Out of the bin a report is live again; a new folder may take a deleted one's name.
    store.moveItem(restored, tree.id("Kept"));
    QVERIFY(store.item(restored)->deleted.isNull());
    const int again = store.addFolder(ReportStore::rootId, QStringLiteral("Gone"));

    QSignalSpy folders(&store, &ReportStore::foldersChanged);
    QSignalSpy items(&store, &ReportStore::itemsChanged);
    store.emptyRecycleBin();
    QCOMPARE(folders.count(), 1);
    QCOMPARE(items.count(), 1);
    QVERIFY(store.recycleBinIsEmpty());
    for (const int id : {goneItem, childItem, loneItem})
        QVERIFY2(!store.item(id), qPrintable(QString::number(id)));
    QVERIFY(!store.folder(tree.id("Gone")));
    QVERIFY(!store.folder(tree.id("Gone Child")));
    QCOMPARE(namesOf(store.childFolders(ReportStore::rootId)), (QStringList{"Gone", "Kept"}));
    QCOMPARE(store.childFolders(ReportStore::rootId).constFirst().id, again);
    QCOMPARE(namesOf(store.items(tree.id("Kept"))), (QStringList{"Kept Report", "Restored"}));
    QCOMPARE(store.item(keptItem)->name, QStringLiteral("Kept Report"));

    // Deleting what is already in the bin removes it for good.
    store.deleteItem(keptItem);
    QVERIFY(store.item(keptItem));
    store.deleteItem(keptItem);
    QVERIFY(!store.item(keptItem));
    QVERIFY(store.recycleBinIsEmpty());
}

// Rows another program left behind: a folder whose parent row is gone and two folders that name each other
// as parents. They hang where the window shows them (under the root, the later of the pair first), every
// walk up or down ends, and a report of a folder that is gone is listed at the top.
void tst_ReportStore::strayRows()
{
    for (const auto &[id, name, parent] :
         {std::tuple{1, "Stray", 77}, std::tuple{2, "Ping", 3}, std::tuple{3, "Pong", 2}})
        SqlCommand::exec(*m_db,
                         QStringLiteral("INSERT INTO rbFolder (FolderId, Name, ParentId) VALUES (?, ?, ?)"),
                         {id, QString::fromLatin1(name), parent});
    SqlCommand::exec(*m_db,
                     QStringLiteral("INSERT INTO rbItem (FolderId, Name, ItemType) VALUES (77, 'Lost', 1)"));
    ReportStore store(*m_db);

    QCOMPARE(namesOf(store.childFolders(ReportStore::rootId)), (QStringList{"Pong", "Stray"}));
    QCOMPARE(namesOf(store.childFolders(3)), QStringList{"Ping"});
    QCOMPARE(namesOf(store.items(ReportStore::rootId)), QStringList{"Lost"});
    QVERIFY(!store.isInRecycleBin(2));

    bool refused = false;
    try {
        store.moveFolder(3, 2);
    } catch (const StoreRefusal &) {
        refused = true;
    }
    QVERIFY(refused);
    store.deleteFolder(3);
    QVERIFY(store.isInRecycleBin(2));
    store.emptyRecycleBin();
    QCOMPARE(namesOf(store.allFolders()), QStringList{"Stray"});
}

void tst_ReportStore::failureHalfWayRollsBack_data()
{
    QTest::addColumn<bool>("emptyBin"); // else the poisoned folder's deleted parent is deleted for good

    QTest::newRow("emptying the bin") << true;
    QTest::newRow("deleting a deleted folder") << false;
}

// The removal of the bin's contents lands whole or not at all: when the database refuses one folder row
// after the items went, nothing is gone, the database's message reaches the caller and the store works on.
void tst_ReportStore::failureHalfWayRollsBack()
{
    QFETCH(bool, emptyBin);

    ReportStore store(*m_db);
    Tree tree{store, {}};
    tree.add("Deleted");
    tree.add("Poison", "Deleted");
    store.addItem(tree.id("Deleted"), QStringLiteral("First"), "{}");
    store.addItem(tree.id("Poison"), QStringLiteral("Second"), "{}");
    store.deleteItem(store.addItem(ReportStore::rootId, QStringLiteral("Third"), "{}"));
    store.deleteFolder(tree.id("Deleted"));
    SqlCommand::exec(
        *m_db, QStringLiteral("CREATE TEMP TRIGGER poison BEFORE DELETE ON rbFolder "
                              "WHEN old.Name = 'Poison' BEGIN SELECT RAISE(ABORT, 'poisoned row'); END"));

    QString message;
    try {
        emptyBin ? store.emptyRecycleBin() : store.deleteFolder(tree.id("Deleted"));
    } catch (const data::DatabaseError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QLatin1String("poisoned row")), qPrintable(message));
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(count(*m_db, QStringLiteral("SELECT COUNT(*) FROM rbFolder")), 2);
    QCOMPARE(count(*m_db, QStringLiteral("SELECT COUNT(*) FROM rbItem")), 3);

    SqlCommand::exec(*m_db, QStringLiteral("DROP TRIGGER poison"));
    store.emptyRecycleBin();
    QCOMPARE(count(*m_db, QStringLiteral("SELECT COUNT(*) FROM rbFolder")), 0);
    QCOMPARE(count(*m_db, QStringLiteral("SELECT COUNT(*) FROM rbItem")), 0);
}

void tst_ReportStore::templateBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain") << "Phone List" << QByteArray(R"({"format":"kodal-report","version":1})");
    QTest::newRow("beyond ASCII") << "Überstunden" << QStringLiteral(R"({"title":"Überstunden €"})").toUtf8();
    QTest::newRow("zero bytes") << "Binary" << QByteArray("a\0b\0c", 5);
    QTest::newRow("quotes in the name")
        << R"(O'Brien's "List" x'); DROP TABLE rbItem; --)" << QByteArray("{}");
    QByteArray large(3 * 1024 * 1024, 'x');
    large[1] = '\0';
    QTest::newRow("large") << "Large" << large;
}

// A template comes back byte for byte; Size is its length in bytes and Modified the time it was saved;
// saving under the same name (letter case aside) replaces it.
void tst_ReportStore::templateBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    ReportStore store(*m_db);
    const int folder = store.addFolder(ReportStore::rootId, QStringLiteral("Reports"));
    const int other = store.addFolder(ReportStore::rootId, QStringLiteral("Other"));

    const int id = store.saveTemplate(folder, name, bytes);
    QCOMPARE(store.loadTemplate(id), bytes);
    QCOMPARE(store.item(id)->size, qint64(bytes.size()));
    QCOMPARE(store.item(id)->modified, kNow);
    QCOMPARE(store.item(id)->name, name);
    QCOMPARE(int(store.item(id)->type), 1);
    QCOMPARE(store.findItem(folder, name.toUpper())->id, id);
    QVERIFY(!store.findItem(other, name));

    const QDateTime later = kNow.addSecs(3600);
    system::Clock::setFixed(later);
    const QByteArray shorter = bytes.left(bytes.size() / 2) + "\xc3\xa9";
    QCOMPARE(store.saveTemplate(folder, name.toLower(), shorter), id);
    QCOMPARE(store.loadTemplate(id), shorter);
    QCOMPARE(store.item(id)->size, qint64(shorter.size()));
    QCOMPARE(store.item(id)->modified, later);
    QCOMPARE(store.item(id)->name, name); // replacing keeps the stored name
    QCOMPARE(store.items(folder).size(), 1);

    store.deleteItem(id);
    store.deleteItem(id);
    bool gone = false;
    try {
        store.loadTemplate(id);
    } catch (const data::DatabaseError &e) {
        gone = e.kind() == data::DatabaseError::Kind::NotFound;
    }
    QVERIFY(gone);
}

// Two copies of the program on one data directory: each store reads the other's writes at once, and the
// naming rules hold across them.
void tst_ReportStore::twoStoresOnOneFile()
{
    const std::unique_ptr<data::Database> otherDb = m_env->openDatabase();
    QCOMPARE(otherDb->filePath(), m_db->filePath());
    ReportStore mine(*m_db);
    ReportStore theirs(*otherDb);

    const int folder = mine.addFolder(ReportStore::rootId, mine.proposeFolderName(ReportStore::rootId));
    QCOMPARE(theirs.proposeFolderName(ReportStore::rootId), QStringLiteral("New Folder (2)"));
    const int item = theirs.saveTemplate(folder, QStringLiteral("Roster"), "roster");
    QCOMPARE(mine.loadTemplate(item), QByteArray("roster"));

    theirs.renameFolder(folder, QStringLiteral("Personnel"));
    QCOMPARE(namesOf(mine.childFolders(ReportStore::rootId)), QStringList{"Personnel"});
    bool refused = false;
    try {
        mine.addItem(folder, QStringLiteral("ROSTER"), "again");
    } catch (const StoreRefusal &) {
        refused = true;
    }
    QVERIFY(refused);

    mine.deleteFolder(folder);
    QVERIFY(!theirs.recycleBinIsEmpty());
    theirs.emptyRecycleBin();
    QVERIFY(!mine.item(item));
    QVERIFY(mine.childFolders(ReportStore::rootId).isEmpty());
}

void tst_ReportStore::explorerRun_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<QString>("dropTable");
    QTest::addColumn<QString>("error"); // a part of the message; empty when the run succeeds

    QTest::newRow("runs") << true << ""
                          << "";
    QTest::newRow("no window") << false << ""
                               << "no window";
    QTest::newRow("no item table") << true << "rbItem"
                                   << "rbItem";
    QTest::newRow("no folder table") << true << "rbFolder"
                                     << "rbFolder";
}

// The component refuses to run, in the database's own words, when it cannot show its data.
void tst_ReportStore::explorerRun()
{
    QFETCH(bool, window);
    QFETCH(QString, dropTable);
    QFETCH(QString, error);

    if (!dropTable.isEmpty())
        SqlCommand::exec(*m_db, QStringLiteral("DROP TABLE %1").arg(dropTable));
    int shown = 0;
    report::ReportExplorer::setWindowFactory(
        window ? report::ReportExplorer::WindowFactory(
                     [&shown](report::ReportExplorer &, QWidget *) { ++shown; })
               : report::ReportExplorer::WindowFactory());
    report::ReportExplorer explorer(*m_db);
    QCOMPARE(explorer.run(nullptr), error.isEmpty());
    QCOMPARE(shown, error.isEmpty() ? 1 : 0);
    QVERIFY2(explorer.errorMessage().contains(error), qPrintable(explorer.errorMessage()));
    report::ReportExplorer::setWindowFactory({});
}

// Opening, printing or previewing a listed report hands the holder the template as stored now, also when
// another copy of the program saved it since the list was read; a report removed meanwhile is told apart.
void tst_ReportStore::itemActions()
{
    using Action = report::ReportExplorer::ItemAction;
    report::ReportExplorer explorer(*m_db);
    const int id = explorer.store().saveTemplate(ReportStore::rootId, QStringLiteral("Roster"), "first");
    QVERIFY(!explorer.perform(Action::Preview, id));

    QList<std::tuple<Action, QString, QByteArray>> done;
    explorer.setItemHandler([&done](Action action, const report::ReportItem &item, const QByteArray &bytes) {
        done.append({action, item.name, bytes});
    });
    const std::unique_ptr<data::Database> otherDb = m_env->openDatabase();
    ReportStore(*otherDb).saveTemplate(id, "second");
    QVERIFY(explorer.perform(Action::Print, id));
    QCOMPARE(done.size(), 1);
    QCOMPARE(std::get<0>(done.constFirst()), Action::Print);
    QCOMPARE(std::get<1>(done.constFirst()), QStringLiteral("Roster"));
    QCOMPARE(std::get<2>(done.constFirst()), QByteArray("second"));

    ReportStore(*otherDb).deleteItem(id);
    ReportStore(*otherDb).emptyRecycleBin();
    bool gone = false;
    try {
        explorer.perform(Action::Design, id);
    } catch (const data::DatabaseError &e) {
        gone = e.kind() == data::DatabaseError::Kind::NotFound;
    }
    QVERIFY(gone);
    QCOMPARE(done.size(), 1);
}

QTEST_GUILESS_MAIN(tst_ReportStore)
#include "tst_reportstore.moc"
