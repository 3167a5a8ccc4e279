// A key held with Alt or Ctrl is a command: in every kind of entry it never types its character, also when
// the button it names is disabled or hidden, while the button it names does its work when it can.
#include "platform/ui/TypingGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using kodal::ui::TypingGuard;

namespace {

// What an entry holds, as the user sees it.
QString shownText(QWidget *entry)
{
    if (auto *line = qobject_cast<QLineEdit *>(entry))
        return line->text();
    if (auto *box = qobject_cast<QComboBox *>(entry))
        return box->currentText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(entry))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(entry))
        return rich->toPlainText();
    return {};
}

QWidget *makeEntry(const QString &kind, QWidget *parent)
{
    if (kind == u"line")
        return new QLineEdit(QStringLiteral("Unit 5"), parent);
    if (kind == u"plain")
        return new QPlainTextEdit(QStringLiteral("memo"), parent);
    if (kind == u"rich")
        return new QTextEdit(QStringLiteral("memo"), parent);
    // A combo box searches its items for a typed letter and picks the one found.
    auto *box = new QComboBox(parent);
    box->addItems({QStringLiteral("Anytime"), QStringLiteral("nights"), QStringLiteral("aways"),
                   QStringLiteral("weekends")});
    box->setEditable(kind == u"editable combo");
    return box;
}

} // namespace

class TestTypingGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TypingGuard::install(); }
    void heldKeysTypeNothing_data();
    void heldKeysTypeNothing();
    void editingKeysStillWork();
    void installedOnce();
};

void TestTypingGuard::heldKeysTypeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("types");   // the key's letter goes into the entry
    QTest::addColumn<bool>("applies"); // the enabled button of the letter is pressed
    const int alt = int(Qt::AltModifier);
    for (const char *kind : {"line", "plain", "rich", "combo", "editable combo"}) {
        QTest::addRow("%s: Alt of a disabled button", kind)
            << kind << int(Qt::Key_N) << alt << false << false;
        QTest::addRow("%s: Alt of a hidden button", kind) << kind << int(Qt::Key_A) << alt << false << false;
        QTest::addRow("%s: Alt+Shift of no button", kind)
            << kind << int(Qt::Key_W) << int(Qt::AltModifier | Qt::ShiftModifier) << false << false;
        QTest::addRow("%s: Ctrl+Alt", kind)
            << kind << int(Qt::Key_A) << int(Qt::AltModifier | Qt::ControlModifier) << false << false;
        QTest::addRow("%s: Alt of an enabled button", kind) << kind << int(Qt::Key_P) << alt << false << true;
    }
    QTest::newRow("line: a plain key still types") << "line" << int(Qt::Key_A) << 0 << true << false;
    QTest::newRow("plain: a plain key still types") << "plain" << int(Qt::Key_A) << 0 << true << false;
}

void TestTypingGuard::heldKeysTypeNothing()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, types);
    QFETCH(bool, applies);
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    QWidget *entry = makeEntry(kind, &window);
    layout->addWidget(entry);
    auto *next = new QPushButton(QStringLiteral("&Next >"), &window);
    next->setEnabled(false);
    auto *add = new QPushButton(QStringLiteral("&Add"), &window);
    auto *apply = new QPushButton(QStringLiteral("A&pply"), &window);
    for (QPushButton *b : {next, add, apply})
        layout->addWidget(b);
    add->hide();
    int applied = 0;
    // A shortcut presses its button at once and lets it go a moment later.
    connect(apply, &QPushButton::pressed, this, [&applied] { ++applied; });
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    entry->setFocus();
    QCOMPARE(QApplication::focusWidget(), entry);
    const QString before = shownText(entry);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    if (types)
        QVERIFY2(shownText(entry) != before, qPrintable(shownText(entry)));
    else
        QCOMPARE(shownText(entry), before);
    QCOMPARE(applied, applies ? 1 : 0);
}

void TestTypingGuard::editingKeysStillWork()
{
    QLineEdit entry(QStringLiteral("Unit 5"));
    entry.show();
    QApplication::setActiveWindow(&entry);
    QVERIFY(QTest::qWaitForWindowActive(&entry));
    QTest::keyClick(&entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&entry, QStringLiteral("x"));
    QCOMPARE(entry.text(), QStringLiteral("x"));
}

void TestTypingGuard::installedOnce()
{
    TypingGuard::install();
    QCOMPARE(qApp->findChildren<TypingGuard *>().size(), 1);
}

QTEST_MAIN(TestTypingGuard)
#include "tst_typingguard.moc"
