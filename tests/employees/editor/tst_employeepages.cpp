// The employee pages of the record editor, hosted in a small window that binds and applies them as the
// editor does: the derived fields Apply writes, the required entries, the duplicate tests (also after a
// failed Apply left the row's changes waiting), the SSN carried into every table and the picture.
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/pages/EmployeePicturePage.h"
#include "employees/editor/pages/InsStatusPage.h"
#include "employees/editor/pages/PersonalInfoPage.h"
#include "forms/EditFormBase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBImage.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/ReportErrors.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kodal;
using kodal::data::SqlCommand;
using kodal::employees::EmployeeDataModule;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::Messages;

namespace {

// The two employees that init stores with identical dates and seed values; Ann is the row every
// test edits, Ben is the other employee whose SSN, Employee ID and detail rows must stay untouched
// or clash with Ann's edits.
const QString kAnn = QStringLiteral("100-00-0001");
const QString kBen = QStringLiteral("100-00-0002");

// The three pages in a window of the edit-form pattern; Apply runs the shown page's step and the employee's
// cached updates in one transaction, as the editor does.
class PagesWindow : public forms::EditFormBase
{
public:
    // Adds the pages in a fixed order, so openWindow(0), (1) and (2) select Personal Info, INS and
    // Status, and Employee Picture. The pages and buttons are created before FormBinder::bind and
    // setUpForm run on the window.
    explicit PagesWindow(EmployeeDataModule &module) : m_module(module)
    {
        auto *layout = new QVBoxLayout(this);
        pages = new widgets::PageControl(this);
        pages->setObjectName(QStringLiteral("nbkMain"));
        layout->addWidget(pages);
        personal = new employees::PersonalInfoPage(module);
        ins = new employees::InsStatusPage(module);
        picture = new employees::EmployeePicturePage(module);
        pages->addPage(personal, QStringLiteral("Personal Info"));
        pages->addPage(ins, QStringLiteral("INS and Status"));
        pages->addPage(picture, QStringLiteral("Employee Picture"));
        // Each button's object name equals its role, so clickApply and the picture tests find
        // buttons by those names.
        for (const char *role : {"apply", "cancel", "close", "help"}) {
            auto *button = new QPushButton(QLatin1String(role), this);
            button->setObjectName(QLatin1String(role));
            button->setProperty(RoleProperty, QLatin1String(role));
            if (qstrcmp(role, "cancel") == 0 || qstrcmp(role, "help") == 0)
                button->setProperty("tag", 10); // the user leaves through them
            layout->addWidget(button);
        }
        widgets::FormBinder(module).bind(*this);
        setUpForm();
        // Only the picture page's statesChanged is wired here. After an image is loaded or
        // cleared, this re-runs updateStates, which is how the Clear button's enabled state
        // follows the picture.
        connect(picture, &employees::EmployeePage::statesChanged, this, [this] { updateStates(); });
    }

    // Lets the base form update its own controls first, then refreshes the shown page. The check
    // tolerates a null pages pointer and a current page that is not an EmployeePage.
    void updateStates(QObject *sender = nullptr) override
    {
        EditFormBase::updateStates(sender);
        if (auto *page = qobject_cast<employees::EmployeePage *>(pages ? pages->currentPage() : nullptr))
            page->refreshStates();
    }

    widgets::PageControl *pages = nullptr;
    employees::PersonalInfoPage *personal = nullptr;
    employees::InsStatusPage *ins = nullptr;
    employees::EmployeePicturePage *picture = nullptr;
    // Set to true only after the transaction commits in apply. Every test reads it to tell whether
    // Apply went through.
    bool applied = false;

protected:
    // qEmployee is the only dataset the form treats as being edited.
    QList<data::Dataset *> editDatasets() const override { return {m_module.qEmployee}; }
    data::Database *database() const override { return m_module.Database1; }
    data::Dataset *lookupTable() const override { return m_module.tLookups; }

