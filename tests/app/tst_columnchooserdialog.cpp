// The column chooser: its buttons follow the focused item and the ticks, moving keeps the moved item
// focused, and the choice it hands back is the list as the user left it.
#include "app/ColumnChooserDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using kodal::app::ColumnChooserDialog;

namespace {

using Columns = QList<ColumnChooserDialog::Column>;

// Takes the first count of the five field names, so count may not exceed five; the last hidden
// columns get false as their third member, and the rest get true.
Columns someColumns(int count, int hidden = 0)
{
    static const char *const fields[] = {"SSN", "EmployeeID", "DOB", "Gender", "HireDate"};
    Columns columns;
    for (int i = 0; i < count; ++i)
        columns.append({QLatin1String(fields[i]), QLatin1String(fields[i]) + QStringLiteral(" heading"),
                        i < count - hidden});
    return columns;
}

} // namespace

class TestMainColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonStates_data();
    void buttonStates();
    void movedItemStaysFocused_data();
    void movedItemStaysFocused();

private:
    // Found by object name, so the dialog's list must keep the name ColumnsTree.
    static QListWidget *list(ColumnChooserDialog &chooser)
    {
        return chooser.findChild<QListWidget *>(QStringLiteral("ColumnsTree"));
    }
    static void clickRow(ColumnChooserDialog &chooser, int row)
    {
        QListWidget *l = list(chooser);
        // Clicks the middle of the item's rectangle in the viewport, making it the current item as
        // a user's click would.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    static void click(ColumnChooserDialog &chooser, const char *button)
    {
        auto *b = chooser.findChild<QPushButton *>(QLatin1String(button));
        // Fails the test, naming the button, when no button has that object name.
        QVERIFY2(b, button);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Which of the six buttons are enabled, as a word of letters: U(p) D(own) F(irst) L(ast) S(how) H(ide).
    static QString enabledButtons(ColumnChooserDialog &chooser)
    {
        QString word;
        // The fixed order U D F L S H is the order the expected words use.
        for (const auto &[name, letter] :
             {std::pair{"MoveUpBtn", 'U'}, std::pair{"MoveDownBtn", 'D'}, std::pair{"MoveFirstBtn", 'F'},
              std::pair{"MoveLastBtn", 'L'}, std::pair{"ShowAllBtn", 'S'}, std::pair{"HideAllBtn", 'H'}}) {
            if (chooser.findChild<QPushButton *>(QLatin1String(name))->isEnabled())
                word += QLatin1Char(letter);
        }
        return word;
    }
};

void TestMainColumns::buttonStates_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("hidden"); // the last columns hidden when the chooser opens
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("enabled");

    // Focus on the first item leaves Up and First off, and with every column ticked Show All is
    // off too.
    QTest::newRow("opened: first item focused, all shown") << 5 << 0 << ""
                                                           << "DLH";
    // Two unticked columns enable Show All.
    QTest::newRow("opened with hidden columns") << 5 << 2 << ""
                                                << "DLSH";
    // With nothing ticked, Hide All goes off and Show All on.
    QTest::newRow("opened with every column hidden") << 5 << 5 << ""
                                                     << "DLS";
    QTest::newRow("a middle item") << 5 << 0 << "row 2"
                                   << "UDFLH";
    // Nothing is below the last item, so Down and Last go off.
    QTest::newRow("the last item") << 5 << 0 << "row 4"
                                   << "UFH";
    // A lone item can move nowhere; only Hide All stays on.
    QTest::newRow("one column only") << 1 << 0 << "row 0"
                                     << "H";
    // The cleared tick enables Show All, and row 3 has items both above and below.
    QTest::newRow("a tick cleared") << 5 << 0 << "untick 3"
                                    << "UDFLSH";
    QTest::newRow("Hide All") << 5 << 0 << "HideAllBtn"
                              << "DLS";
    QTest::newRow("Show All") << 5 << 2 << "ShowAllBtn"
                              << "DLH";
    // Row 1 moved to the end keeps the focus, now at row 4, so the buttons are those of the last
    // item.
    QTest::newRow("moved to the end") << 5 << 0 << "row 1, MoveLastBtn"
                                      << "UFH";
    QTest::newRow("moved to the top") << 5 << 0 << "row 3, MoveFirstBtn"
                                      << "DLH";
    // Down from row 3 lands on the last row, with the same result as MoveLastBtn.
    QTest::newRow("moved down to the end") << 5 << 0 << "row 3, MoveDownBtn"
                                           << "UFH";
    QTest::newRow("moved up to the top") << 5 << 0 << "row 1, MoveUpBtn"
                                         << "DLH";
}

void TestMainColumns::buttonStates()
{
    QFETCH(int, count);
    QFETCH(int, hidden);
    QFETCH(QString, action);
    ColumnChooserDialog chooser(someColumns(count, hidden));
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // An empty action yields no steps, so those rows check the chooser as it opened.
    for (const QString &step : action.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList words = step.split(QLatin1Char(' '));
        // Each step is "row n", "untick n" or a button's object name.
        if (words.first() == QLatin1String("row")) {
            clickRow(chooser, words.at(1).toInt());
        } else if (words.first() == QLatin1String("untick")) {
            // The user goes to the item and clears its tick with the space bar.
            clickRow(chooser, words.at(1).toInt());
            QTest::keyClick(list(chooser), Qt::Key_Space);
            // Confirms that the space bar cleared the tick before the buttons are read.
            QCOMPARE(list(chooser)->item(words.at(1).toInt())->checkState(), Qt::Unchecked);
        } else {
            click(chooser, words.first().toLatin1().constData());
        }
    }
    // Compared with the enabled column of the current data row.
    QTEST(enabledButtons(chooser), "enabled");
}

void TestMainColumns::movedItemStaysFocused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("focused");
    QTest::addColumn<QStringList>("order");
    // DOB at row 2 swaps with the item above it, and the focus follows it to row 1.
    QTest::newRow("up") << 2 << "MoveUpBtn" << 1
                        << QStringList{"SSN", "DOB", "EmployeeID", "Gender", "HireDate"};
    QTest::newRow("down") << 2 << "MoveDownBtn" << 3
                          << QStringList{"SSN", "EmployeeID", "Gender", "DOB", "HireDate"};
    // Gender jumps from row 3 to the top, and the items above it each move down one.
    QTest::newRow("first") << 3 << "MoveFirstBtn" << 0
                           << QStringList{"Gender", "SSN", "EmployeeID", "DOB", "HireDate"};
    QTest::newRow("last") << 0 << "MoveLastBtn" << 4
                          << QStringList{"EmployeeID", "DOB", "Gender", "HireDate", "SSN"};
}

void TestMainColumns::movedItemStaysFocused()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    ColumnChooserDialog chooser(someColumns(5));
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    clickRow(chooser, row);
    click(chooser, button.toLatin1().constData());
    QTEST(list(chooser)->currentRow(), "focused");
    QStringList order;
    // columns() hands back the items in the list's order after the move.
    for (const ColumnChooserDialog::Column &c : chooser.columns())
        order << c.fieldName;
    QTEST(order, "order");
}

QTEST_MAIN(TestMainColumns)
#include "tst_columnchooserdialog.moc"
