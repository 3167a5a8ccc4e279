// The text, number, check box and memo controls bound to a field: they show the current row and follow a
// move, the first keystroke puts the dataset into edit and the value reaches the field, a dataset that
// cannot be edited refuses the key, and the entry limit, masks and number rules hold for typed input.
#include "ControlFixture.h"
#include "ModalDriver.h"

#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"
#include "platform/widgets/DBCheckBox.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DBNumericEdit.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace kodal::data;
using kodal::test::ControlFixture;
using kodal::test::ModalDriver;
using kodal::widgets::DBCheckBox;
using kodal::widgets::DBEdit;
using kodal::widgets::DBMemo;
using kodal::widgets::DBNumericEdit;

// Tests the bound text, number, check box and memo controls, each built in a fresh ControlFixture
// over the Employee dataset. A test adds a control, binds it to the fixture's DataSource and a
// field, then drives it by keys, clicks and focus changes and checks the control text against the
// field value and the dataset state. The memo tests use ModalDriver to act on the editor dialog
// that the memo opens modally. The metatype declaration lets DBEdit::Mask be a QTest data column.
Q_DECLARE_METATYPE(DBEdit::Mask)

class TestDBEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsCurrentRowAndFollowsMoves();
    void firstKeystrokeEditsAndWritesField();
    void keyRefusedWhenDatasetCannotEdit_data();
    void keyRefusedWhenDatasetCannotEdit();
    void typedTextUnderLimitAndMask_data();
    void typedTextUnderLimitAndMask();
    void numericEntry_data();
    void numericEntry();
    void numericEditingWorksOnTheNumber_data();
    void numericEditingWorksOnTheNumber();
    void checkBoxStoresTrueAndFalse();
    void memoEditorStoresOnOkOnly_data();
    void memoEditorStoresOnOkOnly();
    void memoTakesTypingByKeys_data();
    void memoTakesTypingByKeys();
    void memoEditorTakesNoHeldKeys();

private:
    QVariant value(const QString &field) const { return m_f->employees.fieldByName(field)->value(); }

    std::unique_ptr<ControlFixture> m_f;
};

void TestDBEdits::init()
{
    m_f = std::make_unique<ControlFixture>();
}

void TestDBEdits::cleanup()
{
    m_f.reset();
}

void TestDBEdits::showsCurrentRowAndFollowsMoves()
{
    auto *last = m_f->add<DBEdit>(QStringLiteral("LastName"));
    last->setDataSource(&m_f->source);
    last->setDataField(QStringLiteral("LastName"));
    QCOMPARE(last->text(), QStringLiteral("Abbot"));
    // The entry limit is taken from the field size.
    QCOMPARE(last->maxLength(), 32);

    m_f->employees.next();
    QCOMPARE(last->text(), QStringLiteral("Baker"));
    m_f->employees.last();
    QCOMPARE(last->text(), QStringLiteral("O'Neil"));
    // With the dataset closed, the control empties and turns read-only.
    m_f->employees.close();
    QCOMPARE(last->text(), QString());
    QVERIFY(last->isReadOnly());
}

void TestDBEdits::firstKeystrokeEditsAndWritesField()
{
    auto *first = m_f->add<DBEdit>(QStringLiteral("FirstName"));
    first->setDataSource(&m_f->source);
    first->setDataField(QStringLiteral("FirstName"));
    QVERIFY(m_f->show());
    first->setFocus();
    // Typing at position 0 shows the keystroke is inserted, not appended.
    first->setCursorPosition(0);
    QCOMPARE(m_f->employees.state(), Dataset::State::Browse);

    QTest::keyClicks(first, QStringLiteral("X"));
    QCOMPARE(m_f->employees.state(), Dataset::State::Edit);
    // Each keystroke reaches the field at once, not only on leaving.
    QCOMPARE(value(QStringLiteral("FirstName")), QVariant(QStringLiteral("XBen")));
    // Writing the field does not move the caret back to the start.
    QCOMPARE(first->cursorPosition(), 1);

    // Emptied text is stored as NULL, as every empty text is.
    first->selectAll();
    QTest::keyClick(first, Qt::Key_Delete);
    QVERIFY(value(QStringLiteral("FirstName")).isNull());
    m_f->employees.cancel();
    QCOMPARE(first->text(), QStringLiteral("Ben"));
}

