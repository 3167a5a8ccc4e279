/*
 * Reads "qthelp:" addresses, pages and images alike, from the help engine, which must outlive the
 * browser; other addresses load as QTextBrowser loads them.
 */
#include "platform/ui/HelpBrowser.h"

#include <QHelpEngineCore>

namespace kodal::ui {

HelpBrowser::HelpBrowser(QHelpEngineCore &engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("helpBrowser"));
    setOpenExternalLinks(true);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (name.scheme() == QLatin1String("qthelp"))
        return m_engine.fileData(name);
    return QTextBrowser::loadResource(type, name);
}

} // namespace kodal::ui
