#pragma once

#include "forms/PickLists.h"
#include "platform/ui/Messages.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QLabel;

namespace kodal::data {
class Dataset;
}
namespace kodal::widgets {
class DBDateEdit;
class DBLookupCombo;
class PageControl;
} // namespace kodal::widgets

namespace kodal::forms {

class MainCommands;

// The wizard pattern every wizard shares: a fixed-size modal window that builds one new row of one dataset
// page by page. The page tabs are hidden; the user moves with Back and Next, and Next on the last page
// ("Finished") saves the row. Next is enabled only once the mandatory entries of the page hold text; a
// failed save shows the page of the key entry; "add another" starts a new row on the first page; Esc, Cancel
// and the close box ask "Cancel New Record?" while something is unsaved.
//
// A wizard lays out its own Designer form and names its parts as the pattern expects: one page control
// whose pages are created inside it (the last one tsFinished), the buttons BackBtn, NextBtn, CancelBtn and
// HelpBtn (Cancel and Help are skip buttons, tag 10), the heading label lblWizardHeading and the check box
// chkAddAnotherRecord. A mandatory entry carries the dynamic property "mandatory" (true). After setupUi and
// binding its controls, the wizard calls setUpWizard(); the opener then shows it with exec(). A wizard
// given the main window's commands has renamable labels (tag 10): their captions are loaded at set-up, a
// click lets the built-in administrator rename one, and the renames are saved when the window closes.
class WizardBase : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WizardBase)

public:
    static constexpr const char *MandatoryProperty = "mandatory";
    static constexpr int Width = 544;
    static constexpr int Height = 375;

    explicit WizardBase(QWidget *parent = nullptr);
    ~WizardBase() override;

    widgets::PageControl *pages() const { return m_pages; }
    QAbstractButton *backButton() const { return m_back; }
    QAbstractButton *nextButton() const { return m_next; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *helpButton() const { return m_help; }
    QCheckBox *addAnotherBox() const { return m_addAnother; }

    // Set from creation until the first row has been started.
    bool isLoading() const { return m_loading; }
    // Rows saved since the window opened.
    int savedCount() const { return m_saved; }

    // Next: checks the page and moves on; on the last page, saves the row.
    void next();
    // Back: the previous page, with Next enabled.
    void back();
    // The enabling rule of Next and Back for the page shown.
    void updateButtons();

protected:
    // Finds the parts of the form, takes the pages into the page control, hides the tabs and connects the
    // buttons and entries. Throws widgets::FormBindingError listing every part the form lacks.
    void setUpWizard(MainCommands *commands = nullptr);

    // The dataset whose new row the wizard builds.
    virtual data::Dataset &dataset() const = 0;
    // The heading before the page's caption ("New Location Wizard - ").
    virtual QString headingPrefix() const = 0;
    // The entry that holds the key, shown after a failed save.
    virtual QWidget *keyEntry() const = 0;
    // The pick-list table the lookup boxes list; null for a wizard without lookup boxes.
    virtual data::Dataset *lookupTable() const { return nullptr; }
    virtual int helpContext() const { return 0; }
    // The label that shows the name of the record being built, and the name; none by default.
    virtual QLabel *nameLabel() const { return nullptr; }
    virtual QString recordName() const { return {}; }

    // Creates the new row and writes its defaults (default: appends a row).
    virtual void createRecord();
    // The checks of a page before Next leaves it; false keeps the page (the check has told the user why).
    virtual bool checkPage(QWidget *page);
    // A page was reached through Next or Back.
    virtual void pageEntered(QWidget *) {}
    // How a save ended: saved; refused, the wizard staying on its page; refused over the key, the wizard
    // showing the key entry's page with the focus in it (the user has been told why in both cases).
    enum class SaveResult { Saved, Refused, KeyRefused };
    // Writes the derived fields and saves the row. The default posts the row: a key violation is told as
    // "This record already exists" in a box of duplicateMessageType() (KeyRefused), any other error in the
    // database's own words (Refused).
    virtual SaveResult saveRecord();
    virtual void deriveFields() {}
    // A save refused because the row's key is taken, told as a key violation is ("This record already
    // exists"); for a key that no unique index guards.
    SaveResult refuseDuplicate();
    virtual ui::MessageType duplicateMessageType() const { return ui::MessageType::Information; }
    // After a save: whether to start another row (default: the add-another box is ticked).
    virtual bool startAnother() const;
    // Whether anything would be lost by closing, and dropping it once the user agreed.
    virtual bool hasUnsavedRecord() const;
    virtual void discardRecord();

    // Starts a row on the first page: the show step, run again by "add another".
    void startRecord();
    // Refreshes the caption, heading, name label and the caption of Next.
    void updateCaption();
    // Shows the page of an entry as a failed save does: the page, its caption and the focus in the entry.
    void showPageOf(QWidget *entry);
    // Back gives the focus to Next (all wizards but the employee wizard).
    void setFocusNextAfterBack(bool on) { m_focusNextAfterBack = on; }

    void showEvent(QShowEvent *event) override;
    void reject() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class T> T *part(const char *name, QStringList &faults);
    void adoptPages();
    void connectEntries();
    void followFocus(QWidget *old, QWidget *now);
    void entryChanged(QWidget *entry);
    bool leaveEntry();
    void finish();
    void focusFirstEntry();
    void focusRemembered();
    void showHelp();
    bool mayClose();
    bool isLeaving() const;
    bool listsPickList(const widgets::DBLookupCombo *box) const;
    void renameLabel(QLabel *label);

    widgets::PageControl *m_pages = nullptr;
    QAbstractButton *m_back = nullptr;
    QAbstractButton *m_next = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_help = nullptr;
    QLabel *m_heading = nullptr;
    QCheckBox *m_addAnother = nullptr;
    QWidget *m_finished = nullptr;
    MainCommands *m_commands = nullptr;
    QMetaObject::Connection m_focusFollower;
    QPointer<QWidget> m_remembered;
    QPointer<QWidget> m_leftForSkip; // the entry the user left for Cancel or Help
    HeldListValues m_newValues;      // typed list values, kept when the record is saved
    bool m_loading = true;
    bool m_started = false;
    bool m_focusNextAfterBack = true;
    int m_saved = 0;
};

} // namespace kodal::forms