void TestDBEdits::keyRefusedWhenDatasetCannotEdit_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("autoEdit off") << "autoEdit";
    QTest::newRow("read-only field") << "field";
    QTest::newRow("read-only table") << "table";
}

void TestDBEdits::keyRefusedWhenDatasetCannotEdit()
{
    QFETCH(QString, way);
    if (way == QLatin1String("table")) {
        // The table is made read-only while closed, then reopened.
        m_f->employees.close();
        m_f->employees.setReadOnly(true);
        m_f->employees.open();
    }
    auto *first = m_f->add<DBEdit>(QStringLiteral("FirstName"));
    first->setDataSource(&m_f->source);
    first->setDataField(QStringLiteral("FirstName"));
    if (way == QLatin1String("autoEdit"))
        m_f->source.setAutoEdit(false);
    if (way == QLatin1String("field")) {
        m_f->employees.fieldByName(QStringLiteral("FirstName"))->setReadOnly(true);
        m_f->employees.next();
        // Moving away and back sends the control a fresh notification for the first row.
        m_f->employees.prior(); // the control takes the read-only rule on the next notification
    }
    QVERIFY(m_f->show());
    first->setFocus();

    QTest::keyClicks(first, QStringLiteral("zz"));
    QCOMPARE(first->text(), QStringLiteral("Ben"));
    QCOMPARE(m_f->employees.state(), Dataset::State::Browse);
    // With autoEdit off the control stays editable yet refuses the key; a read-only field or table
    // makes the control itself read-only.
    QCOMPARE(first->isReadOnly(), way != QLatin1String("autoEdit"));
}

void TestDBEdits::typedTextUnderLimitAndMask_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<DBEdit::Mask>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    using Mask = DBEdit::Mask;
    // Mixed case capitalises the first letter and each letter after a blank or hyphen; as the next
    // row shows, a letter after an apostrophe stays as typed, so "o'neil" becomes "O'neil".
    QTest::newRow("mixed case: first letter and after blanks") << "Addr1" << Mask::MixedCase << "new york ave"
                                                               << "New York Ave";
    QTest::newRow("mixed case: after a hyphen only") << "Addr1" << Mask::MixedCase << "mary-jane o'neil"
                                                     << "Mary-Jane O'neil";
    // Only lowercase letters are raised; capitals typed elsewhere are kept.
    QTest::newRow("mixed case keeps typed capitals") << "Addr1" << Mask::MixedCase << "mcDONALD"
                                                     << "McDONALD";
    QTest::newRow("mixed case: digits first") << "Addr1" << Mask::MixedCase << "12 elm st"
                                              << "12 Elm St";
    // The phone mask keeps digits and hyphens only, so the brackets, blank and 'x' are dropped.
    QTest::newRow("phone: digits and hyphens") << "HomePhone" << Mask::Phone << "(555) 123-45x67"
                                               << "555123-4567";
    QTest::newRow("digits only") << "Exemptions" << Mask::Digits << "1-a2"
                                 << "12";
    QTest::newRow("no mask") << "EmailAddr1" << Mask::None << "Ann.Cole@example.com"
                             << "Ann.Cole@example.com";
    // Nickname takes fifteen characters: "Maximiliano" (11), a blank and "Ale".
    QTest::newRow("entry limit is the field size") << "Nickname" << Mask::None << "Maximiliano Alexander"
                                                   << "Maximiliano Ale";
    // The second key is refused at the one-character limit, and the first is capitalised.
    QTest::newRow("one-character field") << "Init" << Mask::MixedCase << "bq"
                                         << "B";
}

