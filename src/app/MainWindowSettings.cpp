// The main window's state kept between runs: geometry, the view marks, the panels, and the bands' order.
#include "app/MainWindow.h"

#include "ui_CurrentEmployeePanel.h"
#include "ui_MainWindow.h"

#include "app/ApplicationContext.h"
#include "app/EmployeeListPanel.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsStore.h"

#include <QScreen>

namespace kodal::app {

using system::IniFile;

namespace {

// The settings file's section that keeps the bands' order, one "ControlName<n>" key a band.
const QString kBandSection = QStringLiteral("TCoolBar");
// %1 is the band's index, so three bands give ControlName0, ControlName1 and ControlName2.
const QString kBandKey = QStringLiteral("ControlName%1");
// The keys of the window's group in the settings store.
const QString kGeometryKey = QStringLiteral("Geometry");
const QString kMaximizedKey = QStringLiteral("Maximized");
const QString kCheckedSuffix = QStringLiteral(".Checked");
const QString kVisibleSuffix = QStringLiteral(".Visible");
const QString kExplorerWidthKey = QStringLiteral("pnlMainMenuTree.Width");

// The view marks kept between runs, each under "<name>.Checked".
const char *const kStoredChecks[] = {"mnuMyDatabase", "mnuSamples",    "mnuCurrentEmployee",
                                     "mnuExplorer",   "mnuGotoColumn", "mnuToolbar"};

// Accepts true, 1, false or 0, ignoring case and surrounding spaces. For example, " TRUE " gives
// true, while "yes" or a missing key gives nullopt.
std::optional<bool> storedBool(const QSettings &s, const QString &key)
{
    const QVariant v = s.value(key);
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt; // missing or bogus: the design value stays
}

} // namespace

void MainWindow::restoreSettings()
{
    auto settings = system::SettingsStore::open();
    settings->beginGroup(SettingsGroup);
    const QByteArray geometry = settings->value(kGeometryKey).toByteArray();
    // With no stored geometry, or geometry Qt cannot restore, the window gets 800 by 600 centred
    // on the primary screen's available area.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(800, 600);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // Maximizes only when the stored value reads as true; a missing or unreadable value leaves the
    // window as it is.
    if (storedBool(*settings, kMaximizedKey).value_or(false))
        setWindowState(windowState() | Qt::WindowMaximized);
    for (const char *name : kStoredChecks) {
        if (const auto v = storedBool(*settings, QLatin1String(name) + kCheckedSuffix))
            action(QLatin1String(name))->setChecked(*v);
    }
    // Exactly one database is checked; anything else stored falls back to the samples.
    if (m_ui->mnuMyDatabase->isChecked() == m_ui->mnuSamples->isChecked()) {
        // When both database marks are stored as checked, or both as unchecked, the samples win.
        m_ui->mnuMyDatabase->setChecked(false);
        m_ui->mnuSamples->setChecked(true);
    }
    // A panel with no readable stored value keeps its design visibility.
    for (QWidget *panel : {static_cast<QWidget *>(m_ui->pnlMainMenuTree), m_pnlCurrentEmployee,
                           m_ui->pnlEmployeeList->columnView()}) {
        if (const auto v = storedBool(*settings, panel->objectName() + kVisibleSuffix))
            panel->setVisible(*v);
    }
    bool ok = false;
    const int width = settings->value(kExplorerWidthKey).toInt(&ok);
    // Widths outside 240 to 350 are ignored. The list side gets the rest of the window, but never
    // less than 400. For example, width 300 in a 1000-wide window gives {300, 700}, and in a
    // 600-wide window gives {300, 400}.
    if (ok && width >= 240 && width <= 350)
        m_ui->Splitter1->setSizes({width, std::max(400, this->width() - width)});
}

void MainWindow::saveSettings()
{
    auto settings = system::SettingsStore::open();
    settings->beginGroup(SettingsGroup);
    settings->setValue(kGeometryKey, saveGeometry());
    settings->setValue(kMaximizedKey, isMaximized());
    for (const char *name : kStoredChecks)
        settings->setValue(QLatin1String(name) + kCheckedSuffix, action(QLatin1String(name))->isChecked());
    // isHidden is used rather than isVisible, so a panel saves as shown even when its window
    // itself is not visible.
    for (QWidget *panel : {static_cast<QWidget *>(m_ui->pnlMainMenuTree), m_pnlCurrentEmployee,
                           m_ui->pnlEmployeeList->columnView()})
        settings->setValue(panel->objectName() + kVisibleSuffix, !panel->isHidden());
    settings->setValue(kExplorerWidthKey, m_ui->pnlMainMenuTree->width());
    // m_stateSaved records that the settings have been written.
    m_stateSaved = true;
}

QStringList MainWindow::bandOrder() const
{
    // The bands' current order: top to bottom, then left to right.
    QList<QToolBar *> bands{m_ui->tbMainMenu, m_ui->tbMainToolBar, m_ui->bandCurrentEmployee};
    std::stable_sort(bands.begin(), bands.end(), [](QToolBar *a, QToolBar *b) {
        const QRect ra = a->geometry(), rb = b->geometry();
        // Bands are ordered by their top edge, and bands on the same row by their left edge.
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    // Before the window has been shown the geometries are not laid out, so the sorted result is
    // replaced by the order restoreBandOrder recorded.
    if (!m_shown) // not laid out yet: the order they were put in
        bands = m_bandOrder;
    QStringList names;
    for (QToolBar *band : bands)
        names.append(bandControlName(band));
    return names;
}

QString MainWindow::bandControlName(const QToolBar *band) const
{
    // The current-employee band is stored under its panel's object name, not its own.
    return band == m_ui->bandCurrentEmployee ? m_pnlCurrentEmployee->objectName() : band->objectName();
}

void MainWindow::restoreBandOrder()
{
    const IniFile ini = m_context.settingsFile();
    const QList<QToolBar *> design{m_ui->tbMainMenu, m_ui->tbMainToolBar, m_ui->bandCurrentEmployee};
    QList<QToolBar *> ordered;
    for (int i = 0; i < 3; ++i) {
        // A missing key defaults to the design band at that index, so an empty section restores
        // the design order.
        const QString name = ini.readString(kBandSection, kBandKey.arg(i), bandControlName(design[i]));
        for (QToolBar *band : design) {
            // Names are compared after trimming, and a band already placed is skipped, so a name
            // repeated in two keys places that band once. For example, keys tbMainToolBar,
            // tbMainToolBar and none give the toolbar, then the current-employee band, and then
            // the main menu added by the loop below.
            if (bandControlName(band) == name.trimmed() && !ordered.contains(band))
                ordered.append(band);
        }
    }
    // A band no key named keeps its relative place after the named ones.
    for (QToolBar *band : design) {
        if (!ordered.contains(band))
            ordered.append(band);
    }
    // Every band is removed first, so adding them back places them in exactly the ordered
    // sequence.
    for (QToolBar *band : ordered)
        removeToolBar(band);
    for (QToolBar *band : ordered) {
        addToolBar(Qt::TopToolBarArea, band);
        band->show();
        // A break after every band but the last puts each band on its own row.
        if (band != ordered.last())
            addToolBarBreak(Qt::TopToolBarArea);
    }
    // Kept so that bandOrder can report this order before the window is laid out.
    m_bandOrder = ordered;
}

void MainWindow::saveBandOrder()
{
    IniFile ini = m_context.settingsFile();
    // The section is erased first, so no stale key from an earlier save is left beside the new
    // ones.
    ini.eraseSection(kBandSection);
    const QStringList names = bandOrder();
    for (int i = 0; i < names.size(); ++i)
        ini.writeString(kBandSection, kBandKey.arg(i), names[i]);
    // Nothing reaches the file until save is called.
    ini.save();
}

} // namespace kodal::app
