/*
 * Keeps user-label captions in a settings file in the user data directory. Windows load them into
 * their tag-10 labels, the administrator renames labels through an input box, and changed captions
 * are written back. Grid headings and the employee query's display labels are then taken from the
 * same captions. Each label keeps its loaded caption in a dynamic property, which saving compares
 * against so that only labels renamed in this window are written. A label is written only after
 * loadLabelCaptions or editFieldLabel has set that property.
 */
#include "forms/UserLabels.h"

#include "platform/widgets/InputBox.h"
#include "forms/FormRoutines.h"
#include "forms/MainCommands.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"

#include <QDir>
#include <QLabel>
#include <QVariant>

namespace kodal::forms {

using system::IniFile;
using ui::Messages;

namespace {

const QString kSection = QStringLiteral("UserLabels");
// Tag 10 marks a user label here; only QLabels are searched for it.
constexpr int kUserLabelTag = 10;
// The longest caption kept: the input box is limited to it, and the answer is cut to it again.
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
        // Labels without an objectName are passed over, since that name is their key in the file.
        if (label->property("tag").toInt() == kUserLabelTag && !label->objectName().isEmpty())
            labels.append(label);
    }
    return labels;
}

bool maySetLabels(const security::UserSecurity *users)
{
    // All three must hold: logged in, the current name equal to the built-in administrator's name,
    // and administrator rights; a null security layer refuses.
    return users && users->isLoggedIn() &&
           users->currentUserName() == security::UserSecurity::builtInAdministratorName() &&
           users->isAdministrator();
}

} // namespace

QString userLabelsFile()
{
    return QDir(userDataDirectory()).filePath(QStringLiteral("UserLabels.Set"));
}

void loadLabelCaptions(QWidget *window)
{
    const IniFile ini(userLabelsFile());
    for (QLabel *label : userLabels(window)) {
        // A missing key returns the current caption, so the label keeps it.
        label->setText(ini.readString(kSection, label->objectName(), label->text()));
        label->setProperty(kLoadedCaption, label->text());
    }
}

void applyLabelHeadings(QWidget *window)
{
    const QList<QLabel *> labels = userLabels(window);
    if (labels.isEmpty())
        return;
    for (auto *grid : window->findChildren<widgets::DataGrid *>()) {
        const QString source = grid->property("dataSource").toString();
        for (const QLabel *label : labels) {
            const QWidget *entry = label->buddy();
            // A grid and an entry match by equal "dataSource" property strings; an empty grid
            // source matches nothing, and each match sets the heading of the entry's dataField
            // column.
            if (entry && !source.isEmpty() && entry->property("dataSource").toString() == source)
                grid->setHeading(entry->property("dataField").toString(), label->text());
        }
    }
}

void saveLabelCaptions(QWidget *window, MainCommands *commands)
{
    // Read the file as it is now: another window may have renamed other labels since this one loaded.
    IniFile ini(userLabelsFile());
    bool changed = false;
    for (QLabel *label : userLabels(window)) {
        const QVariant loaded = label->property(kLoadedCaption);
        // Skips labels never loaded and labels whose caption still equals the loaded one.
        if (!loaded.isValid() || loaded.toString() == label->text())
            continue;
        ini.writeString(kSection, label->objectName(), label->text());
        // The new caption becomes the loaded one, so a second save writes nothing for this label.
        label->setProperty(kLoadedCaption, label->text());
        changed = true;
    }
    // The file is saved only when a caption changed; a failed save shows the file's path.
    if (changed && !ini.save())
        Messages::show(QStringLiteral("The field labels cannot be written to %1.")
                           .arg(QDir::toNativeSeparators(ini.path())),
                       ui::MessageType::Error, ui::MessageButton::Ok, window);
    // The main window is told even when nothing changed or the save failed.
    if (commands)
        commands->userLabelsChanged();
}

void editFieldLabel(QLabel *label, QString &text, const security::UserSecurity *users)
{
    if (!label)
        return;
    if (!maySetLabels(users)) {
        Messages::show(kNoRights, ui::MessageType::Information, ui::MessageButton::Ok,
                       label->window());
        return;
    }
    // A label its window never loaded is compared against the caption it has now.
    if (!label->property(kLoadedCaption).isValid())
        label->setProperty(kLoadedCaption, label->text());
    const QString answer = widgets::InputBox::ask(QStringLiteral("Edit Field Label"),
                                         QStringLiteral("Enter up to 14 characters including spaces."),
                                         label->text(), kMaxCaption, label->window());
    // A blank answer leaves the caption as it is and hands the caption back in text.
    if (answer.trimmed().isEmpty()) {
        text = label->text();
        return;
    }
    label->setText(answer.left(kMaxCaption));
    // text receives the answer as typed, uncut, while the label shows at most 14 characters of it.
    text = answer;
}

void applyUserLabels(employees::EmployeeDataModule *module)
{
    // Nothing happens without a module or while its employee query is closed.
    if (!module || !module->qEmployee->isActive())
        return;
    const IniFile ini(userLabelsFile());
    for (const auto &c : kLabelledColumns) {
        // A column the query lacks is skipped; a missing key keeps the field's current display
        // label.
        if (data::Field *field = module->qEmployee->findField(QString::fromLatin1(c.column)))
            field->setDisplayLabel(ini.readString(kSection, QLatin1String(c.key), field->displayLabel()));
    }
}

} // namespace kodal::forms
