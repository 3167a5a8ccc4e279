// The form binder: the data-aware controls of a Designer form, named with their data source and field,
// show the current row once bound and write what the user types under the settings the form gives them;
// a form that names what does not exist is refused with every fault listed and nothing bound.
#include "ControlFixture.h"
#include "ui_BoundForm.h"

#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"
#include "platform/widgets/FormBinder.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QTest>

using namespace kodal::data;
using kodal::test::ControlFixture;
using namespace kodal::widgets;

// QtTest calls init before each test function and each data row, and cleanup after, so every row
// gets a fresh fixture, form and data module.
class TestFormBinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void controlsShowCurrentRow_data();
    void controlsShowCurrentRow();
    void typingWritesField_data();
    void typingWritesField();
    void formSettingsReachControls();
    void faultsReported_data();
    void faultsReported();

private:
    // Reads the field's value in the employees dataset's current row.
    QVariant value(const QString &field) const { return m_f->employees.fieldByName(field)->value(); }
    void bindForm();

    std::unique_ptr<ControlFixture> m_f;
    std::unique_ptr<Table> m_cities;
    // The data module: its data sources are found by objectName.
    std::unique_ptr<QObject> m_module;
    // The Designer form's widgets; setupUi in init fills these pointers in.
    Ui::BoundForm m_ui;
    // A child of the fixture's window, so it goes when the fixture is reset.
    QWidget *m_form = nullptr;
};

void TestFormBinder::init()
{
    m_f = std::make_unique<ControlFixture>();
    // Three City items in Lookups, the rows the lookup combo box lists.
    for (const char *city : {"Boston", "San Diego", "San Jose"})
        SqlCommand::exec(*m_f->db,
                         QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('City', ?)"),
                         {QString::fromLatin1(city)});
    // Abbot is the first row and Baker the next one; the expected texts in the data slots come
    // from these values.
    SqlCommand::exec(*m_f->db,
                     QStringLiteral("UPDATE Employee SET Gender = 'Male', City = 'Boston', "
                                    "PayRate = 12.5, HomePhone = '555-0100', StatusMemo = ? "
                                    "WHERE LastName = 'Abbot'"),
                     {QStringLiteral("On leave\nBack in May")});
    SqlCommand::exec(*m_f->db, QStringLiteral("UPDATE Employee SET Gender = 'Female', City = 'San Jose', "
                                              "HireDate = '1999-07-04' WHERE LastName = 'Baker'"));
    // The rows were changed with SQL straight in the database, so the dataset is refreshed to pick
    // them up.
    m_f->employees.refresh();
    // As the data module does for its money fields.
    m_f->employees.fieldByName(QStringLiteral("PayRate"))->setDisplayFormat(QStringLiteral("$0.00"));
    m_cities = std::make_unique<Table>();
    m_cities->setDatabase(m_f->db.get());
    m_cities->setTableName(QStringLiteral("Lookups"));
    m_cities->setFilter(QStringLiteral("ItemLink = 'City'"));
    // The filter counts only while filtered is on; with it the table holds just the three cities,
    // which is why cmbCity has count 3.
    m_cities->setFiltered(true);
    m_cities->open();
    m_module = std::make_unique<QObject>();
    new DataSource(&m_f->employees, m_module.get());
    // The DataSource just created is the module's last child; the name is what the binder looks it
    // up by.
    m_module->children().last()->setObjectName(QStringLiteral("tsEmployee"));
    new DataSource(m_cities.get(), m_module.get());
    m_module->children().last()->setObjectName(QStringLiteral("tsCities"));

    m_form = new QWidget(&m_f->window);
    m_f->window.layout()->addWidget(m_form);
    m_ui.setupUi(m_form);
    GridColumn name;
    name.fieldName = QStringLiteral("LastFirstName");
    GridColumn department;
    department.fieldName = QStringLiteral("Department");
    // The grid's columns are set here, before binding: the name column, then the department.
    m_ui.grdEmployees->setColumns({name, department});
}

void TestFormBinder::cleanup()
{
    // The fixture goes first, and with its window the bound form, before the data module and table
    // the form was bound to.
    m_f.reset();
    m_module.reset();
    m_cities.reset();
}

void TestFormBinder::bindForm()
{
    // Binds every data-aware control of the form to the module's data sources; on a faulty form it
    // throws FormBindingError.
    FormBinder(*m_module).bind(*m_form);
}

namespace {
// What a control shows: an entry's or a box's text, a grid's current row.
QString shown(const QWidget *control)
{
    // Any other kind of widget returns "?", so a control of an unexpected class fails the
    // comparison.
    if (auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentText();
    if (auto *entry = qobject_cast<const QLineEdit *>(control))
        return entry->text();
    if (auto *grid = qobject_cast<const DataGrid *>(control))
        return grid->currentIndex().isValid() ? QString::number(grid->currentIndex().row()) : QString();
    return QStringLiteral("?");
}
} // namespace

void TestFormBinder::controlsShowCurrentRow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("firstRow"); // Abbot
    QTest::addColumn<QString>("nextRow");  // Baker