    // Clears the flag, then runs the current page's applyStep inside a transaction. A false result
    // returns before applyUpdates and commit, so nothing is written. Errors thrown by the step, by
    // applyUpdates or by the commit are caught by reportErrors, which turns them into the notes
    // the tests read. The form's states are refreshed after either outcome.
    void apply() override
    {
        applied = false;
        auto *page = qobject_cast<employees::EmployeePage *>(pages->currentPage());
        data::Database &db = *m_module.Database1;
        widgets::reportErrors(this, [&] {
            data::Transaction transaction(db);
            if (!page->applyStep())
                return;
            db.applyUpdates({m_module.qEmployee});
            transaction.commit();
            applied = true;
        });
        updateStates();
    }

private:
    EmployeeDataModule &m_module;
};

// Searches the window recursively. A missing control ends the run with qFatal, so a renamed
// control is reported by name and no null pointer is used.
template <typename T = QWidget> T *child(QWidget *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

} // namespace

class TestEmployeePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void applyDerivesFields_data();
    void applyDerivesFields();
    void requiredEntryStopsApply_data();
    void requiredEntryStopsApply();
    void takenKeyIsRefused_data();
    void takenKeyIsRefused();
    void newEmployeeIsTestedAgainstEveryone();
    void failedApplyLeavesNoStaleKeys_data();
    void failedApplyLeavesNoStaleKeys();
    void refusedPostTellsWhy_data();
    void refusedPostTellsWhy();
    void ssnCarriedIntoEveryTable_data();
    void ssnCarriedIntoEveryTable();
    void loadImage_data();
    void loadImage();
    void storedPicture_data();
    void storedPicture();
    void clearImageStoresNoPath();

private:
    // The stored and rowsOf helpers query the database directly, not the edited dataset. This
    // tells what Apply actually committed apart from what the form is still holding.
    data::Database &db() const { return *m_module->Database1; }
    data::Query &employee() const { return *m_module->qEmployee; }
    QVariant stored(const QString &column, const QString &ssn = kAnn) const
    {
        return SqlCommand::scalar(db(), QStringLiteral("SELECT %1 FROM Employee WHERE SSN = ?").arg(column),
                                  {ssn});
    }
    // The table name is spliced into the SQL. Only the fixed table names used in these tests are
    // passed.
    int rowsOf(const QString &table, const QString &ssn) const
    {
        return SqlCommand::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(table),
                                  {ssn})
            .toInt();
    }
    void openWindow(int page);
    void type(const QString &entry, const QString &text);
    void setField(const char *name, const QVariant &value);
    // Clicks with the mouse so Apply runs through the button, as a user's click would.
    void clickApply()
    {
        QTest::mouseClick(child<QPushButton>(m_window.get(), QStringLiteral("apply")), Qt::LeftButton);
    }
    QStringList shownTexts() const;
    QString writePicture(const QString &name, const QByteArray &format);

    // Members are released explicitly in cleanup, in the order window, module, environment.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_module;
    std::unique_ptr<PagesWindow> m_window;
    // A single temporary folder serves the whole test object; writePicture overwrites a file of
    // the same name from an earlier row.
    QTemporaryDir m_files;
};

// Runs before every test function and data row, so each one starts from a fresh environment with
// the same two employees. Message test mode keeps the notes available through Messages::shown for
// the checks.
void TestEmployeePages::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    {
        auto database = m_env->openDatabase();
        // The seed values 'Old line', hire month 7 and birth month 3 are what applyDerivesFields
        // expects to stay when an address part or date is missing.
        const QString add = QStringLiteral(
            "INSERT INTO Employee (SSN, LastName, FirstName, EmployeeID, LastFirstName, HireDate, "
            "EmployeeType, "
            "CurrentStatus, CityStateZip, HireMonth, BirthMonth) VALUES (?, ?, ?, ?, ?, '2015-03-02', "
            "'Contract', 'Active', 'Old line', 7, 3)");
        SqlCommand::exec(*database, add,
                         {kAnn, QStringLiteral("Cole"), QStringLiteral("Ann"), QStringLiteral("E1"),
                          QStringLiteral("Cole, Ann")});
        SqlCommand::exec(*database, add,
                         {kBen, QStringLiteral("Drake"), QStringLiteral("Ben"), QStringLiteral("E2"),
                          QStringLiteral("Drake, Ben")});
        // Each statement runs once for Ann and once for Ben. This gives each employee 2
        // Organization rows and 1 row in each of Licenses, Tallies and CobraPayments, the counts
        // ssnCarriedIntoEveryTable checks.
        for (const char *sql :
             {"INSERT INTO Organization (SSN, ChangeDate, Department) VALUES (?, '2020-01-01', 'Sales')",
              "INSERT INTO Organization (SSN, ChangeDate, Department) VALUES (?, '2021-01-01', 'Finance')",
              "INSERT INTO Licenses (SSN, LicenseID) VALUES (?, 'L1')",
              "INSERT INTO Tallies (SSN) VALUES (?)",
              "INSERT INTO CobraPayments (SSN, PlanID, PlanType, PlanName) VALUES (?, 1, 'Medical', "
              "'Basic')"}) {
            SqlCommand::exec(*database, QLatin1String(sql), {kAnn});
            SqlCommand::exec(*database, QLatin1String(sql), {kBen});
        }
    }
    // The seeding connection lives only inside the block above; the module opens its own datasets
    // afterwards and is placed on Ann.
    m_module = std::make_unique<EmployeeDataModule>();
    m_module->openAllDatasets();
    QVERIFY(employee().locate(QStringLiteral("SSN"), {kAnn}));
}

