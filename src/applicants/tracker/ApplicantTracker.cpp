#include "applicants/tracker/ApplicantTracker.h"

#include "ui_ApplicantTracker.h"

#include "applicants/ApplicantWindows.h"
#include "applicants/data/ApplicantDataModule.h"
#include "forms/FormRoutines.h"
#include "forms/HelpContexts.h"
#include "forms/MainCommands.h"
#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/ReportErrors.h"

#include <QApplication>
#include <QGuiApplication>

namespace kodal::applicants {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

constexpr int kHelpContext = forms::help::Applicants;
const QString kNewEmployeeCommand = QStringLiteral("mnuNewRecord");

// The hourglass for as long as the scope lasts.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(BusyCursor)
};

} // namespace

ApplicantTracker::ApplicantTracker(data::Database &database, forms::MainCommands *commands,
                                   bool hiringAllowed, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ApplicantTracker>()),
      m_module(std::make_unique<ApplicantDataModule>(database)), m_commands(commands)
{
    m_ui->setupUi(this);
    m_ui->nbkSetup->addPage(m_ui->tsApplicants, m_ui->tsApplicants->windowTitle());
    widgets::FormBinder(*m_module).bind(*this);
    // Each column as wide as its heading and the positions and names an office usually lists (the longest
    // position, "Customer Service Representative", sets the secondary one); together with room for the
    // vertical scroll bar of a long list they set the window's width, so nothing scrolls sideways.
    m_ui->grdApplicants->setColumns({
        {QStringLiteral("ApplyDate"), QStringLiteral("Apply Date"), 78, Qt::AlignLeft, true, {}},
        {QStringLiteral("LastFirstName"), QStringLiteral("Applicant Name"), 116, Qt::AlignLeft, true, {}},
        {QStringLiteral("Position1"), QStringLiteral("Primary Position"), 156, Qt::AlignLeft, true, {}},
        {QStringLiteral("Position2"), QStringLiteral("Secondary Position"), 210, Qt::AlignLeft, true, {}},
        {QStringLiteral("HireStatus"), QStringLiteral("Hire Status"), 74, Qt::AlignLeft, true, {}},
    });
    m_ui->HireBtn->setVisible(hiringAllowed && commands);
    widgets::reportErrors(this, [this] { m_module->openAllDatasets(); });

    connect(m_ui->AddBtn, &QAbstractButton::clicked, this, &ApplicantTracker::addApplicant);
    connect(m_ui->PropertiesBtn, &QAbstractButton::clicked, this, &ApplicantTracker::openApplicant);
    connect(m_ui->grdApplicants, &QAbstractItemView::doubleClicked, this, &ApplicantTracker::openApplicant);
    connect(m_ui->DeleteBtn, &QAbstractButton::clicked, this, &ApplicantTracker::deleteApplicant);
    connect(m_ui->HireBtn, &QAbstractButton::clicked, this, &ApplicantTracker::hireApplicant);
    connect(m_ui->HelpBtn, &QAbstractButton::clicked, this,
            [this] { ui::Desktop::showHelp(kHelpContext, this); });
    connect(m_ui->CloseBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        for (QWidget *w : {old, now})
            if (w == m_ui->grdApplicants)
                forms::setGridColors(w);
    });
    connect(m_module->tsApplicants, &data::DataSource::dataSetChanged, this, &ApplicantTracker::updateStates);
    updateStates();
    // The window opens with the focus shown in its list, or on Add while there is nobody to list.
    widgets::FormNavigator::showFocusFromTheStart(this);
    if (m_ui->grdApplicants->isEnabled())
        m_ui->grdApplicants->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_ui->AddBtn->setFocus(Qt::ActiveWindowFocusReason);
}

ApplicantTracker::~ApplicantTracker()
{
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(m_module->tsApplicants, nullptr, this, nullptr);
}

void ApplicantTracker::updateStates()
{
    const data::Dataset &applicants = *m_module->tApplicants;
    const bool any = applicants.isActive() && !applicants.isEmpty();
    for (QWidget *w : {static_cast<QWidget *>(m_ui->grdApplicants), static_cast<QWidget *>(m_ui->DeleteBtn),
                       static_cast<QWidget *>(m_ui->PropertiesBtn), static_cast<QWidget *>(m_ui->HireBtn)})
        w->setEnabled(any);
}

void ApplicantTracker::addApplicant()
{
    showNewApplicantWizard(*m_module, m_commands, this);
    updateStates();
}

void ApplicantTracker::openApplicant()
{
    if (!m_ui->PropertiesBtn->isEnabled())
        return;
    showApplicantEditor(*m_module, m_commands, this);
    updateStates();
}

bool ApplicantTracker::deleteApplicant()
{
    const data::Dataset &applicants = *m_module->tApplicants;
    if (!applicants.isActive() || applicants.isEmpty())
        return false;
    Messages::beep();
    if (Messages::show(QStringLiteral("Record deletions are permanent.\r\nDo you wish to continue?"),
                       MessageType::Confirmation, MessageButton::Ok | MessageButton::Cancel,
                       this) != MessageButton::Ok)
        return false;
    return deleteBySsn(applicants.fieldByName(u"SSN")->asString());
}

bool ApplicantTracker::deleteBySsn(const QString &ssn)
{
    data::Table &applicants = *m_module->tApplicants;
    const int row = applicants.recNo();
    const BusyCursor busy;
    // The SSN is whatever the user typed, quotes included: it goes to the database as a value, and the
    // applicant goes with all its rows or not at all.
    const bool deleted = widgets::reportErrors(this, [&] {
        data::Database &database = *applicants.database();
        data::Transaction transaction(database);
        for (const data::Dataset *dataset : m_module->datasets()) {
            const auto *table = qobject_cast<const data::Table *>(dataset);
            if (table && table != &applicants)
                data::SqlCommand::exec(database,
                                       QStringLiteral("DELETE FROM %1 WHERE SSN = ?")
                                           .arg(data::SqlCommand::tableSql(table->tableName())),
                                       {ssn});
        }
        data::SqlCommand::exec(database,
                               QStringLiteral("DELETE FROM %1 WHERE SSN = ?")
                                   .arg(data::SqlCommand::tableSql(applicants.tableName())),
                               {ssn});
        transaction.commit();
    });
    // Whether or not it went, the list shows what is stored, on the neighbouring row of the deleted one.
    widgets::reportErrors(this, [&] {
        applicants.refresh();
        if (!applicants.isEmpty())
            applicants.setRecNo(qMax(1, row));
    });
    updateStates();
    return deleted;
}

bool ApplicantTracker::hireApplicant()
{
    const data::Dataset &applicants = *m_module->tApplicants;
    if (!m_commands || !applicants.isActive() || applicants.isEmpty())
        return false;
    // The wizard is the user's right to add employees: without it nobody is hired from here either.
    if (!m_commands->isCommandAvailable(kNewEmployeeCommand)) {
        Messages::show(QStringLiteral("You are not allowed to add employees, so this applicant cannot be "
                                      "hired."),
                       MessageType::Information, MessageButton::Ok, this);
        return false;
    }
    const QString ssn = applicants.fieldByName(u"SSN")->asString();
    // True only once the employee, its first rows and the applicant's education are stored together.
    if (!m_commands->hireApplicant(*m_module))
        return false;
    return deleteBySsn(ssn);
}

void showApplicantTracker(data::Database &database, forms::MainCommands *commands, bool hiringAllowed,
                          QWidget *parent)
{
    ApplicantTracker tracker(database, commands, hiringAllowed, parent);
    tracker.exec();
}

} // namespace kodal::applicants
