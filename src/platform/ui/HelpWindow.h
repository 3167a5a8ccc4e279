#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

class QHelpEngine;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QTextBrowser;

namespace kodal::ui {

class HelpBrowser;

// The program's one help window: the help files (Qt compressed help under the names the program gives them,
// "Kodal.Hlp" and "Reports.Hlp") with a contents tree, an index with a filter box, a full-text search and a
// page browser with back and forward. It is not modal and is reused by every request; while a modal window
// asks for help it belongs to that window, so the modal window does not block it. It comes up whole on the
// screen beside the window that asked (over its far side where there is no room beside it), takes the
// keyboard, and Esc closes it, handing the keyboard back to that window.
//
// A help file maps the context numbers the windows pass to its pages through keyword identifiers:
// "context-<number>" for the number's topic, and "context-<number>.<window objectName>" where windows that
// share one number each have a topic of their own.
class HelpWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(HelpWindow)

public:
    enum class Tab { Contents, Index, Search };
    // The size the window opens at where the screen has room for it.
    static constexpr int WindowWidth = 900;
    static constexpr int WindowHeight = 640;

    // The help window, made on first use; it lives until the application ends.
    static HelpWindow *instance();
    ~HelpWindow() override;

    // Shows the file's topic of a context number (the contents page for 0 or a number it has no topic for),
    // asked for by `asker` (any widget of the asking window; its window's objectName picks the topic where
    // windows share a number). False when the file cannot be read as help.
    bool showContext(const QString &file, int context, QWidget *asker = nullptr);
    // Shows the file's contents page with the given tab in front, its entry ready for typing. False when the
    // file cannot be read.
    bool showTab(const QString &file, Tab tab, QWidget *asker = nullptr);

    // The page a context number opens in a registered file; empty when the file has no topic for it.
    QUrl contextUrl(const QString &file, int context, const QString &window = QString()) const;

    QHelpEngine *engine() const { return m_engine; }
    QTextBrowser *browser() const;
    Tab currentTab() const;
    // True while the search index is being built; searching waits for it.
    bool isIndexing() const { return m_indexing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    HelpWindow();

    QString registerFile(const QString &file);
    void registerFolder(const QString &folder);
    void buildTabs();
    void buildToolBar();
    void showUrl(const QUrl &url);
    void selectInContents(const QUrl &url);
    void fitContentsPane();
    void search();
    void present(QWidget *asker);
    void placeBeside(const QWidget *asker);
    void focusTabEntry();
    void adopt(QWidget *owner);

    QTemporaryDir m_collectionDir;
    QHelpEngine *m_engine = nullptr;
    HelpBrowser *m_browser = nullptr;
    QTabWidget *m_tabs = nullptr;
    QSplitter *m_splitter = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    QPointer<QWidget> m_asker; // the window that asked last: it has the keyboard back when help closes
    bool m_indexing = false;
    bool m_entryPending = false; // the tab's entry is to take the cursor once the window is active
};

} // namespace kodal::ui
