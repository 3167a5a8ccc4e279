/*
 * Each next() call starts its own 10 ms poll timer, owned by the application, that waits for a
 * modal dialog other than the one active at the call. When one comes up, the timer stops, the
 * dialog's object name goes into a log shared by all calls, and the action runs. refuseAny()
 * checks only once, on the next pass of the event loop. type() and click() are what an action uses
 * to answer its dialog.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace kodal::test {

namespace {

constexpr int patienceMs = 10000;

QStringList &names()
{
    static QStringList seen;
    return seen;
}

} // namespace

void ModalDriver::next(Action action)
{
    // The dialog up now (the one whose action asks for the next) is not the one meant.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    const QDeadlineTimer deadline(patienceMs);
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, before, deadline, action = std::move(action)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // No dialog yet, or still the caller's own, so keep polling until the deadline, then drop
        // the timer without running the action.
        if (!dialog || dialog == before.data()) {
            if (deadline.hasExpired())
                poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        names().append(dialog->objectName());
        // If the action leaves the dialog open, it is rejected after the same ten seconds. The
        // dialog is the timer's context, so the call is skipped if the dialog is destroyed first.
        QTimer::singleShot(patienceMs, dialog, [dialog] { dialog->reject(); });
        action(dialog);
    });
    poll->start();
}

void ModalDriver::refuseAny(bool &shown)
{
    shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
}

QStringList ModalDriver::log()
{
    return names();
}

void ModalDriver::clearLog()
{
    names().clear();
}

void ModalDriver::type(QWidget *parent, const char *edit, const QString &text)
{
    auto *line = parent->findChild<QLineEdit *>(QLatin1String(edit));
    // On failure QVERIFY2 returns from this function, so nothing is typed.
    QVERIFY2(line, edit);
    line->clear();
    QTest::keyClicks(line, text);
}

void ModalDriver::click(QWidget *parent, const char *button)
{
    auto *target = parent->findChild<QAbstractButton *>(QLatin1String(button));
    QVERIFY2(target, button);
    QTest::mouseClick(target, Qt::LeftButton);
}

} // namespace kodal::test
