// The Excel device's workbook read back through its ZIP (unzip) and XML: a row per printed line with no
// blank rows, columns by position, numbers and dates as typed cells, codes with leading zeros kept as text,
// styles from the fonts, a generated report's texts and pages, and write errors that leave no file.
#include "../engine/EngineFixture.h"
#include "DeviceTestFolders.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/ExcelDevice.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/engine/ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kodal::report;
using namespace kodal::report::test;

namespace {

// One cell read back from the workbook: type and value come from sheet1.xml, the rest from the
// cell's style in styles.xml.
struct SheetCell
{
    QString type;  // the cell's t attribute: "" or "n" for numbers, "s" or "inlineStr" for text
    QString value; // the number, or the text itself
    // The style's format code; built-in formats are looked up by their number.
    QString numberFormat;
    bool bold = false;
    bool italic = false;
    QString fontName;
    double fontSize = 0;
};

struct Sheet
{
    QHash<QString, SheetCell> cells; // by reference, "B3"
    QList<int> rows;                 // row numbers in file order
    // Number of c elements under each row, kept parallel to rows.
    QList<int> cellsPerRow;
    QString error;
};

// Runs unzip -p, which prints a single archive member to standard output, and waits up to 60
// seconds. A non-zero exit, as for a missing member, gives an empty array.
QByteArray unzipped(const QString &path, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    unzip.waitForFinished(60000);
    return unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray();
}

// The text of the element the reader is on, joining the <t> runs inside it.
QString textRuns(QXmlStreamReader &xml)
{
    QString text;
    const QString element = xml.name().toString();
    // Stops at the first end tag with the starting element's name, so the runs of an si or is
    // element are joined across any r wrappers.
    while (!(xml.isEndElement() && xml.name() == element) && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
    }
    return text;
}

// Number formats and fonts of each cell style of styles.xml; built-in formats by their number.
QList<SheetCell> readStyles(const QByteArray &styles)
{
    // Built-in format ids a workbook may use without a numFmt entry; numFmt entries in the file
    // add to these or replace them.
    QHash<int, QString> formats{{0, "General"}, {1, "0"},         {2, "0.00"},
                                {3, "#,##0"},   {4, "#,##0.00"},  {9, "0%"},
                                {10, "0.00%"},  {14, "m/d/yyyy"}, {22, "m/d/yyyy h:mm"}};
    QList<SheetCell> fonts;
    QList<SheetCell> result;
    QXmlStreamReader xml(styles);
    // Tracking the current section tells cellXfs xf elements apart from cellStyleXfs ones, and
    // limits b, i, name and sz to the fonts section.
    const QStringList sections = {"fonts",   "fills",      "borders", "cellStyleXfs",
                                  "cellXfs", "cellStyles", "dxfs"};
    QString section;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        const QXmlStreamAttributes a = xml.attributes();
        if (sections.contains(name))
            section = name;
        else if (name == QLatin1String("numFmt"))
            formats.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
        else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
            // An unknown fontId gives a default SheetCell, and an unknown numFmtId an empty
            // format. result keeps cellXfs order, so a cell's s attribute indexes it directly.
            SheetCell style = fonts.value(a.value("fontId").toInt());
            style.numberFormat = formats.value(a.value("numFmtId").toInt());
            result.append(style);
        } else if (section != QLatin1String("fonts"))
            continue;
        else if (name == QLatin1String("font"))
            fonts.append(SheetCell{});
        else if (name == QLatin1String("b"))
            fonts.last().bold = true;
        else if (name == QLatin1String("i"))
            fonts.last().italic = true;
        else if (name == QLatin1String("name"))
            fonts.last().fontName = a.value("val").toString();
        else if (name == QLatin1String("sz"))
            fonts.last().fontSize = a.value("val").toDouble();
    }
    return result;
}

// Only sheet1.xml is required. A missing sharedStrings.xml or styles.xml leaves those lists empty,
// and every cell then takes default style fields.
Sheet readSheet(const QString &path)
{
    Sheet sheet;
    const QByteArray xmlText = unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (xmlText.isEmpty()) {
        sheet.error = QStringLiteral("no worksheet in ") + path;
        return sheet;
    }
    QStringList shared;
    QXmlStreamReader strings(unzipped(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared.append(textRuns(strings));
    }
    const QList<SheetCell> styles = readStyles(unzipped(path, QStringLiteral("xl/styles.xml")));
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            sheet.rows.append(xml.attributes().value("r").toInt());
            sheet.cellsPerRow.append(0);
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            // A cell without an s attribute reads as 0, the first cellXfs style.
            SheetCell cell = styles.value(a.value("s").toInt());
            cell.type = a.value("t").toString();
            const QString ref = a.value("r").toString();
            QString raw;
            // readNextStartElement walks the c element's children and returns false at its end
            // tag.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v"))
                    raw = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    raw = textRuns(xml);
                else
                    xml.skipCurrentElement();
            }
            // For shared strings, v holds an index into shared, so v of 3 gives the fourth si.
            // Other types keep the raw text.
            cell.value = cell.type == QLatin1String("s") ? shared.value(raw.toInt()) : raw;
            sheet.cells.insert(ref, cell);
            // The cell counts toward the most recent row element.
            ++sheet.cellsPerRow.last();
        }
    }
    if (xml.hasError())
        sheet.error = xml.errorString();
    return sheet;
}