void TestDBEdits::typedTextUnderLimitAndMask()
{
    QFETCH(QString, field);
    QFETCH(DBEdit::Mask, mask);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    auto *edit = m_f->add<DBEdit>(field);
    edit->setDataSource(&m_f->source);
    edit->setDataField(field);
    edit->setMask(mask);
    QVERIFY(m_f->show());
    edit->setFocus();

    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), expected);
    // The field holds exactly what is shown, while still typing.
    QCOMPARE(value(field), QVariant(expected));
}

void TestDBEdits::numericEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shownAfterwards");
    QTest::addColumn<bool>("emptyValue");

    QTest::newRow("currency") << "1234.5" << QVariant(1234.5) << "$1,234.50" << false;
    // The third decimal is refused rather than rounded: 7.125 stores 7.12.
    QTest::newRow("at most two decimals") << "7.125" << QVariant(7.12) << "$7.12" << false;
    // With five integer digits allowed, the keys after "12345" are refused.
    QTest::newRow("integer digits limited") << "12345678" << QVariant(12345.0) << "$12,345.00" << false;
    QTest::newRow("letters refused") << "4x2" << QVariant(42.0) << "$42.00" << false;
    QTest::newRow("negative") << "-1234.5" << QVariant(-1234.5) << "-$1,234.50" << false;
    // Zero is stored as 0.0 and shown, yet isEmptyValue reports it like an empty entry.
    QTest::newRow("zero counts as empty") << "0" << QVariant(0.0) << "$0.00" << true;
    QTest::newRow("empty counts as empty") << "" << QVariant() << "" << true;
}

void TestDBEdits::numericEntry()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shownAfterwards);
    QFETCH(bool, emptyValue);

    SqlCommand::exec(*m_f->db, QStringLiteral("UPDATE Employee SET PayRate = 18.75"));
    m_f->employees.refresh();
    // Without focus, the control shows the value in this display format, grouped by thousands as
    // the rows show.
    m_f->employees.fieldByName(QStringLiteral("PayRate"))->setDisplayFormat(QStringLiteral("$0.00"));
    auto *other = m_f->add<DBEdit>(QStringLiteral("Other"));
    auto *rate = m_f->add<DBNumericEdit>(QStringLiteral("PayRate"));
    rate->setDataSource(&m_f->source);
    rate->setDataField(QStringLiteral("PayRate"));
    rate->setIntegerDigits(5);
    QVERIFY(m_f->show());
    QCOMPARE(rate->text(), QStringLiteral("$18.75"));

    rate->setFocus();
    // Focus shows the bare number to edit.
    QCOMPARE(rate->text(), QStringLiteral("18.75"));
    rate->selectAll();
    QTest::keyClick(rate, Qt::Key_Backspace);
    QTest::keyClicks(rate, typed);
    QCOMPARE(value(QStringLiteral("PayRate")), stored);
    ControlFixture::leaveFor(other);
    QCOMPARE(rate->text(), shownAfterwards);
    QCOMPARE(rate->isEmptyValue(), emptyValue);
}

void TestDBEdits::numericEditingWorksOnTheNumber_data()
{
    QTest::addColumn<QString>("typed"); // after a click behind the last digit
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shownAfterwards");
    // With two decimals already in "60000.00", another digit at the end is refused.
    QTest::newRow("a digit after the cents is refused") << "1" << QVariant(60000.0) << "$60,000.00";
    // Backspace drops the last cent digit and "5" replaces it: 60000.05.
    QTest::newRow("the cents mended") << "\b5" << QVariant(60000.05) << "$60,000.05";
    // The dollar sign and comma of the display format cannot be typed into the number.
    QTest::newRow("no stray characters") << "$," << QVariant(60000.0) << "$60,000.00";
}

