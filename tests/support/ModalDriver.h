#pragma once

#include <QString>

#include <functional>

class QWidget;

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

} // namespace kodal::test
