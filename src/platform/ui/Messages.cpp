/*
 * Shows the program's messages as modal QMessageBox boxes, turning each MessageType into a caption
 * and icon and the MessageButton flags into standard buttons, then turning the clicked button back
 * into a flag. show picks the caption and note the program's title; both end in showCaptioned,
 * which does the work. A process-wide seam holds test mode: while it is on, showCaptioned records
 * each call and answers from a queue instead of opening a box.
 */
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

namespace kodal::ui {

namespace {

// Shared by every call; setTestMode empties both lists, so answers queued before it is called are
// lost.
struct Seam
{
    bool testMode = false;
    QList<MessageButton> answers;
    QList<Messages::Shown> shown;
};

Seam &seam()
{
    static Seam s;
    return s;
}

QString captionFor(MessageType type)
{
    switch (type) {
    case MessageType::Warning:
        return QStringLiteral("Warning");
    case MessageType::Error:
        return QStringLiteral("Error");
    case MessageType::Information:
        return QStringLiteral("Information");
    case MessageType::Confirmation:
        return QStringLiteral("Confirm");
    }
    return {};
}

// The first offered button in this order, e.g. No|Yes gives Yes and Cancel|Ok gives Ok; a set
// holding only Help matches nothing and gives Ok.
MessageButton defaultButton(MessageButtons buttons)
{
    for (MessageButton b : {MessageButton::Yes, MessageButton::Ok, MessageButton::Retry, MessageButton::No,
                            MessageButton::Cancel, MessageButton::Abort, MessageButton::Ignore}) {
        if (buttons.testFlag(b))
            return b;
    }
    return MessageButton::Ok;
}

QMessageBox::Icon iconFor(MessageType type)
{
    switch (type) {
    case MessageType::Warning:
        return QMessageBox::Warning;
    case MessageType::Error:
        return QMessageBox::Critical;
    case MessageType::Information:
        return QMessageBox::Information;
    case MessageType::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A box narrower than its caption has it shortened in the title bar ("Error Rena...ing Folder"): the box
// keeps the caption's width, in the bold type title bars use, beside the bar's icon and buttons.
void keepRoomForCaption(QMessageBox &box, const QString &caption)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont title = box.font();
    title.setBold(true);
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    // Six title-bar heights stand for the bar's icon and buttons: a 200-pixel caption with a
    // 30-pixel bar asks for 380 pixels.
    const int room = QFontMetrics(title).horizontalAdvance(caption) + 6 * bar;
    // A zero-high spacer in a new row across every column widens the box without making it taller.
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

// The order here is also the order the buttons are added to the box.
const QList<QPair<MessageButton, QMessageBox::StandardButton>> &buttonMap()
{
    static const QList<QPair<MessageButton, QMessageBox::StandardButton>> map = {
        {MessageButton::Yes, QMessageBox::Yes},       {MessageButton::No, QMessageBox::No},
        {MessageButton::Ok, QMessageBox::Ok},         {MessageButton::Cancel, QMessageBox::Cancel},
        {MessageButton::Abort, QMessageBox::Abort},   {MessageButton::Retry, QMessageBox::Retry},
        {MessageButton::Ignore, QMessageBox::Ignore}, {MessageButton::Help, QMessageBox::Help}};
    return map;
}

} // namespace

QString Messages::normalizedText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

MessageButton Messages::show(const QString &text, MessageType type, MessageButtons buttons, QWidget *parent, bool beep)
{
    if (beep)
        Messages::beep();
    return showCaptioned(captionFor(type), text, type, buttons, parent);
}

MessageButton Messages::showCaptioned(const QString &caption, const QString &text, MessageType type,
                                      MessageButtons buttons, QWidget *parent)
{
    // A call with no buttons gets OK alone, in test mode too.
    if (!buttons)
        buttons = MessageButton::Ok;
    Seam &s = seam();
    if (s.testMode) {
        s.shown.append(Shown{normalizedText(text), type, buttons, caption});
        // Queued answers are used first in, first out, whether or not the box offers them; once
        // the queue is empty, the default button answers.
        return s.answers.isEmpty() ? defaultButton(buttons) : s.answers.takeFirst();
    }
    QMessageBox box(iconFor(type), caption, normalizedText(text), QMessageBox::NoButton, parent);
    for (const auto &[mine, theirs] : buttonMap()) {
        if (buttons.testFlag(mine))
            box.addButton(theirs);
    }
    for (const auto &[mine, theirs] : buttonMap()) {
        if (mine == defaultButton(buttons))
            box.setDefaultButton(theirs);
    }
    keepRoomForCaption(box, caption);
    const int result = box.exec();
    for (const auto &[mine, theirs] : buttonMap()) {
        if (result == theirs)
            return mine;
    }
    // A result that matches no mapped button counts as Cancel when Cancel was offered, else as the
    // default button.
    return buttons.testFlag(MessageButton::Cancel) ? MessageButton::Cancel : defaultButton(buttons);
}

void Messages::note(const QString &text, QWidget *parent)
{
    // Falls back to "Kodal" while the application has no name set.
    const QString title = QApplication::applicationName().isEmpty() ? QStringLiteral("Kodal")
                                                                      : QApplication::applicationName();
    showCaptioned(title, text, MessageType::Information, MessageButton::Ok, parent);
}

void Messages::beep()
{
    // Test mode stays silent.
    if (!seam().testMode)
        QApplication::beep();
}

void Messages::setTestMode(bool on)
{
    seam().testMode = on;
    seam().answers.clear();
    seam().shown.clear();
}

bool Messages::testMode()
{
    return seam().testMode;
}

void Messages::queueAnswers(const QList<MessageButton> &answers)
{
    seam().answers.append(answers);
}

QList<Messages::Shown> Messages::shown()
{
    return seam().shown;
}

void Messages::clearShown()
{
    seam().shown.clear();
}

} // namespace kodal::ui
