#include "platform/ui/SaveWaitNote.h"

#include "platform/ui/WaitCursor.h"

#include "ui_SaveWaitNote.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace kodal::ui {

namespace {

std::atomic<int> noteDelayMs{3000};

// The busy wait tells when it goes on, not when it ends: a wait that has not called for a while is over.
constexpr int kEndedAfterMs = 300;

// One wait of the main thread, from its first call until it ends or the user gives up.
class Wait
{
public:
    Wait()
    {
        m_since.start();
        m_lastCall.start();
        m_endCheck.setInterval(kEndedAfterMs / 3);
        // Ended from the event loop, not from inside the timer's own signal.
        QObject::connect(&m_endCheck, &QTimer::timeout, [this] {
            if (m_lastCall.elapsed() > kEndedAfterMs)
                QMetaObject::invokeMethod(qApp, &Wait::endIfOver, Qt::QueuedConnection);
        });
        m_endCheck.start();
    }
    ~Wait() { delete m_note.data(); }
    Q_DISABLE_COPY_MOVE(Wait)

    static std::unique_ptr<Wait> &current()
    {
        static std::unique_ptr<Wait> wait;
        return wait;
    }

    static void endIfOver()
    {
        if (current() && current()->m_lastCall.elapsed() > kEndedAfterMs)
            current().reset();
    }

    // False once the user gave up.
    bool goOn(qint64 waitedMs)
    {
        m_lastCall.start();
        if (!m_note && std::max(waitedMs, m_since.elapsed()) >= noteDelayMs.load())
            showNote();
        // Painting and timers go on; of the user's input only the note's, which is modal while it shows.
        QCoreApplication::processEvents(m_note ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        return !m_gaveUp;
    }

private:
    void showNote()
    {
        auto *note = new QDialog(QApplication::activeWindow());
        Ui::SaveWaitNote form;
        form.setupUi(note);
        note->setWindowModality(Qt::ApplicationModal);
        // Closing the note is giving up too: a wait nobody wants should not go on unseen.
        QObject::connect(note, &QDialog::rejected, [this] { m_gaveUp = true; });
        QObject::connect(form.GiveUpBtn, &QPushButton::clicked, note, &QDialog::reject);
        // The user answers the note with the ordinary cursor.
        m_cursor.reset();
        note->show();
        m_note = note;
    }

    QElapsedTimer m_since;
    QElapsedTimer m_lastCall;
    QTimer m_endCheck;
    std::unique_ptr<WaitCursor> m_cursor = std::make_unique<WaitCursor>();
    QPointer<QDialog> m_note;
    bool m_gaveUp = false;
};

bool onGuiThread()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

bool SaveWaitNote::keepWaiting(qint64 waitedMs)
{
    if (!onGuiThread())
        return true;
    std::unique_ptr<Wait> &wait = Wait::current();
    if (!wait)
        wait = std::make_unique<Wait>();
    if (wait->goOn(waitedMs))
        return true;
    wait.reset();
    return false;
}

void SaveWaitNote::setNoteDelay(int ms)
{
    noteDelayMs = ms;
}

int SaveWaitNote::noteDelay()
{
    return noteDelayMs.load();
}

} // namespace kodal::ui