// An edit still open after a failed Apply is cancelled before the window and module are destroyed.
// The window goes first because it holds a reference to the module.
void TestEmployeePages::cleanup()
{
    if (m_module && employee().isEditing())
        employee().cancel();
    m_window.reset();
    m_module.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

// The window must be active and wait for activation, because several tests compare
// QApplication::focusWidget with the entry a refusal moves focus to.
void TestEmployeePages::openWindow(int page)
{
    m_window = std::make_unique<PagesWindow>(*m_module);
    m_window->pages->setCurrentIndex(page);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->updateStates();
}

// Types through the bound line edit as a user would. selectAll makes the keystrokes replace the
// old text. For empty text, one Backspace deletes the selection and leaves the entry blank.
void TestEmployeePages::type(const QString &entry, const QString &text)
{
    auto *edit = child<QLineEdit>(m_window.get(), entry);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Writes the dataset field directly, without going through any control, and starts an edit first
// if needed. A null QVariant clears the field.
void TestEmployeePages::setField(const char *name, const QVariant &value)
{
    if (!employee().isEditing())
        employee().edit();
    employee().fieldByName(QString::fromLatin1(name))->setValue(value);
}

QStringList TestEmployeePages::shownTexts() const
{
    QStringList texts;
    for (const Messages::Shown &shown : Messages::shown())
        texts.append(shown.text);
    return texts;
}

// An empty format writes plain text under a picture's file name, giving a file that will not
// decode. Otherwise it saves a 32×24 image, the size loadImage checks after loading.
QString TestEmployeePages::writePicture(const QString &name, const QByteArray &format)
{
    const QString path = m_files.filePath(name);
    if (format.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a picture at all");
        return path;
    }
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, format.constData());
    return path;
}

// Each row types the four name entries in order and sets the address parts and dates as fields. An
// empty string becomes a null field.
void TestEmployeePages::applyDerivesFields_data()
{
    QTest::addColumn<QStringList>("typed");   // first, init, last, nickname
    QTest::addColumn<QStringList>("address"); // city, state, postal code
    QTest::addColumn<QVariant>("hireDate");
    QTest::addColumn<QVariant>("birthDate");
    QTest::addColumn<QVariantList>(
        "expected"); // FirstLastName, LastFirstName, Nickname, CityStateZip, HireMonth, BirthMonth

    // Hire date 2019-11-04 gives HireMonth 11, and birth date 1980-02-29 gives BirthMonth 2.
    const QDate hire(2019, 11, 4), birth(1980, 2, 29);
    // With initial "B", the names become "Anna B. Smith" and "Smith, Anna B.". An empty Nickname
    // takes the first name, "Anna". The full address combines to "Springfield, IL 62704".
    QTest::newRow("with initial, all parts of the address")
        << QStringList{"Anna", "B", "Smith", ""} << QStringList{"Springfield", "IL", "62704"}
        << QVariant(hire) << QVariant(birth)
        << QVariantList{"Anna B. Smith", "Smith, Anna B.", "Anna", "Springfield, IL 62704", 11, 2};
    QTest::newRow("without initial, typed nickname kept")
        << QStringList{"Anna", "", "Smith", "Annie"} << QStringList{"Springfield", "IL", "62704"}
        << QVariant(hire) << QVariant(birth)
        << QVariantList{"Anna Smith", "Smith, Anna", "Annie", "Springfield, IL 62704", 11, 2};
    // Without a postal code, CityStateZip keeps the seeded 'Old line' instead of a partial line.
    QTest::newRow("no postal code keeps the city line")
        << QStringList{"Anna", "", "Smith", ""} << QStringList{"Springfield", "IL", ""} << QVariant(hire)
        << QVariant(birth) << QVariantList{"Anna Smith", "Smith, Anna", "Anna", "Old line", 11, 2};
    // A null hire date leaves the seeded HireMonth 7. A null birth date in the next row leaves
    // BirthMonth 3.
    QTest::newRow("no hire date keeps the hire month")
        << QStringList{"Anna", "", "Smith", ""} << QStringList{"", "", ""} << QVariant() << QVariant(birth)
        << QVariantList{"Anna Smith", "Smith, Anna", "Anna", "Old line", 7, 2};
    QTest::newRow("no birth date keeps the birth month")
        << QStringList{"Anna", "", "Smith", ""} << QStringList{"", "", ""} << QVariant(hire) << QVariant()
        << QVariantList{"Anna Smith", "Smith, Anna", "Anna", "Old line", 11, 3};
    // Without a last name, both combined names reduce to the first name alone: "Anna", not "Anna "
    // or ", Anna".
    QTest::newRow("no last name") << QStringList{"Anna", "", "", ""} << QStringList{"", "", ""}
                                  << QVariant(hire) << QVariant()
                                  << QVariantList{"Anna", "Anna", "Anna", "Old line", 11, 3};
}

// Apply is clicked on Personal Info. The derived values are then read back from the database as
// strings, so the months compare as "11" and "2".
void TestEmployeePages::applyDerivesFields()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, address);
    QFETCH(QVariant, hireDate);
    QFETCH(QVariant, birthDate);
    QFETCH(QVariantList, expected);
    openWindow(0);

    const QStringList entries{"FirstName", "Init", "LastName", "Nickname"};
    for (int i = 0; i < entries.size(); ++i)
        type(entries.at(i), typed.at(i));
    const char *addressFields[] = {"City", "State", "PostalCode"};
    for (int i = 0; i < 3; ++i)
        setField(addressFields[i], address.at(i).isEmpty() ? QVariant() : QVariant(address.at(i)));
    setField("HireDate", hireDate);
    setField("DOB", birthDate);
    clickApply();

    // On failure, the shown notes are joined into the message so the refusal explains itself.
    QVERIFY2(m_window->applied, qPrintable(shownTexts().join(QLatin1Char('|'))));
    QVERIFY(!employee().isEditing());
    const QStringList columns{"FirstLastName", "LastFirstName", "Nickname",
                              "CityStateZip",  "HireMonth",     "BirthMonth"};
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(stored(columns.at(i)).toString(), expected.at(i).toString());
}