// t of "str" marks a formula's string result. Here an empty t or "n" is the only number type.
bool isText(const SheetCell &cell)
{
    return cell.type == QLatin1String("s") || cell.type == QLatin1String("inlineStr") ||
           cell.type == QLatin1String("str");
}

// A text item 5 units tall. font indexes the resources' font list, where 0 is the first
// registered.
DisplayItem textItem(const QString &text, double x, double y, quint16 font = 0, double width = 30)
{
    DisplayItem item;
    item.rect = QRectF(x, y, width, 5);
    item.text = text;
    item.font = font;
    return item;
}

// An older file under the name a run is to write.
void writeOlderReport(QFile &file)
{
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("older report");
    file.close();
}

// The one page of a run that does not finish.
Page halfPage()
{
    // An A4-sized page, 210 by 297, with one text.
    Page page;
    page.size = QSizeF(210, 297);
    page.items = {textItem(QStringLiteral("half"), 10, 10)};
    return page;
}

// Drives the sink in order: begin with a title and page count, each page with the shared
// resources, then end. A run that skips end must leave no file, as unfinishedRunLeavesNoFile
// checks.
void write(PageSink &device, const std::vector<Page> &pages, const PageResources &resources)
{
    device.begin(QStringLiteral("Employee Roster"), int(pages.size()));
    for (const Page &page : pages)
        device.addPage(page, resources);
    device.end();
}

} // namespace

class ExcelDeviceTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rowPerLineColumnsByPosition();
    void typedCells_data();
    void typedCells();
    void knownReport();
    void writeErrorsNameFileAndReason_data();
    void writeErrorsNameFileAndReason();
    void unfinishedRunLeavesNoFile();
    void killedRunLeavesNothingBehind();

private:
    // Made anew in init, so each test writes into an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ExcelDeviceTest::init()
{
    // readSheet needs unzip, so without it every test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    m_dir = std::make_unique<QTemporaryDir>(); // each test on a folder of its own
    QVERIFY(m_dir->isValid());
}