    QTest::newRow("entry") << "edtLastName"
                           << "Abbot"
                           << "Baker";
    // Baker has no home phone, so the entry shows an empty text on the next row.
    QTest::newRow("entry, empty field") << "edtHomePhone"
                                        << "555-0100"
                                        << "";
    QTest::newRow("date") << "edtHireDate"
                          << "2/14/2001"
                          << "7/4/1999";
    // The display format $0.00 turns 12.5 into $12.50; Baker has no pay rate, so nothing is shown.
    QTest::newRow("currency") << "edtPayRate"
                              << "$12.50"
                              << "";
    QTest::newRow("fixed list") << "cmbGender"
                                << "Male"
                                << "Female";
    QTest::newRow("lookup list") << "cmbCity"
                                 << "Boston"
                                 << "San Jose";
    // The memo is "On leave" followed by "Back in May" on a second line; only the first line is
    // shown.
    QTest::newRow("memo, first line") << "memStatus"
                                      << "On leave"
                                      << "";
    QTest::newRow("record search") << "EmployeeList"
                                   << "Abbot, Ben"
                                   << "Baker, Dan";
    QTest::newRow("grid row") << "grdEmployees"
                              << "0"
                              << "1";
}

void TestFormBinder::controlsShowCurrentRow()
{
    QFETCH(QString, control);
    QFETCH(QString, firstRow);
    QFETCH(QString, nextRow);

    auto *widget = m_form->findChild<QWidget *>(control);
    QVERIFY(widget);
    // Before binding, every control is empty, so what it shows afterwards comes only from the
    // binding.
    QCOMPARE(shown(widget), QString()); // nothing shown before the form is bound
    bindForm();
    QCOMPARE(shown(widget), firstRow);
    // Moving to the next row must update every bound control without any further call.
    m_f->employees.next();
    QCOMPARE(shown(widget), nextRow);
}

void TestFormBinder::typingWritesField_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");

    // The mask turns "smith-jones" into "Smith-Jones", capitalising each part.
    QTest::newRow("mixed-case mask") << "edtLastName"
                                     << "smith-jones"
                                     << "LastName" << QVariant(QStringLiteral("Smith-Jones"));
    // 25 letters are typed but the entry keeps only 20, the first one capitalised.
    QTest::newRow("entry limit below the field's size")
        << "edtLastName"
        << "abcdefghijklmnopqrstuvwxy"
        << "LastName" << QVariant(QStringLiteral("Abcdefghijklmnopqrst"));
    // The x is rejected by the mask and the other characters make up 555-1234.
    QTest::newRow("phone mask") << "edtHomePhone"
                                << "555-12x34"
                                << "HomePhone" << QVariant(QStringLiteral("555-1234"));
    // The entry takes at most four digits before the point, so 5 and 6 are dropped and 1234.5 is
    // stored.
    QTest::newRow("integer digits") << "edtPayRate"
                                    << "123456.5"
                                    << "PayRate" << QVariant(1234.5);
    QTest::newRow("fixed list item") << "cmbGender"
                                     << "f"
                                     << "Gender" << QVariant(QStringLiteral("Female"));
    // San Diego also starts with "san ", but "san j" matches only San Jose.
    QTest::newRow("lookup list value") << "cmbCity"
                                       << "san j"
                                       << "City" << QVariant(QStringLiteral("San Jose"));
}

void TestFormBinder::typingWritesField()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);

    bindForm();
    QVERIFY(m_f->show());
    auto *widget = m_form->findChild<QWidget *>(control);
    QVERIFY(widget);
    // TabFocusReason and the processEvents after it let the control's focus-in handling run before
    // any key arrives.
    widget->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    auto *entry = qobject_cast<QLineEdit *>(widget);
    // A combo box selects text in its line edit, but the keys below still go to the combo box
    // itself.
    if (auto *box = qobject_cast<QComboBox *>(widget))
        entry = box->lineEdit();
    QVERIFY(entry);
    entry->selectAll();
    QTest::keyClick(widget, Qt::Key_Backspace);
    QTest::keyClicks(widget, typed);
    // Leaving for another control makes the entry write its text to the field; the dataset stays
    // in Edit, nothing is posted.
    ControlFixture::leaveFor(m_ui.edtHireDate);

    QCOMPARE(m_f->employees.state(), Dataset::State::Edit);
    QCOMPARE(value(field), stored);
}