// Each row clears one field on the given page. "missing" names the entry the note quotes and the
// control that must take focus. Rows with an empty "missing" expect Apply to succeed despite the
// empty field.
void TestEmployeePages::requiredEntryStopsApply_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("missing"); // the entry named in the note; empty when Apply goes through

    QTest::newRow("first name") << 0 << "FirstName"
                                << "FirstName";
    QTest::newRow("user date of Additional Info is not checked") << 0 << "UserFld7"
                                                                 << "";
    QTest::newRow("hire date") << 1 << "HireDate"
                               << "HireDate";
    QTest::newRow("employee type") << 1 << "EmployeeType"
                                   << "EmployeeType";
    QTest::newRow("status") << 1 << "CurrentStatus"
                            << "CurrentStatus";
    QTest::newRow("SSN") << 1 << "SSN"
                         << "SSN";
    QTest::newRow("Employee ID may be empty") << 1 << "EmployeeID"
                                              << "";
}

// Addr1 is empty in the seed, so its stored value shows whether this Apply reached the database.
void TestEmployeePages::requiredEntryStopsApply()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, missing);
    openWindow(page);

    setField("Addr1", QStringLiteral("1 Main St"));
    setField(field.toLatin1().constData(), QVariant());
    clickApply();

    if (missing.isEmpty()) {
        QVERIFY2(m_window->applied, qPrintable(shownTexts().join(QLatin1Char('|'))));
        QCOMPARE(stored(QStringLiteral("Addr1")).toString(), QStringLiteral("1 Main St"));
        return;
    }
    // Exactly one note is expected, and focus moves to the control whose object name matches the
    // field name.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("Field value required - \"%1\"").arg(missing)});
    QVERIFY(!m_window->applied);
    QVERIFY(employee().isEditing());
    QCOMPARE(QApplication::focusWidget()->objectName(), missing);
    QVERIFY(stored(QStringLiteral("Addr1")).isNull());
}

