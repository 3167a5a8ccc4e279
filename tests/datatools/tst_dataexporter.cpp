// The delimited-text exporter: what a reader of the file gets back, the columns it writes, and runs that
// must not end in a file the user takes for complete.
#include "CsvReadBack.h"
#include "TestEnvironment.h"
#include "WindowLayout.h"

#include "datatools/export/DataExporter.h"
#include "datatools/export/ExportRows.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using kodal::data::Query;
using kodal::data::SqlCommand;
using kodal::datatools::DataExporter;
using kodal::datatools::TableRows;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;
using kodal::ui::MessageType;

class TestDataExporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void valuesReadBack_data();
    void valuesReadBack();
    void rowWithOneEmptyValueKeepsItsLine();
    void chosenFieldsInTableOrderFromClosedDataset();
    void tableWalkWritesWhatTheDatasetShows();
    void existingFile_data();
    void existingFile();
    void writeFailureIsReported_data();
    void writeFailureIsReported();
    void cancelKeepsTheRowsWritten();
    void progressKeepsItsSizeForALongPath();

private:
    void addReview(const QString &ssn, const QVariant &type, const QVariant &date, const QVariant &copy);
    QString exportReviews(const QStringList &fields);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<kodal::data::Database> m_db;
};

// Each test gets a new TestEnvironment and the database it opens. The shown-message record is
// cleared, so every count of shown messages below starts at zero.
void TestDataExporter::init()
{
    Messages::setTestMode(true);
    Messages::clearShown();
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
}

void TestDataExporter::cleanup()
{
    // chosenFieldsInTableOrderFromClosedDataset sets a German default locale. Putting back the C
    // locale keeps later tests from formatting numbers and dates under it. The database is
    // released before the environment that opened it.
    QLocale::setDefault(QLocale::c());
    m_db.reset();
    m_env.reset();
}

// The values are bound as parameters, so quotes, commas and line breaks reach the table exactly as
// given. Comments always gets the same memo text with a comma in it. valuesReadBack asks for
// Comments and still expects no such column in the file.
void TestDataExporter::addReview(const QString &ssn, const QVariant &type, const QVariant &date,
                                 const QVariant &copy)
{
    SqlCommand::exec(*m_db,
                     QStringLiteral("INSERT INTO Reviews (SSN, ReviewType, ReviewDate, EmpCopy, Comments) "
                                    "VALUES (?, ?, ?, ?, 'a memo, never written')"),
                     {ssn, type, date, copy});
}

// Writes the whole Reviews table, walked by TableRows rather than a dataset, to reviews.csv with
// every option cleared. Only a Completed outcome returns the path. Any other outcome returns an
// empty string, which each caller stops on with QVERIFY.
QString TestDataExporter::exportReviews(const QStringList &fields)
{
    const QString path = m_env->path(QStringLiteral("reviews.csv"));
    DataExporter exporter;
    exporter.setFileName(path);
    exporter.setOptions({});
    exporter.setExportFields(fields);
    TableRows rows(*m_db, QStringLiteral("Reviews"));
    const DataExporter::Outcome outcome = exporter.execute(rows);
    if (outcome != DataExporter::Outcome::Completed)
        return {};
    return path;
}

