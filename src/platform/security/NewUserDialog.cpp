/*
 * Checks the two password entries locally, then asks the store to add the user, accepting and
 * keeping the new id only when it does. No failed attempts are counted here.
 */
#include "platform/security/NewUserDialog.h"

#include "platform/security/PasswordAttempts.h"
#include "platform/security/UserStore.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"
#include "ui_NewUserDialog.h"

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

NewUserDialog::NewUserDialog(UserStore &store, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::NewUserDialog>()), m_store(store)
{
    m_ui->setupUi(this);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &NewUserDialog::addUser);
}

NewUserDialog::~NewUserDialog() = default;

void NewUserDialog::addUser()
{
    QString why = passwordLengthRefusal(m_ui->edtPassword);
    // A mismatch replaces a length refusal, so it is the one told when both apply.
    if (m_ui->edtPassword->text() != m_ui->edtConfirmPassword->text())
        why = tr("The password and its confirmation do not match.");
    if (!why.isEmpty()) {
        Messages::show(why, MessageType::Warning, MessageButton::Ok, this);
        return;
    }
    // A name the store refuses is the user's to mend.
    if (widgets::reportErrors(
            this, [&] { m_userId = m_store.addUser(m_ui->edtUserName->text(), m_ui->edtPassword->text()); },
            {.refusalAsWarning = true}))
        accept();
}

} // namespace kodal::security