// The third row uses an SSN no employee has, but a Wages row does; that SSN must also be refused.
void TestEmployeePages::takenKeyIsRefused_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("another employee's SSN")
        << "SSN" << kBen
        << "The SSN number \"100-00-0002\" is already \nassigned to another employee record.";
    QTest::newRow("another employee's Employee ID")
        << "EmployeeID"
        << "E2"
        << "The Employee ID number \"E2\" is already \nassigned to another employee record.";
    QTest::newRow("an SSN that rows of a deleted employee carry")
        << "SSN"
        << "300-00-0003"
        << "The SSN number \"300-00-0003\" is already used by rows of the table Wages";
}

// The Wages row is inserted before the window opens, so only the rows that name another employee
// need data from init.
void TestEmployeePages::takenKeyIsRefused()
{
    QFETCH(QString, entry);
    QFETCH(QString, value);
    QFETCH(QString, message);
    SqlCommand::exec(db(), QStringLiteral("INSERT INTO Wages (SSN) VALUES ('300-00-0003')"));
    openWindow(1);

    type(entry, value);
    clickApply();

    // The message is matched by its start only, and there must be exactly one note.
    const QStringList shown = shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(message), qPrintable(shown.first()));
    QVERIFY(!m_window->applied);
    // After the refusal, the edit stays open with the typed value still in its entry and focus on
    // it. Nothing is stored: Ann keeps E1, and her Organization rows stay under her SSN.
    QVERIFY(employee().isEditing());
    QCOMPARE(QApplication::focusWidget()->objectName(), entry);
    QCOMPARE(child<QLineEdit>(m_window.get(), entry)->text(), value);
    QCOMPARE(stored(QStringLiteral("EmployeeID")).toString(), QStringLiteral("E1"));
    QCOMPARE(rowsOf(QStringLiteral("Organization"), kAnn), 2);
}

void TestEmployeePages::newEmployeeIsTestedAgainstEveryone()
{
    // The memory still holds the keys of the employee edited last; a new row has none of its own.
    QVERIFY(employee().locate(QStringLiteral("SSN"), {kBen}));
    // The edit and cancel on Ben leave his Employee ID in the module's key memory, as the check
    // below confirms.
    employee().edit();
    employee().cancel();
    QCOMPARE(m_module->keyMemory().employeeId, QStringLiteral("E2"));
    openWindow(1);
    // The insert leaves the dataset editing, so setField fills the required fields without calling
    // edit. Typing E2, the remembered key, must still be refused for the new row, and nothing is
    // stored under its SSN.
    employee().insert();
    setField("HireDate", QDate(2024, 1, 8));
    setField("EmployeeType", QStringLiteral("Temporary"));
    setField("CurrentStatus", QStringLiteral("Active"));
    setField("SSN", QStringLiteral("100-00-0009"));

    type(QStringLiteral("EmployeeID"), QStringLiteral("E2"));
    clickApply();

    QCOMPARE(shownTexts().size(), 1);
    QVERIFY2(shownTexts().first().startsWith(QLatin1String("The Employee ID number \"E2\"")),
             qPrintable(shownTexts().first()));
    QVERIFY(!m_window->applied);
    QCOMPARE(rowsOf(QStringLiteral("Employee"), QStringLiteral("100-00-0009")), 0);
}

void TestEmployeePages::failedApplyLeavesNoStaleKeys_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("value");
    // In the first row, Ben takes E9 between the two Applies. In the second row, nothing changes
    // in between, and the second Apply must still move Ann's detail rows.
    QTest::addColumn<QString>("meanwhile"); // what another copy of the program stores while the row waits

    // The first Apply fails and leaves the changed row waiting; the user types the value again and applies.
    QTest::newRow("Employee ID taken meanwhile")
        << "EmployeeID"
        << "E9"
        << "UPDATE Employee SET EmployeeID = 'E9' WHERE SSN = '100-00-0002'";
    QTest::newRow("SSN still to be carried") << "SSN"
                                             << "200-00-0009"
                                             << "";
}