void TestDBEdits::numericEditingWorksOnTheNumber()
{
    QFETCH(QString, typed);
    SqlCommand::exec(*m_f->db, QStringLiteral("UPDATE Employee SET PayRate = 60000"));
    m_f->employees.refresh();
    auto *other = m_f->add<DBEdit>(QStringLiteral("Other"));
    auto *rate = m_f->add<DBNumericEdit>(QStringLiteral("PayRate"));
    rate->setDataSource(&m_f->source);
    rate->setDataField(QStringLiteral("PayRate"));
    QVERIFY(m_f->show());
    // One format for an amount, with its thousands grouped, whether or not the dataset set one.
    QCOMPARE(rate->text(), QStringLiteral("$60,000.00"));

    // The user clicks behind the last digit shown and types there.
    QTest::mouseClick(rate, Qt::LeftButton, {}, QPoint(rate->width() - 4, rate->height() / 2));
    QCOMPARE(QApplication::focusWidget(), rate);
    QCOMPARE(rate->text(), QStringLiteral("60000.00"));
    QCOMPARE(rate->cursorPosition(), rate->text().size());
    for (const QChar c : typed) {
        if (c == u'\b')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        else
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    // QTEST reads the expected value from this row's "stored" column.
    QTEST(value(QStringLiteral("PayRate")), "stored");
    ControlFixture::leaveFor(other);
    QTEST(rate->text(), "shownAfterwards");
}

void TestDBEdits::checkBoxStoresTrueAndFalse()
{
    // A review row with EmpCopy left NULL, for the check box to start from.
    SqlCommand::exec(*m_f->db, QStringLiteral("INSERT INTO Reviews (SSN, ReviewDate) VALUES ('100-00-0001', "
                                              "'2020-03-01')"));
    Table reviews;
    reviews.setDatabase(m_f->db.get());
    reviews.setTableName(QStringLiteral("Reviews"));
    reviews.open();
    // A second source over the reviews table, separate from the fixture's employee source.
    DataSource source(&reviews, nullptr);
    auto *copy = m_f->add<DBCheckBox>(QStringLiteral("EmpCopy"));
    copy->setDataSource(&source);
    copy->setDataField(QStringLiteral("EmpCopy"));
    QVERIFY(m_f->show());
    QVERIFY(!copy->isChecked()); // NULL

    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(reviews.state(), Dataset::State::Edit);
    // The click puts the dataset into edit and stores true; Space then stores false.
    QCOMPARE(reviews.fieldByName(QStringLiteral("EmpCopy"))->value(), QVariant(true));
    copy->setFocus();
    QTest::keyClick(copy, Qt::Key_Space);
    QCOMPARE(reviews.fieldByName(QStringLiteral("EmpCopy"))->value(), QVariant(false));
    QVERIFY(!copy->isChecked());

    reviews.cancel();
    source.setAutoEdit(false);
    // With autoEdit off, the click is refused, the box stays unchecked and the dataset stays in
    // browse.
    QTest::mouseClick(copy, Qt::LeftButton);
    QVERIFY(!copy->isChecked());
    QCOMPARE(reviews.state(), Dataset::State::Browse);
}

void TestDBEdits::memoEditorStoresOnOkOnly_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("stored");
    QTest::newRow("OK") << "btnOK" << true;
    QTest::newRow("Cancel") << "btnCancel" << false;
}

void TestDBEdits::memoEditorStoresOnOkOnly()
{
    QFETCH(QString, button);
    QFETCH(bool, stored);

    auto *memo = m_f->add<DBMemo>(QStringLiteral("sdiDBMemoPopup2"));
    memo->setDataSource(&m_f->source);
    memo->setDataField(QStringLiteral("StatusMemo"));
    QVERIFY(m_f->show());
    QVERIFY(memo->text().isEmpty());

    // Queues what to do in the memo editor dialog that openEditor opens: set the text, then click
    // the named button.
    ModalDriver::next([button](QDialog *dialog) {
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("memoText"))
            ->setPlainText(QStringLiteral("On leave\nback in May"));
        ModalDriver::click(dialog, qPrintable(button));
    });
    // openEditor returns true only when the dialog closed with OK.
    QCOMPARE(memo->openEditor(), stored);
    QCOMPARE(value(QStringLiteral("StatusMemo")),
             stored ? QVariant(QStringLiteral("On leave\nback in May")) : QVariant());
    // The memo control shows only the first line of a multi-line value.
    QCOMPARE(memo->text(), stored ? QStringLiteral("On leave") : QString());
    // Cancel leaves the row in browse; only OK puts it into edit.
    QCOMPARE(m_f->employees.state(), stored ? Dataset::State::Edit : Dataset::State::Browse);
}

