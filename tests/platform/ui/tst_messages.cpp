// The message routine's test seam, line breaks as the windows write them, and help without a help file.
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStyle>
#include <QTest>

using namespace kodal::ui;

class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts with both seams on: messages are recorded, and help requests are collected
    // in Desktop::requests() instead of opening help.
    void init() { Messages::setTestMode(true); Desktop::setTestMode(true); }
    void cleanup() { Messages::setTestMode(false); Desktop::setTestMode(false); }
    void answersFromTheQueueThenTheDefault_data();
    void answersFromTheQueueThenTheDefault();
    void lineBreaksAndCaptions();
    void helpWithoutHelpFileSaysSo();
    void captionShownWhole_data();
    void captionShownWhole();
};

void TestMessages::answersFromTheQueueThenTheDefault_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultAnswer");
    // When the queue is empty the default answer is returned: Yes for Yes/No/Cancel, Ok for
    // Ok/Cancel, and Ok when no buttons are given.
    QTest::newRow("yes no cancel") << int(MessageButton::Yes | MessageButton::No | MessageButton::Cancel)
                                   << int(MessageButton::Yes);
    QTest::newRow("ok cancel") << int(MessageButton::Ok | MessageButton::Cancel) << int(MessageButton::Ok);
    QTest::newRow("none given") << 0 << int(MessageButton::Ok);
}

void TestMessages::answersFromTheQueueThenTheDefault()
{
    QFETCH(int, buttons);
    const MessageButtons set = MessageButtons::fromInt(buttons);
    // The one queued answer is used by the first show only, whatever buttons it offers.
    Messages::queueAnswers({MessageButton::Cancel});
    QCOMPARE(Messages::show(QStringLiteral("Save current changes?"), MessageType::Confirmation, set),
             MessageButton::Cancel);
    QTEST(int(Messages::show(QStringLiteral("Again?"), MessageType::Confirmation, set)), "defaultAnswer");
    // Both calls are recorded, the one answered from the queue and the one answered by default.
    QCOMPARE(Messages::shown().size(), 2);
}

void TestMessages::lineBreaksAndCaptions()
{
    // The recorded text has "\r\n" turned into "\n", and a confirmation gets the caption
    // "Confirm".
    Messages::show(QStringLiteral("Record deletions are permanent.\r\nDo you wish to continue?"),
                   MessageType::Confirmation, MessageButton::Ok | MessageButton::Cancel);
    // note records an information message with only an Ok button.
    Messages::note(QStringLiteral("Done."));
    const auto shown = Messages::shown();
    QCOMPARE(shown.at(0).text, QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    QCOMPARE(shown.at(0).caption, QStringLiteral("Confirm"));
    QCOMPARE(shown.at(1).type, MessageType::Information);
    QCOMPARE(shown.at(1).buttons, MessageButtons(MessageButton::Ok));
}

void TestMessages::helpWithoutHelpFileSaysSo()
{
    // A fresh environment with no help folder, so the first request has no file to open.
    kodal::test::TestEnvironment env;
    QVERIFY(!Desktop::showHelp(2030));
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().text.contains(QLatin1String("Kodal.Hlp")));
    // An empty Kodal.Hlp is enough for the request to go ahead while Desktop's test mode is on.
    QVERIFY(QDir().mkpath(env.path(QStringLiteral("Help"))));
    QFile help(env.path(QStringLiteral("Help/Kodal.Hlp")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    QVERIFY(Desktop::showHelp(2030));
    // The request is recorded as the file's path with the context number as its fragment,
    // "...Kodal.Hlp#2030".
    QVERIFY(Desktop::requests().first().endsWith(QLatin1String("Kodal.Hlp#2030")));
}

void TestMessages::captionShownWhole_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("long caption, short text") << "Error Renaming Folder"
                                              << "You must type a folder name.";
    QTest::newRow("long caption, shorter text") << "Error Creating Folder"
                                                << "No.";
    QTest::newRow("short caption") << "Error"
                                   << "The file could not be read.";
}

// The box is wide enough for its caption in the title bar, beside the title bar's icon and buttons, so the
// desktop does not shorten it ("Error Rena...ing Folder").
void TestMessages::captionShownWhole()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    // Test mode is off here so that a real message box is built and can be measured.
    Messages::setTestMode(false);
    int width = 0;
    int needed = 0;
    // The callback is handed the box, measures it, and accepts it so that showCaptioned returns.
    kodal::test::ModalDriver::next([&](QDialog *box) {
        QFont title = box->font();
        title.setBold(true);
        // Room for the title bar's icon and buttons, reckoned as six title-bar heights.
        const int buttons = 6 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        // The caption is measured in a bold copy of the box's font.
        needed = QFontMetrics(title).horizontalAdvance(caption) + buttons;
        width = box->width();
        box->accept();
    });
    Messages::showCaptioned(caption, text, MessageType::Error, MessageButton::Ok, nullptr);
    // A needed width above zero shows that the callback ran.
    QVERIFY(needed > 0);
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
