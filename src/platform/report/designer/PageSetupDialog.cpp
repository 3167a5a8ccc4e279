/*
 * Shows and edits a report template's page set-up. The constructor fills the paper and printer
 * lists and calls load() with the document's page. paperChosen() keeps the size boxes in step with
 * the paper choice, and edited() reads the controls back into a PageSetup. On OK, fault() checks
 * that size, both before any change is made to the document.
 */
#include "platform/report/designer/PageSetupDialog.h"

#include "platform/ui/Messages.h"
#include "platform/widgets/FormNavigator.h"
#include "ui_PageSetupDialog.h"

#include <QPrinterInfo>

namespace kodal::report {

namespace {

struct Paper
{
    const char *name;
    // Millimetres, portrait; fault() turns the size for landscape.
    QSizeF size; // mm, portrait
};

// Their order gives the combo indexes 0–2, and "Custom" follows at index 3; paperChosen relies on
// this.
const Paper papers[] = {{"Letter", {215.9, 279.401}}, {"A4", {210, 297}}, {"Legal", {215.9, 355.6}}};

} // namespace

PageSetupDialog::PageSetupDialog(TemplateDocument &document, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::PageSetupDialog>()), m_document(document)
{
    m_ui->setupUi(this);
    widgets::FormNavigator::install(this);
    for (const Paper &paper : papers)
        m_ui->PaperCombo->addItem(QString::fromLatin1(paper.name));
    m_ui->PaperCombo->addItem(QStringLiteral("Custom"));
    m_ui->PrinterCombo->addItem(QStringLiteral("Default"));
    // "Default" stays at index 0 ahead of the installed printers.
    m_ui->PrinterCombo->addItems(QPrinterInfo::availablePrinterNames());
    connect(m_ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    load(document.report().page);
    // Connected after load() so that filling the controls does not run paperChosen.
    connect(m_ui->PaperCombo, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
}

PageSetupDialog::~PageSetupDialog() = default;

void PageSetupDialog::load(const PageSetup &page)
{
    const int paper = m_ui->PaperCombo->findText(page.paperName);
    // A paper name not in the list selects the last item, "Custom".
    m_ui->PaperCombo->setCurrentIndex(paper < 0 ? m_ui->PaperCombo->count() - 1 : paper);
    m_ui->PaperWidth->setValue(page.paperSize.width());
    m_ui->PaperHeight->setValue(page.paperSize.height());
    m_ui->PaperWidth->setEnabled(m_ui->PaperCombo->currentText() == QLatin1String("Custom"));
    m_ui->PaperHeight->setEnabled(m_ui->PaperWidth->isEnabled());
    (page.orientation == PageOrientation::Landscape ? m_ui->LandscapeRadio : m_ui->PortraitRadio)
        ->setChecked(true);
    m_ui->MarginLeft->setValue(page.marginLeft);
    m_ui->MarginTop->setValue(page.marginTop);
    m_ui->MarginRight->setValue(page.marginRight);
    m_ui->MarginBottom->setValue(page.marginBottom);
    m_ui->DocumentName->setText(page.documentName);
    // On a non-editable combo, a name that is not listed leaves the selection unchanged, so it
    // stays at "Default".
    m_ui->PrinterCombo->setCurrentText(page.printerName);
    m_ui->BinName->setText(page.binName);
}

// A named paper fixes the size; Custom keeps the one shown and lets the user type it.
void PageSetupDialog::paperChosen()
{
    const int index = m_ui->PaperCombo->currentIndex();
    // Any index past the named papers is treated as Custom.
    const bool custom = index >= int(std::size(papers));
    m_ui->PaperWidth->setEnabled(custom);
    m_ui->PaperHeight->setEnabled(custom);
    if (!custom) {
        m_ui->PaperWidth->setValue(papers[index].size.width());
        m_ui->PaperHeight->setValue(papers[index].size.height());
    }
}

PageSetup PageSetupDialog::edited() const
{
    // Starts from the stored page so any fields this dialog does not show keep their values.
    PageSetup page = m_document.report().page;
    page.paperName = m_ui->PaperCombo->currentText();
    page.paperSize = QSizeF(m_ui->PaperWidth->value(), m_ui->PaperHeight->value());
    page.orientation =
        m_ui->LandscapeRadio->isChecked() ? PageOrientation::Landscape : PageOrientation::Portrait;
    page.marginLeft = m_ui->MarginLeft->value();
    page.marginTop = m_ui->MarginTop->value();
    page.marginRight = m_ui->MarginRight->value();
    page.marginBottom = m_ui->MarginBottom->value();
    page.documentName = m_ui->DocumentName->text();
    page.printerName = m_ui->PrinterCombo->currentText();
    page.binName = m_ui->BinName->text();
    return page;
}

// Margins that leave no room for the bands would give a report that cannot print a single line. The message
// names the sizes as the page is turned, since that is the way the user reads across and down.
QString PageSetupDialog::fault(const PageSetup &page, QWidget *&mend) const
{
    QSizeF size = page.paperSize;
    // mend is set before each check so it names the control of whichever check fails.
    mend = m_ui->PaperWidth;
    if (size.width() <= 0 || size.height() <= 0)
        return tr("The paper needs a width and a height.");
    if (page.orientation == PageOrientation::Landscape)
        size.transpose();
    // One decimal in the user's locale, such as "297.0", or "297,0" where the comma is the decimal
    // separator.
    const auto mm = [](double value) { return QLocale().toString(value, 'f', 1); };
    mend = m_ui->MarginLeft;
    if (page.marginLeft + page.marginRight >= size.width())
        return tr("The left and right margins (%1 mm together) leave no room across the page, which is %2 mm "
                  "wide.")
            .arg(mm(page.marginLeft + page.marginRight), mm(size.width()));
    mend = m_ui->MarginTop;
    if (page.marginTop + page.marginBottom >= size.height())
        return tr("The top and bottom margins (%1 mm together) leave no room down the page, which is %2 mm "
                  "high.")
            .arg(mm(page.marginTop + page.marginBottom), mm(size.height()));
    return {};
}

void PageSetupDialog::accept()
{
    const PageSetup page = edited();
    QWidget *mend = nullptr;
    if (const QString text = fault(page, mend); !text.isEmpty()) {
        ui::Messages::show(text, ui::MessageType::Error, ui::MessageButton::Ok, this);
        // fault() has set mend whenever it returns text.
        mend->setFocus();
        return;
    }
    m_document.change(tr("Page Setup"), [&page](ReportTemplate &report) { report.page = page; });
    QDialog::accept();
}

} // namespace kodal::report
