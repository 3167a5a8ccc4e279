#pragma once

#include <QFlags>
#include <QList>
#include <QString>

class QWidget;

namespace kodal::ui {

enum class MessageType { Warning, Error, Information, Confirmation };

enum class MessageButton {
    None = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    Help = 0x80,
};
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

// The one message routine of the program. Texts may carry "\r\n" line breaks as the windows write them.
// In test mode no box is shown: each call is recorded and answered from a queue of answers, or with the
// box's default button (the first of Yes, Ok, Retry, No, Cancel, Abort, Ignore that it has).
class Messages
{
public:
    struct Shown
    {
        QString text; // with "\r\n" turned into "\n"
        MessageType type;
        MessageButtons buttons;
        QString caption;
    };

    // A modal box with the type's icon and caption ("Warning", "Error", "Information", "Confirm").
    static MessageButton show(const QString &text, MessageType type, MessageButtons buttons, QWidget *parent = nullptr,
                              bool beep = false);
    // A box with its own caption.
    static MessageButton showCaptioned(const QString &caption, const QString &text, MessageType type,
                                       MessageButtons buttons, QWidget *parent = nullptr);
    // A plain note: an information box with OK under the program's title.
    static void note(const QString &text, QWidget *parent = nullptr);
    static void beep();

    // The test seam.
    static void setTestMode(bool on);
    static bool testMode();
    static void queueAnswers(const QList<MessageButton> &answers);
    static QList<Shown> shown();
    static void clearShown();

    // "\r\n" and "\r" as the windows write them, as one line break each.
    static QString normalizedText(const QString &text);
};

} // namespace kodal::ui
