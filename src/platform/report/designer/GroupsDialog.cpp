/*
 * Edits a report template's groups in a dialog, working on a private copy of the list until OK.
 * The list widget, the break-field combo and the two check boxes are kept in step by rowChosen,
 * which shows the current group's settings, and by storeEdits, which writes control changes back
 * to that group. The m_filling flag stops these two from feeding each other while the list or the
 * controls are being refilled. accept() checks every group for a break field and then sends one
 * document change that stores the groups and calls arrangeGroupBands to rebuild the band order
 * around them.
 */
#include "platform/report/designer/GroupsDialog.h"

#include "platform/ui/Messages.h"
#include "platform/widgets/FormNavigator.h"
#include "ui_GroupsDialog.h"

namespace kodal::report {

namespace {

bool isGroupBand(const Band &band)
{
    return band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter;
}

QString listText(const Group &group)
{
    // For example, group "Group1" breaking on "Region" is listed as "Group1: Region".
    return group.breakField.isEmpty() ? group.name
                                      : QStringLiteral("%1: %2").arg(group.name, group.breakField);
}

} // namespace

GroupsDialog::GroupsDialog(TemplateDocument &document, const QStringList &breakFields, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::GroupsDialog>()), m_document(document),
      m_groups(document.report().groups)
{
    m_ui->setupUi(this);
    widgets::FormNavigator::install(this);
    m_ui->BreakFieldCombo->addItems(breakFields);

    connect(m_ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->AddBtn, &QPushButton::clicked, this, &GroupsDialog::addGroup);
    connect(m_ui->RemoveBtn, &QPushButton::clicked, this, &GroupsDialog::removeGroup);
    connect(m_ui->UpBtn, &QPushButton::clicked, this, [this] { moveGroup(-1); });
    connect(m_ui->DownBtn, &QPushButton::clicked, this, [this] { moveGroup(1); });
    connect(m_ui->GroupList, &QListWidget::currentRowChanged, this, &GroupsDialog::rowChosen);
    connect(m_ui->BreakFieldCombo, &QComboBox::currentIndexChanged, this, &GroupsDialog::storeEdits);
    connect(m_ui->NewPageCheck, &QCheckBox::toggled, this, &GroupsDialog::storeEdits);
    connect(m_ui->KeepTogetherCheck, &QCheckBox::toggled, this, &GroupsDialog::storeEdits);
    fillList();
    // Row -1 when there are no groups, so rowChosen disables the edit controls.
    m_ui->GroupList->setCurrentRow(m_groups.isEmpty() ? -1 : 0);
    // Called directly because setCurrentRow may not change the row, and then no signal would run
    // it.
    rowChosen();
}

GroupsDialog::~GroupsDialog() = default;

void GroupsDialog::fillList()
{
    // Read before clear() loses it; it is then clamped to the new size. For example, with row 2 of
    // three removed, qMin(2, 1) selects row 1, and -1 stays -1.
    const int row = m_ui->GroupList->currentRow();
    // clear() and addItem emit currentRowChanged, which rowChosen ignores while this is set.
    m_filling = true;
    m_ui->GroupList->clear();
    for (const Group &group : m_groups)
        m_ui->GroupList->addItem(listText(group));
    m_ui->GroupList->setCurrentRow(qMin(row, int(m_groups.size()) - 1));
    m_filling = false;
}

void GroupsDialog::rowChosen()
{
    if (m_filling)
        return;
    updateButtons();
    const int row = m_ui->GroupList->currentRow();
    const bool any = row >= 0 && row < m_groups.size();
    // Setting the controls fires their change signals; the flag stops storeEdits from writing
    // these values back.
    m_filling = true;
    m_ui->BreakFieldCombo->setEnabled(any);
    m_ui->NewPageCheck->setEnabled(any);
    m_ui->KeepTogetherCheck->setEnabled(any);
    if (any) {
        // findText gives -1 for a field not among breakFields, which leaves the combo showing no
        // field.
        m_ui->BreakFieldCombo->setCurrentIndex(m_ui->BreakFieldCombo->findText(m_groups[row].breakField));
        m_ui->NewPageCheck->setChecked(m_groups[row].newPage);
        m_ui->KeepTogetherCheck->setChecked(m_groups[row].keepTogether);
    }
    m_filling = false;
}

void GroupsDialog::updateButtons()
{
    const int row = m_ui->GroupList->currentRow();
    const bool any = row >= 0 && row < m_groups.size();
    m_ui->RemoveBtn->setEnabled(any);
    m_ui->UpBtn->setEnabled(any && row > 0);
    m_ui->DownBtn->setEnabled(any && row < m_groups.size() - 1);
}

void GroupsDialog::storeEdits()
{
    const int row = m_ui->GroupList->currentRow();
    if (m_filling || row < 0 || row >= m_groups.size())
        return;
    m_groups[row].breakField = m_ui->BreakFieldCombo->currentText();
    m_groups[row].newPage = m_ui->NewPageCheck->isChecked();
    m_groups[row].keepTogether = m_ui->KeepTogetherCheck->isChecked();
    m_ui->GroupList->item(row)->setText(listText(m_groups[row]));
}

// A new group is the innermost, breaking on the field chosen in the list below.
void GroupsDialog::addGroup()
{
    QStringList names;
    for (const Group &group : m_groups)
        names.append(group.name);
    int number = 1;
    // Takes the lowest free number. For example, with Group1 and Group3 present, the new group is
    // Group2.
    while (names.contains(QStringLiteral("Group%1").arg(number)))
        ++number;
    Group group;
    group.name = QStringLiteral("Group%1").arg(number);
    group.dataView = m_document.report().mainView;
    group.breakField = m_ui->BreakFieldCombo->currentText();
    m_groups.append(group);
    fillList();
    m_ui->GroupList->setCurrentRow(int(m_groups.size()) - 1);
    rowChosen(); // the list may have made the new row current already, without a word
}

void GroupsDialog::removeGroup()
{
    const int row = m_ui->GroupList->currentRow();
    if (row < 0 || row >= m_groups.size())
        return;
    m_groups.removeAt(row);
    fillList();
    rowChosen();
}

void GroupsDialog::moveGroup(int by)
{
    const int row = m_ui->GroupList->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= m_groups.size())
        return;
    // QList::move swaps neighbours here, since `by` is ±1 and `to` is checked to be in range.
    m_groups.move(row, to);
    fillList();
    m_ui->GroupList->setCurrentRow(to);
    rowChosen();
}

