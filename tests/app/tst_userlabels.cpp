// User labels: who may rename a label, what the input box answers do, the captions shared through the
// settings file between windows, and the employee list's headings that follow them.
#include "Fixture.h"
#include "MainWindowHarness.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WindowLayout.h"

#include "app/ApplicationContext.h"
#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/FormRoutines.h"
#include "forms/UserLabels.h"
#include "platform/data/SqlCommand.h"
#include "platform/security/PasswordHasher.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"

#include <QFile>
#include <QLabel>
#include <QTest>

using namespace kodal;
using namespace kodal::app;
using namespace kodal::employees;
using namespace kodal::forms;
using kodal::system::IniFile;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::Messages;

namespace {

// A window with user labels (tag 10) and one ordinary label of the same look.
std::unique_ptr<QWidget> labelledWindow()
{
    // The window owns every label through Qt parenting, so destroying the returned unique_ptr
    // frees them all; only the "tag" property separates the three user labels (10) from lblPlain
    // (0), which otherwise looks the same.
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("frmLabelled"));
    const struct
    {
        const char *name;
        const char *caption;
        int tag;
    } labels[] = {{"lblSSN", "SSN/NI", 10},
                  {"lblEmp_User1", "User Label1", 10},
                  {"lblEmp_User2", "User Label2", 10},
                  {"lblPlain", "Plain", 0}};
    for (const auto &l : labels) {
        auto *label = new QLabel(QLatin1String(l.caption), window.get());
        label->setObjectName(QLatin1String(l.name));
        // "tag" is a dynamic property; windowsKeepEachOthersRenames relies on lblPlain's 0 to show
        // that an ordinary label's caption is never written to the file, even after it is changed.
        label->setProperty("tag", l.tag);
    }
    return window;
}

// Returns nullptr when no child has that object name; callers dereference the result at once, so
// the name must be one that labelledWindow created.
QLabel *labelOf(QWidget *window, const char *name)
{
    return window->findChild<QLabel *>(QLatin1String(name));
}

QString storedCaption(const QString &key)
{
    return IniFile(userLabelsFile()).readString(QStringLiteral("UserLabels"), key, QStringLiteral("<none>"));
}

} // namespace

// Qt Test runs each slot as a test function, feeding the rows of each X_data slot to the X slot of
// the same name; init and cleanup wrap every test function and every data row.
class TestUserLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void onlyTheBuiltInAdministratorRenames_data();
    void onlyTheBuiltInAdministratorRenames();
    void inputBoxAnswers_data();
    void inputBoxAnswers();
    void windowsKeepEachOthersRenames();
    void listHeadingsFollowTheLabels();
    void renamedHeadingsShowWhole_data();
    void renamedHeadingsShowWhole();

private:
    std::unique_ptr<MainWindow> loggedInWindow(const QString &user, const QString &password);

    std::unique_ptr<TestEnvironment> m_env;
};

void TestUserLabels::init()
{
    // Test mode makes Messages record what it would show instead of opening boxes; both Messages
    // and the ModalDriver log are cleared so each row checks only its own messages and dialogs.
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    ModalDriver::clearLog();
    auto db = m_env->openDatabase();
    test::Fixture::addStaff(*db);
    // Minimum cost keeps hashing fast in tests; loggedInWindow sets the same cost on the window's
    // UserSecurity.
    security::PasswordHasher hasher(security::PasswordHasher::Cost::Minimum);
    // Both users get the password "secret" and IS_BUILTIN 0; boss is an administrator and clerk is
    // not, which gives the permission test an administrator who is still not the built-in one.
    for (const auto &[name, admin] : {std::pair{"boss", 1}, std::pair{"clerk", 0}}) {
        data::SqlCommand::exec(*db,
                               QStringLiteral("INSERT INTO Ucs_users (USERCS_NAME, PASSWORD_HASH, IS_ADMIN, "
                                              "IS_BUILTIN) VALUES (?, ?, ?, 0)"),
                               {QLatin1String(name), hasher.hash(QStringLiteral("secret")), admin});
    }
}

void TestUserLabels::cleanup()
{
    // The environment is released before test mode is turned off.
    m_env.reset();
    Messages::setTestMode(false);
}

