// The enabling group box passes its own enabled setting to every control inside it, at any depth: enabling
// it gives back a control that was disabled on its own, setting the state it has changes nothing, a widget
// around it switched off and on leaves the controls' own states alone, plain labels may stand aside, and
// the parts of a control stay as the control keeps them.
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBImage.h"
#include "platform/widgets/EnablingGroupBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using kodal::widgets::DBDateEdit;
using kodal::widgets::DBImage;
using kodal::widgets::EnablingGroupBox;

class TestEnablingGroupBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passesOwnSettingOn_data();
    void passesOwnSettingOn();
};

namespace {

template <class Widget> Widget *named(QWidget *parent, const char *name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    if (parent->layout())
        parent->layout()->addWidget(widget);
    return widget;
}

// A page (the widget around the box) with a box holding an entry, a label, a picture, a panel with an entry,
// a box inside the box, a tab page with an entry and an unbound (so read-only) date edit.
struct Page
{
    Page()
    {
        new QVBoxLayout(box);
        named<QLineEdit>(box, "edtName");
        named<QLabel>(box, "lblName")->setText(QStringLiteral("Name"));
        named<DBImage>(box, "imgPicture");
        auto *panel = named<QWidget>(box, "pnlAddress");
        new QVBoxLayout(panel);
        named<QLineEdit>(panel, "edtAddr1");
        auto *inner = named<EnablingGroupBox>(box, "grpInner");
        new QVBoxLayout(inner);
        named<QLineEdit>(inner, "edtInner");
        auto *tabs = named<QTabWidget>(box, "pgcTabs");
        auto *tab = new QWidget;
        tab->setObjectName(QStringLiteral("tsTab"));
        named<QLineEdit>(tab, "edtOnTab");
        tabs->addTab(tab, QStringLiteral("Tab"));
        // A date of a field with no open dataset behind it: read-only.
        named<DBDateEdit>(box, "edtDate")->setDataField(QStringLiteral("HireDate"));
    }

    // A widget of the page by name; "edtDate.button" is the date edit's drop-down button.
    QWidget *find(const QString &name) const
    {
        if (name == u"edtDate.button")
            return page.findChild<DBDateEdit *>(QStringLiteral("edtDate"))->findChild<QToolButton *>();
        return name == page.objectName() ? const_cast<QWidget *>(&page) : page.findChild<QWidget *>(name);
    }

    void run(const QString &step)
    {
        const QString target = step.section(u':', 1);
        if (step == u"box:off" || step == u"box:on")
            box->setEnabled(target == u"on");
        else if (step == u"page:off" || step == u"page:on")
            page.setEnabled(target == u"on");
        else if (step == u"labels:off")
            box->setProperty("affectLabels", false); // as a form sets it
        else if (step.startsWith(u"own:"))
            find(target)->setEnabled(false);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }

    QWidget page;
    EnablingGroupBox *box = named<EnablingGroupBox>(&page, "grpPersonal");
};

} // namespace

void TestEnablingGroupBox::passesOwnSettingOn_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("enabled");    // in effect
    QTest::addColumn<bool>("ownSetting"); // the control's own setting

    QTest::newRow("new box is enabled") << ""
                                        << "grpPersonal" << true << true;
    QTest::newRow("off: entry disabled in its own right") << "box:off"
                                                          << "edtName" << false << false;
    QTest::newRow("off: label too") << "box:off"
                                    << "lblName" << false << false;
    QTest::newRow("off: panel") << "box:off"
                                << "pnlAddress" << false << false;
    QTest::newRow("off: entry in a panel") << "box:off"
                                           << "edtAddr1" << false << false;
    QTest::newRow("off: entry in an inner box") << "box:off"
                                                << "edtInner" << false << false;
    QTest::newRow("off: entry on a tab page") << "box:off"
                                              << "edtOnTab" << false << false;
    QTest::newRow("on again: every control back") << "box:off box:on"
                                                  << "edtAddr1" << true << true;
    QTest::newRow("on again: entry disabled on its own comes back") << "own:edtName box:off box:on"
                                                                    << "edtName" << true << true;
    QTest::newRow("on again: in a panel") << "own:edtAddr1 box:off box:on"
                                          << "edtAddr1" << true << true;
    QTest::newRow("on again: in an inner box") << "own:edtInner box:off box:on"
                                               << "edtInner" << true << true;
    QTest::newRow("on again: the inner box") << "own:grpInner box:off box:on"
                                             << "grpInner" << true << true;
    QTest::newRow("on again: on a tab page") << "own:edtOnTab box:off box:on"
                                             << "edtOnTab" << true << true;
    QTest::newRow("on again: label") << "own:lblName box:off box:on"
                                     << "lblName" << true << true;
    QTest::newRow("same state set: nothing changes") << "own:edtName box:on"
                                                     << "edtName" << false << false;
    QTest::newRow("off twice, on once") << "own:edtName box:off box:off box:on"
                                        << "edtName" << true << true;
    QTest::newRow("page off: greyed, own setting kept") << "page:off"
                                                        << "edtName" << false << true;
    QTest::newRow("page off and on: own state kept") << "own:edtName page:off page:on"
                                                     << "edtName" << false << false;
    QTest::newRow("page off and on: box untouched") << "page:off page:on"
                                                    << "edtAddr1" << true << true;
    QTest::newRow("labels aside: own state kept") << "labels:off own:lblName box:off box:on"
                                                  << "lblName" << false << false;
    QTest::newRow("labels aside: greyed with the box, setting untouched") << "labels:off box:off"
                                                                          << "lblName" << false << true;
    QTest::newRow("labels aside: a picture still follows") << "labels:off own:imgPicture box:off box:on"
                                                           << "imgPicture" << true << true;
    QTest::newRow("labels aside: entries still follow") << "labels:off own:edtName box:off box:on"
                                                        << "edtName" << true << true;
    // The date edit disables its drop-down while it is read-only; the box must not switch the button on.
    QTest::newRow("parts of a control: read-only date's button") << "box:off box:on"
                                                                 << "edtDate.button" << false << false;
}

void TestEnablingGroupBox::passesOwnSettingOn()
{
    QFETCH(QString, steps);
    QFETCH(QString, control);
    QFETCH(bool, enabled);
    QFETCH(bool, ownSetting);

    Page page;
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts))
        page.run(step);
    QWidget *widget = page.find(control);
    QVERIFY(widget);
    QCOMPARE(widget->isEnabled(), enabled);
    QCOMPARE(!widget->testAttribute(Qt::WA_ForceDisabled), ownSetting);
}

QTEST_MAIN(TestEnablingGroupBox)
#include "tst_enablinggroupbox.moc"
