// The enabling group box passes its state to everything inside it.
#include "core/TfshEnableGroup.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using kodal::core::TfshEnableGroup;

class TestEnableGroup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passesStateToNestedControls();
    void sameValueChangesNoChild();
    void labelsStandAsideWhenAsked();
};

namespace {
struct Box
{
    TfshEnableGroup group;
    QWidget *panel = new QWidget(&group);
    QLineEdit *inPanel = new QLineEdit(panel);
    QLineEdit *edit = new QLineEdit(&group);
    QLabel *label = new QLabel(QStringLiteral("Name"), &group);
};
} // namespace

void TestEnableGroup::passesStateToNestedControls()
{
    Box box;
    QVERIFY(box.group.isEnabled());
    QVERIFY(box.group.affectLabels());
    box.group.setEnabled(false);
    // Each child is disabled in its own right, not only through its parent.
    for (QWidget *w : std::initializer_list<QWidget *>{box.panel, box.inPanel, box.edit, box.label})
        QVERIFY(w->testAttribute(Qt::WA_ForceDisabled));
    box.group.setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{box.panel, box.inPanel, box.edit, box.label})
        QVERIFY(w->isEnabled());
}

void TestEnableGroup::sameValueChangesNoChild()
{
    Box box;
    box.edit->setEnabled(false); // disabled on its own
    box.group.setEnabled(true);  // unchanged: the child keeps its state
    QVERIFY(!box.edit->isEnabled());
    box.group.setEnabled(false);
    box.group.setEnabled(true); // a change: every child is set
    QVERIFY(box.edit->isEnabled());
    QVERIFY(box.inPanel->isEnabled());
}

void TestEnableGroup::labelsStandAsideWhenAsked()
{
    Box box;
    box.group.setAffectLabels(false);
    box.label->setEnabled(false);
    box.group.setEnabled(false);
    box.group.setEnabled(true);
    QVERIFY(box.label->testAttribute(Qt::WA_ForceDisabled)); // kept its own state
    QVERIFY(box.edit->isEnabled());
}

QTEST_MAIN(TestEnableGroup)
#include "tst_tfshenablegroup.moc"