// The login handler answers every login prompt with the given name and password instead of asking,
// and a failed login stops the whole test run through qFatal rather than failing just one row.
std::unique_ptr<MainWindow> TestUserLabels::loggedInWindow(const QString &user, const QString &password)
{
    auto w = kodal::test::makeMainWindow();
    w->userSecurity()->setPasswordCost(security::PasswordHasher::Cost::Minimum);
    w->userSecurity()->addLoginHandler(
        [user, password] { return std::optional(security::LoginAnswer{user, password}); });
    if (!w->userSecurity()->login(w.get()))
        qFatal("cannot log in as %s", qPrintable(user));
    return w;
}

// Only the built-in gadwil account may rename; boss is refused even though IS_ADMIN is 1.
void TestUserLabels::onlyTheBuiltInAdministratorRenames_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("built-in administrator") << "gadwil"
                                            << "gadwil" << true;
    QTest::newRow("another administrator") << "boss"
                                           << "secret" << false;
    QTest::newRow("ordinary user") << "clerk"
                                   << "secret" << false;
}

void TestUserLabels::onlyTheBuiltInAdministratorRenames()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, allowed);
    // The window is kept alive for the whole test, because editFieldLabel is given its
    // UserSecurity.
    auto w = loggedInWindow(user, password);
    auto window = labelledWindow();
    QLabel *label = labelOf(window.get(), "lblEmp_User1");
    // A dialog handler is queued only when the rename should be allowed; in the refused rows no
    // box may open at all, which the empty ModalDriver log then confirms.
    if (allowed) {
        ModalDriver::next([](QDialog *box) {
            ModalDriver::type(box, "edtValue", QStringLiteral("Badge"));
            ModalDriver::click(box, "btnOK");
        });
    }
    QString text;
    // editFieldLabel receives the label, a QString that it may fill in, and the security object
    // that decides who may rename.
    editFieldLabel(label, text, w->userSecurity());

    // Refused rows must leave the designed caption untouched, and the allowed row must show
    // exactly the typed text.
    QCOMPARE(label->text(), allowed ? QStringLiteral("Badge") : QStringLiteral("User Label1"));
    QCOMPARE(ModalDriver::log(), allowed ? QStringList{QStringLiteral("InputBox")} : QStringList());
    const QList<Messages::Shown> shown = Messages::shown();
    // A refusal shows exactly one Information message, with the rights text below; an allowed
    // rename shows none.
    QCOMPARE(shown.size(), allowed ? 0 : 1);
    if (!allowed) {
        QCOMPARE(shown.first().text,
                 QStringLiteral("\nUnable to perform this operation.  You may not have sufficient "
                                "rights to this function.\n\nCheck with your administrator for "
                                "authorization."));
        QCOMPARE(shown.first().type, ui::MessageType::Information);
    }
}

// caption is the label's text after the box closes, and text is what editFieldLabel leaves in its
// QString argument.
void TestUserLabels::inputBoxAnswers_data()
{
    QTest::addColumn<QString>("before"); // the label's caption when it is clicked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    const QString label1 = QStringLiteral("User Label1");
    QTest::newRow("new caption") << label1 << "Badge No"
                                 << "btnOK"
                                 << "Badge No"
                                 << "Badge No";
    // "Employee badge number" has 21 characters, and its first 14 are "Employee badge" (8 letters,
    // a space, then 5 letters).
    QTest::newRow("cut to 14 characters") << label1 << "Employee badge number"
                                          << "btnOK"
                                          << "Employee badge"
                                          << "Employee badge";
    // An empty answer and an answer made only of spaces both leave the label and the returned text
    // at "User Label1".
    QTest::newRow("empty answer keeps the caption") << label1 << ""
                                                    << "btnOK" << label1 << label1;
    QTest::newRow("blank answer keeps the caption") << label1 << "   "
                                                    << "btnOK" << label1 << label1;
    // Cancel answers with the caption the box was given, which is then held to 14 characters like any
    // other answer, whatever was typed before.
    QTest::newRow("cancel keeps the caption, cut to 14 characters")
        << "Employee Badge Number"
        << "Badge No"
        << "btnCancel"
        << "Employee Badge"
        << "Employee Badge Number";
    // "User Label1" is 11 characters, under the 14 limit, so cancelling changes neither value.
    QTest::newRow("cancel keeps a short caption whole") << label1 << "Badge No"
                                                        << "btnCancel" << label1 << label1;
}

