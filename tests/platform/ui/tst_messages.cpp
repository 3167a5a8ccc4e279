// The message routine's test seam, line breaks as the windows write them, and help without a help file.
#include "TestEnvironment.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kodal::ui;

class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Messages::setTestMode(true); Desktop::setTestMode(true); }
    void cleanup() { Messages::setTestMode(false); Desktop::setTestMode(false); }
    void answersFromTheQueueThenTheDefault_data();
    void answersFromTheQueueThenTheDefault();
    void lineBreaksAndCaptions();
    void helpWithoutHelpFileSaysSo();
};

void TestMessages::answersFromTheQueueThenTheDefault_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultAnswer");
    QTest::newRow("yes no cancel") << int(MessageButton::Yes | MessageButton::No | MessageButton::Cancel)
                                   << int(MessageButton::Yes);
    QTest::newRow("ok cancel") << int(MessageButton::Ok | MessageButton::Cancel) << int(MessageButton::Ok);
    QTest::newRow("none given") << 0 << int(MessageButton::Ok);
}

void TestMessages::answersFromTheQueueThenTheDefault()
{
    QFETCH(int, buttons);
    const MessageButtons set = MessageButtons::fromInt(buttons);
    Messages::queueAnswers({MessageButton::Cancel});
    QCOMPARE(Messages::show(QStringLiteral("Save current changes?"), MessageType::Confirmation, set),
             MessageButton::Cancel);
    QTEST(int(Messages::show(QStringLiteral("Again?"), MessageType::Confirmation, set)), "defaultAnswer");
    QCOMPARE(Messages::shown().size(), 2);
}

void TestMessages::lineBreaksAndCaptions()
{
    Messages::show(QStringLiteral("Record deletions are permanent.\r\nDo you wish to continue?"),
                   MessageType::Confirmation, MessageButton::Ok | MessageButton::Cancel);
    Messages::note(QStringLiteral("Done."));
    const auto shown = Messages::shown();
    QCOMPARE(shown.at(0).text, QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    QCOMPARE(shown.at(0).caption, QStringLiteral("Confirm"));
    QCOMPARE(shown.at(1).type, MessageType::Information);
    QCOMPARE(shown.at(1).buttons, MessageButtons(MessageButton::Ok));
}

void TestMessages::helpWithoutHelpFileSaysSo()
{
    kodal::test::TestEnvironment env;
    QVERIFY(!Desktop::showHelp(2030));
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().text.contains(QLatin1String("Kodal.Hlp")));
    QVERIFY(QDir().mkpath(env.path(QStringLiteral("Help"))));
    QFile help(env.path(QStringLiteral("Help/Kodal.Hlp")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    QVERIFY(Desktop::showHelp(2030));
    QVERIFY(Desktop::requests().first().endsWith(QLatin1String("Kodal.Hlp#2030")));
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