// The expected list holds ReviewType, ReviewDate and EmpCopy in that order. The test reorders them
// to match the file's columns.
void TestDataExporter::valuesReadBack_data()
{
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QVariant>("copy");
    QTest::addColumn<QStringList>("expected"); // ReviewType, ReviewDate, EmpCopy as read back

    // A default QVariant is stored as NULL and must come back as an empty field.
    const QVariant none;
    // Dates stored in ISO form are read back as month/day/year without leading zeros, so
    // "2001-02-14" becomes "2/14/2001". EmpCopy 1 reads back as "True" and 0 as "False".
    const QVariant day = QStringLiteral("2001-02-14");
    QTest::newRow("plain") << QVariant("Annual") << day << QVariant(1)
                           << QStringList{"Annual", "2/14/2001", "True"};
    QTest::newRow("comma") << QVariant("Annual, late") << day << QVariant(0)
                           << QStringList{"Annual, late", "2/14/2001", "False"};
    QTest::newRow("quote without comma")
        << QVariant("6\" ruler") << day << QVariant(1) << QStringList{"6\" ruler", "2/14/2001", "True"};
    QTest::newRow("only a quote") << QVariant("\"") << day << QVariant(1)
                                  << QStringList{"\"", "2/14/2001", "True"};
    // CR LF, bare LF and bare CR inside a value must come back whole, so the reader must not end
    // the record at them.
    QTest::newRow("line break") << QVariant("first\r\nsecond") << day << QVariant(1)
                                << QStringList{"first\r\nsecond", "2/14/2001", "True"};
    QTest::newRow("bare LF and CR") << QVariant("a\nb\rc") << day << QVariant(1)
                                    << QStringList{"a\nb\rc", "2/14/2001", "True"};
    QTest::newRow("quotes and comma")
        << QVariant("\"x\",\"y\"") << day << QVariant(1) << QStringList{"\"x\",\"y\"", "2/14/2001", "True"};
    QTest::newRow("letters beyond ASCII") << QVariant("Øster – Müller") << day << QVariant(1)
                                          << QStringList{"Øster – Müller", "2/14/2001", "True"};
    QTest::newRow("empty values") << none << none << none << QStringList{"", "", ""};
    // Year 50 keeps all four digits, "0050-01-02" becoming "1/2/0050", rather than being cut to
    // two.
    QTest::newRow("early year keeps four digits")
        << QVariant("x") << QVariant("0050-01-02") << QVariant(1) << QStringList{"x", "1/2/0050", "True"};
}

void TestDataExporter::valuesReadBack()
{
    QFETCH(QVariant, type);
    QFETCH(QVariant, date);
    QFETCH(QVariant, copy);
    QFETCH(QStringList, expected);
    addReview(QStringLiteral("100-00-0001"), type, date, copy);
    // A plain second row follows the awkward one. If quoting swallowed or split a line, this row
    // would shift and the rows[2] comparison would fail.
    addReview(QStringLiteral("100-00-0002"), QStringLiteral("after"), QVariant(), 0);

    // Five fields are asked for, in this order. The header check shows the file uses SSN,
    // ReviewDate, ReviewType, EmpCopy, not the requested order, and has no Comments column.
    const QString path = exportReviews({"SSN", "ReviewType", "ReviewDate", "EmpCopy", "Comments"});
    QVERIFY(!path.isEmpty());
    const QList<QStringList> rows = readCsv(path);
    // One header line plus the two records.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], (QStringList{"SSN", "ReviewDate", "ReviewType", "EmpCopy"}));
    QCOMPARE(rows[1], (QStringList{"100-00-0001", expected[1], expected[0], expected[2]}));
    // The row after an awkward value still starts where it should.
    QCOMPARE(rows[2], (QStringList{"100-00-0002", "", "after", "False"}));
}

// A row whose only exported value is NULL still gets its own, empty line. Three records plus the
// header make four lines, with the empty one in the middle.
void TestDataExporter::rowWithOneEmptyValueKeepsItsLine()
{
    addReview(QStringLiteral("100-00-0001"), QStringLiteral("Annual"), QVariant(), 1);
    addReview(QStringLiteral("100-00-0002"), QVariant(), QVariant(), 1);
    addReview(QStringLiteral("100-00-0003"), QStringLiteral("Probation"), QVariant(), 1);

    const QString path = exportReviews({"ReviewType"});
    QVERIFY(!path.isEmpty());
    QCOMPARE(readCsv(path), (QList<QStringList>{{"ReviewType"}, {"Annual"}, {""}, {"Probation"}}));
}

