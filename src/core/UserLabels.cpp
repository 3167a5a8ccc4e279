/*
 * Lets the built-in administrator rename the captions of field labels and keeps the names in
 * UserLabels.Set, an INI file in the Kodal alias directory. Labels whose tag property is 10 load
 * their captions from the file, each remembering the loaded caption in a dynamic property. Saving
 * writes only the captions that differ from that remembered one, then passes the names to the
 * employee query's field labels and the main grid's headings. EditFieldLabel changes a label on
 * screen only; SaveLabelCaptions must follow for the change to reach the file.
 */
#include "core/UserLabels.h"

#include "core/InputBox.h"
#include "core/SharedRoutines.h"
#include "core/TMainfrm.h"
#include "core/TdmMaster.h"
#include "platform/security/UsersCS.h"
#include "platform/system/IniFile.h"
#include "platform/system/Messages.h"
#include "platform/widgets/DataGrid.h"

#include <QDir>
#include <QLabel>
#include <QVariant>

namespace kodal::core {

using system::IniFile;
using system::Messages;

namespace {

const QString kSection = QStringLiteral("UserLabels");
// Labels carrying this value in their tag property are the ones named in the file.
constexpr int kUserLabelTag = 10;
// The longest caption a label keeps; the input box is given the same limit.
constexpr int kMaxCaption = 14;
// The caption a label had when its window read the file; a label without it has not been loaded.
constexpr const char *kLoadedCaption = "loadedCaption";

const QString kNoRights =
    QStringLiteral("\r\nUnable to perform this operation.  You may not have sufficient rights "
                   "to this function.\r\n\r\nCheck with your administrator for authorization.");

// The employee query's columns that carry a user label, and the label's key.
const struct
{
    const char *column;
    const char *key;
} kLabelledColumns[] = {
    {"SSN", "lblSSN"},
    {"EmployeeID", "lblEmployeeID"},
    {"SeniorityDate", "lblSeniorityDate"},
    {"VerifiedI9", "lblVerifiedI9"},
    {"VisaType", "lblVisaType"},
    {"ReverifyI9", "lblReverifyI9"},
    {"VisaExp", "lblVisaExpires"},
    {"EEOClass", "lblEEOClass"},
};

QList<QLabel *> userLabels(QWidget *window)
{
    QList<QLabel *> labels;
    if (!window)
        return labels;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Labels without an object name are skipped, since the name is the file key.
        if (label->property("tag").toInt() == kUserLabelTag && !label->objectName().isEmpty())
            labels.append(label);
    }
    return labels;
}

bool maySetLabels()
{
    // True only when logged in under the built-in administrator name with administrator rights;
    // with no main window the answer is false.
    const security::UsersCS *users = Mainfrm ? Mainfrm->usersCS() : nullptr;
    return users && users->isLoggedIn() &&
           users->currentUserName() == security::UsersCS::builtInAdministratorName() &&
           users->isAdministrator();
}

} // namespace

QString UserLabelsFile()
{
    return QDir(GetAliasPath()).filePath(QStringLiteral("UserLabels.Set"));
}

void LoadLabelCaptions(QWidget *window)
{
    const IniFile ini(UserLabelsFile());
    for (QLabel *label : userLabels(window)) {
        // The caption in the file wins; without an entry the label keeps the text it has.
        label->setText(ini.readString(kSection, label->objectName(), label->text()));
        label->setProperty(kLoadedCaption, label->text());
    }
}

void SaveLabelCaptions(QWidget *window)
{
    // Read the file as it is now: another window may have renamed other labels since this one loaded.
    IniFile ini(UserLabelsFile());
    bool changed = false;
    for (QLabel *label : userLabels(window)) {
        const QVariant loaded = label->property(kLoadedCaption);
        // A label never loaded, or unchanged since, is not written, so captions another window
        // saved meanwhile survive.
        if (!loaded.isValid() || loaded.toString() == label->text())
            continue;
        ini.writeString(kSection, label->objectName(), label->text());
        // The written caption becomes the new baseline, so a second save writes nothing.
        label->setProperty(kLoadedCaption, label->text());
        changed = true;
    }
    // Only a changed file is saved; a failed save is reported, and the refresh below runs either
    // way.
    if (changed && !ini.save())
        Messages::show(QStringLiteral("The field labels cannot be written to %1.")
                           .arg(QDir::toNativeSeparators(ini.path())),
                       system::MessageType::Error, system::MessageButton::Ok, window);
    ApplyUserLabels();
    SetGridHeadings();
}

void EditFieldLabel(QLabel *label, QString &text)
{
    if (!label)
        return;
    if (!maySetLabels()) {
        Messages::show(kNoRights, system::MessageType::Information, system::MessageButton::Ok,
                       label->window());
        return;
    }
    // A label its window never loaded is compared against the caption it has now.
    if (!label->property(kLoadedCaption).isValid())
        label->setProperty(kLoadedCaption, label->text());
    const QString answer = InputBox::ask(QStringLiteral("Edit Field Label"),
                                         QStringLiteral("Enter up to 14 characters including spaces."),
                                         label->text(), kMaxCaption, label->window());
    // A blank answer leaves the label as it was and hands back its current caption.
    if (answer.trimmed().isEmpty()) {
        text = label->text();
        return;
    }
    // Only the label changes here; the file is written by SaveLabelCaptions.
    label->setText(answer.left(kMaxCaption));
    text = answer;
}

void ApplyUserLabels()
{
    // Needs the open employee query; before it is active the call does nothing.
    if (!dmMaster || !dmMaster->qEmployee->isActive())
        return;
    const IniFile ini(UserLabelsFile());
    for (const auto &c : kLabelledColumns) {
        // Columns the query lacks are skipped; a key missing from the file keeps the field's
        // current label.
        if (data::Field *field = dmMaster->qEmployee->findField(QString::fromLatin1(c.column)))
            field->setDisplayLabel(ini.readString(kSection, QLatin1String(c.key), field->displayLabel()));
    }
}

void SetGridHeadings()
{
    if (!Mainfrm || !dmMaster || !dmMaster->qEmployee->isActive())
        return;
    widgets::DataGrid *grid = Mainfrm->employeeGrid();
    const QList<widgets::GridColumn> columns = grid->columns();
    // The first column, the fixed employee name, keeps its heading.
    for (qsizetype i = 1; i < columns.size(); ++i) {
        const data::Field *field = dmMaster->qEmployee->findField(columns[i].fieldName);
        // Only a field whose name matches the column's exactly gives that column its display label
        // as heading.
        if (field && field->fieldName() == columns[i].fieldName)
            grid->setHeading(columns[i].fieldName, field->displayLabel());
    }
}

} // namespace kodal::core