void TestUserLabels::inputBoxAnswers()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    auto w = loggedInWindow(QStringLiteral("gadwil"), QStringLiteral("gadwil"));
    auto window = labelledWindow();
    QLabel *label = labelOf(window.get(), "lblEmp_User1");
    // The starting caption is set from the row, so the cancel row begins with a 21-character
    // caption.
    label->setText(before);
    QString prompt;
    // The handler captures prompt, typed and button by reference; this is sound because it runs
    // inside editFieldLabel, while those locals still exist.
    ModalDriver::next([&](QDialog *box) {
        prompt = box->windowTitle() + QLatin1Char('|') +
                 box->findChild<QLabel *>(QStringLiteral("lblPrompt"))->text();
        ModalDriver::type(box, "edtValue", typed);
        ModalDriver::click(box, qPrintable(button));
    });
    QString text;
    editFieldLabel(label, text, w->userSecurity());
    // The prompt is checked as window title and prompt text joined by '|', in one comparison.
    QCOMPARE(prompt, QStringLiteral("Edit Field Label|Enter up to 14 characters including spaces."));
    // QTEST compares the value with the current row's column of that name.
    QTEST(label->text(), "caption");
    QTEST(text, "text");
}

void TestUserLabels::windowsKeepEachOthersRenames()
{
    auto first = labelledWindow();
    auto second = labelledWindow();
    // Each window loads the shared captions before anything is edited; the checks below show that
    // saving then writes only captions that differ from what was loaded.
    loadLabelCaptions(first.get());
    loadLabelCaptions(second.get());

    // Closing a window that changed nothing writes nothing.
    saveLabelCaptions(first.get(), nullptr);
    QVERIFY(!QFile::exists(userLabelsFile()));

    labelOf(first.get(), "lblEmp_User1")->setText(QStringLiteral("Badge"));
    labelOf(second.get(), "lblEmp_User2")->setText(QStringLiteral("Shoe Size"));
    labelOf(first.get(), "lblPlain")->setText(QStringLiteral("Not a user label"));
    // nullptr means no main window is given whose list headings would follow the renames.
    saveLabelCaptions(first.get(), nullptr);
    saveLabelCaptions(second.get(), nullptr); // still shows the old caption of lblEmp_User1
    QCOMPARE(storedCaption(QStringLiteral("lblEmp_User1")), QStringLiteral("Badge"));
    QCOMPARE(storedCaption(QStringLiteral("lblEmp_User2")), QStringLiteral("Shoe Size"));
    // lblSSN keeps its designed caption, so it is not written; lblPlain has tag 0, so it is never
    // written.
    QCOMPARE(storedCaption(QStringLiteral("lblSSN")), QStringLiteral("<none>"));
    QCOMPARE(storedCaption(QStringLiteral("lblPlain")), QStringLiteral("<none>"));

    // A window opened now shows both, and leaves labels the file does not name as designed.
    auto third = labelledWindow();
    loadLabelCaptions(third.get());
    QCOMPARE(labelOf(third.get(), "lblEmp_User1")->text(), QStringLiteral("Badge"));
    QCOMPARE(labelOf(third.get(), "lblEmp_User2")->text(), QStringLiteral("Shoe Size"));
    QCOMPARE(labelOf(third.get(), "lblSSN")->text(), QStringLiteral("SSN/NI"));
}

