/*
 * Drives the search-values dialog through askSearchValues on small Employee reports and checks
 * what ends up in each criterion's value and value2. Each test builds a report from criteria made
 * by searchField and queues a handler with ModalDriver::next before the call, since the dialog is
 * modal. The handler inspects the dialog, types into entries named by position (edtValue0,
 * chkValue0, edtValue1To) and presses OK or Cancel. The test then checks the return value and the
 * report. Messages is put in test mode once, and init empties its shown list before every test and
 * data row, so Messages::shown() holds only the current case's messages.
 */
#include "ModalDriver.h"

#include "platform/report/data/SearchValues.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace kodal::report;
using kodal::test::ModalDriver;
using kodal::ui::Messages;

// Needed so CriterionOperator can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(kodal::report::CriterionOperator)

namespace {

// Builds one table with five fields, one each of String, Date, Integer, Currency and Boolean, so a
// data row picks its kind of entry just by naming a field; the aliases are what labels and
// refusals show, e.g. DOB appears as Birth Date.
DataDictionary dictionary()
{
    DataDictionary d;
    d.addTable(QStringLiteral("Employee"), QStringLiteral("Employees"));
    // Each row is field name, alias and data type, in the order the loop below assigns them.
    const char *fields[][3] = {{"LastName", "Last Name", "String"},
                               {"DOB", "Birth Date", "Date"},
                               {"BirthMonth", "Birth Month", "Integer"},
                               {"PayRate", "Pay Rate", "Currency"},
                               {"Active", "Active", "Boolean"}};
    for (const auto &f : fields) {
        DictionaryField field;
        field.table = QStringLiteral("Employee");
        field.field = QString::fromLatin1(f[0]);
        field.alias = QString::fromLatin1(f[1]);
        field.dataType = QString::fromLatin1(f[2]);
        d.addField(field);
    }
    return d;
}

// Makes an Employee criterion the dialog asks for; mandatory ones are shown with a trailing
// asterisk on their label and must be filled before OK is accepted.
SearchCriterion searchField(const QString &field, CriterionOperator op, bool mandatory = false)
{
    SearchCriterion c;
    c.table = QStringLiteral("Employee");
    c.field = field;
    c.op = op;
    c.searchField = true;
    c.mandatory = mandatory;
    return c;
}

// Puts the criteria, in order, into a single view on Employee and makes it the main view, so tests
// read results back from report.dataViews.first().criteria by index.
ReportTemplate reportWith(const QList<SearchCriterion> &criteria)
{
    ReportTemplate report;
    DataView view;
    view.name = QStringLiteral("Employees");
    view.tables = {QStringLiteral("Employee")};
    view.criteria = criteria;
    report.dataViews = {view};
    report.mainView = view.name;
    return report;
}

// Types as a user does into the entry of that name: keys into a line edit (dates too), a space per state for
// a check box.
void typeInto(QDialog *dialog, const QString &name, const QString &keys)
{
    QWidget *entry = dialog->findChild<QWidget *>(name);
    // On failure QVERIFY2 returns only from this helper, but the failure is still recorded and
    // names the missing entry.
    QVERIFY2(entry, qPrintable(name));
    entry->setFocus();
    // Clearing first makes the keys replace earlier text, such as the offered "Cole" or a refused
    // date being corrected; check boxes are not reset, so each space moves on from the current
    // state.
    if (auto *line = qobject_cast<QLineEdit *>(entry))
        line->clear();
    QTest::keyClicks(entry, keys);
}

} // namespace

// QTest runs initTestCase once, then init before each test slot and each of its data rows.
class SearchValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Messages::setTestMode(true); }
    void init() { Messages::clearShown(); }
    void reportWithoutSearchFieldsAsksNothing();
    void entriesSuitTheirTypes_data();
    void entriesSuitTheirTypes();
    void mandatoryFieldsMustBeFilled();
    void textThatIsNoDateIsRefused_data();
    void textThatIsNoDateIsRefused();
    void cancelLeavesTheReportAsItWas();
};