// A group that breaks on no field would never break: its header and footer would frame the whole report.
void GroupsDialog::accept()
{
    for (int row = 0; row < m_groups.size(); ++row) {
        if (m_groups[row].breakField.isEmpty()) {
            ui::Messages::show(tr("%1 breaks on no field. Choose the field it breaks on, or remove it.")
                                   .arg(m_groups[row].name),
                               ui::MessageType::Error, ui::MessageButton::Ok, this);
            // Selects the offending group, which also shows its settings, before the focus goes to
            // its combo.
            m_ui->GroupList->setCurrentRow(row);
            m_ui->BreakFieldCombo->setFocus();
            return;
        }
    }
    // The change lambda captures this local list by reference.
    const QList<Group> groups = m_groups;
    m_document.change(tr("Groups"), [&groups](ReportTemplate &report) {
        report.groups = groups;
        arrangeGroupBands(report);
    });
    QDialog::accept();
}

void GroupsDialog::arrangeGroupBands(ReportTemplate &report)
{
    // Bands are moved out of report.bands; the vector is replaced as a whole at the end.
    std::vector<Band> before, after, headers, footers;
    bool pastDetail = false;
    std::vector<Band> oldGroupBands;
    for (Band &band : report.bands) {
        // Group bands are set aside to be reused by group name; the bands of groups no longer
        // listed are never taken back and so are dropped.
        if (isGroupBand(band))
            oldGroupBands.push_back(std::move(band));
        else if (band.kind == BandKind::Detail || !pastDetail) {
            // Title and page header before the detail; page footer and summary after it.
            const bool late = band.kind == BandKind::PageFooter || band.kind == BandKind::Summary;
            if (band.kind == BandKind::Detail)
                pastDetail = true;
            (late ? after : before).push_back(std::move(band));
        } else {
            // Any band after the detail keeps its place in the trailing run.
            after.push_back(std::move(band));
        }
    }
    // Reuses an existing band of this kind and group, with its contents, or makes an empty one.
    const auto take = [&oldGroupBands](BandKind kind, const QString &group) {
        for (const Band &band : oldGroupBands)
            if (band.kind == kind && band.group == group)
                return band;
        Band band;
        band.kind = kind;
        band.group = group;
        return band;
    };
    for (const Group &group : report.groups)
        headers.push_back(take(BandKind::GroupHeader, group.name));
    // Footers go in reverse order, so the innermost group's footer comes first.
    for (auto g = report.groups.crbegin(); g != report.groups.crend(); ++g)
        footers.push_back(take(BandKind::GroupFooter, g->name));
    // Headers go right before the detail (or at the end of the leading bands when there is none).
    auto detail =
        std::find_if(before.begin(), before.end(), [](const Band &b) { return b.kind == BandKind::Detail; });
    const bool hasDetail = detail != before.end();
    // For example, with groups A then B, the result runs: leading bands, A header, B header,
    // detail, B footer, A footer, trailing bands.
    std::vector<Band> bands(before.begin(), detail);
    bands.insert(bands.end(), headers.begin(), headers.end());
    if (hasDetail)
        bands.push_back(*detail);
    bands.insert(bands.end(), footers.begin(), footers.end());
    bands.insert(bands.end(), after.begin(), after.end());
    report.bands = std::move(bands);
}

} // namespace kodal::report
