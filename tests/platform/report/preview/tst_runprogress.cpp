// Long runs under the progress window: a report that never ends is cancelled from its progress window (its
// Cancel button, Esc, its close box) or by closing the window that started it, for the preview, printing and
// writing a file; nothing is shown or written then, and a file already under the name keeps its contents.
#include "ModalDriver.h"
#include "NumbersReport.h"
#include "TestEnvironment.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/report/preview/ReportRunner.h"
#include "platform/report/preview/RunProgressDialog.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kodal;
using namespace kodal::report;
using kodal::test::ModalDriver;

namespace {

const QString numbers = test::numbersWithoutEnd;
const QByteArray olderContents = "The roster printed last week\n";

// What the user does to the progress window: the window must be up, and the run must stop after it.
void stopRun(QDialog *progress, const QString &how, QWidget *owner)
{

    QCOMPARE(progress->objectName(), QStringLiteral("ReportProgress"));
    QVERIFY(QTest::qWaitForWindowActive(progress));
    QVERIFY(!progress->findChild<QLabel *>(QStringLiteral("StatusLabel"))->text().isEmpty());
    if (how == QLatin1String("Cancel")) {
        QTest::mouseClick(progress->findChild<QPushButton *>(QStringLiteral("CancelBtn")), Qt::LeftButton);
    } else if (how == QLatin1String("Esc")) {
        // The key goes where the focus is once the window is active: its Cancel button.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == progress);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (how == QLatin1String("close box")) {
        QVERIFY(!progress->close()); // refused: the run ends the window, once it has stopped
    } else {
        QVERIFY(!owner->close()); // the window stays, with what the user had in it
    }
}

// Five pages of one line each.
Document fivePages()
{
    Document document;
    document.name = QStringLiteral("Staff");
    document.resources.fontIndex(FontSpec{});
    for (int n = 1; n <= 5; ++n) {
        Page page;
        page.number = n;
        page.size = QSizeF(215.9, 279.401);
        DisplayItem item;
        item.rect = QRectF(20, 20, 100, 8);
        item.text = QStringLiteral("Page %1").arg(n);
        page.items.push_back(item);
        document.pages.push_back(page);
    }
    return document;
}

// A device's pages handed on to it, the first after the progress window is due, and each later one once
// `ready` says so: the user has had the time to act.
class PacedSink : public PageSink
{
public:
    PacedSink(std::unique_ptr<PageSink> sink, std::function<bool()> ready)
        : m_sink(std::move(sink)), m_ready(std::move(ready))
    {
    }
    void begin(const QString &name, int count) override { m_sink->begin(name, count); }
    void addPage(const Page &page, const PageResources &resources) override
    {
        if (page.number == 1)
            QTest::qWait(RunProgressDialog::showAfterMs + RunControl::watchInterval);
        else
            QTRY_VERIFY(m_ready());
        m_sink->addPage(page, resources);
    }
    void end() override { m_sink->end(); }

private:
    std::unique_ptr<PageSink> m_sink;
    std::function<bool()> m_ready;
};

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class RunProgressTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void neverEndingReportIsCancelled_data();
    void neverEndingReportIsCancelled();
    void previewKeepsItsPageLimit();
    void cancelledExportLeavesTheOlderFile_data();
    void cancelledExportLeavesTheOlderFile();

private:
    std::unique_ptr<test::TestEnvironment> m_environment;
    std::unique_ptr<data::Database> m_database;
};

void RunProgressTest::init()
{
    m_environment = std::make_unique<test::TestEnvironment>();
    m_database = m_environment->openDatabase();
    ui::Messages::setTestMode(true);
    ui::Messages::clearShown();
    ModalDriver::clearLog();
}

void RunProgressTest::cleanup()
{
    m_database.reset();
    m_environment.reset();
}

void RunProgressTest::neverEndingReportIsCancelled_data()
{
    QTest::addColumn<QString>("way"); // preview, print (to a PDF file), pdf (written by the runner)
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("sql");

    // The preview keeps a limited number of pages, and a report of rows without end soon reaches it (see
    // previewKeepsItsPageLimit): here the report makes no page at all while its statement works.
    const QString sorted = numbers + QStringLiteral(" ORDER BY x DESC");
    QTest::newRow("preview, Cancel") << "preview"
                                     << "Cancel" << sorted;
    QTest::newRow("preview, Esc") << "preview"
                                  << "Esc" << sorted;
    QTest::newRow("preview, close box") << "preview"
                                        << "close box" << sorted;
    QTest::newRow("preview, owner closed") << "preview"
                                           << "owner closed" << sorted;
    QTest::newRow("print, Cancel") << "print"
                                   << "Cancel" << numbers;
    QTest::newRow("print, Esc, no row ever comes") << "print"
                                                   << "Esc" << sorted;
    QTest::newRow("print, owner closed") << "print"
                                         << "owner closed" << numbers;
    QTest::newRow("pdf, Cancel") << "pdf"
                                 << "Cancel" << numbers;
    QTest::newRow("pdf, close box") << "pdf"
                                    << "close box" << numbers;
}