void SearchValuesTest::reportWithoutSearchFieldsAsksNothing()
{
    // Mandatory but not a search field, to show that being mandatory alone does not bring up the
    // dialog.
    SearchCriterion fixed = searchField(QStringLiteral("LastName"), CriterionOperator::Equal, true);
    fixed.searchField = false;
    ReportTemplate report = reportWith({fixed});
    bool shown = false;
    ModalDriver::refuseAny(shown);
    // With nothing to ask, askSearchValues reports success at once.
    QVERIFY(askSearchValues(report, dictionary(), nullptr));
    // Events are processed before the flag is read, so anything ModalDriver would react to has had
    // its chance.
    QCoreApplication::processEvents();
    QVERIFY(!shown);
}

// Each row gives a field, the entry class expected for it, the keys typed and the stored values;
// value2 is only filled for Between.
void SearchValuesTest::entriesSuitTheirTypes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<CriterionOperator>("op");
    QTest::addColumn<QString>("entryClass");
    QTest::addColumn<QString>("keys");  // typed into the first entry
    QTest::addColumn<QString>("keys2"); // typed into the second (ranges)
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("value2");

    using Op = CriterionOperator;
    // Quotes and the wildcard characters % and _ are stored literally, not escaped.
    QTest::newRow("text as typed") << "LastName" << Op::BeginsWith << "QLineEdit"
                                   << "O'Br%_"
                                   << ""
                                   << "O'Br%_"
                                   << "";
    // The integer entry drops the letter, so "1x2" is stored as "12"; likewise the currency row
    // drops "$" from "12.5$".
    QTest::newRow("whole number takes digits only") << "BirthMonth" << Op::Equal << "QLineEdit"
                                                    << "1x2"
                                                    << ""
                                                    << "12"
                                                    << "";
    QTest::newRow("amount") << "PayRate" << Op::Greater << "QLineEdit"
                            << "12.5$"
                            << ""
                            << "12.5"
                            << "";
    // Dates are typed as M/d/yyyy and stored as yyyy-MM-dd: "3/15/2020" becomes "2020-03-15".
    QTest::newRow("date") << "DOB" << Op::Less << "QLineEdit"
                          << "3/15/2020"
                          << ""
                          << "2020-03-15"
                          << "";
    QTest::newRow("date with a two-digit month and day") << "DOB" << Op::LessOrEqual << "QLineEdit"
                                                         << "12/31/2027"
                                                         << ""
                                                         << "2027-12-31"
                                                         << "";
    QTest::newRow("date as yyyy-MM-dd") << "DOB" << Op::LessOrEqual << "QLineEdit"
                                        << "2027-12-31"
                                        << ""
                                        << "2027-12-31"
                                        << "";
    QTest::newRow("range of dates") << "DOB" << Op::Between << "QLineEdit"
                                    << "1/1/1970"
                                    << "12/31/1979"
                                    << "1970-01-01"
                                    << "1979-12-31";
    // The letter is not taken, leaving "3/1/2020", which is stored as "2020-03-01".
    QTest::newRow("date refuses letters") << "DOB" << Op::Less << "QLineEdit"
                                          << "3/x1/2020"
                                          << ""
                                          << "2020-03-01"
                                          << "";
    QTest::newRow("range of amounts") << "PayRate" << Op::Between << "QLineEdit"
                                      << "10"
                                      << "20.25"
                                      << "10"
                                      << "20.25";
    // Boolean fields get a check box: no key leaves the value empty, one space stores True and two
    // spaces store False.
    QTest::newRow("yes") << "Active" << Op::Equal << "QCheckBox"
                         << " "
                         << ""
                         << "True"
                         << "";
    QTest::newRow("no") << "Active" << Op::Equal << "QCheckBox"
                        << "  "
                        << ""
                        << "False"
                        << "";
    QTest::newRow("yes or no left open") << "Active" << Op::Equal << "QCheckBox"
                                         << ""
                                         << ""
                                         << ""
                                         << "";
    // An InList criterion keeps the typed list as text even on an integer field, comma and space
    // included.
    QTest::newRow("list of numbers as text") << "BirthMonth" << Op::InList << "QLineEdit"
                                             << "1, 7"
                                             << ""
                                             << "1, 7"
                                             << "";
}