// The trigger rejects any UPDATE on Employee, so the first Apply fails and leaves qEmployee with
// cached updates pending. Dropping it lets the second Apply reach the database.
void TestEmployeePages::failedApplyLeavesNoStaleKeys()
{
    QFETCH(QString, entry);
    QFETCH(QString, value);
    QFETCH(QString, meanwhile);
    openWindow(1);
    SqlCommand::exec(db(), QStringLiteral("CREATE TRIGGER hold BEFORE UPDATE ON Employee BEGIN "
                                          "SELECT RAISE(ABORT, 'held by the test'); END"));
    type(entry, value);
    clickApply();
    QVERIFY(!m_window->applied);
    QVERIFY(employee().updatesPending());
    SqlCommand::exec(db(), QStringLiteral("DROP TRIGGER hold"));
    if (!meanwhile.isEmpty())
        SqlCommand::exec(db(), meanwhile);
    // Clearing the notes makes the checks below see only what the second Apply reports.
    Messages::clearShown();

    type(entry, value);
    clickApply();

    // E9 was free at the first try but is Ben's by now. The duplicate test must run again on the
    // retry, so Apply is refused and Ann keeps E1.
    if (entry == QLatin1String("EmployeeID")) {
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(QLatin1String("The Employee ID number \"E9\"")),
                 qPrintable(shownTexts().first()));
        QVERIFY(!m_window->applied);
        QCOMPARE(stored(QStringLiteral("EmployeeID")).toString(), QStringLiteral("E1"));
    } else {
        QVERIFY2(m_window->applied, qPrintable(shownTexts().join(QLatin1Char('|'))));
        // After the retry, the Employee row and both Organization rows are under the new SSN, and
        // no Organization row is left under Ann's SSN.
        QCOMPARE(rowsOf(QStringLiteral("Employee"), value), 1);
        QCOMPARE(rowsOf(QStringLiteral("Organization"), value), 2);
        QCOMPARE(rowsOf(QStringLiteral("Organization"), kAnn), 0);
    }
}

// Each row names the page Apply runs from, the single expected note, and the control that takes
// focus after the refusal.
void TestEmployeePages::refusedPostTellsWhy_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("keyTaken"); // the database refuses the row's key; otherwise the SSN is left empty
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");

    // Page 0 does not check SSN as required, so an emptied SSN reaches the post, and the dataset's
    // own refusal is shown.
    QTest::newRow("value refused on Personal Info") << 0 << false << "Field 'SSN' must have a value."
                                                    << "FirstName";
    QTest::newRow("key taken on INS and Status")
        << 1 << true << "\nThis record already exists and cannot be applied."
        << "SSN";
    QTest::newRow("key taken on Employee Picture")
        << 2 << true << "\nThis record already exists and cannot be applied."
        << "LoadImageBtn";
}

