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
    return open(url.toString());
}

bool Desktop::open(const QString &documentOrUrl)
{
    if (seam().testMode) {
        seam().requests.append(documentOrUrl);
        return true;
    }
    const QUrl url = documentOrUrl.contains(QLatin1String(":")) && !QFileInfo::exists(documentOrUrl)
                         ? QUrl(documentOrUrl)
                         : QUrl::fromLocalFile(documentOrUrl);
    return QDesktopServices::openUrl(url);
}

void Desktop::setTestMode(bool on)
{
    seam().testMode = on;
    seam().requests.clear();
}

QStringList Desktop::requests()
{
    return seam().requests;
}

} // namespace kodal::ui