void SearchValuesTest::entriesSuitTheirTypes()
{
    QFETCH(QString, field);
    QFETCH(CriterionOperator, op);
    QFETCH(QString, entryClass);
    QFETCH(QString, keys);
    QFETCH(QString, keys2);
    QFETCH(QString, value);
    QFETCH(QString, value2);

    ReportTemplate report = reportWith({searchField(field, op)});
    ModalDriver::next([&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("SearchValuesDlg"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Search"));
        // The entry's object name follows from its kind, and the className check below proves the
        // dialog really built that widget class for the field's type.
        const QString prefix =
            entryClass == u"QCheckBox" ? QStringLiteral("chkValue0") : QStringLiteral("edtValue0");
        QWidget *entry = dialog->findChild<QWidget *>(prefix);
        QVERIFY2(entry, qPrintable(prefix));
        QCOMPARE(QString::fromLatin1(entry->metaObject()->className()), entryClass);
        typeInto(dialog, prefix, keys);
        // Only Between has a second entry, named like the first plus "To".
        if (op == CriterionOperator::Between)
            typeInto(dialog, prefix + QStringLiteral("To"), keys2);
        ModalDriver::click(dialog, "btnOK");
    });
    // The handler ran while the dialog was open; the stored values are read only after
    // askSearchValues returns.
    QVERIFY(askSearchValues(report, dictionary(), nullptr));
    const SearchCriterion &c = report.dataViews.first().criteria.first();
    QCOMPARE(c.value, value);
    QCOMPARE(c.value2, value2);
    // A well-formed entry must not produce any message.
    QVERIFY(Messages::shown().isEmpty());
}

void SearchValuesTest::mandatoryFieldsMustBeFilled()
{
    // Two mandatory criteria first, then an optional one, so refusals can be watched moving down
    // the list as entries are filled.
    ReportTemplate report =
        reportWith({searchField(QStringLiteral("LastName"), CriterionOperator::BeginsWith, true),
                    searchField(QStringLiteral("DOB"), CriterionOperator::Between, true),
                    searchField(QStringLiteral("PayRate"), CriterionOperator::Greater)});
    QStringList refusals;
    ModalDriver::next([&](QDialog *dialog) {
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblField0"))->text(),
                 QStringLiteral("Last Name *"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblOperator0"))->text(),
                 QStringLiteral("begins with"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblField2"))->text(),
                 QStringLiteral("Pay Rate"));
        // Records, for each press of OK, the first message shown or "accepted" when none was,
        // building the sequence compared after the call.
        const auto tryOk = [&] {
            Messages::clearShown();
            ModalDriver::click(dialog, "btnOK");
            refusals.append(Messages::shown().isEmpty() ? QStringLiteral("accepted")
                                                        : Messages::shown().first().text);
        };
        // Nothing filled: the first mandatory field, Last Name, is named. After "co" the refusal
        // moves on to Birth Date, and it stays there after filling only the start, since a
        // mandatory range needs both ends.
        tryOk();
        typeInto(dialog, QStringLiteral("edtValue0"), QStringLiteral("co"));
        tryOk();
        typeInto(dialog, QStringLiteral("edtValue1"), QStringLiteral("1/1/1970"));
        tryOk();
        typeInto(dialog, QStringLiteral("edtValue1To"), QStringLiteral("12/31/1979"));
        tryOk();
    });
    QVERIFY(askSearchValues(report, dictionary(), nullptr));
    QCOMPARE(refusals, QStringList({"Enter a value for Last Name.", "Enter a value for Birth Date.",
                                    "Enter a value for Birth Date.", "accepted"}));
    const QList<SearchCriterion> &c = report.dataViews.first().criteria;
    QCOMPARE(c.at(0).value, QStringLiteral("co"));
    QCOMPARE(c.at(1).value, QStringLiteral("1970-01-01"));
    QCOMPARE(c.at(1).value2, QStringLiteral("1979-12-31"));
    // The optional Pay Rate, left empty, does not block OK and is stored empty.
    QCOMPARE(c.at(2).value, QString());
}

void SearchValuesTest::textThatIsNoDateIsRefused_data()
{
    QTest::addColumn<QString>("keys");
    // Each row is refused for a different reason: no slashes, a year of fewer than four digits, a
    // day the month lacks, or month and day swapped in the yyyy-MM-dd form.
    QTest::newRow("digits without slashes") << "12312027";
    QTest::newRow("two-digit year") << "12/31/27";
    QTest::newRow("three-digit year") << "12/31/202";
    QTest::newRow("no such day") << "2/30/2027";
    QTest::newRow("day first in yyyy-MM-dd") << "2027-31-12";
}

// A date that is not one is refused with a message naming it, on OK, whether or not the field must be filled;
// the dialog stays open with the entry focused, and a corrected date then goes through.
void SearchValuesTest::textThatIsNoDateIsRefused()
{
    QFETCH(QString, keys);
    // The criterion is not mandatory, so the refusal comes from the date check alone.
    ReportTemplate report = reportWith({searchField(QStringLiteral("DOB"), CriterionOperator::LessOrEqual)});
    QString refusal;
    bool focusedAfter = false;
    ModalDriver::next([&](QDialog *dialog) {
        typeInto(dialog, QStringLiteral("edtValue0"), keys);
        ModalDriver::click(dialog, "btnOK");
        // Read before the second OK, whose outcome is checked through the stored value instead.
        refusal = Messages::shown().isEmpty() ? QString() : Messages::shown().first().text;
        QVERIFY(dialog->isVisible());
        focusedAfter = dialog->focusWidget() == dialog->findChild<QWidget *>(QStringLiteral("edtValue0"));
        typeInto(dialog, QStringLiteral("edtValue0"), QStringLiteral("12/31/2027"));
        ModalDriver::click(dialog, "btnOK");
    });
    QVERIFY(askSearchValues(report, dictionary(), nullptr));
    // For example, "2/30/2027" gives "2/30/2027 is not a valid date."
    QCOMPARE(refusal, keys + QStringLiteral(" is not a valid date."));
    QVERIFY(focusedAfter);
    QCOMPARE(report.dataViews.first().criteria.first().value, QStringLiteral("2027-12-31"));
}

void SearchValuesTest::cancelLeavesTheReportAsItWas()
{
    SearchCriterion name = searchField(QStringLiteral("LastName"), CriterionOperator::Equal, true);
    name.value = QStringLiteral("Cole");
    // The copy kept as original is what the report must still equal after Cancel.
    const ReportTemplate original =
        reportWith({name, searchField(QStringLiteral("DOB"), CriterionOperator::Less)});
    ReportTemplate report = original;
    ModalDriver::next([&](QDialog *dialog) {
        // The value from before is offered again.
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("edtValue0"))->text(), QStringLiteral("Cole"));
        typeInto(dialog, QStringLiteral("edtValue0"), QStringLiteral("Abbot"));
        // Digits without slashes, which OK would refuse; Cancel must neither store it nor the
        // changed name.
        typeInto(dialog, QStringLiteral("edtValue1"), QStringLiteral("3152020"));
        ModalDriver::click(dialog, "btnCancel");
    });
    // Cancel makes askSearchValues return false.
    QVERIFY(!askSearchValues(report, dictionary(), nullptr));
    QCOMPARE(report, original);
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SearchValuesTest)
#include "tst_searchvalues.moc"