// When keyTaken is set, the beforePost handler throws a key violation on every post, so the row
// reaches the post step but is refused there.
void TestEmployeePages::refusedPostTellsWhy()
{
    QFETCH(int, page);
    QFETCH(bool, keyTaken);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    if (keyTaken)
        employee().beforePost().add([](data::Dataset &) {
            throw data::DatabaseError(data::DatabaseError::Kind::KeyViolation,
                                      QStringLiteral("UNIQUE constraint failed: Employee.SSN"));
        });
    openWindow(page);

    setField("Addr1", QStringLiteral("1 Main St"));
    if (!keyTaken)
        setField("SSN", QVariant());
    clickApply();

    // The refusal leaves the edit open with Addr1 still in the dataset, moves focus to the page's
    // own control, and stores nothing.
    QCOMPARE(shownTexts(), QStringList{message});
    QVERIFY(!m_window->applied);
    QVERIFY(employee().isEditing());
    QCOMPARE(employee().fieldByName(u"Addr1")->asString(), QStringLiteral("1 Main St"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QVERIFY(stored(QStringLiteral("Addr1")).isNull());
}

void TestEmployeePages::ssnCarriedIntoEveryTable_data()
{
    // The SSN values include double quotes, a single quote and an SQL fragment; each must be
    // carried as plain data. A refusing table blocks updates through a trigger.
    QTest::addColumn<QString>("newSsn");
    QTest::addColumn<QString>("refusingTable"); // a table whose update fails; empty for none

    QTest::newRow("plain") << "200-00-0009"
                           << "";
    QTest::newRow("double quotes") << "12\"34\""
                                   << "";
    QTest::newRow("quote and statement") << "'; DELETE FROM Wages"
                                         << "";
    QTest::newRow("a later table refuses") << "200-00-0009"
                                           << "CobraPayments";
    QTest::newRow("an early table refuses") << "200-00-0009"
                                            << "Organization";
}

// The trigger rejects every UPDATE on the named table, whether it is updated early (Organization)
// or late (CobraPayments).
void TestEmployeePages::ssnCarriedIntoEveryTable()
{
    QFETCH(QString, newSsn);
    QFETCH(QString, refusingTable);
    if (!refusingTable.isEmpty())
        SqlCommand::exec(db(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN "
                                              "SELECT RAISE(ABORT, 'refused by the test'); END")
                                   .arg(refusingTable));
    openWindow(1);

    type(QStringLiteral("SSN"), newSsn);
    clickApply();

    // The expected counts match the rows init seeds per employee.
    const QStringList tables{"Employee", "Organization", "Licenses", "Tallies", "CobraPayments"};
    const QList<int> rows{1, 2, 1, 1, 1};
    // Either every table has moved to the new SSN or none has, including Employee. Ben's rows stay
    // untouched in every case.
    const bool moved = refusingTable.isEmpty();
    QCOMPARE(m_window->applied, moved);
    for (int i = 0; i < tables.size(); ++i) {
        QCOMPARE(rowsOf(tables.at(i), newSsn), moved ? rows.at(i) : 0);
        QCOMPARE(rowsOf(tables.at(i), kAnn), moved ? 0 : rows.at(i));
        QCOMPARE(rowsOf(tables.at(i), kBen), rows.at(i));
    }
    // After a move, the detail datasets hold the rows under the new SSN, and no note is shown.
    if (moved) {
        // The detail pages show the employee's rows under the new SSN.
        QCOMPARE(m_module->tOrganization->recordCount(), 2);
        QCOMPARE(m_module->tLicenses->recordCount(), 1);
        QVERIFY(shownTexts().isEmpty());
    } else {
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().contains(QLatin1String("refused by the test")),
                 qPrintable(shownTexts().first()));
        QVERIFY(employee().isEditing());
        QCOMPARE(child<QLineEdit>(m_window.get(), QStringLiteral("SSN"))->text(), newSsn);
    }
}

void TestEmployeePages::loadImage_data()
{
    QTest::addColumn<QString>("file");
    // A row with an empty format writes a damaged file under a picture's name.
    QTest::addColumn<QByteArray>("format"); // empty: a damaged file
    QTest::newRow("JPEG") << "face.jpg" << QByteArray("JPEG");
    QTest::newRow("bitmap") << "face.bmp" << QByteArray("BMP");
    QTest::newRow("damaged JPEG") << "broken.jpg" << QByteArray();
}

void TestEmployeePages::loadImage()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    const QString path = writePicture(file, format);
    openWindow(2);

    // The handler runs on the next modal dialog. It puts the full path into the dialog's file name
    // entry and accepts.
    ModalDriver::next([path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        // Typed as a user would: the dialog's list of the folder fills in later, and may not be there yet.
        // The name entered as a user would: the dialog's list of the folder fills in later, and may not
        // know the file yet.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        static_cast<QDialog *>(files)->accept();
    });
    QTest::mouseClick(child<QPushButton>(m_window.get(), QStringLiteral("LoadImageBtn")), Qt::LeftButton);
    // The log shows that exactly one dialog, named OpenPictureDlg, was opened by the click.
    QCOMPARE(ModalDriver::log(), QStringList{QStringLiteral("OpenPictureDlg")});
    ModalDriver::clearLog();
    auto *picture = child<widgets::DBImage>(m_window.get(), QStringLiteral("imgEmployee"));

    // A damaged file produces one note naming the file. No edit is started and no image is shown.
    if (format.isEmpty()) {
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().contains(QFileInfo(path).fileName()), qPrintable(shownTexts().first()));
        QVERIFY(!employee().isEditing());
        QVERIFY(!picture->hasImage());
        return;
    }
    // A good file starts an edit, shows the 32×24 image, and enables Clear. Apply then stores the
    // absolute path.
    QVERIFY(shownTexts().isEmpty());
    QVERIFY(employee().isEditing());
    QVERIFY(picture->hasImage());
    QCOMPARE(picture->image().size(), QSize(32, 24));
    QVERIFY(child<QPushButton>(m_window.get(), QStringLiteral("ClearImageBtn"))->isEnabled());
    clickApply();
    QVERIFY(m_window->applied);
    QCOMPARE(stored(QStringLiteral("ImagePath")).toString(), QFileInfo(path).absoluteFilePath());
}

