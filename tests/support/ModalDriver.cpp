#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace kodal::test {

namespace {
QStringList &log()
{
    static QStringList names;
    return names;
}
} // namespace

void onNextModal(std::function<void(QWidget *)> action)
{
    // Every modal window seen so far is remembered by the one polling timer chain of this action.
    auto *timer = new QTimer(qApp);
    auto seen = std::make_shared<QPointer<QWidget>>(QApplication::activeModalWidget());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, seen, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == seen->data())
            return;
        timer->stop();
        timer->deleteLater();
        log().append(modal->objectName());
        action(modal);
    });
    timer->start();
}

QStringList modalLog()
{
    return log();
}

void clearModalLog()
{
    log().clear();
}

void typeInto(QWidget *window, const QString &editName, const QString &text)
{
    auto *edit = window->findChild<QLineEdit *>(editName);
    if (!edit)
        qFatal("no line edit %s in %s", qPrintable(editName), qPrintable(window->objectName()));
    edit->clear();
    QTest::keyClicks(edit, text);
}

void click(QWidget *window, const QString &buttonName)
{
    auto *button = window->findChild<QAbstractButton *>(buttonName);
    if (!button)
        qFatal("no button %s in %s", qPrintable(buttonName), qPrintable(window->objectName()));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace kodal::test
