// The date entry: a typed M/d/yyyy date is stored when the user leaves, an emptied entry stores NULL, a text
// that is not a date raises the bad-date event and keeps the text and the focus, and the drop-down calendar
// stores the day picked.
#include "ControlFixture.h"

#include "platform/data/Field.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBEdit.h"

#include <QCalendarWidget>
#include <QTest>

using namespace kodal::data;
using kodal::ui::Messages;
using kodal::test::ControlFixture;
using kodal::widgets::DBDateEdit;
using kodal::widgets::DBEdit;

// Tests the bound date entry: init puts a DBDateEdit on HireDate and an edit to leave for into a
// fresh ControlFixture, shows it and focuses the date. retype clears the entry and types a new
// text, and each test then leaves the entry or uses the calendar and checks the field, the shown
// text, the dataset state, the focus and the messages recorded by Messages::shown.
class TestDBDateEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typedTextStoredOnLeaving_data();
    void typedTextStoredOnLeaving();
    void badDateKeepsTextAndFocus_data();
    void badDateKeepsTextAndFocus();
    void calendarStoresPickedDay();

private:
    QVariant hireDate() const { return m_f->employees.fieldByName(QStringLiteral("HireDate"))->value(); }
    // Select all and Backspace clear the entry, then the text is typed key by key, so the
    // control's key checks apply to each character.
    void retype(const QString &text);

    std::unique_ptr<ControlFixture> m_f;
    DBDateEdit *m_date = nullptr;
    DBEdit *m_next = nullptr;
};

void TestDBDateEdit::init()
{
    m_f = std::make_unique<ControlFixture>();
    m_date = m_f->add<DBDateEdit>(QStringLiteral("HireDate"));
    m_date->setDataSource(&m_f->source);
    m_date->setDataField(QStringLiteral("HireDate"));
    m_next = m_f->add<DBEdit>(QStringLiteral("SSN"));
    QVERIFY(m_f->show());
    m_date->setFocus();
}

void TestDBDateEdit::cleanup()
{
    m_f.reset();
}

void TestDBDateEdit::retype(const QString &text)
{
    m_date->selectAll();
    QTest::keyClick(m_date, Qt::Key_Backspace);
    QTest::keyClicks(m_date, text);
}

void TestDBDateEdit::typedTextStoredOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    // The rejected key's character is included in the text a message names: typing "1x" names
    // "1x", and after the second slash "2y" names "1/2y".
    QTest::addColumn<QStringList>("refused"); // the texts the bad-date messages name, one a refused key

    QTest::newRow("M/d/yyyy") << "7/4/2003" << QVariant(QDate(2003, 7, 4)) << "7/4/2003" << QStringList();
    // Leading zeros are accepted but shown without them.
    QTest::newRow("leading zeros") << "02/09/1999" << QVariant(QDate(1999, 2, 9)) << "2/9/1999" << QStringList();
    QTest::newRow("leap day") << "2/29/2000" << QVariant(QDate(2000, 2, 29)) << "2/29/2000" << QStringList();
    QTest::newRow("emptied") << "" << QVariant() << "" << QStringList();
    // The two letters are refused, so the entry holds "1/2/2004" and stores January 2.
    QTest::newRow("letters cannot be typed")
        << "1x/2y/2004" << QVariant(QDate(2004, 1, 2)) << "1/2/2004" << QStringList{"1x", "1/2y"};
}

void TestDBDateEdit::typedTextStoredOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QStringList, refused);

    // The first employee's stored hire date, shown as M/d/yyyy.
    QCOMPARE(m_date->text(), QStringLiteral("2/14/2001"));
    retype(typed);
    QCOMPARE(m_f->employees.state(), Dataset::State::Edit);
    // Unlike the text edits, the date reaches the field only when the user leaves, though the
    // first key already starts editing.
    QCOMPARE(hireDate(), QVariant(QDate(2001, 2, 14))); // not before the user leaves

    ControlFixture::leaveFor(m_next);
    QCOMPARE(hireDate(), stored);
    QCOMPARE(m_date->text(), shown);
    QStringList told;
    for (const Messages::Shown &message : Messages::shown())
        told.append(message.text.chopped(int(QStringLiteral(" is not a valid date.").size())));
    QCOMPARE(told, refused);
}

void TestDBDateEdit::badDateKeepsTextAndFocus_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("handlerHandles");

    // Each text is refused: 31 is no month, February 30 is no day, and a two-digit year does not
    // fit M/d/yyyy.
    QTest::newRow("day and month swapped, no handler") << "31/02/2001" << false;
    QTest::newRow("no such day, handled") << "2/30/2001" << true;
    QTest::newRow("two-digit year, no handler") << "2/14/01" << false;
}

void TestDBDateEdit::badDateKeepsTextAndFocus()
{
    QFETCH(QString, typed);
    QFETCH(bool, handlerHandles);

    QStringList raised;
    // The handler records the text and sets handled from the row's data; with handled true, the
    // control shows no message and lets the focus go.
    m_date->badDate().add([&](DBDateEdit &edit, const QString &text, bool &handled) {
        QCOMPARE(&edit, m_date);
        raised.append(text);
        handled = handlerHandles;
    });
    retype(typed);
    ControlFixture::leaveFor(m_next);

    QCOMPARE(raised, QStringList{typed});
    QCOMPARE(m_date->text(), typed);
    QCOMPARE(hireDate(), QVariant(QDate(2001, 2, 14)));
    // The refused text is kept in the control, pending, while the field keeps the old date.
    QVERIFY(m_date->isTextPending());
    if (handlerHandles) {
        QVERIFY(Messages::shown().isEmpty());
        // A handled bad date lets the focus move on.
        QVERIFY(m_next->hasFocus());
    } else {
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, typed + QStringLiteral(" is not a valid date."));
        QVERIFY(m_date->hasFocus());
    }

    // Cancelling the edit puts the stored date back.
    m_f->employees.cancel();
    QCOMPARE(m_date->text(), QStringLiteral("2/14/2001"));
    QVERIFY(!m_date->isTextPending());
}

void TestDBDateEdit::calendarStoresPickedDay()
{
    m_date->showCalendar();
    auto *calendar = m_date->findChild<QCalendarWidget *>();
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2001, 2, 14));

    // The calendar takes the focus when it opens; keys go to its focused part.
    QWidget *grid = QApplication::focusWidget();
    QVERIFY(grid && calendar->isAncestorOf(grid));
    // Right moves one day forward from February 14, and Return picks it and closes the calendar.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(hireDate(), QVariant(QDate(2001, 2, 15)));
    QCOMPARE(m_date->text(), QStringLiteral("2/15/2001"));
    // A picked day is stored at once, with the row left in edit.
    QCOMPARE(m_f->employees.state(), Dataset::State::Edit);
}

QTEST_MAIN(TestDBDateEdit)
#include "tst_dbdateedit.moc"
