#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>

#include <memory>

class QDialog;
class QFormLayout;
class QPushButton;

namespace kodal::security {

// Builds the body of a dialog that asks for a user name and passwords: labelled entries, one a row, above
// OK and Cancel at the right. Entries are made in the order they are added and the buttons after them, so
// Tab goes down the entries and then to OK and Cancel. OK is the default button, so Return in an entry
// presses OK. Lives only for the dialog's own setup.
class CredentialsForm
{
    Q_DECLARE_TR_FUNCTIONS(CredentialsForm)
    Q_DISABLE_COPY_MOVE(CredentialsForm)

public:
    // Builds into `dialog`, which owns every widget made.
    explicit CredentialsForm(QDialog *dialog);
    ~CredentialsForm();

    // Adds the user name entry ("edtUserName"), limited to the longest name a user may have.
    QLineEdit *addUserName(const QString &caption);
    // Adds a password entry, which hides what is typed, named `objectName`.
    QLineEdit *addPassword(const QString &caption, const QString &objectName);
    // Ends the form with OK ("btnOK") and Cancel ("btnCancel") and lays it out in the dialog. Cancel
    // rejects the dialog; what OK does is the dialog's own. Returns OK.
    QPushButton *addButtons();

private:
    QLineEdit *addEntry(const QString &caption, const QString &objectName, QLineEdit::EchoMode echo);

    QDialog *m_dialog;
    // Held here until addButtons puts it into the dialog's layout.
    std::unique_ptr<QFormLayout> m_form;
};

} // namespace kodal::security
