/*
 * Enables or disables the priced entries of a plan's coverage page from the part-time pay-type
 * list and the spouse, children and family boxes. Each entry is looked up by name on the page, so
 * one the page lacks is skipped.
 */
#include "company/CoverageEntries.h"

#include "company/BenefitPlanRules.h"

#include <QCheckBox>
#include <QComboBox>

namespace kodal::company {

namespace {

void enable(QWidget &page, const QString &name, bool on)
{
    if (auto *entry = page.findChild<QWidget *>(name))
        entry->setEnabled(on);
}

} // namespace

void updateCoverageEntries(QWidget &page, QWidget &partTimeTypes)
{
    const auto *box = qobject_cast<QComboBox *>(&partTimeTypes);
    // A widget that is not a combo box is read as an empty text.
    const PayTypeFlags partTime = payTypeFlags(box ? box->currentText() : QString());
    const bool partTimeEligible = partTime.hourly || partTime.salaried;
    enable(page, QStringLiteral("EOPTPay"), partTimeEligible);
    for (const char *code : {"ES", "EC", "EF"}) {
        const QString c = QLatin1String(code);
        const auto *offered = page.findChild<QCheckBox *>(QStringLiteral("chk") + c);
        const bool on = offered && offered->isChecked();
        enable(page, c + QStringLiteral("Cost"), on);
        enable(page, c + QStringLiteral("FTPay"), on);
        // A part-time pay needs both its box ticked and an eligible part-time type: with chkES
        // ticked and no part-time type, ESCost and ESFTPay are enabled but ESPTPay is not.
        enable(page, c + QStringLiteral("PTPay"), on && partTimeEligible);
    }
}

} // namespace kodal::company
