#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QVBoxLayout;

namespace kodal::data {
class Dataset;
}
namespace kodal::widgets {
class DBDateEdit;
class DBLookupCombo;
class PageControl;
} // namespace kodal::widgets

namespace kodal::forms {

// The edit-form pattern every edit window shares: the buttons Help, Delete, Add, Apply, Cancel and Close,
// the state routine run after every change, the save question when the user leaves a page or the window
// while something is edited, Enter moving to the next entry, the Delete key in a grid, and date errors and
// new pick-list values passed over while the user leaves through Cancel or Help.
//
// A window derives from it, puts its entries into body(), lists its own datasets in editDatasets(), and
// overrides SetFormFunctions, ApplyClick, AddClick, DeleteRecords and keyControl as it needs.
class EditFormBase : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditFormBase)

public:
    explicit EditFormBase(QWidget *parent = nullptr);
    ~EditFormBase() override;

    QPushButton *btnHelp = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnClose = nullptr;

    // The last Apply succeeded.
    bool isApplied() const { return m_applied; }
    // Set from creation until the window is first activated.
    bool isLoading() const { return m_loading; }

    // Recomputes every enabled and visible state of the window; by default Apply and Cancel follow whether
    // a dataset of the window is being edited, and Close, Add and Delete the other way round.
    virtual void SetFormFunctions(QObject *sender = nullptr);
    // Posts `dataset`: true when it was stored. A refused post keeps the row in edit with what the user
    // typed, tells why, and puts the focus on the key entry (keyControl), bringing its page forward.
    bool ExecuteApply(data::Dataset &dataset);

    void btnCancelClick();
    void btnCloseClick();
    void btnDeleteClick();
    // The page control asks before a page change; false keeps the page.
    bool NotebookOnChanging(int from, int to);
    void FDateBadDate(widgets::DBDateEdit &edit, const QString &typedText, bool &handled);
    void DBIncLookupComboNewRecord(widgets::DBLookupCombo &box, const QString &text);
    // Whether a dataset of the window (or any dataset on the database) is being edited.
    bool isEditing() const;

protected:
    // The area above the buttons where the window puts its entries.
    QVBoxLayout *body() const { return m_body; }
    // Binds the window's date edits, lookup boxes and page controls to the pattern's handlers; a window calls
    // it once its entries exist.
    void bindEntries();
    // The window's own datasets: Cancel cancels them, Apply posts the one being edited. Empty: every open
    // dataset of the database.
    virtual QList<data::Dataset *> editDatasets() const;
    // Apply: posts every dataset of the window that is being edited (ExecuteApply).
    virtual void ApplyClick();
    virtual void AddClick() {}
    virtual void DeleteRecords() {}
    virtual int helpContext() const { return 0; }
    // The entry that holds a dataset's key, focused after a refused post.
    virtual QWidget *keyControl(data::Dataset &dataset) const;

    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool FormCloseQuery();
    void showKeyControl(data::Dataset &dataset);

    QVBoxLayout *m_body = nullptr;
    bool m_applied = false;
    bool m_loading = true;
    bool m_closing = false;
};

} // namespace kodal::forms