void TestDBEdits::memoTakesTypingByKeys_data()
{
    QTest::addColumn<QKeyCombination>("closeKey");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Ctrl+Enter is OK") << QKeyCombination(Qt::ControlModifier, Qt::Key_Return) << true;
    QTest::newRow("Esc is Cancel") << QKeyCombination(Qt::NoModifier, Qt::Key_Escape) << false;
}

void TestDBEdits::memoTakesTypingByKeys()
{
    // Typing in the focused memo goes on in its editor, which the keyboard alone works and closes.
    QFETCH(QKeyCombination, closeKey);
    QFETCH(bool, stored);
    auto *memo = m_f->add<DBMemo>(QStringLiteral("sdiDBMemoPopup2"));
    memo->setDataSource(&m_f->source);
    memo->setDataField(QStringLiteral("StatusMemo"));
    QVERIFY(m_f->show());
    // The memo gets focus as by Tab, as when a user reaches it from the keyboard.
    memo->setFocus(Qt::TabFocusReason);
    QString typedInEditor;
    QString focusAfterTab;
    ModalDriver::next([&](QDialog *dialog) {
        auto *text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("memoText"));
        // The 'O' typed on the memo below is already in the editor, so these keys continue it to
        // "On leave".
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("n leave"));
        // Return makes a new line in the editor instead of closing it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("back"));
        typedInEditor = text->toPlainText();
        // Tab leaves the text for the OK button instead of inserting a tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focusAfterTab = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        text->setFocus();
        QTest::keyClick(QApplication::focusWidget(), closeKey.key(), closeKey.keyboardModifiers());
        if (dialog->isVisible())
            dialog->reject(); // the key did nothing: fail below, not hang
    });

    // This keystroke opens the editor; keyClick returns only after the queued actions close the
    // dialog.
    QTest::keyClick(QApplication::focusWidget(), 'O');

    QCOMPARE(typedInEditor, QStringLiteral("On leave\nback"));
    // Tab reached btnOK.
    QCOMPARE(focusAfterTab, QStringLiteral("btnOK"));
    QCOMPARE(value(QStringLiteral("StatusMemo")), stored ? QVariant(QStringLiteral("On leave\nback")) : QVariant());
    QCOMPARE(m_f->employees.state(), stored ? Dataset::State::Edit : Dataset::State::Browse);
}

void TestDBEdits::memoEditorTakesNoHeldKeys()
{
    // The memo pop-up has no Apply: a user reaching for the window's Alt+A or Alt+P stores no stray letter.
    auto *memo = m_f->add<DBMemo>(QStringLiteral("sdiDBMemoPopup2"));
    memo->setDataSource(&m_f->source);
    memo->setDataField(QStringLiteral("StatusMemo"));
    QVERIFY(m_f->show());
    ModalDriver::next([](QDialog *dialog) {
        auto *text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("memoText"));
        text->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("On leave"));
        // Each Alt key combination adds nothing to the text, so OK stores only "On leave".
        for (Qt::Key key : {Qt::Key_A, Qt::Key_P})
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        ModalDriver::click(dialog, "btnOK");
    });
    QVERIFY(memo->openEditor());
    QCOMPARE(value(QStringLiteral("StatusMemo")), QVariant(QStringLiteral("On leave")));
}

QTEST_MAIN(TestDBEdits)
#include "tst_dbedits.moc"
