#include "platform/security/NewUserDialog.h"

#include "platform/security/CredentialsForm.h"
#include "platform/security/UserStore.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <QLineEdit>
#include <QPushButton>

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

NewUserDialog::NewUserDialog(UserStore &store, QWidget *parent) : QDialog(parent), m_store(store)
{
    setupUi();
    connect(m_btnOK, &QPushButton::clicked, this, &NewUserDialog::btnOKClick);
}

NewUserDialog::~NewUserDialog() = default;

void NewUserDialog::setupUi()
{
    setObjectName(QStringLiteral("NewUserDialog"));
    setWindowTitle(tr("New User"));
    CredentialsForm form(this);
    m_edtUserName = form.addUserName(tr("&User name:"));
    m_edtPassword = form.addPassword(tr("&Password:"), QStringLiteral("edtPassword"));
    m_edtConfirmPassword = form.addPassword(tr("&Confirm password:"), QStringLiteral("edtConfirmPassword"));
    m_btnOK = form.addButtons();
}

void NewUserDialog::btnOKClick()
{
    if (m_edtPassword->text() != m_edtConfirmPassword->text()) {
        Messages::show(tr("The password and its confirmation do not match."), MessageType::Warning,
                       MessageButton::Ok, this);
        return;
    }
    // A name the store refuses is the user's to mend.
    if (widgets::reportErrors(
            this, [&] { m_userId = m_store.addUser(m_edtUserName->text(), m_edtPassword->text()); },
            {.refusalAsWarning = true}))
        accept();
}

} // namespace kodal::security
