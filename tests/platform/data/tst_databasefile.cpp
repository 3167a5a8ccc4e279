// Opening and creating databases: a wrong alias path, a damaged Aliases.ini, a foreign SQLite file and a
// newer database are refused, unchanged, with a message naming the path; databases written before the mark
// are adopted; new files are private; a lock that outlasts the wait is told in plain words.
#include "TestEnvironment.h"

#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseFile.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/SqliteTuning.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTest>

#include <sys/stat.h>

using namespace kodal::data;
using kodal::test::TestEnvironment;

namespace {

// The file handling knows no table of the program's: a catalog of one table does.
const SchemaCatalog &testCatalog()
{
    // Built once, on first call, as a function-local static, so init() installs the same object
    // for every test and cleanup() can hand back whatever catalog was installed before. Code is
    // the only column listed as key, and Name has a length of 32.
    static const SchemaCatalog catalog(
        {TableDef{QStringLiteral("Person"),
                  {ColumnDef{QStringLiteral("Code"), FieldType::Text, 10, true, {}},
                   ColumnDef{QStringLiteral("Name"), FieldType::Text, 32, false, {}}},
                  {QStringLiteral("Code")},
                  {}}},
        1);
    return catalog;
}

// Runs statements on a file through a connection of the test's own, closed again before returning.
void runSql(const QString &path, const QStringList &statements)
{
    {
        // The connection gets its own name so it cannot collide with the connections the code
        // under test opens. The inner block destroys the QSqlDatabase handle before
        // removeDatabase, because Qt expects no handle to a connection to be left when that
        // connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &sql : statements)
            SqlCommand::exec(db, sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}

// Read only while no connection of this process is open on the file.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    // badInputIsLeftUnchanged takes an empty snapshot to mean that no file was there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The journal a database file keeps in its header (bytes 18 and 19: 1 the rollback journal, 2 the
// write-ahead log). Read only while no connection of this process is open on the file.
QString journalOf(const QString &path)
{
    // A header shorter than 20 bytes means the file is missing or empty. Only the pair 2, 2 counts
    // as write-ahead; any other pair, mixed ones included, is reported as rollback.
    const QByteArray header = bytesOf(path).left(20);
    if (header.size() < 20)
        return QStringLiteral("none");
    return header.at(18) == 2 && header.at(19) == 2 ? QStringLiteral("wal") : QStringLiteral("rollback");
}

// Makes every path count as on a network file system, or on a local disk, for the length of a scope.
class FileSystemAs
{
public:
    // The lambda gives the same answer for any path. setFileSystemProbe hands back the probe it
    // replaces, which the destructor puts back; copying and moving are disabled so that only one
    // object restores it.
    explicit FileSystemAs(bool network)
        : m_before(setFileSystemProbe([network](const QString &) { return network; }))
    {
    }
    ~FileSystemAs() { setFileSystemProbe(m_before); }
    Q_DISABLE_COPY_MOVE(FileSystemAs)

private:
    FileSystemProbe m_before;
};

unsigned modeOf(const QString &path)
{
    struct stat info
    {
    };
    // The mask keeps the permission bits together with set-user-id, set-group-id and sticky, and
    // drops the file type. A failed stat gives 0, which fails any comparison with an expected
    // mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class TestDatabaseFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void badInputIsLeftUnchanged_data();
    void badInputIsLeftUnchanged();
    void defaultAliasIsCreatedOnFirstStart();
    void fileWithoutTheMarkIsAdopted();
    void killedBuildLeavesNoFile();
    void newFilesArePrivate_data();
    void newFilesArePrivate();
    void settingsStoreIsPrivate();
    void lockIsToldInPlainWords();
    void newFileJournalFollowsTheFileSystem_data();
    void newFileJournalFollowsTheFileSystem();
    void networkCopySwitchesTheFileForGood();
    void networkCopyWaitsForTheOthersToSwitch();

private:
    // A fresh environment is made before each test, and for data-driven tests before each row. The
    // previous catalog is kept so cleanup can reinstall it, and m_asked collects every directory
    // the creation confirmer was asked about.
    std::unique_ptr<TestEnvironment> m_env;
    const SchemaCatalog *m_installedBefore = nullptr;
    QStringList m_asked;
};

void TestDatabaseFile::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_installedBefore = SchemaCatalog::install(&testCatalog());
    // Asked whether to create a database at a path nobody chose, the user says no.
    m_asked.clear();
    // Every request is refused, so an open that needs confirmation fails. Tests can check m_asked
    // to see whether confirmation was asked for at all.
    Database::setCreationConfirmer([this](const QString &directory, const QString &) {
        m_asked << directory;
        return false;
    });
}

void TestDatabaseFile::cleanup()
{
    // The confirmer is cleared first because its lambda captures this. The catalog is then
    // restored before the environment goes.
    Database::setCreationConfirmer({});
    SchemaCatalog::install(m_installedBefore);
    m_env.reset();
}

void TestDatabaseFile::badInputIsLeftUnchanged_data()
{
    QTest::addColumn<QString>("setup");
    // Each row damages one input: a mistyped alias directory, an unreadable Aliases.ini, a SQLite
    // file of someone else's, a file with a SchemaInfo table but application_id 42, and a file of
    // ours whose version says 99.
    QTest::newRow("alias typo") << "typo";
    QTest::newRow("garbage Aliases.ini") << "garbage";
    QTest::newRow("foreign SQLite file") << "foreign";
    QTest::newRow("another program's mark") << "marked";
    QTest::newRow("newer version") << "newer";
}

void TestDatabaseFile::badInputIsLeftUnchanged()
{
    QFETCH(QString, setup);
    const QString data = m_env->path(QStringLiteral("Data"));
    QString dir = data;
    if (setup == QLatin1String("typo")) {
        dir = m_env->path(QStringLiteral("Dta"));
        // The alias now points to a directory that does not exist. The file snapshot is therefore
        // empty, and the test checks at the end that no directory was made.
        QVERIFY(AliasRegistry::setPath(QStringLiteral("Kodal"), dir));
    } else if (setup == QLatin1String("garbage")) {
        QFile ini(AliasRegistry::aliasesFile());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        static const char garbage[] = "\x01\x02garbage\xff\xfe not an ini file at all\n";
        // sizeof counts the terminating NUL, so one byte less is written.
        ini.write(garbage, sizeof garbage - 1);
    } else {
        QVERIFY(QDir().mkpath(data));
        const QString file = QDir(data).filePath(QStringLiteral("Kodal.sqlite"));
        if (setup == QLatin1String("foreign")) {
            runSql(file, {QStringLiteral("CREATE TABLE Notes (Line TEXT)"),
                          QStringLiteral("INSERT INTO Notes VALUES ('keep me')")});
        } else if (setup == QLatin1String("marked")) {
            // A SchemaInfo table alone must not be taken as the mark.
            runSql(file, {QStringLiteral("PRAGMA application_id = 42"),
                          QStringLiteral("CREATE TABLE SchemaInfo (NAME TEXT, VALUE TEXT)")});
        } else {
            // The file is a proper one of ours, and only its stored version is raised, to 99.
            DatabaseFile::create(file);
            runSql(file, {QStringLiteral("UPDATE SchemaInfo SET VALUE = '99' WHERE NAME = 'version'")});
        }
    }
    const QString file = QDir(dir).filePath(QStringLiteral("Kodal.sqlite"));
    // Taken before the open: the file's bytes, its modification time and the bytes of Aliases.ini.
    // Afterwards all three must be the same.
    const QByteArray before = bytesOf(file);
    const QDateTime modified = QFileInfo(file).lastModified();
    const QByteArray aliasesBefore = bytesOf(AliasRegistry::aliasesFile());

    Database db;
    db.setAliasName(QStringLiteral("Kodal"));
    try {
        db.open();
        QFAIL("the database was opened");
    } catch (const DatabaseError &e) {
        // The message must name the directory in the platform's native separators, whichever case
        // failed.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(dir)), qPrintable(e.message()));
    }
    QVERIFY(!db.isConnected());
    QCOMPARE(bytesOf(file), before);
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    QCOMPARE(bytesOf(AliasRegistry::aliasesFile()), aliasesBefore);
    if (before.isEmpty())
        QVERIFY(!QFileInfo::exists(dir)); // no directory made for a path nobody confirmed
}

void TestDatabaseFile::defaultAliasIsCreatedOnFirstStart()
{
    Database db;
    db.setAliasName(QStringLiteral("Kodal"));
    db.open();
    // The default path is used without asking the confirmer. The open succeeds even though the
    // confirmer would have said no.
    QVERIFY(m_asked.isEmpty());
    QCOMPARE(SqlCommand::scalar(db, QStringLiteral("PRAGMA application_id")).toInt(),
             DatabaseFile::applicationId);
    db.close();
    QCOMPARE(DatabaseFile::inspect(db.filePath()).state, DatabaseFile::State::Ours);
}

void TestDatabaseFile::fileWithoutTheMarkIsAdopted()
{
    const QString file = m_env->path(QStringLiteral("Data/Kodal.sqlite"));
    QVERIFY(QDir().mkpath(m_env->path(QStringLiteral("Data"))));
    DatabaseFile::create(file);
    // As the program wrote its databases before they carried the mark.
    runSql(file, {QStringLiteral("PRAGMA application_id = 0"),
                  QStringLiteral("INSERT INTO Person (Code, Name) VALUES ('123', 'Kept')")});
    // Once application_id is reset to 0, inspect reports Unmarked. Opening the file must then keep
    // the row and write the program's id.
    QCOMPARE(DatabaseFile::inspect(file).state, DatabaseFile::State::Unmarked);
    const auto db = m_env->openDatabase();
    QCOMPARE(SqlCommand::scalar(*db, QStringLiteral("SELECT Name FROM Person")).toString(),
             QStringLiteral("Kept"));
    QCOMPARE(SqlCommand::scalar(*db, QStringLiteral("PRAGMA application_id")).toInt(),
             DatabaseFile::applicationId);
}

void TestDatabaseFile::killedBuildLeavesNoFile()
{
    const QString file = m_env->path(QStringLiteral("Kodal.sqlite"));
    try {
        // The build step inserts a row and throws. create must pass on the error and leave nothing
        // behind.
        DatabaseFile::create(file, [](QSqlDatabase &db) {
            SqlCommand::exec(db, QStringLiteral("INSERT INTO Person (Code, Name) VALUES ('1', 'Half')"));
            throw DatabaseError(DatabaseError::Kind::General, QStringLiteral("stopped half-way"));
        });
        QFAIL("the build went on");
    } catch (const DatabaseError &) {
    }
    QVERIFY(!QFileInfo::exists(file));
    // The pattern also matches side files such as Kodal.sqlite-journal or -wal, so a left-over
    // journal fails the test too.
    QCOMPARE(QDir(m_env->programDirectory()).entryList({QStringLiteral("Kodal.sqlite*")}, QDir::Files),
             QStringList());
}

void TestDatabaseFile::newFilesArePrivate_data()
{
    QTest::addColumn<unsigned>("dirMode");
    QTest::addColumn<unsigned>("fileMode");
    // The file mode follows the directory. An ordinary directory gives 0600. A group-writable
    // directory or a set-group-id one gives 0660, even 02750, whose group cannot write, although
    // umask 022 on a 0666 creation alone would give 0644.
    QTest::newRow("own directory") << 0755u << 0600u;
    QTest::newRow("group-writable office share") << 0775u << 0660u;
    QTest::newRow("set-group-id share") << 02750u << 0660u;
}

void TestDatabaseFile::newFilesArePrivate()
{
    QFETCH(unsigned, dirMode);
    QFETCH(unsigned, fileMode);
    // The mask is fixed so that the result does not depend on the mask of the process running the
    // tests.
    const mode_t oldMask = ::umask(022);
    const QString dir = m_env->path(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(dir));
    QCOMPARE(::chmod(QFile::encodeName(dir).constData(), dirMode), 0);
    {
        const auto db = m_env->openDatabase();
        // The insert makes a write makes the -wal file appear, so its mode can be checked while
        // the connection is still open.
        SqlCommand::exec(*db, QStringLiteral("INSERT INTO Person (Code, Name) VALUES ('1', 'Mode')"));
        QCOMPARE(modeOf(db->filePath()), fileMode);
        QCOMPARE(modeOf(db->filePath() + QStringLiteral("-wal")), fileMode);
    }
    kodal::system::IniFile ini(QDir(dir).filePath(QStringLiteral("MyKodal.Ini")));
    ini.writeString(QStringLiteral("Main"), QStringLiteral("Key"), QStringLiteral("value"));
    QVERIFY(ini.save());
    // An ini file written into the same directory must get the same mode as the database.
    QCOMPARE(modeOf(QDir(dir).filePath(QStringLiteral("MyKodal.Ini"))), fileMode);
    ::umask(oldMask);
}

void TestDatabaseFile::settingsStoreIsPrivate()
{
    const mode_t oldMask = ::umask(022);
    QString file;
    {
        // The store is synced and destroyed inside the block. The mode is checked only after the
        // file has been written and the mask put back, and must be 0600 whatever the mask was.
        auto settings = kodal::system::SettingsStore::open();
        settings->setValue(QStringLiteral("Key"), QStringLiteral("value"));
        settings->sync();
        file = settings->fileName();
    }
    ::umask(oldMask);
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(modeOf(file), 0600u);
}

void TestDatabaseFile::lockIsToldInPlainWords()
{
    const DatabaseError error =
        DatabaseError::classify(QStringLiteral("5"), QStringLiteral("database is locked"));
    QCOMPARE(error.kind(), DatabaseError::Kind::Locked);
    QVERIFY2(error.message().startsWith(QLatin1String("Another Kodal user was saving")),
             qPrintable(error.message()));
    QVERIFY(error.message().contains(QLatin1String("database is locked")));
}

void TestDatabaseFile::newFileJournalFollowsTheFileSystem_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("journal");
    // A new file on a local disk gets write-ahead logging. On a network file system it gets the
    // rollback journal.
    QTest::newRow("local disk") << false << "wal";
    QTest::newRow("network file system") << true << "rollback";
}

void TestDatabaseFile::newFileJournalFollowsTheFileSystem()
{
    QFETCH(bool, network);
    QFETCH(QString, journal);
    const FileSystemAs fileSystem(network);
    QString path;
    {
        // The database is opened in a block so that its connection is closed before journalOf
        // reads the header.
        auto db = m_env->openDatabase();
        path = db->filePath();
        SqlCommand::exec(*db, QStringLiteral("INSERT INTO Person (Code) VALUES ('A')"));
    }
    QCOMPARE(journalOf(path), journal);
}

void TestDatabaseFile::networkCopySwitchesTheFileForGood()
{
    // Made on the disk of one computer, then opened through the office's share.
    QString path;
    {
        const FileSystemAs local(false);
        auto db = m_env->openDatabase();
        path = db->filePath();
        SqlCommand::exec(*db, QStringLiteral("INSERT INTO Person (Code) VALUES ('A')"));
    }
    QCOMPARE(journalOf(path), QStringLiteral("wal"));
    {
        const FileSystemAs network(true);
        // Opened again under the network probe, the write-ahead file is switched to the rollback
        // journal. The header keeps that after the connection closes.
        auto db = m_env->openDatabase();
        SqlCommand::exec(*db, QStringLiteral("INSERT INTO Person (Code) VALUES ('B')"));
    }
    QCOMPARE(journalOf(path), QStringLiteral("rollback"));
    // The computer that holds the file opens it again: it keeps to the journal the file has.
    const FileSystemAs local(false);
    auto db = m_env->openDatabase();
    // With the local probe back, the open keeps the journal the file has. The journal mode reads
    // "delete", and both rows are there.
    QCOMPARE(SqlCommand::scalar(*db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    QCOMPARE(SqlCommand::scalar(*db, QStringLiteral("SELECT COUNT(*) FROM Person")).toInt(), 2);
    // The connection is closed here so journalOf can read the header with no connection of this
    // process open.
    db.reset();
    QCOMPARE(journalOf(path), QStringLiteral("rollback"));
}

void TestDatabaseFile::networkCopyWaitsForTheOthersToSwitch()
{
    // Another copy works on the file in write-ahead mode: a copy on the share must not join it in that
    // mode, and says what to do.
    std::unique_ptr<Database> holder;
    {
        const FileSystemAs local(false);
        // The local probe ends with the block, but holder stays open in write-ahead mode for the
        // rest of the test.
        holder = m_env->openDatabase();
        SqlCommand::exec(*holder, QStringLiteral("INSERT INTO Person (Code) VALUES ('A')"));
    }
    const FileSystemAs network(true);
    try {
        // The open under the network probe must throw while holder is connected. If it were
        // returned, the discarded pointer would close it again at once.
        m_env->openDatabase();
        QFAIL("a copy on a network share joined a file in write-ahead mode");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(QLatin1String("Close Kodal on every computer")), qPrintable(e.message()));
    }
    // holder must still work after the refused open. Once holder is closed the header still says
    // write-ahead, and an open under the still-active network probe succeeds and sees both rows.
    SqlCommand::exec(*holder, QStringLiteral("INSERT INTO Person (Code) VALUES ('B')"));
    const QString path = holder->filePath();
    holder.reset();
    QCOMPARE(journalOf(path), QStringLiteral("wal"));
    auto db = m_env->openDatabase();
    QCOMPARE(SqlCommand::scalar(*db, QStringLiteral("SELECT COUNT(*) FROM Person")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
