#include "platform/report/designer/GroupsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kodal::report {

namespace {

QPushButton *button(const QString &text, const char *objectName, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoDefault(false);
    return b;
}

bool isGroupBand(const Band &band)
{
    return band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter;
}

} // namespace

GroupsDialog::GroupsDialog(TemplateDocument &document, const QStringList &breakFields, QWidget *parent)
    : QDialog(parent), m_document(document), m_groups(document.report().groups)
{
    setObjectName(QStringLiteral("GroupsDialog"));
    setWindowTitle(tr("Groups"));
    auto *grid = new QGridLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("GroupList"));
    grid->addWidget(m_list, 0, 0, 5, 1);
    QPushButton *add = button(tr("&Add"), "AddBtn", this);
    QPushButton *remove = button(tr("&Remove"), "RemoveBtn", this);
    QPushButton *up = button(tr("Move &Up"), "UpBtn", this);
    QPushButton *down = button(tr("Move &Down"), "DownBtn", this);
    grid->addWidget(add, 0, 1);
    grid->addWidget(remove, 1, 1);
    grid->addWidget(up, 2, 1);
    grid->addWidget(down, 3, 1);
    m_breakField = new QComboBox(this);
    m_breakField->setObjectName(QStringLiteral("BreakFieldCombo"));
    m_breakField->addItems(breakFields);
    grid->addWidget(new QLabel(tr("&Break on:"), this), 5, 0);
    grid->addWidget(m_breakField, 6, 0);
    m_newPage = new QCheckBox(tr("Start a &new page"), this);
    m_newPage->setObjectName(QStringLiteral("NewPageCheck"));
    m_keepTogether = new QCheckBox(tr("&Keep group together"), this);
    m_keepTogether->setObjectName(QStringLiteral("KeepTogetherCheck"));
    grid->addWidget(m_newPage, 7, 0, Qt::AlignLeft);
    grid->addWidget(m_keepTogether, 8, 0, Qt::AlignLeft);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 9, 0, 1, 2);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &GroupsDialog::addGroup);
    connect(remove, &QPushButton::clicked, this, &GroupsDialog::removeGroup);
    connect(up, &QPushButton::clicked, this, [this] { moveGroup(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveGroup(1); });
    connect(m_list, &QListWidget::currentRowChanged, this, &GroupsDialog::rowChosen);
    connect(m_breakField, &QComboBox::currentIndexChanged, this, &GroupsDialog::storeEdits);
    connect(m_newPage, &QCheckBox::toggled, this, &GroupsDialog::storeEdits);
    connect(m_keepTogether, &QCheckBox::toggled, this, &GroupsDialog::storeEdits);
    fillList();
    m_list->setCurrentRow(m_groups.isEmpty() ? -1 : 0);
    rowChosen();
}

void GroupsDialog::fillList()
{
    const int row = m_list->currentRow();
    m_filling = true;
    m_list->clear();
    for (const Group &group : m_groups)
        m_list->addItem(tr("%1: %2").arg(group.name, group.breakField));
    m_list->setCurrentRow(qMin(row, int(m_groups.size()) - 1));
    m_filling = false;
}

void GroupsDialog::rowChosen()
{
    if (m_filling)
        return;
    const int row = m_list->currentRow();
    const bool any = row >= 0 && row < m_groups.size();
    m_filling = true;
    m_breakField->setEnabled(any);
    m_newPage->setEnabled(any);
    m_keepTogether->setEnabled(any);
    if (any) {
        m_breakField->setCurrentIndex(m_breakField->findText(m_groups[row].breakField));
        m_newPage->setChecked(m_groups[row].newPage);
        m_keepTogether->setChecked(m_groups[row].keepTogether);
    }
    m_filling = false;
}

void GroupsDialog::storeEdits()
{
    const int row = m_list->currentRow();
    if (m_filling || row < 0 || row >= m_groups.size())
        return;
    m_groups[row].breakField = m_breakField->currentText();
    m_groups[row].newPage = m_newPage->isChecked();
    m_groups[row].keepTogether = m_keepTogether->isChecked();
    m_list->item(row)->setText(tr("%1: %2").arg(m_groups[row].name, m_groups[row].breakField));
}

// A new group is the innermost, breaking on the field chosen in the list below.
void GroupsDialog::addGroup()
{
    QStringList names;
    for (const Group &group : m_groups)
        names.append(group.name);
    int number = 1;
    while (names.contains(QStringLiteral("Group%1").arg(number)))
        ++number;
    Group group;
    group.name = QStringLiteral("Group%1").arg(number);
    group.dataView = m_document.report().mainView;
    group.breakField = m_breakField->currentText();
    m_groups.append(group);
    fillList();
    m_list->setCurrentRow(int(m_groups.size()) - 1);
    rowChosen(); // the list may have made the new row current already, without a word
}

void GroupsDialog::removeGroup()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_groups.size())
        return;
    m_groups.removeAt(row);
    fillList();
    rowChosen();
}

void GroupsDialog::moveGroup(int by)
{
    const int row = m_list->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= m_groups.size())
        return;
    m_groups.move(row, to);
    fillList();
    m_list->setCurrentRow(to);
    rowChosen();
}

void GroupsDialog::accept()
{
    const QList<Group> groups = m_groups;
    m_document.change(tr("Groups"), [&groups](ReportTemplate &report) {
        report.groups = groups;
        arrangeGroupBands(report);
    });
    QDialog::accept();
}

void GroupsDialog::arrangeGroupBands(ReportTemplate &report)
{
    std::vector<Band> before, after, headers, footers;
    bool pastDetail = false;
    std::vector<Band> oldGroupBands;
    for (Band &band : report.bands) {
        if (isGroupBand(band))
            oldGroupBands.push_back(std::move(band));
        else if (band.kind == BandKind::Detail || !pastDetail) {
            // Title and page header before the detail; page footer and summary after it.
            const bool late = band.kind == BandKind::PageFooter || band.kind == BandKind::Summary;
            if (band.kind == BandKind::Detail)
                pastDetail = true;
            (late ? after : before).push_back(std::move(band));
        } else {
            after.push_back(std::move(band));
        }
    }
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
    for (auto g = report.groups.crbegin(); g != report.groups.crend(); ++g)
        footers.push_back(take(BandKind::GroupFooter, g->name));
    // Headers go right before the detail (or at the end of the leading bands when there is none).
    auto detail =
        std::find_if(before.begin(), before.end(), [](const Band &b) { return b.kind == BandKind::Detail; });
    const bool hasDetail = detail != before.end();
    std::vector<Band> bands(before.begin(), detail);
    bands.insert(bands.end(), headers.begin(), headers.end());
    if (hasDetail)
        bands.push_back(*detail);
    bands.insert(bands.end(), footers.begin(), footers.end());
    bands.insert(bands.end(), after.begin(), after.end());
    report.bands = std::move(bands);
}

} // namespace kodal::report
