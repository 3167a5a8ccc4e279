#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kodal::ui {

// Help and the desktop's handlers. In test mode nothing is opened: the requests are recorded, and help files
// are looked for in the test's own program directory only.
class Desktop
{
public:
    // Opens "Help/Kodal.Hlp" (or another help file of the "Help" folder) in the help window at a context
    // number; the window that asks is the parent, and where windows share a number each opens its own page.
    // The file is looked for in the program directory and then beside the executable, where the build puts
    // it. A file that is missing or cannot be read is reported in a note naming where it was looked for.
    // Returns whether the help was opened.
    static bool showHelp(int context, QWidget *parent = nullptr, const QString &file = QStringLiteral("Kodal.Hlp"));
    // Opens the help window on its contents or on its index, the filter box ready for typing.
    static bool showHelpContents(QWidget *parent = nullptr, const QString &file = QStringLiteral("Kodal.Hlp"));
    static bool showHelpIndex(QWidget *parent = nullptr, const QString &file = QStringLiteral("Kodal.Hlp"));
    // Opens a document or a "mailto:" address through the desktop's handler. When none takes it the user is
    // told so in a note (a click that silently does nothing looks like a broken button) and false returns.
    static bool open(const QString &documentOrUrl, QWidget *parent = nullptr);

    static void setTestMode(bool on);
    static QStringList requests();
    // In test mode: whether the desktop has a handler for what is opened (it has until told otherwise).
    static void setTestHandlerAvailable(bool available);
};

} // namespace kodal::ui