void TestDataExporter::chosenFieldsInTableOrderFromClosedDataset()
{
    // A dataset the exporter opens itself; numbers keep their "." under a locale that writes ",".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both PayRate values have fractions, so a decimal comma from the German locale would show up
    // as "1234,5" and "0,25".
    SqlCommand::exec(*m_db, QStringLiteral("INSERT INTO Wages (SSN, WageChangeDate, PayRate, PayType) VALUES "
                                           "('100-00-0001', '2020-05-01', 1234.5, 'Hourly'), "
                                           "('100-00-0002', '1999-12-31', 0.25, 'Salaried')"));
    Query q;
    q.setDatabase(m_db.get());
    // ORDER BY SSN fixes the row order the comparison below depends on.
    q.setSql({QStringLiteral("SELECT * FROM Wages ORDER BY SSN")});
    DataExporter exporter;
    // The query is never opened here. The OpenDataset option lets the exporter open it, and the
    // isActive check after the run shows it is no longer active.
    exporter.setDataset(&q);
    exporter.setFileName(m_env->path(QStringLiteral("wages.csv")));
    exporter.setOptions(DataExporter::Option::OpenDataset);
    // The fields are asked for out of order, with one name in lower case. The header comes back in
    // table order with the table's own spelling, "PayType".
    exporter.setExportFields({"paytype", "PayRate", "SSN", "WageChangeDate"});

    // execute() without rows writes from the dataset set above. rowsWritten counts records only, 2
    // here, not the header.
    QCOMPARE(exporter.execute(), DataExporter::Outcome::Completed);
    QCOMPARE(exporter.rowsWritten(), 2);
    QVERIFY(!q.isActive());
    QCOMPARE(readCsv(m_env->path(QStringLiteral("wages.csv"))),
             (QList<QStringList>{{"SSN", "WageChangeDate", "PayRate", "PayType"},
                                 {"100-00-0001", "5/1/2020", "1234.5", "Hourly"},
                                 {"100-00-0002", "12/31/1999", "0.25", "Salaried"}}));
    QFile file(m_env->path(QStringLiteral("wages.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The last record also ends with CR LF, not just the ones between records.
    QVERIFY(file.readAll().endsWith("Salaried\r\n"));
}

// A table is written from the values as the database stores them, straight to UTF-8; a dataset's rows go
// through its fields. Both give the same bytes for every type and every stored form, the odd ones too (a
// date or time not in the stored format, a whole number in a money column, text where a number belongs).
void TestDataExporter::tableWalkWritesWhatTheDatasetShows()
{
    // The five rows hold the odd stored forms: a float sum (0.1 + 0.2), an impossible date (Feb
    // 30), an unpadded date, text in a date and in a number column, a whole number and 1e20 in
    // money columns, and NULL against '' against '  '.
    SqlCommand::exec(
        *m_db,
        QStringLiteral(
            "INSERT INTO Wages (SSN, WageChangeDate, WageChangeTime, AdjReason, PayRate, PayIncentive, "
            "NextPayReview, UserFld1) VALUES "
            "('1', '2020-05-01', '08:05:09', 'Hired', 1234.5, 0.1 + 0.2, '0050-01-02', NULL), "
            "('2', '1999-12-31', '13:00:00', 'Øster, \"Müller\"', 52000, -0.125, '2021-02-30', ''), "
            "('3', '2020-5-1', '00:00:00', 'a\nb', 1e20, 7, '2001-02-14 10:00', 'x'), "
            "('4', 'soon', '8:05', '', 'abc', '12.5', NULL, '  '), "
            "('5', NULL, '12:59:59', NULL, NULL, NULL, '1999-01-01', 'y')"));
    const QString walked = m_env->path(QStringLiteral("walked.csv"));
    const QString shown = m_env->path(QStringLiteral("shown.csv"));
    {
        DataExporter exporter;
        exporter.setFileName(walked);
        exporter.setOptions({});
        TableRows rows(*m_db, QStringLiteral("Wages"));
        QCOMPARE(exporter.execute(rows), DataExporter::Outcome::Completed);
    }
    Query q;
    q.setDatabase(m_db.get());
    q.setSql({QStringLiteral("SELECT * FROM Wages")});
    DataExporter exporter;
    exporter.setDataset(&q);
    exporter.setFileName(shown);
    exporter.setOptions(DataExporter::Option::OpenDataset);
    QCOMPARE(exporter.execute(), DataExporter::Outcome::Completed);
    // Returns the file's bytes, or an empty array when the file can't be opened.
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray written = bytes(walked);
    QCOMPARE(written, bytes(shown));
    // Expected parts: times in 12-hour form without a leading zero ("08:05:09" → "8:05:09 AM",
    // "13:00:00" → "1:00:00 PM", "00:00:00" → "12:00:00 AM"). 0.1 + 0.2 appears as 0.3. Row 2's
    // AdjReason is quoted for its comma, with each inner quote doubled. 1e20 appears as "1e+20".
    for (const char *part : {"1,5/1/2020,8:05:09 AM,Hired,1234.5,,,0.3,", "1:00:00 PM", "12:00:00 AM",
                             "\"\xC3\x98ster, \"\"M\xC3\xBCller\"\"\"", ",52000,,,-0.125,", "1e+20"})
        QVERIFY2(written.contains(part), part);
}

void TestDataExporter::existingFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<MessageButton>>("answers");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");

    using Mode = DataExporter::ExistingFile;
    // Overwrite writes without asking and shows nothing. Prompt shows one question and writes only
    // after Yes. Abort shows one message and leaves the old file as it was.
    QTest::newRow("overwrite") << int(Mode::Overwrite) << QList<MessageButton>{} << true << "";
    QTest::newRow("prompt, yes") << int(Mode::Prompt) << QList<MessageButton>{MessageButton::Yes} << true
                                 << "already exists.\nOverwrite ?";
    QTest::newRow("prompt, no") << int(Mode::Prompt) << QList<MessageButton>{MessageButton::No} << false
                                << "already exists.\nOverwrite ?";
    QTest::newRow("abort") << int(Mode::Abort) << QList<MessageButton>{} << false
                           << "already exists.\nAborting data export.";
}

void TestDataExporter::existingFile()
{
    QFETCH(int, mode);
    QFETCH(QList<MessageButton>, answers);
    QFETCH(bool, written);
    QFETCH(QString, message);
    addReview(QStringLiteral("100-00-0001"), QStringLiteral("Annual"), QVariant(), 1);
    const QString path = m_env->path(QStringLiteral("old.csv"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\n");
    }
    DataExporter exporter;
    exporter.setFileName(path);
    exporter.setOptions({});
    // The mode travels through the data table as an int and is turned back into the enum here.
    exporter.setFileMode(DataExporter::ExistingFile(mode));
    exporter.setExportFields({"ReviewType"});
    // The spy counts completed signals. One is expected when the file is written, none when the
    // existing file stops the export.
    QSignalSpy completed(&exporter, &DataExporter::completed);
    // Queued answers are taken by the question. Overwrite and Abort get an empty queue, since they
    // ask nothing.
    Messages::queueAnswers(answers);
    TableRows rows(*m_db, QStringLiteral("Reviews"));

    QCOMPARE(exporter.execute(rows) == DataExporter::Outcome::Completed, written);
    const QList<QStringList> expected =
        written ? QList<QStringList>{{"ReviewType"}, {"Annual"}} : QList<QStringList>{{"old contents"}};
    QCOMPARE(readCsv(path), expected);
    QCOMPARE(completed.size(), written ? 1 : 0);
    QCOMPARE(Messages::shown().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(Messages::shown().constFirst().text.endsWith(message),
                 qPrintable(Messages::shown().constFirst().text));
}

void TestDataExporter::writeFailureIsReported_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opened"); // whether the file could be created at all

    // A folder path under a plain file cannot be created, whoever runs the test; /dev/full takes the file
    // and then refuses every byte, as a full disk does.
    QTest::newRow("cannot be created") << "plain-file/out.csv" << false;
    // Absolute targets are used as given; relative ones are placed in the test environment.
    QTest::newRow("disk full") << "/dev/full" << true;
}

void TestDataExporter::writeFailureIsReported()
{
    QFETCH(QString, target);
    QFETCH(bool, opened);
    // On a system with no /dev/full the disk-full row is skipped; the other row always runs.
    if (target.startsWith(QLatin1Char('/')) && !QFile::exists(target))
        QSKIP("no full device here");
    {
        // Creates an empty plain file named plain-file, so "plain-file/out.csv" would need a
        // folder where that file stands.
        QFile plain(m_env->path(QStringLiteral("plain-file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    // Enough rows to fill the file's buffer more than once.
    SqlCommand::exec(*m_db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                           "WHERE i < 2000) INSERT INTO Reviews (SSN, ReviewType, EmpCopy) "
                                           "SELECT printf('100-00-%04d', i), 'Annual review', 1 FROM n"));
    DataExporter exporter;
    exporter.setFileName(target.startsWith(QLatin1Char('/')) ? target : m_env->path(target));
    exporter.setOptions({});
    QSignalSpy completed(&exporter, &DataExporter::completed);
    TableRows rows(*m_db, QStringLiteral("Reviews"));

    // Both targets end as Failed with exactly one Error message whose text contains the file name.
    QCOMPARE(exporter.execute(rows), DataExporter::Outcome::Failed);
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().constFirst().type, MessageType::Error);
    QVERIFY(Messages::shown().constFirst().text.contains(exporter.fileName()));
    // When the file was created, completed fires once with false. When it could not be created at
    // all, completed never fires.
    QCOMPARE(completed.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(completed.constFirst().constFirst().toBool(), false);
}

void TestDataExporter::cancelKeepsTheRowsWritten()
{
    // 200000 rows with nine-digit zero-padded SSNs, "000000001" to "000200000", so a full export
    // takes long enough to be cancelled.
    SqlCommand::exec(*m_db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                           "WHERE i < 200000) INSERT INTO Reviews (SSN, ReviewType) "
                                           "SELECT printf('%09d', i), 'Annual' FROM n"));
    const QString path = m_env->path(QStringLiteral("cancelled.csv"));
    DataExporter exporter;
    exporter.setFileName(path);
    exporter.setExportFields({"SSN"});
    QSignalSpy completed(&exporter, &DataExporter::completed);
    // Cancel is pressed as soon as the running export lets the window answer.
    QTimer press;
    // Each 1 ms tick looks for a visible top-level window holding a CancelButton, clicks it and
    // stops the timer. The ticks only run while the export lets the event loop turn.
    connect(&press, &QTimer::timeout, this, [&press] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *cancel = w->findChild<QPushButton *>(QStringLiteral("CancelButton"));
                cancel && w->isVisible()) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                press.stop();
            }
        }
    });
    press.start(1);
    TableRows rows(*m_db, QStringLiteral("Reviews"));

    // A cancelled run reports Cancelled and still emits completed once, with false.
    QCOMPARE(exporter.execute(rows), DataExporter::Outcome::Cancelled);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed.constFirst().constFirst().toBool(), false);
    const QList<QStringList> written = readCsv(path);
    // More than the header and fewer than header plus 200000 rows, so the cancel landed partway
    // through.
    QVERIFY(written.size() > 1);
    QVERIFY2(written.size() < 200001, "every row was written");
    QCOMPARE(written.first(), QStringList{"SSN"});
    // Every data line in the file is counted by rowsWritten, and no more.
    QCOMPARE(written.size() - 1, exporter.rowsWritten());
    // SSNs were inserted in rising order from 1. So after, say, 1234 rows the last line must read
    // "000001234", a whole row matching the count.
    QCOMPARE(written.last(),
             QStringList{QStringLiteral("%1").arg(exporter.rowsWritten(), 9, 10, QLatin1Char('0'))});
}