void RunProgressTest::neverEndingReportIsCancelled()
{
    QFETCH(QString, way);
    QFETCH(QString, how);
    QFETCH(QString, sql);

    QWidget owner;
    owner.setObjectName(QStringLiteral("Owner"));
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    const QString folder = m_environment->path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/numbers.pdf");
    QFile older(path);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write(olderContents);
    older.close();

    ReportRunner runner(*m_database, &owner);
    bool stopped = false;
    const auto stop = [&](QDialog *progress) {
        stopRun(progress, how, &owner);
        stopped = true;
    };
    bool done = true;
    if (way == QLatin1String("print")) {
        // Printed to a file, as the print dialog offers: the last printer of the list, and the file's name.
        ModalDriver::next([&](QDialog *dialog) {
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(printers && name);
            printers->setFocus();
            QTest::keyClick(printers, Qt::Key_End);
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, path);
            ModalDriver::next(stop);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        done = runner.print(test::reportOverNumbers(sql));
    } else {
        ModalDriver::next(stop);
        done = way == QLatin1String("preview") ? runner.preview(test::reportOverNumbers(sql))
                                               : runner.writePdf(test::reportOverNumbers(sql), path);
    }
    QVERIFY(stopped);
    QVERIFY(!done);
    QCOMPARE(ModalDriver::log().constLast(), QStringLiteral("ReportProgress")); // and no preview after it
    QVERIFY(ui::Messages::shown().isEmpty());                                   // a cancel is no fault
    QVERIFY(owner.isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    // The file under the name is the one that was there, and no half-written one is left beside it.
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("numbers.pdf")});
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), olderContents);
}

// A report of rows without end previews its first pages, up to the limit, and says that there are more.
void RunProgressTest::previewKeepsItsPageLimit()
{
    ReportRunner runner(*m_database, nullptr);
    int pages = 0;
    QString notice;
    // The progress window may come up first, while the pages are made; the preview follows it.
    std::function<void(QDialog *)> answer = [&](QDialog *dialog) {
        auto *preview = qobject_cast<PreviewWindow *>(dialog);
        if (!preview) {
            ModalDriver::next(answer);
            return;
        }
        pages = preview->pageCount();
        notice = preview->findChild<QLabel *>(QStringLiteral("NoticeLabel"))->text();
        dialog->accept();
    };
    ModalDriver::next(answer);
    QVERIFY(runner.preview(test::reportOverNumbers(numbers)));
    QCOMPARE(pages, ReportRunner::previewPageLimit);
    QCOMPARE(notice,
             QStringLiteral("The report has more than 10,000 pages; the preview shows the first 10,000."));
    QVERIFY(ui::Messages::shown().isEmpty());
}

void RunProgressTest::cancelledExportLeavesTheOlderFile_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("how");

    QTest::newRow("PDF, Cancel") << "PDF"
                                 << "Cancel";
    QTest::newRow("HTML, close box") << "HTML"
                                     << "close box";
    QTest::newRow("JPEG, one file a page, preview closed") << "JPEG"
                                                           << "owner closed";
}

// The preview's export of its pages is cancelled part-way: the file under the name (the first page's, for a
// device writing one file a page) is the one that was there, and nothing else is left in the folder.
void RunProgressTest::cancelledExportLeavesTheOlderFile()
{
    QFETCH(QString, device);
    QFETCH(QString, how);

    PreviewWindow window(fivePages());
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const ExportDevice &real = *exportDevice(device);
    const QString folder = m_environment->path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/staff.") + real.extension;
    const QString first = real.filePerPage ? pageFileName(path, 1) : path;
    QFile older(first);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write(olderContents);
    older.close();

    bool stopped = false;
    ModalDriver::next([&](QDialog *progress) {
        stopRun(progress, how, &window);
        stopped = true;
    });
    ExportDevice paced = real;
    paced.create = [&](const QString &file) {
        return std::make_unique<PacedSink>(real.create(file), [&] { return stopped; });
    };
    QVERIFY(!window.exportTo(paced, path));
    QVERIFY(stopped);
    QVERIFY(window.isVisible());
    QVERIFY(ui::Messages::shown().isEmpty());
    QCOMPARE(filesIn(folder), QStringList{QFileInfo(first).fileName()});
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), olderContents);
}

QTEST_MAIN(RunProgressTest)
#include "tst_runprogress.moc"
