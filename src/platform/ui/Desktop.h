#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kodal::ui {

// Help and the desktop's handlers. In test mode nothing is opened: the requests are recorded.
class Desktop
{
public:
    // Opens "Help/Kodal.Hlp" of the program directory at a context number; with no help file installed it
    // says so in a note naming the file. Returns whether the file was opened.
    static bool showHelp(int context, QWidget *parent = nullptr, const QString &file = QStringLiteral("Kodal.Hlp"));
    // Opens a document or a "mailto:" address through the desktop's handler. When none takes it the user is
    // told so in a note (a click that silently does nothing looks like a broken button) and false returns.
    static bool open(const QString &documentOrUrl, QWidget *parent = nullptr);

    static void setTestMode(bool on);
    static QStringList requests();
    // In test mode: whether the desktop has a handler for what is opened (it has until told otherwise).
    static void setTestHandlerAvailable(bool available);
};

} // namespace kodal::ui
