#include "platform/security/NewUserDialog.h"

#include "platform/data/DatabaseError.h"
#include "platform/security/UserStore.h"
#include "platform/system/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kodal::security {

using system::MessageButton;
using system::Messages;
using system::MessageType;

NewUserDialog::NewUserDialog(UserStore &store, QWidget *parent) : QDialog(parent), m_store(store)
{
    setupUi();
    connect(m_btnOK, &QPushButton::clicked, this, &NewUserDialog::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

NewUserDialog::~NewUserDialog() = default;

void NewUserDialog::setupUi()
{
    setObjectName(QStringLiteral("NewUserDialog"));
    setWindowTitle(tr("New User"));
    m_edtUserName = new QLineEdit(this);
    m_edtUserName->setObjectName(QStringLiteral("edtUserName"));
    m_edtUserName->setMaxLength(UserStore::maxNameLength);
    m_edtPassword = new QLineEdit(this);
    m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_edtConfirmPassword = new QLineEdit(this);
    m_edtConfirmPassword->setObjectName(QStringLiteral("edtConfirmPassword"));
    m_edtConfirmPassword->setEchoMode(QLineEdit::Password);
    m_btnOK = new QPushButton(tr("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel = new QPushButton(tr("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {m_btnOK, m_btnCancel})
        button->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(tr("&User name:"), m_edtUserName);
    form->addRow(tr("&Password:"), m_edtPassword);
    form->addRow(tr("&Confirm password:"), m_edtConfirmPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void NewUserDialog::btnOKClick()
{
    if (m_edtPassword->text() != m_edtConfirmPassword->text()) {
        Messages::show(tr("The password and its confirmation do not match."), MessageType::Warning,
                       MessageButton::Ok, this);
        return;
    }
    try {
        m_userId = m_store.addUser(m_edtUserName->text(), m_edtPassword->text());
    } catch (const data::DatabaseError &e) {
        Messages::show(e.message(),
                       e.kind() == data::DatabaseError::Kind::Validation ? MessageType::Warning
                                                                         : MessageType::Error,
                       MessageButton::Ok, this);
        return;
    }
    accept();
}

} // namespace kodal::security