// Two pages: texts a little out of line still share a row, a gap down the page makes no blank row, blank
// texts, lines and pictures write nothing, the second page goes on in the next row, columns follow the
// positions across both pages.
void ExcelDeviceTest::rowPerLineColumnsByPosition()
{
    // Font 0 is the default FontSpec and font 1 is bold italic, which the header texts pass as
    // their font.
    PageResources resources;
    resources.fontIndex(FontSpec{});
    FontSpec boldItalic;
    boldItalic.bold = boldItalic.italic = true;
    resources.fontIndex(boldItalic);
    resources.pictures.push_back(QImage(8, 8, QImage::Format_RGB32));

    Page first;
    first.size = QSizeF(210, 297);
    // The headers come out of x order and ZIP sits 0.8 lower. Ann Lee's line is off by up to 1 in
    // x and 0.4 in y. Each line must still become one row, with matching columns.
    first.items = {textItem("Salary", 90, 10, 1), textItem("Name", 10, 10, 1),  textItem("ZIP", 50, 10.8, 1),
                   textItem("Ann Lee", 10.5, 20), textItem("02134", 51, 19.6),  textItem("$1,234.50", 90, 20),
                   textItem("   ", 10, 30),       textItem("Bob Ray", 10, 120), textItem("90210", 50, 120)};
    DisplayItem line;
    line.kind = ItemKind::Line;
    line.rect = QRectF(10, 40, 180, 0);
    DisplayItem picture;
    picture.kind = ItemKind::Picture;
    picture.picture = 0;
    picture.rect = QRectF(10, 60, 20, 20);
    first.items.push_back(line);
    first.items.push_back(picture);
    Page second;
    second.number = 2;
    second.size = first.size;
    second.items = {textItem("Cid Orr", 10, 10), textItem("Note", 70, 10), textItem("12", 90, 10)};

    const QString path = m_dir->filePath(QStringLiteral("roster.xlsx"));
    ExcelDevice device(path);
    write(device, {first, second}, resources);

    const Sheet sheet = readSheet(path);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // Rows 1 to 4 are the header, Ann Lee, Bob Ray and the second page's one line.
    QCOMPARE(sheet.rows, QList<int>({1, 2, 3, 4}));
    QVERIFY(!sheet.cellsPerRow.contains(0));
    // The x positions 10, 50, 70 and 90 across both pages give columns A to D. So Note at 70 lands
    // in C, and Salary at 90 in D, although page one has nothing at 70.
    const QList<std::pair<QString, QString>> expected = {
        {"A1", "Name"},    {"B1", "ZIP"},    {"D1", "Salary"},  {"A2", "Ann Lee"},
        {"B2", "02134"},   {"D2", "1234.5"}, {"A3", "Bob Ray"}, {"B3", "90210"},
        {"A4", "Cid Orr"}, {"C4", "Note"},   {"D4", "12"}};
    for (const auto &[ref, value] : expected)
        QCOMPARE(sheet.cells.value(ref).value, value);
    // No cells beyond these, so the blank text, the line and the picture wrote nothing.
    QCOMPARE(sheet.cells.size(), expected.size());
    QVERIFY(sheet.cells.value("A1").bold && sheet.cells.value("A1").italic);
    QVERIFY(!sheet.cells.value("A2").bold && !sheet.cells.value("A2").italic);
    for (const QString &ref : {QStringLiteral("A1"), QStringLiteral("D2"), QStringLiteral("A4")}) {
        // Both the default and the bold italic font are expected to read back as Arial at size 10.
        QCOMPARE(sheet.cells.value(ref).fontName, QStringLiteral("Arial"));
        QCOMPARE(sheet.cells.value(ref).fontSize, 10.0);
    }
    // 02134 keeps its leading zero as text, while 90210 becomes a number.
    QVERIFY(isText(sheet.cells.value("B2")));
    QVERIFY(!isText(sheet.cells.value("B3")));
    // Only the workbook remains in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"roster.xlsx"}));
}

void ExcelDeviceTest::typedCells_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");

    // Currency signs and grouping are stripped from the value and kept in the format; "($12.00)"
    // becomes -12.
    QTest::newRow("currency") << "$1,234.50" << true << 1234.5 << "$#,##0.00";
    QTest::newRow("grouped") << "1,234" << true << 1234.0 << "#,##0";
    QTest::newRow("whole") << "42" << true << 42.0 << "General";
    QTest::newRow("zero") << "0" << true << 0.0 << "General";
    QTest::newRow("negative decimal") << "-7.25" << true << -7.25 << "0.00";
    QTest::newRow("fraction below one") << "0.5" << true << 0.5 << "0.0";
    QTest::newRow("negative in brackets") << "($12.00)" << true << -12.0 << "$0.00;($0.00)";
    QTest::newRow("percent") << "7.5%" << true << 0.075 << "0.0%";
    // Date serials count days from the 1900 epoch, so 3/14/2024 is 45365 and 1/1/1900 is 1.
    QTest::newRow("date") << "3/14/2024" << true << 45365.0 << "m/d/yyyy";
    QTest::newRow("date early 1900") << "1/1/1900" << true << 1.0 << "m/d/yyyy";
    // 3:05:00 PM is 15 * 3600 + 5 * 60 = 54300 seconds, added as a fraction of the 86400-second
    // day to 45306 for 1/15/2024.
    QTest::newRow("date and time") << "1/15/2024 3:05:00 PM" << true << 45306 + 54300 / 86400.0
                                   << "m/d/yyyy h:mm:ss AM/PM";
    // From here on, strings that only look numeric must stay text: leading zeros, dashes, sixteen
    // digits, impossible dates, dates before 1900, misplaced grouping, and words.
    QTest::newRow("ZIP with leading zero") << "02134" << false << 0.0 << "";
    QTest::newRow("SSN") << "123-45-6789" << false << 0.0 << "";
    QTest::newRow("phone") << "555-1234" << false << 0.0 << "";
    QTest::newRow("too many digits") << "1234567890123456" << false << 0.0 << "";
    QTest::newRow("no such day") << "2/29/2023" << false << 0.0 << "";
    QTest::newRow("before 1900") << "12/31/1899" << false << 0.0 << "";
    QTest::newRow("bad grouping") << "12,34" << false << 0.0 << "";
    QTest::newRow("words") << "Total 12" << false << 0.0 << "";
}