// Each expected value is a setting the form gives its controls, checked only after binding;
// cmbCity holds the three filtered cities.
void TestFormBinder::formSettingsReachControls()
{
    bindForm();
    DataGrid *grid = m_ui.grdEmployees;
    QCOMPARE(grid->fixedColumnCount(), 1);
    QVERIFY(grid->isMultiSelect());
    QVERIFY(!grid->showGrid());
    QCOMPARE(grid->rowHeight(0), 18);
    QCOMPARE(grid->headingHeight(), 21);
    QCOMPARE(grid->currentCellColor(), QColor(Qt::yellow));
    QVERIFY(!m_ui.grpPersonal->affectLabels());
    QCOMPARE(m_ui.cmbGender->items(), QStringList({QStringLiteral("Male"), QStringLiteral("Female")}));
    QCOMPARE(m_ui.cmbCity->count(), 3);
}

void TestFormBinder::faultsReported_data()
{
    QTest::addColumn<QString>("kind"); // the faulty widget's class
    QTest::addColumn<QVariant>("dataSource");
    QTest::addColumn<QVariant>("listSource");
    QTest::addColumn<QString>("dataField");
    QTest::addColumn<QString>("message");

    // An empty QVariant leaves the property unset.
    const QVariant none;
    const QVariant employees(QStringLiteral("tsEmployee"));
    QTest::newRow("unknown source")
        << "DBEdit" << QVariant(QStringLiteral("qsNope")) << none << "LastName"
        << "frmFaulty: edtFaulty names the dataSource \"qsNope\", which does not exist.";
    QTest::newRow("empty source name")
        << "DBEdit" << QVariant(QString()) << none << "LastName"
        << "frmFaulty: edtFaulty names the dataSource \"\", which does not exist.";
    // Names must match case exactly: "tsemployee" does not find tsEmployee.
    QTest::newRow("name differing in case")
        << "DataGrid" << QVariant(QStringLiteral("tsemployee")) << none << ""
        << "frmFaulty: edtFaulty names the dataSource \"tsemployee\", which does not exist.";
    QTest::newRow("no field") << "DBEdit" << employees << none << ""
                              << "frmFaulty: edtFaulty has a data source but no dataField.";
    QTest::newRow("no data-aware control")
        << "QLineEdit" << employees << none << ""
        << "frmFaulty: edtFaulty has a data source but is no data-aware control.";
    QTest::newRow("list source of an entry")
        << "DBEdit" << employees << QVariant(QStringLiteral("tsCities")) << "LastName"
        << "frmFaulty: edtFaulty has a list source but is no lookup combo box.";
    // Every fault found is reported, one message per line, the dataSource fault before the
    // listSource one.
    QTest::newRow("every fault listed")
        << "DBLookupCombo" << QVariant(QStringLiteral("qsNope")) << QVariant(QStringLiteral("tsNope"))
        << "City"
        << "frmFaulty: edtFaulty names the dataSource \"qsNope\", which does not exist.\n"
           "frmFaulty: edtFaulty names the listSource \"tsNope\", which does not exist.";
}

// edtGood is sound; the checks at the end show that one faulty control keeps it unbound too.
void TestFormBinder::faultsReported()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, dataSource);
    QFETCH(QVariant, listSource);
    QFETCH(QString, dataField);
    QFETCH(QString, message);

    QWidget form;
    form.setObjectName(QStringLiteral("frmFaulty"));
    auto *good = new DBEdit(&form);
    good->setObjectName(QStringLiteral("edtGood"));
    good->setProperty(FormBinder::DataSourceProperty, QStringLiteral("tsEmployee"));
    good->setDataField(QStringLiteral("FirstName"));
    // The one cast gives the innermost branches the common type QWidget *, which the outer
    // branches then convert to.
    QWidget *faulty = kind == u"DBEdit"          ? new DBEdit(&form)
                      : kind == u"DBLookupCombo" ? new DBLookupCombo(&form)
                      : kind == u"DataGrid"      ? static_cast<QWidget *>(new DataGrid(&form))
                                                 : new QLineEdit(&form);
    faulty->setObjectName(QStringLiteral("edtFaulty"));
    faulty->setProperty(FormBinder::DataSourceProperty, dataSource);
    faulty->setProperty(FormBinder::ListSourceProperty, listSource);
    // When the row gives no field, dataField is not set at all.
    if (!dataField.isEmpty())
        faulty->setProperty("dataField", dataField);

    const QHash<QString, DataSource *> sources{
        {QStringLiteral("tsEmployee"), m_module->findChild<DataSource *>(QStringLiteral("tsEmployee"))},
        {QStringLiteral("tsCities"), m_module->findChild<DataSource *>(QStringLiteral("tsCities"))}};
    // Looks up names in the hash; an unknown name yields a null DataSource from QHash::value.
    const FormBinder binder([&sources](const QString &name) { return sources.value(name); });
    QString reported;
    try {
        binder.bind(form);
    } catch (const FormBindingError &error) {
        // If bind does not throw, reported stays empty and the comparison fails.
        reported = error.message();
    }
    QCOMPARE(reported, message);
    // Nothing of a faulty form is bound, not even its sound controls.
    QCOMPARE(good->dataSource(), nullptr);
    QCOMPARE(good->text(), QString());
}

QTEST_MAIN(TestFormBinder)
#include "tst_formbinder.moc"
