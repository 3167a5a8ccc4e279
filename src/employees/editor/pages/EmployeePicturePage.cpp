/*
 * Edits ImagePath on qEmployee, where the picture is kept only as a file path. Load Image reads
 * the chosen file once as a test before storing its absolute path, and Clear Image stores null.
 * Both put the row in edit and emit statesChanged, and the editor then calls refreshStates to
 * redraw the picture and the button state. The name, nickname and field texts follow qsEmployee's
 * signals on their own. applyStep posts the row with Load Image as the focus on failure.
 */
#include "employees/editor/pages/EmployeePicturePage.h"

#include "ui_EmployeePicturePage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/pages/EmployeeRowPost.h"
#include "employees/rules/DerivedNames.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBImage.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kodal::employees {

namespace {
// Two filters separated by ";;": JPEG files and bitmaps.
const QString kPictureFilter = QStringLiteral("JPEG Image File (*.jpg);;Bitmaps (*.bmp)");
} // namespace

EmployeePicturePage::EmployeePicturePage(EmployeeDataModule &module, QWidget *parent)
    : EmployeePage(module, parent), m_ui(std::make_unique<Ui::EmployeePicturePage>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("tsEmployeePicture"));
    connect(m_ui->LoadImageBtn, &QPushButton::clicked, this, &EmployeePicturePage::loadImage);
    connect(m_ui->ClearImageBtn, &QPushButton::clicked, this, &EmployeePicturePage::clearImage);
    // The texts are no bound controls: they follow the employee row themselves.
    data::DataSource *source = module.qsEmployee;
    // Any of these three signals redraws the texts, so they match the current row even when the
    // row changes outside this page.
    connect(source, &data::DataSource::currentChanged, this, &EmployeePicturePage::showTexts);
    connect(source, &data::DataSource::dataSetChanged, this, &EmployeePicturePage::showTexts);
    connect(source, &data::DataSource::fieldChanged, this, &EmployeePicturePage::showTexts);
    // Fills the texts once for the row current at construction.
    showTexts();
}

EmployeePicturePage::~EmployeePicturePage() = default;

bool EmployeePicturePage::applyStep()
{
    // Load Image takes the focus when the post is refused.
    return postEmployeeRow(module(), this, m_ui->LoadImageBtn);
}

void EmployeePicturePage::refreshStates()
{
    showPicture();
    // A path whose file is gone can still be cleared.
    m_ui->ClearImageBtn->setEnabled(!storedPath().isEmpty());
    showTexts();
}

void EmployeePicturePage::loadImage()
{
    QFileDialog dialog(this, QStringLiteral("Open"), QString(), kPictureFilter);
    dialog.setObjectName(QStringLiteral("OpenPictureDlg"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling, or accepting with no file chosen, leaves ImagePath untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The stored path is absolute, so it does not depend on the working directory.
    const QString path = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    QString error;
    // The file is read only to test it. A null picture means it cannot be shown: the reason is
    // told and nothing is stored.
    if (widgets::DBImage::readPicture(path, error).isNull()) {
        ui::Messages::show(error, ui::MessageType::Error, ui::MessageButton::Ok, this);
        return;
    }
    setImagePath(path);
}

void EmployeePicturePage::clearImage()
{
    // A null value stores no path, so storedPath then returns empty and Clear Image is disabled.
    setImagePath(QVariant());
}

QString EmployeePicturePage::storedPath() const
{
    const data::Query &employee = *module().qEmployee;
    // Without an active query holding a row there is no path to read.
    if (!employee.isActive() || employee.isEmpty())
        return {};
    return employee.fieldByName(u"ImagePath")->asString();
}

void EmployeePicturePage::setImagePath(const QVariant &path)
{
    data::Query &employee = *module().qEmployee;
    // Without a row the call does nothing and emits no signal.
    if (!employee.isActive() || employee.isEmpty())
        return;
    // edit() is called only when the row is not already in edit, so an insert in progress keeps
    // its state.
    if (!employee.isEditing())
        employee.edit();
    employee.fieldByName(u"ImagePath")->setValue(path);
    // Lets the editor run its state routine, which calls refreshStates.
    Q_EMIT statesChanged();
}

void EmployeePicturePage::showPicture()
{
    // Read quietly: a file that is gone or damaged shows "No image available." and nothing else, however
    // often the page is refreshed.
    const QString path = storedPath();
    widgets::DBImage &picture = *m_ui->imgEmployee;
    // loadFile returns a non-empty text when it fails. An empty path, a missing file or a failed
    // load all end in clearImage.
    if (path.isEmpty() || !QFileInfo::exists(path) || !picture.loadFile(path).isEmpty())
        picture.clearImage();
}

void EmployeePicturePage::showTexts()
{
    const data::Query &employee = *module().qEmployee;
    // With no active row, every text becomes empty instead of reading fields.
    const bool hasRow = employee.isActive() && !employee.isEmpty();
    const auto text = [&](const char *name) {
        return hasRow ? employee.fieldByName(QString::fromLatin1(name))->asString() : QString();
    };
    QString name = text("FirstLastName");
    if (name.isEmpty()) // not derived yet: a row the editor has not applied
        name = firstLastName(text("FirstName"), text("Init"), text("LastName"));
    const QString nickname = text("Nickname");
    // An empty name leaves the label blank instead of showing "About " alone.
    m_ui->lblAboutEmployee->setText(name.isEmpty() ? QString() : QStringLiteral("About ") + name);
    m_ui->lblNickname->setText(
        nickname.isEmpty() ? QString() : QStringLiteral("Likes to be called \"%1\"").arg(nickname));
    // Each label's "dataField" property names the field whose text it shows.
    for (QLabel *label : {m_ui->DBText1, m_ui->DBText2, m_ui->DBText3, m_ui->DBText4})
        label->setText(text(label->property("dataField").toByteArray().constData()));
}

} // namespace kodal::employees
