// The one error path of a user's action: a database error told with the database's own text (or the
// window's words for it), the silent abort passed over, success let through, and faults of the program left
// to the caller.
#include "ModalDriver.h"

#include "platform/data/DatabaseError.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/ReportErrors.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

using namespace kodal;
using data::DatabaseError;
using test::ModalDriver;
using ui::Messages;
using ui::MessageType;
using widgets::ErrorTelling;
using widgets::reportErrors;

namespace {

// The four ways the action passed to reportErrors can end: normally, with one of two database
// errors, or with data::Abort.
enum class Outcome { Completes, DatabaseFails, RefusesValue, Aborts };

// Completes returns normally. DatabaseFails throws a Locked error and RefusesValue a Validation
// error that names the field LastName. Aborts throws data::Abort.
void run(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Completes:
        return;
    case Outcome::DatabaseFails:
        throw DatabaseError(DatabaseError::Kind::Locked, QStringLiteral("database is locked"));
    case Outcome::RefusesValue:
        throw DatabaseError(DatabaseError::Kind::Validation, QStringLiteral("LastName is too long"),
                            QStringLiteral("LastName"));
    case Outcome::Aborts:
        throw data::Abort();
    }
}

} // namespace

class TestReportErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void faultsOfTheProgramGoOn();
    void boxShownWithoutTheWaitCursor();
};

void TestReportErrors::init()
{
    // Boxes are recorded for Messages::shown(). boxShownWithoutTheWaitCursor switches this off
    // itself to get a real dialog.
    Messages::setTestMode(true);
    Messages::clearShown();
}

void TestReportErrors::cleanup()
{
    Messages::setTestMode(false);
}

// completed is what reportErrors must return, and shown is the expected box text. type is checked
// only when shown is not empty, so the success and abort rows carry Error unused.
void TestReportErrors::outcomes_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("refusalAsWarning");
    QTest::addColumn<bool>("ownWords");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("shown"); // empty: no box
    QTest::addColumn<MessageType>("type");

    const QString locked = QStringLiteral("database is locked");
    const QString tooLong = QStringLiteral("LastName is too long");
    const QString own = QStringLiteral("Someone else holds the table.");
    QTest::newRow("success") << Outcome::Completes << false << false << true << QString()
                             << MessageType::Error;
    QTest::newRow("database error, its own text")
        << Outcome::DatabaseFails << false << false << false << locked << MessageType::Error;
    QTest::newRow("database error, the window's words")
        << Outcome::DatabaseFails << false << true << false << own << MessageType::Error;
    QTest::newRow("refused value, an error by default")
        << Outcome::RefusesValue << false << false << false << tooLong << MessageType::Error;
    QTest::newRow("refused value, a warning when asked")
        << Outcome::RefusesValue << true << false << false << tooLong << MessageType::Warning;
    QTest::newRow("other errors stay errors when refusals warn")
        << Outcome::DatabaseFails << true << false << false << locked << MessageType::Error;
    // The window words only the errors it knows; the others keep the database's text.
    QTest::newRow("window's words for another error")
        << Outcome::RefusesValue << false << true << false << tooLong << MessageType::Error;
    // An abort is expected to show no box, call no afterwards, and still make reportErrors return
    // false.
    QTest::newRow("abort passed over silently")
        << Outcome::Aborts << false << false << false << QString() << MessageType::Error;
}

void TestReportErrors::outcomes()
{
    QFETCH(Outcome, outcome);
    QFETCH(bool, refusalAsWarning);
    QFETCH(bool, ownWords);
    QFETCH(bool, completed);
    QFETCH(QString, shown);
    QFETCH(MessageType, type);

    QWidget parent;
    ErrorTelling telling;
    telling.refusalAsWarning = refusalAsWarning;
    if (ownWords) {
        // The text function words only Locked errors. For any other kind it returns an empty
        // string, and the rows expect the database's own message in its place.
        telling.text = [](const DatabaseError &e) {
            return e.kind() == DatabaseError::Kind::Locked ? QStringLiteral("Someone else holds the table.")
                                                           : QString();
        };
    }
    QStringList afterwards;
    // afterwards must run after the box, so inside it exactly one box is already recorded. It
    // collects the message of each error it is given.
    telling.afterwards = [&](const DatabaseError &e) {
        // The box has been answered by now.
        QCOMPARE(Messages::shown().size(), 1);
        afterwards.append(e.message());
    };

    // reportErrors returns whether the action completed, which is true only for
    // Outcome::Completes.
    QCOMPARE(reportErrors(
                 &parent, [outcome] { run(outcome); }, telling),
             completed);
    const QList<Messages::Shown> boxes = Messages::shown();
    QCOMPARE(boxes.size(), shown.isEmpty() ? 0 : 1);
    // afterwards runs once for each box and never when there is none, so neither on success nor on
    // abort.
    QCOMPARE(afterwards.size(), boxes.size());
    if (!shown.isEmpty()) {
        QCOMPARE(boxes.first().text, shown);
        QCOMPARE(boxes.first().type, type);
        // The box offers Ok alone, with no choice to make.
        QCOMPARE(boxes.first().buttons, ui::MessageButtons(ui::MessageButton::Ok));
    }
}

void TestReportErrors::faultsOfTheProgramGoOn()
{
    // Exceptions other than DatabaseError and data::Abort must leave reportErrors as they came in.
    // Here reportErrors is called without an ErrorTelling and with a null parent.
    QVERIFY_THROWS_EXCEPTION(widgets::FormBindingError, reportErrors(nullptr, [] {
                                 throw widgets::FormBindingError(
                                     QStringLiteral("edtName: no field \"Nmae\""));
                             }));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             reportErrors(nullptr, [] { throw std::runtime_error("not the data's fault"); }));
    // Neither of these exceptions may raise a box.
    QVERIFY(Messages::shown().isEmpty());
}

void TestReportErrors::boxShownWithoutTheWaitCursor()
{
    // Test mode off: a real QMessageBox opens, and the ModalDriver callback receives it.
    Messages::setTestMode(false);
    bool boxSeen = false;
    bool waitCursorOverBox = true;
    // The callback records whether the dialog was a QMessageBox and whether an override cursor was
    // active while it showed. It then clicks Ok so the box's modal loop ends.
    ModalDriver::next([&](QDialog *modal) {
        boxSeen = qobject_cast<QMessageBox *>(modal) != nullptr;
        waitCursorOverBox = QGuiApplication::overrideCursor() != nullptr;
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(QMessageBox::Ok)->click();
    });
    {
        // WaitCursor sets an override cursor for the length of this scope.
        const ui::WaitCursor wait;
        QVERIFY(!reportErrors(nullptr, [] { run(Outcome::DatabaseFails); }));
        QVERIFY(boxSeen);
        // While the box was open no override cursor was active, so the user saw the normal pointer
        // over it.
        QVERIFY(!waitCursorOverBox);
        // The job goes on under its wait cursor.
        QVERIFY(QGuiApplication::overrideCursor());
        // After the box the cursor must again be Qt::WaitCursor, not just any override.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // When the WaitCursor scope ends no override is left, so lifting and restoring the cursor for
    // the box kept the stack balanced.
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestReportErrors)
#include "tst_reporterrors.moc"
