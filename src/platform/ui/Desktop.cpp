#include "platform/ui/Desktop.h"

#include "platform/ui/Messages.h"
#include "platform/system/ProgramDirs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kodal::ui {

namespace {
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

bool Desktop::showHelp(int context, QWidget *parent, const QString &file)
{
    const QString path = QDir(system::programPath(QStringLiteral("Help"))).filePath(file);
    if (!QFileInfo::exists(path)) {
        Messages::note(QStringLiteral("The help file \"%1\" is not installed.").arg(QDir::toNativeSeparators(path)),
                       parent);
        return false;
    }
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(QString::number(context));
    return open(url.toString(), parent);
}

bool Desktop::open(const QString &documentOrUrl, QWidget *parent)
{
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