void TestUserLabels::listHeadingsFollowTheLabels()
{
    // The captions are saved before the main window exists, so initialize and show can read them.
    IniFile ini(userLabelsFile());
    ini.writeString(QStringLiteral("UserLabels"), QStringLiteral("lblSSN"), QStringLiteral("Emp No"));
    // The key is the label's name, lblVisaExpires, but the grid column it renames is the field
    // VisaExp.
    ini.writeString(QStringLiteral("UserLabels"), QStringLiteral("lblVisaExpires"),
                    QStringLiteral("Permit Ends"));
    QVERIFY(ini.save());
    auto w = loggedInWindow(QStringLiteral("gadwil"), QStringLiteral("gadwil"));
    QVERIFY(w->initialize());
    w->show(); // opens the datasets and lays the list out

    // The lambda scans the grid's columns by field name and gives an empty string when none
    // matches, so a missing column fails the comparison instead of crashing.
    auto heading = [&w](const QString &field) {
        for (const widgets::GridColumn &c : w->employeeGrid()->columns()) {
            if (c.fieldName == field)
                return c.heading;
        }
        return QString();
    };
    // The rename reaches both the employee query's field display label and the grid heading.
    QCOMPARE(w->context().dataModule()->qEmployee->fieldByName(u"SSN")->displayLabel(), QStringLiteral("Emp No"));
    QCOMPARE(heading(QStringLiteral("SSN")), QStringLiteral("Emp No"));
    QCOMPARE(heading(QStringLiteral("VisaExp")), QStringLiteral("Permit Ends"));
    // "Emp ID" and "Employee Name" are the designed headings of fields that no key in the file
    // names.
    QCOMPARE(heading(QStringLiteral("EmployeeID")), QStringLiteral("Emp ID")); // no key: as designed
    QCOMPARE(heading(QStringLiteral("LastFirstName")), QStringLiteral("Employee Name"));

    // Closing a labelled window that renamed a label carries the rename to the list at once.
    auto window = std::make_unique<QWidget>();
    auto *label = new QLabel(QStringLiteral("Employee ID"), window.get());
    label->setObjectName(QStringLiteral("lblEmployeeID"));
    label->setProperty("tag", 10);
    loadLabelCaptions(window.get());
    label->setText(QStringLiteral("Badge"));
    // Passing the main window is what lets the save update its list; the SSN check below shows the
    // heading renamed earlier stays as it was.
    saveLabelCaptions(window.get(), w.get());
    QCOMPARE(w->context().dataModule()->qEmployee->fieldByName(u"EmployeeID")->displayLabel(), QStringLiteral("Badge"));
    QCOMPARE(heading(QStringLiteral("EmployeeID")), QStringLiteral("Badge"));
    QCOMPARE(heading(QStringLiteral("SSN")), QStringLiteral("Emp No"));
}

void TestUserLabels::renamedHeadingsShowWhole_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("whileOpen"); // renamed while the list is shown, else before the program starts
    // Captions of the 14 characters a label may have.
    QTest::newRow("employee id at start") << "lblEmployeeID"
                                          << "EmployeeID"
                                          << "Employee Ident" << false;
    QTest::newRow("employee id while open") << "lblEmployeeID"
                                            << "EmployeeID"
                                            << "Employee Ident" << true;
    QTest::newRow("visa at start") << "lblVisaExpires"
                                   << "VisaExp"
                                   << "Work Permit Ex" << false;
}

// A column whose heading a user label renamed widens to show the whole heading, as the designed ones do.
void TestUserLabels::renamedHeadingsShowWhole()
{
    // whileOpen chooses the route: false writes the caption to the file before login, and true
    // renames through a labelled window after the list is already shown.
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(bool, whileOpen);
    if (!whileOpen) {
        IniFile ini(userLabelsFile());
        ini.writeString(QStringLiteral("UserLabels"), label, caption);
        QVERIFY(ini.save());
    }
    auto w = loggedInWindow(QStringLiteral("gadwil"), QStringLiteral("gadwil"));
    QVERIFY(w->initialize());
    w->show();
    if (whileOpen) {
        auto window = std::make_unique<QWidget>();
        // The label's starting text does not matter, since load and rename replace it; only its
        // object name ties it to the field.
        auto *renamed = new QLabel(QStringLiteral("Employee ID"), window.get());
        renamed->setObjectName(label);
        renamed->setProperty("tag", 10);
        loadLabelCaptions(window.get());
        renamed->setText(caption);
        saveLabelCaptions(window.get(), w.get());
    }
    const QTableView &grid = *w->employeeGrid();
    // columnHeaded gives the logical index of the column showing the caption, and a negative value
    // fails the next check.
    const int column = test::columnHeaded(grid, caption);
    QVERIFY(column >= 0);
    // On failure the message shows the actual width against the width the heading needs.
    QVERIFY2(
        grid.columnWidth(column) >= test::headingNeeds(grid, column),
        qPrintable(
            QStringLiteral("%1 < %2").arg(grid.columnWidth(column)).arg(test::headingNeeds(grid, column))));
    // columns() is indexed here by visual position, so the logical column is mapped through
    // visualIndex before its field name is compared.
    QCOMPARE(w->employeeGrid()->columns().at(grid.horizontalHeader()->visualIndex(column)).fieldName, field);
}

QTEST_MAIN(TestUserLabels)
#include "tst_userlabels.moc"
