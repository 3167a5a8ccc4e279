#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

namespace kodal::ui {

// Shows the pages of the registered help files: "qthelp:" addresses are read from the help engine, links
// between pages move inside the browser (with back and forward), other links go to the desktop's handler.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
    Q_DISABLE_COPY(HelpBrowser)

public:
    explicit HelpBrowser(QHelpEngineCore &engine, QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngineCore &m_engine;
};

} // namespace kodal::ui
