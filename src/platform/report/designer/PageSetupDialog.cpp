#include "platform/report/designer/PageSetupDialog.h"

#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>

namespace kodal::report {

namespace {

struct Paper
{
    const char *name;
    QSizeF size; // mm, portrait
};

const Paper papers[] = {{"Letter", {215.9, 279.401}}, {"A4", {210, 297}}, {"Legal", {215.9, 355.6}}};

QDoubleSpinBox *millimetres(const char *objectName, double maximum, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setDecimals(3);
    box->setRange(0, maximum);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(TemplateDocument &document, QWidget *parent)
    : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(tr("Page Setup"));
    auto *form = new QFormLayout(this);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("PaperCombo"));
    for (const Paper &paper : papers)
        m_paper->addItem(QString::fromLatin1(paper.name));
    m_paper->addItem(QStringLiteral("Custom"));
    form->addRow(tr("&Paper:"), m_paper);
    m_width = millimetres("PaperWidth", 2000, this);
    m_height = millimetres("PaperHeight", 2000, this);
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Height:"), m_height);

    m_orientation = new QButtonGroup(this);
    auto *orientations = new QHBoxLayout;
    auto *portrait = new QRadioButton(tr("P&ortrait"), this);
    portrait->setObjectName(QStringLiteral("PortraitRadio"));
    auto *landscape = new QRadioButton(tr("&Landscape"), this);
    landscape->setObjectName(QStringLiteral("LandscapeRadio"));
    m_orientation->addButton(portrait, int(PageOrientation::Portrait));
    m_orientation->addButton(landscape, int(PageOrientation::Landscape));
    orientations->addWidget(portrait);
    orientations->addWidget(landscape);
    form->addRow(tr("Orientation:"), orientations);

    const char *marginNames[] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
    const QString marginLabels[] = {tr("Left margin:"), tr("Top margin:"), tr("Right margin:"),
                                    tr("Bottom margin:")};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = millimetres(marginNames[i], 500, this);
        form->addRow(marginLabels[i], m_margins[i]);
    }
    m_documentName = new QLineEdit(this);
    m_documentName->setObjectName(QStringLiteral("DocumentName"));
    form->addRow(tr("&Document name:"), m_documentName);
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("PrinterCombo"));
    m_printer->setEditable(true);
    m_printer->addItem(QStringLiteral("Default"));
    m_printer->addItems(QPrinterInfo::availablePrinterNames());
    form->addRow(tr("P&rinter:"), m_printer);
    m_bin = new QLineEdit(this);
    m_bin->setObjectName(QStringLiteral("BinName"));
    form->addRow(tr("&Bin:"), m_bin);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    load(document.report().page);
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
}

void PageSetupDialog::load(const PageSetup &page)
{
    const int paper = m_paper->findText(page.paperName);
    m_paper->setCurrentIndex(paper < 0 ? m_paper->count() - 1 : paper);
    m_width->setValue(page.paperSize.width());
    m_height->setValue(page.paperSize.height());
    m_width->setEnabled(m_paper->currentText() == QLatin1String("Custom"));
    m_height->setEnabled(m_width->isEnabled());
    m_orientation->button(int(page.orientation))->setChecked(true);
    const double margins[] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    m_documentName->setText(page.documentName);
    m_printer->setCurrentText(page.printerName);
    m_bin->setText(page.binName);
}

// A named paper fixes the size; Custom keeps the one shown and lets the user type it.
void PageSetupDialog::paperChosen()
{
    const int index = m_paper->currentIndex();
    const bool custom = index >= int(std::size(papers));
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    if (!custom) {
        m_width->setValue(papers[index].size.width());
        m_height->setValue(papers[index].size.height());
    }
}

PageSetup PageSetupDialog::edited() const
{
    PageSetup page = m_document.report().page;
    page.paperName = m_paper->currentText();
    page.paperSize = QSizeF(m_width->value(), m_height->value());
    page.orientation = PageOrientation(m_orientation->checkedId());
    page.marginLeft = m_margins[0]->value();
    page.marginTop = m_margins[1]->value();
    page.marginRight = m_margins[2]->value();
    page.marginBottom = m_margins[3]->value();
    page.documentName = m_documentName->text();
    page.printerName = m_printer->currentText();
    page.binName = m_bin->text();
    return page;
}

// Margins that leave no room for the bands would give a report that cannot print a single line.
void PageSetupDialog::accept()
{
    const PageSetup page = edited();
    QSizeF size = page.paperSize;
    if (page.orientation == PageOrientation::Landscape)
        size.transpose();
    if (size.width() <= 0 || size.height() <= 0 || page.marginLeft + page.marginRight >= size.width() ||
        page.marginTop + page.marginBottom >= size.height()) {
        ui::Messages::show(tr("The margins leave no room on the page."), ui::MessageType::Error,
                           ui::MessageButton::Ok, this);
        return;
    }
    m_document.change(tr("Page Setup"), [&page](ReportTemplate &report) { report.page = page; });
    QDialog::accept();
}

} // namespace kodal::report
