#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class RestrictionPanel;
}

namespace kodal::data {
class Database;
}

namespace kodal::company {

// The administrator's page of the per-user record restriction (the panel "ThePanel" of the window
// frmAdditionalInfo): one row per department with a tick for "this user sees its employees". It loads the
// administered user's stored text when shown and writes the changed text back when hidden, which the user
// administration does around every change of the administered user. Both go to the user's own database,
// whichever database the program shows.
class RestrictionPanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RestrictionPanel)

public:
    // administeredUserId names the user the page is about; appKey is the application's key of the user
    // information.
    RestrictionPanel(std::function<int()> administeredUserId, const QString &appKey,
                     QWidget *parent = nullptr);
    ~RestrictionPanel() override;

    // Loads the administered user's restriction (done when the page is shown).
    void load();
    // Writes the restriction when it differs from the loaded one (done when the page is hidden).
    void save();

protected:
    void showEvent(QShowEvent *event) override;
    // Space in the list ticks or unticks the current department, as a click on its tick does.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void toggle(int row, int column);
    void setVisibleMark(int row, bool visible);
    bool isMarkedVisible(int row) const;

    std::unique_ptr<Ui::RestrictionPanel> m_ui;
    std::unique_ptr<data::Database> m_database;
    std::function<int()> m_administeredUserId;
    QString m_appKey;
    int m_loadedUser = 0;
    QString m_loadedText;
    bool m_loaded = false;
    bool m_builtIn = false; // the page is about the built-in administrator, who always sees everybody
};

} // namespace kodal::company
