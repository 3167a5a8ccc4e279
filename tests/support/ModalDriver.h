#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>

namespace kodal::test {

// Answers modal windows that the code under test opens with exec(): the action runs on the next modal
// window that appears (polled from the event loop), once.
void onNextModal(std::function<void(QWidget *)> action);

// The object names of the modal windows seen by onNextModal actions so far (cleared by clearModalLog).
QStringList modalLog();
void clearModalLog();

// Types into a line edit found by object name and clicks a button found by object name.
void typeInto(QWidget *window, const QString &editName, const QString &text);
void click(QWidget *window, const QString &buttonName);

// Drives the dialogs that the code under test shows with exec(): the action runs on the next modal dialog
// once it is up. A dialog the action leaves open is rejected after a while, so a failing test ends instead
// of waiting forever.
class ModalDriver
{
public:
    using Action = std::function<void(QDialog *dialog)>;

    static void next(Action action)
    {
        QTimer::singleShot(0, [action = std::move(action)] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTimer::singleShot(10000, dialog, [dialog] { dialog->reject(); });
            action(dialog);
        });
    }

    // Types into the line edit of that name, replacing its text, as a user would.
    static void type(QWidget *parent, const char *edit, const QString &text)
    {
        auto *line = parent->findChild<QLineEdit *>(QLatin1String(edit));
        QVERIFY2(line, edit);
        line->clear();
        QTest::keyClicks(line, text);
    }

    static void click(QWidget *parent, const char *button)
    {
        auto *push = parent->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY2(push, button);
        QTest::mouseClick(push, Qt::LeftButton);
    }

    // Rejects a dialog that should not have been shown, and says whether one was.
    static void refuseAny(bool &shown)
    {
        shown = false;
        QTimer::singleShot(0, [&shown] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = true;
                dialog->reject();
            }
        });
    }
};

} // namespace kodal::test