void ExcelDeviceTest::typedCells()
{
    QFETCH(QString, printed);
    QFETCH(bool, number);
    QFETCH(double, value);
    QFETCH(QString, format);

    Page page;
    page.size = QSizeF(210, 297);
    page.items = {textItem(printed, 20, 20)};
    const QString path = m_dir->filePath(QStringLiteral("typed.xlsx"));
    ExcelDevice device(path);
    write(device, {page}, {});

    const Sheet sheet = readSheet(path);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    const SheetCell cell = sheet.cells.value(QStringLiteral("A1"));
    if (!number) {
        QVERIFY2(isText(cell), qPrintable(cell.type));
        QCOMPARE(cell.value, printed);
        // A text cell's style has numFmtId 0 or none, which both read as General.
        QCOMPARE(cell.numberFormat, QStringLiteral("General"));
        return;
    }
    // An absent t attribute means a number, as does "n".
    QVERIFY2(cell.type.isEmpty() || cell.type == QLatin1String("n"), qPrintable(cell.type));
    // A tolerance, because the time of day is a fraction of a day.
    QVERIFY2(qAbs(cell.value.toDouble() - value) < 1e-9, qPrintable(cell.value));
    QCOMPARE(cell.numberFormat, format);
}

// A report generated from a template: every printed text in the sheet in print order, one header row per
// page, and the typed amounts and dates of the data.
void ExcelDeviceTest::knownReport()
{
    MemoryTable staff;
    staff.fields = {QStringLiteral("Name"), QStringLiteral("Zip"), QStringLiteral("Salary"),
                    QStringLiteral("Hired")};
    // ZIPs run 02100 to 02129 with a leading zero, salaries are 1000.5 times the person's number,
    // and hire dates run daily from 1/1/2020.
    for (int i = 0; i < 30; ++i)
        staff.rows.append({QStringLiteral("Person %1").arg(i + 1), QStringLiteral("0%1").arg(2100 + i),
                           1000.5 * (i + 1), QDate(2020, 1, 1).addDays(i)});
    MemoryData data;
    data.add(QStringLiteral("Main"), staff);

    ReportTemplate report = smallReport();
    Component title = label(QStringLiteral("Staff List"), 0, 0);
    title.font.bold = true;
    Component salary = dataText(QStringLiteral("Salary"), 45, 0);
    salary.displayFormat = QStringLiteral("$#,##0.00");
    report.bands.push_back(band(BandKind::PageHeader, 6, {title}));
    report.bands.push_back(
        band(BandKind::Detail, 5,
             {dataText(QStringLiteral("Name"), 0, 0), dataText(QStringLiteral("Zip"), 25, 0), salary,
              dataText(QStringLiteral("Hired"), 65, 0)}));
    DocumentSink pages;
    ReportEngine engine(report, data);
    engine.generate(pages);
    const Document document = pages.takeDocument();
    // More than one page, so the header row must repeat.
    QVERIFY(document.pages.size() > 1);

    const QString path = m_dir->filePath(QStringLiteral("staff.xlsx"));
    ExcelDevice device(path);
    write(device, document.pages, document.resources);
    const Sheet sheet = readSheet(path);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));

    // One header row per page plus one row per person, with no blank rows, so the last row number
    // equals the row count.
    const int rowCount = int(document.pages.size()) + staff.rows.size();
    QCOMPARE(sheet.rows.size(), rowCount);
    QCOMPARE(sheet.rows.last(), rowCount);
    int row = 0;
    int person = 0;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const SheetCell header = sheet.cells.value(QStringLiteral("A%1").arg(++row));
        QCOMPARE(header.value, QStringLiteral("Staff List"));
        QVERIFY(header.bold);
        // The header's text, then four per person.
        for (size_t line = 0; line < (document.pages[p].items.size() - 1) / 4; ++line) {
            ++row;
            QCOMPARE(sheet.cells.value(QStringLiteral("A%1").arg(row)).value,
                     QStringLiteral("Person %1").arg(++person));
            const SheetCell zip = sheet.cells.value(QStringLiteral("B%1").arg(row));
            QVERIFY(isText(zip));
            QCOMPARE(zip.value, QStringLiteral("0%1").arg(2100 + person - 1));
            const SheetCell amount = sheet.cells.value(QStringLiteral("C%1").arg(row));
            QCOMPARE(amount.value.toDouble(), 1000.5 * person);
            QCOMPARE(amount.numberFormat, QStringLiteral("$#,##0.00"));
            const SheetCell hired = sheet.cells.value(QStringLiteral("D%1").arg(row));
            QCOMPARE(hired.value.toDouble(), 43831.0 + person - 1); // 1/1/2020
            QCOMPARE(hired.numberFormat, QStringLiteral("m/d/yyyy"));
        }
    }
    // Every person was found, in order, across all pages.
    QCOMPARE(person, staff.rows.size());
}

