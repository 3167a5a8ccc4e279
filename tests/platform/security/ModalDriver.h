#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace kodal::test {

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
