// The edit-form pattern, driven end to end through a small window built on it.
#include "DemoEditForm.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QTest>

using namespace kodal;
using kodal::ui::MessageButton;
using kodal::ui::Messages;
using kodal::test::DemoEditForm;
using kodal::test::TestEnvironment;

class TestEditForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void enterMovesToNextEntry();
    void typingEditsAndEnablesApply();
    void refusedPostKeepsInputAndFocusesKey();
    void closeWhileEditing_data();
    void closeWhileEditing();
    void pageChangeAsksOnlyWhileEditing();
    void cancelPassesOverBadDate();
    void newPickListValue_data();
    void newPickListValue();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void requiredEntryRefusesApply();

private:
    data::Table &locations() const { return *employees::dmMaster->tLocations; }
    int stored(const QString &sql) const { return data::SqlCommand::scalar(*employees::dmMaster->Database1, sql).toInt(); }
    void typeName(const QString &text);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<DemoEditForm> m_form;
};

void TestEditForm::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    {
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Locations (LocationName, LocationID) VALUES "
                                                   "('Main Location', '0001'), ('North Office', '0002')"));
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Benefits (PlanName, PlanType) VALUES ('Basic', 'Medical')"));
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('City', 'Boston')"));
    }
    employees::dmMaster = new employees::EmployeeDataModule();
    employees::dmMaster->OpenAllDatasets();
    m_form = std::make_unique<DemoEditForm>();
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestEditForm::cleanup()
{
    if (m_form && locations().isEditing())
        locations().cancel();
    m_form.reset();
    delete employees::dmMaster.data();
    m_env.reset();
    Messages::setTestMode(false);
}

void TestEditForm::typeName(const QString &text)
{
    m_form->name->setFocus();
    m_form->name->selectAll();
    QTest::keyClicks(m_form->name, text);
}

void TestEditForm::enterMovesToNextEntry()
{
    m_form->name->setFocus();
    QTest::keyClick(m_form->name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->id));
    QVERIFY(!m_form->btnApply->isDefault());
}

void TestEditForm::typingEditsAndEnablesApply()
{
    QVERIFY(!m_form->btnApply->isEnabled());
    typeName(QStringLiteral("Harbor"));
    QCOMPARE(locations().state(), data::Dataset::State::Edit);
    QVERIFY(m_form->btnApply->isEnabled());
    QVERIFY(m_form->btnCancel->isEnabled());
    QVERIFY(!m_form->btnClose->isEnabled());
    QTest::mouseClick(m_form->btnApply, Qt::LeftButton);
    QCOMPARE(locations().state(), data::Dataset::State::Browse);
    QVERIFY(m_form->isApplied());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Harbor'")), 1);
}

void TestEditForm::refusedPostKeepsInputAndFocusesKey()
{
    locations().last(); // North Office
    typeName(QStringLiteral("Main Location"));
    m_form->pages->setCurrentIndex(1);
    QTest::mouseClick(m_form->btnApply, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("\nThis record already exists and cannot be applied."));
    // The user's input is kept for correction, on the page of the key.
    QCOMPARE(locations().state(), data::Dataset::State::Edit);
    QCOMPARE(locations().fieldByName(u"LocationName")->asString(), QStringLiteral("Main Location"));
    QCOMPARE(m_form->pages->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->name));
}

void TestEditForm::closeWhileEditing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("storedHarbor");
    QTest::newRow("yes stores and closes") << int(MessageButton::Yes) << "Harbor" << true << 1;
    QTest::newRow("yes with a refused post stays") << int(MessageButton::Yes) << "Main Location" << false << 0;
    QTest::newRow("no discards and closes") << int(MessageButton::No) << "Harbor" << true << 0;
    QTest::newRow("cancel stays") << int(MessageButton::Cancel) << "Harbor" << false << 0;
}

void TestEditForm::closeWhileEditing()
{
    QFETCH(int, answer);
    QFETCH(QString, name);
    locations().last();
    typeName(name);
    Messages::queueAnswers({MessageButton(answer)});
    m_form->close();
    QTEST(!m_form->isVisible(), "closed");
    QTEST(stored(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Harbor'")), "storedHarbor");
    QFETCH(bool, closed);
    // A window never closes over an edit that was neither stored nor cancelled.
    QVERIFY(!closed || !locations().isEditing());
}

void TestEditForm::pageChangeAsksOnlyWhileEditing()
{
    QVERIFY(m_form->pages->selectPage(1));
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(m_form->pages->selectPage(0));
    typeName(QStringLiteral("Harbor"));
    Messages::queueAnswers({MessageButton::Cancel});
    QVERIFY(!m_form->pages->selectPage(1));
    QCOMPARE(m_form->pages->currentIndex(), 0);
    QCOMPARE(Messages::shown().last().text, QStringLiteral("Save current changes?"));
    Messages::queueAnswers({MessageButton::No});
    QVERIFY(m_form->pages->selectPage(1));
    QVERIFY(!locations().isEditing());
}

void TestEditForm::cancelPassesOverBadDate()
{
    m_form->pages->setCurrentIndex(1);
    m_form->expiration->setFocus();
    QTest::keyClicks(m_form->expiration, QStringLiteral("2/30/2001"));
    QTest::mouseClick(m_form->btnCancel, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(!employees::dmMaster->tBenefits->isEditing());
    // Leaving for another entry reports it.
    m_form->expiration->setFocus();
    QTest::keyClicks(m_form->expiration, QStringLiteral("2/30/2001"));
    m_form->expiration->commitText();
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("2/30/2001 is not a valid date."));
}

void TestEditForm::newPickListValue_data()
{
    QTest::addColumn<bool>("leaveThroughCancel");
    QTest::addColumn<int>("rows");
    QTest::newRow("added when leaving for another entry") << false << 1;
    QTest::newRow("not added when leaving through Cancel") << true << 0;
}

void TestEditForm::newPickListValue()
{
    QFETCH(bool, leaveThroughCancel);
    m_form->city->setFocus();
    QTest::keyClicks(m_form->city, QStringLiteral("san jose"));
    if (leaveThroughCancel)
        QTest::mouseClick(m_form->btnCancel, Qt::LeftButton);
    else
        m_form->id->setFocus();
    QTest::qWait(50); // the box hands a new value on once the focus has settled
    QTEST(stored(QStringLiteral("SELECT COUNT(*) FROM Lookups WHERE ItemLink = 'City' AND ItemName = 'San Jose'")), "rows");
}

void TestEditForm::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("cancel deletes nothing") << int(MessageButton::Cancel) << 2;
    QTest::newRow("ok deletes") << int(MessageButton::Ok) << 1;
}

void TestEditForm::deleteAsksFirst()
{
    QFETCH(int, answer);
    m_form->grid->setFocus();
    m_form->grid->selectRow(0);
    Messages::queueAnswers({MessageButton(answer)});
    QTest::keyClick(m_form->grid, Qt::Key_Delete);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    QTEST(stored(QStringLiteral("SELECT COUNT(*) FROM Locations")), "left");
}

void TestEditForm::requiredEntryRefusesApply()
{
    QTest::mouseClick(m_form->btnAdd, Qt::LeftButton);
    QCOMPARE(locations().state(), data::Dataset::State::Insert);
    m_form->name->setFocus();
    QTest::keyClicks(m_form->name, QStringLiteral("Harbor"));
    QTest::mouseClick(m_form->btnApply, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Field value required - \"edtLocationID\""));
    QCOMPARE(locations().state(), data::Dataset::State::Insert);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->id));
}

QTEST_MAIN(TestEditForm)
#include "tst_editform.moc"