void ExcelDeviceTest::writeErrorsNameFileAndReason_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("reason");

    // Reasons are matched as fragments, so the first letter may be either case.
    QTest::newRow("missing folder") << "no such folder/out.xlsx" << false << "does not exist";
    QTest::newRow("folder is a file") << "plain.txt/out.xlsx" << false << "is not a folder";
    QTest::newRow("no permission") << "locked/out.xlsx" << true << "ermission";
    // Found only when the finished workbook is renamed to its name.
    QTest::newRow("name is a folder") << "taken.xlsx" << false << "s a directory";
}

void ExcelDeviceTest::writeErrorsNameFileAndReason()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);

    // taken.xlsx is made as a folder with something inside, so the final rename onto that name
    // fails. As a folder, it stays out of the Files listing below.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("taken.xlsx/inside")));
    const QString path = m_dir->filePath(relativePath);
    // plain.txt is made for every row: the "folder is a file" row needs it, and the final listing
    // expects it.
    const FailingTarget target = prepareFailingTarget(m_dir->path(), path, readOnlyFolder);
    QVERIFY(target != FailingTarget::NotMade);
    // When root can write in a read-only folder, the row cannot show the fault.
    if (target == FailingTarget::WritableAnyway)
        QSKIP("this user may write in a read-only folder");
    const QString folder = QFileInfo(path).absolutePath();

    Page page;
    page.size = QSizeF(210, 297);
    page.items = {textItem(QStringLiteral("x"), 10, 10)};
    // Created through exportDevice by name rather than as an ExcelDevice directly.
    const std::unique_ptr<PageSink> device = exportDevice(QStringLiteral("Excel"))->create(path);
    try {
        write(*device, {page}, {});
        QFAIL("no error for an unwritable file");
    } catch (const DeviceError &error) {
        // The message must name the path with native separators and carry the reason.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    // Nothing at the path, and no file besides plain.txt, so no temporary file is left either.
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"plain.txt"}));
    // Restores write permission so QTemporaryDir can remove the locked folder.
    if (readOnlyFolder)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A run that fails after some pages (the engine threw) leaves neither its file nor a temporary one, and an
// older file of the same name as it was.
void ExcelDeviceTest::unfinishedRunLeavesNoFile()
{
    const QString path = m_dir->filePath(QStringLiteral("kept.xlsx"));
    const QString other = m_dir->filePath(QStringLiteral("new.xlsx"));
    QFile old(path);
    writeOlderReport(old);
    const Page page = halfPage();
    // Each device is destroyed at the end of its pass without end(), as when the engine throws
    // mid-run.
    for (const QString &target : {path, other}) {
        ExcelDevice device(target);
        device.begin(QStringLiteral("Report"), 2);
        device.addPage(page, {});
    }
    // A run toward a new name leaves nothing behind.
    QVERIFY(!QFile::exists(other));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The older report under the same name is left byte for byte.
    QCOMPARE(old.readAll(), QByteArray("older report"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.xlsx"}));
}

// A run killed while its pages come (the usual moment: pages take far longer than the writing) leaves the
// folder as it was; the next run removes a temporary file an earlier killed run left, and its workbook is
// readable by its owner only.
void ExcelDeviceTest::killedRunLeavesNothingBehind()
{
    const QString path = m_dir->filePath(QStringLiteral("kept.xlsx"));
    QFile old(path);
    writeOlderReport(old);
    const Page page = halfPage();
    // The child writes a page and then sends itself SIGKILL, so no destructor or cleanup runs.
    // _exit is reached only if the kill returns.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ExcelDevice device(path);
        device.begin(QStringLiteral("Report"), 2);
        device.addPage(page, {});
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The child must have died from the signal, not exited.
    QVERIFY(WIFSIGNALED(status));
    // The killed run left only the older file in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.xlsx"}));

    // A stale temporary file, named after the target with a leading dot and a .tmp suffix, must be
    // removed by the next finished run.
    QFile abandoned(m_dir->filePath(QStringLiteral(".kept.xlsx.0123abcd.tmp")));
    QVERIFY(abandoned.open(QIODevice::WriteOnly));
    abandoned.close();
    ExcelDevice device(path);
    write(device, {page}, {});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.xlsx"}));
    // Neither the group nor others may read the new workbook.
    QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// QTEST_MAIN supplies main and runs every private slot, with init before each one.
QTEST_MAIN(ExcelDeviceTest)
#include "tst_exceldevice.moc"
