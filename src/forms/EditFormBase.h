#pragma once

#include "forms/FocusMemory.h"
#include "forms/PickLists.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>

class QAbstractButton;

namespace kodal::data {
class Database;
class Dataset;
} // namespace kodal::data
namespace kodal::widgets {
class DBDateEdit;
class DBLookupCombo;
class DataGrid;
class PageControl;
} // namespace kodal::widgets

namespace kodal::forms {

// The edit-form pattern every edit window shares (component name "frmBaseModel"): the buttons Help, Delete,
// Add, Apply, Cancel and Close, the state routine run after every change, the save question when the user
// leaves a page or the window while something is edited, Enter moving to the next entry, the Delete key in a
// grid, and date errors and new pick-list values passed over while the user leaves through Cancel or Help.
//
// The base holds behaviour only. A window lays out its own Designer form, buttons included, and marks each
// button of the pattern with the dynamic property "role" ("apply", "cancel", "close", "help", and the
// optional "add" and "delete"), so the buttons keep whatever names the window gives them; Cancel and Help are
// skip buttons (tag 10), as the form says. After setupUi (and binding its controls) the window calls
// setUpForm(). The window supplies its datasets, the database it watches and the pick-list table through
// editDatasets(), database() and lookupTable(); the base reads no global. It overrides updateStates, apply,
// addRecord, deleteRecords and keyControl as it needs.
class EditFormBase : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditFormBase)

public:
    enum class Role { Apply, Cancel, Close, Help, Add, Delete };

    // The dynamic property that gives a button its role, and the role's value of that property.
    static constexpr const char *RoleProperty = "role";
    static QString roleName(Role role);

    explicit EditFormBase(QWidget *parent = nullptr);
    ~EditFormBase() override;

    // The button of a role; null for an optional role the form lacks, and before setUpForm.
    QAbstractButton *button(Role role) const { return m_buttons.at(std::size_t(role)); }

    // The last Apply succeeded.
    bool isApplied() const { return m_applied; }
    // Set from creation until the window is first activated.
    bool isLoading() const { return m_loading; }

    // Recomputes every enabled and visible state of the window; by default Apply and Cancel follow whether
    // a dataset of the window is being edited, and Close, Add and Delete the other way round. `sender` is
    // the control whose change caused the call, when there is one.
    virtual void updateStates(QObject *sender = nullptr);
    // Posts `dataset`: true when it was stored. A refused post keeps the row in edit with what the user
    // typed, tells why, and puts the focus on the key entry (keyControl), bringing its page forward.
    bool applyDataset(data::Dataset &dataset);

    // Apply as the button and the save question's Yes run it: text still held by a box being typed in is
    // stored first.
    void applyTyped();
    // Hands every entry's pending text (a date or a box being typed in) to its field, as leaving it would;
    // false when a typed date is refused (its message shown), and the command must not act.
    bool commitTypedText();
    // Cancel: drops the edits of the window's datasets.
    virtual void cancelEdits();
    // Delete: asks first, then deleteRecords.
    void confirmDelete();
    // Asked by a page control before a page change; false keeps the page.
    bool allowPageChange(int from, int to);
    // The date error of a date edit of the window.
    void handleBadDate(widgets::DBDateEdit &edit, const QString &typedText, bool &handled);
    // A value typed into a lookup box that its pick list lacks: it joins the list when its row is applied.
    void addPickListValue(widgets::DBLookupCombo &box, const QString &text);
    // Whether a dataset of the window, or any open dataset on database(), is being edited. A window whose
    // datasets keep posted changes waiting (cached updates) counts those too.
    virtual bool isEditing() const;

protected:
    // Finds the buttons by role and connects them, binds the date edits, lookup boxes, page controls and
    // grids of the form to the pattern, follows the window's datasets and runs updateStates. Called once,
    // after setupUi. A form that lacks a required button, gives one role to two buttons, names an unknown
    // role or has lookup boxes without a lookupTable() is refused with widgets::FormBindingError listing
    // every fault.
    void setUpForm();
    // The close question's words, and whether the window beeps before it; "Save current changes?" without a
    // beep unless the window words it its own way.
    void setCloseQuestion(const QString &text, bool beep);
    // Sets up the controls of a part of the form that is built later, after setUpForm (a page made when it
    // is first shown), as setUpForm did with the rest; its controls are bound first. Refuses lookup boxes
    // without a lookupTable() as setUpForm does.
    void setUpPart(QWidget &part);

    // The window's own datasets: Cancel cancels them, Apply posts the ones being edited, and a change of
    // their state runs updateStates.
    virtual QList<data::Dataset *> editDatasets() const = 0;
    // The database whose open datasets, of any window, count as edits: a row left in edit anywhere on it
    // holds the save question.
    virtual data::Database *database() const = 0;
    // The pick-list table (ItemLink, ItemName) that the lookup boxes list and new values go to; null for a
    // window without lookup boxes.
    virtual data::Dataset *lookupTable() const { return nullptr; }

    // Apply: posts every dataset of the window that is being edited (applyDataset).
    virtual void apply();
    // Add and the deletion after Delete's question; windows without those buttons leave them empty.
    virtual void addRecord() {}
    virtual void deleteRecords() {}
    // The Delete key in a grid of the window: deletes its selected rows after asking. A window whose rows
    // carry balances of the employee data module hands the module to deleteSelectedRows.
    virtual void deleteGridRows(widgets::DataGrid &grid);
    virtual int helpContext() const { return 0; }
    // The entry that holds a dataset's key, focused after a refused post.
    virtual QWidget *keyControl(data::Dataset &dataset) const;
    // Whether leaving a page of `pages` for page `to` asks to save what is being edited; by default every
    // page control of the form asks. A window whose inner pages show one row's fields side by side answers
    // false for those.
    virtual bool asksOnPageChange(const widgets::PageControl &pages, int to) const;
    // An Apply of the window's own sets the mark the save questions read.
    void setApplied(bool applied) { m_applied = applied; }

    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void findButtons(QStringList &faults);
    void hookControls(QWidget &part);
    void connectButtons();
    bool canClose();
    // Cancel, and No to a save question: the edits go, and the values typed for them.
    void discardEdits();
    void showKeyControl(data::Dataset &dataset);

    std::array<QAbstractButton *, 6> m_buttons{};
    QString m_closeQuestion = QStringLiteral("Save current changes?");
    bool m_beepOnCloseQuestion = false;
    QList<QMetaObject::Connection> m_datasetConnections;
    bool m_applied = false;
    bool m_loading = true;
    HeldListValues m_newValues;
    FocusMemory m_focus{*this}; // the entry Help gives the focus back to
};

} // namespace kodal::forms
