/*
 * Opens help files in the help window and documents through the desktop's handlers, telling the
 * user in a note when nothing opened. The three help entry points share openHelp(), which takes
 * the first existing file from helpPlaces() and hands it to a lambda that calls HelpWindow. In
 * test mode a process-wide seam stands in for the handlers: open() records each request and
 * answers with handlerAvailable, and help is recorded through open() instead of shown.
 */
#include "platform/ui/Desktop.h"

#include "platform/ui/HelpWindow.h"
#include "platform/ui/Messages.h"
#include "platform/system/ProgramDirs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <functional>

namespace kodal::ui {

namespace {
// Shared by every caller through seam(); setTestMode() resets all three fields.
struct DesktopSeam
{
    bool testMode = false;
    bool handlerAvailable = true;
    QStringList requests;
};
DesktopSeam &seam()
{
    static DesktopSeam s;
    return s;
}
} // namespace

namespace {

// Where a help file is looked for: the program directory's "Help" folder, then the one beside the executable
// (the build's and the installation's), so a program directory elsewhere ($KODAL_HOME) still finds the help.
QStringList helpPlaces(const QString &file)
{
    QStringList places{QDir(system::programPath(QStringLiteral("Help"))).filePath(file)};
    const QString beside =
        QDir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Help"))).filePath(file);
    // In test mode only the program directory is searched. The second place is also dropped when
    // both resolve to one file, so a note never names it twice.
    if (!seam().testMode && QFileInfo(beside).absoluteFilePath() != QFileInfo(places.first()).absoluteFilePath())
        places.append(beside);
    return places;
}

QString quotedPlaces(const QStringList &places)
{
    // Each place quoted with native separators and joined by "or", e.g. "/p/Help/Kodal.Hlp" or
    // "/x/Help/Kodal.Hlp".
    QStringList quoted;
    for (const QString &place : places)
        quoted.append(QLatin1Char('"') + QDir::toNativeSeparators(place) + QLatin1Char('"'));
    return quoted.join(QLatin1String(" or "));
}

// Finds the help file and opens the help window through show(path); a file that is missing or that the
// help window cannot read is reported with where it was looked for.
bool openHelp(const QString &file, const QString &request, QWidget *parent,
              const std::function<bool(const QString &)> &show)
{
    const QStringList places = helpPlaces(file);
    QString path;
    for (const QString &place : places) {
        if (QFileInfo(place).isFile()) {
            path = place;
            break;
        }
    }
    if (path.isEmpty()) {
        Messages::note(QStringLiteral("The help file %1 is not installed.").arg(quotedPlaces(places)), parent);
        return false;
    }
    if (seam().testMode) {
        QUrl url = QUrl::fromLocalFile(path);
        url.setFragment(request);
        return Desktop::open(url.toString());
    }
    if (!show(path)) {
        Messages::note(QStringLiteral("The help file %1 cannot be read.").arg(quotedPlaces({path})), parent);
        return false;
    }
    return true;
}

} // namespace

bool Desktop::showHelp(int context, QWidget *parent, const QString &file)
{
    // Capturing by reference holds, for openHelp() calls the lambda before it returns.
    return openHelp(file, QString::number(context), parent, [&](const QString &path) {
        return HelpWindow::instance()->showContext(path, context, parent);
    });
}

bool Desktop::showHelpContents(QWidget *parent, const QString &file)
{
    return openHelp(file, QStringLiteral("contents"), parent, [parent](const QString &path) {
        return HelpWindow::instance()->showTab(path, HelpWindow::Tab::Contents, parent);
    });
}

bool Desktop::showHelpIndex(QWidget *parent, const QString &file)
{
    return openHelp(file, QStringLiteral("index"), parent, [parent](const QString &path) {
        return HelpWindow::instance()->showTab(path, HelpWindow::Tab::Index, parent);
    });
}

bool Desktop::open(const QString &documentOrUrl, QWidget *parent)
{
    // A string with a colon that names no existing file is taken as a URL (mailto:, http:); an
    // existing path with a colon stays a local file.
    const QUrl url = documentOrUrl.contains(QLatin1String(":")) && !QFileInfo::exists(documentOrUrl)
                         ? QUrl(documentOrUrl)
                         : QUrl::fromLocalFile(documentOrUrl);
    bool opened = false;
    if (seam().testMode) {
        seam().requests.append(documentOrUrl);
        opened = seam().handlerAvailable;
    } else {
        opened = QDesktopServices::openUrl(url);
    }
    if (opened)
        return true;
    // A mail note names only the address, the URL's path; any other note names the local path in
    // native separators, or the string as given.
    const bool mail = url.scheme() == QLatin1String("mailto");
    const QString what = mail ? url.path() : QDir::toNativeSeparators(url.isLocalFile() ? url.toLocalFile()
                                                                                        : documentOrUrl);
    Messages::show(mail ? QStringLiteral("No mail program is set up on this computer, so no message to "
                                         "\"%1\" could be started.")
                              .arg(what)
                        : QStringLiteral("No program is set up on this computer to open \"%1\".").arg(what),
                   MessageType::Warning, MessageButton::Ok, parent);
    return false;
}

void Desktop::setTestMode(bool on)
{
    seam().testMode = on;
    // Reset on each switch, so an earlier setTestHandlerAvailable(false) does not carry into the
    // next test.
    seam().handlerAvailable = true;
    seam().requests.clear();
}

void Desktop::setTestHandlerAvailable(bool available)
{
    seam().handlerAvailable = available;
}

QStringList Desktop::requests()
{
    return seam().requests;
}

} // namespace kodal::ui