// The progress window names the file it writes; a path longer than the window is wide is shortened in the
// window, which keeps its size on the screen, and shown whole as the status's tool tip.
void TestDataExporter::progressKeepsItsSizeForALongPath()
{
    // The same 200000 rows keep the progress window up long enough to be inspected.
    SqlCommand::exec(*m_db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                           "WHERE i < 200000) INSERT INTO Reviews (SSN, ReviewType) "
                                           "SELECT printf('%09d', i), 'Annual' FROM n"));
    // mkpath creates all three nested folders, spaces included, so the long path exists before the
    // export starts.
    const QString folder = m_env->path(QStringLiteral("Personnel office exports/Northern region/Year end"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/All reviews of every employee since the first one.csv");
    DataExporter exporter;
    exporter.setFileName(path);
    exporter.setExportFields({"SSN"});
    QSize size;
    // faults starts non-empty, so if the window is never found, the comparison with an empty list
    // fails.
    QStringList faults{QStringLiteral("not seen")};
    QString tip;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *status = w->findChild<QLabel *>(QStringLiteral("lbStatus"));
            // Only the visible window whose lbStatus text starts with "Exporting to" is inspected.
            if (!status || !w->isVisible() || !status->text().startsWith(QLatin1String("Exporting to")))
                continue;
            size = w->size();
            // cutControls from the test helpers returns a list that must be empty.
            faults = kodal::test::cutControls(w);
            tip = status->toolTip();
            // Cancelling ends the long export once the window has been measured.
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CancelButton")), Qt::LeftButton);
            look.stop();
        }
    });
    look.start(1);
    TableRows rows(*m_db, QStringLiteral("Reviews"));
    // The outcome isn't checked here; the checks are on the window.
    exporter.execute(rows);
    // The window keeps 307×77 however long the path is. The tool tip carries the status text with
    // the whole path.
    QCOMPARE(size, QSize(307, 77));
    QCOMPARE(faults, QStringList());
    QCOMPARE(tip, QStringLiteral("Exporting to ") + path);
}

QTEST_MAIN(TestDataExporter)
#include "tst_dataexporter.moc"