void TestEmployeePages::storedPicture_data()
{
    // "exists" deletes the written file before the window opens. "shown" tells whether the picture
    // should appear. The "no path" row leaves ImagePath as the seed left it.
    QTest::addColumn<QString>("file");      // empty: no path stored
    QTest::addColumn<QByteArray>("format"); // empty: a damaged file
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("shown");
    QTest::newRow("picture") << "face.jpg" << QByteArray("JPEG") << true << true;
    QTest::newRow("file gone") << "gone.jpg" << QByteArray("JPEG") << false << false;
    QTest::newRow("damaged file") << "broken.bmp" << QByteArray() << true << false;
    QTest::newRow("no path") << "" << QByteArray() << false << false;
}

void TestEmployeePages::storedPicture()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(bool, exists);
    QFETCH(bool, shown);
    // The path is written behind the dataset's back, so the dataset is refreshed and placed on Ann
    // again before the window opens.
    if (!file.isEmpty()) {
        const QString path = writePicture(file, format);
        if (!exists)
            QFile::remove(path);
        SqlCommand::exec(db(), QStringLiteral("UPDATE Employee SET ImagePath = ? WHERE SSN = ?"),
                         {path, kAnn});
        employee().refresh();
        QVERIFY(employee().locate(QStringLiteral("SSN"), {kAnn}));
    }
    openWindow(2);
    // The page reads the file at every refresh; a bad one is passed over quietly each time.
    for (int i = 0; i < 3; ++i)
        m_window->updateStates();

    auto *picture = child<widgets::DBImage>(m_window.get(), QStringLiteral("imgEmployee"));
    // Whenever the picture is not shown, a placeholder text takes its place.
    QCOMPARE(picture->hasImage(), shown);
    if (!shown)
        QCOMPARE(picture->text(), QStringLiteral("No image available."));
    QVERIFY(shownTexts().isEmpty());
    // Clear is enabled whenever a path is stored, even when the file is missing or damaged.
    QCOMPARE(child<QPushButton>(m_window.get(), QStringLiteral("ClearImageBtn"))->isEnabled(),
             !file.isEmpty());
    // The heading joins the first and last name, and the hire date 2015-03-02 is shown as
    // "3/2/2015".
    QCOMPARE(child<QLabel>(m_window.get(), QStringLiteral("lblAboutEmployee"))->text(),
             QStringLiteral("About Ann Cole"));
    QCOMPARE(child<QLabel>(m_window.get(), QStringLiteral("DBText1"))->text(), QStringLiteral("3/2/2015"));
}

// Clearing starts an edit, removes the picture and disables Clear. Apply then stores a NULL
// ImagePath.
void TestEmployeePages::clearImageStoresNoPath()
{
    const QString path = writePicture(QStringLiteral("face.bmp"), "BMP");
    SqlCommand::exec(db(), QStringLiteral("UPDATE Employee SET ImagePath = ? WHERE SSN = ?"), {path, kAnn});
    employee().refresh();
    QVERIFY(employee().locate(QStringLiteral("SSN"), {kAnn}));
    openWindow(2);
    QVERIFY(child<widgets::DBImage>(m_window.get(), QStringLiteral("imgEmployee"))->hasImage());

    QTest::mouseClick(child<QPushButton>(m_window.get(), QStringLiteral("ClearImageBtn")), Qt::LeftButton);
    QVERIFY(employee().isEditing());
    QVERIFY(!child<widgets::DBImage>(m_window.get(), QStringLiteral("imgEmployee"))->hasImage());
    QVERIFY(!child<QPushButton>(m_window.get(), QStringLiteral("ClearImageBtn"))->isEnabled());
    clickApply();
    QVERIFY(m_window->applied);
    QVERIFY(stored(QStringLiteral("ImagePath")).isNull());
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEmployeePages)
#include "tst_employeepages.moc"
