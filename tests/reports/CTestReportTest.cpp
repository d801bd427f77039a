// The printed reports rendered to PDF and read back with poppler: page counts, the texts on
// the right pages, the one page loop for PDF and print, and the failures a user
// can meet (an unwritable folder, a damaged logo).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QThread>

#include "calc/CTestResultsDialog.h"
#include "reports/CReportCanvas.h"
#include "reports/ReportNumbers.h"
#include "reports/ui/CMetafileLogo.h"
#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "testrun/CLeakageGraph.h"
#include "testrun/ui/CLeakageGraphPainter.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

// Lists of words print as words in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using namespace ReportFixture;

ReportContext Context(int type, const QString &folder)
{
    ReportContext context;
    context.reportType = type;
    context.fileTitle = QStringLiteral("AT-2024-0512");
    context.userFolder = folder;
    context.versionText = QStringLiteral("4.0.60.2");
    return context;
}

// Writes the report and, when ZV_KEEP_RENDERS names a folder, its pages as PNG there.
QString WriteReport(CTestReport &report, const QString &folder, const QString &name)
{
    report.PreparePages();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QString error;
    EXPECT_TRUE(CReportPrinter::WritePdf(path, report, &error)) << error.toStdString();
    const QString keep = qEnvironmentVariable("ZV_KEEP_RENDERS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), path,
                                             keep + QLatin1Char('/') + name});
    }
    return path;
}

// The words of a page as poppler finds them, with their boxes in points (A4: 595 × 842).
struct PdfWord {
    QRectF box;
    QString text;
};

std::vector<PdfWord> PdfWords(const QString &path, int page)
{
    const QString xhtml = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                                 QString::number(page), QStringLiteral("-l"),
                                                                 QString::number(page), path, QStringLiteral("-")});
    std::vector<PdfWord> words;
    static const QRegularExpression pattern(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = pattern.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        words.push_back({QRectF(a, b), text});
    }
    return words;
}

// Words of a page whose boxes cover each other by more than a third of the smaller one.
QStringList OverlappingWords(const QString &path, int page)
{
    const std::vector<PdfWord> words = PdfWords(path, page);
    QStringList overlaps;
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            const QRectF both = words[i].box.intersected(words[j].box);
            const double smaller = std::min(words[i].box.width() * words[i].box.height(),
                                            words[j].box.width() * words[j].box.height());
            if (!both.isEmpty() && both.width() * both.height() > smaller / 3)
                overlaps << words[i].text + QStringLiteral(" / ") + words[j].text;
        }
    if (words.empty())
        overlaps << QStringLiteral("(no words)");
    return overlaps;
}

// Words that stand outside the page body: the half-inch margins of the printable area
// (content from 720 to 10920 twips across, 36 to 546 points), with a point to spare.
QStringList WordsOutsideBody(const QString &path, int page)
{
    const QRectF body(QPointF(34.0, 20.0), QPointF(560.0, 826.0));
    QStringList outside;
    for (const PdfWord &word : PdfWords(path, page))
        if (!body.contains(word.box))
            outside << QStringLiteral("%1 at %2,%3-%4,%5")
                           .arg(word.text)
                           .arg(word.box.left())
                           .arg(word.box.top())
                           .arg(word.box.right())
                           .arg(word.box.bottom());
    return outside;
}

// The layout checks of every page: no word over another, none outside the body.
void ExpectCleanPages(const QString &path)
{
    const int pages = PdfPageCount(path);
    ASSERT_GT(pages, 0) << path.toStdString();
    for (int page = 1; page <= pages; ++page) {
        EXPECT_EQ(OverlappingWords(path, page), QStringList()) << path.toStdString() << " page " << page;
        EXPECT_EQ(WordsOutsideBody(path, page), QStringList()) << path.toStdString() << " page " << page;
    }
}

// The words of text that appear on no page of the report (a word broken at a box edge
// counts when its pieces follow each other).
QStringList MissingWords(const QString &path, const QString &text)
{
    QString all;
    for (int page = 1, pages = PdfPageCount(path); page <= pages; ++page)
        for (const PdfWord &word : PdfWords(path, page))
            all += word.text + u' ';
    const QString joined = QString(all).remove(u' ');
    QStringList missing;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
        if (!all.contains(word + u' ') && !joined.contains(word))
            missing << word;
    return missing;
}

TEST(TestReport, OneDirectionReportOfOneTestHasFourPagesWithTheirTexts)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("one"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("one-direction"));
    EXPECT_EQ(PdfPageCount(path), 4);
    const QString page1 = PdfPageText(path, 1);
    EXPECT_TRUE(page1.contains(QStringLiteral("Building Airtightness Test Report")));
    EXPECT_TRUE(page1.contains(QStringLiteral("AT-2024-0512")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Northern Homes plc")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Airtight Testing Ltd")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Page 1 of 4")));
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("Air Leakage Graph")));
    const QString page3 = PdfPageText(path, 3);
    EXPECT_TRUE(page3.contains(QStringLiteral("Measurement Data")));
    EXPECT_TRUE(page3.contains(QStringLiteral("Ring B")));
    EXPECT_TRUE(page3.contains(QStringLiteral("Page 3 of 4")));
    EXPECT_TRUE(PdfPageText(path, 4).contains(QStringLiteral("END OF DATA")));
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(OverlappingWords(path, page), QStringList()) << "page " << page;
    // Arial is Liberation Sans here, embedded so that the PDF looks the same everywhere.
    const QString fonts = Poppler(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("LiberationSans\\s+CID TrueType\\s+Identity-H\\s+yes"))
                    .match(fonts)
                    .hasMatch())
        << fonts.toStdString();
    EXPECT_TRUE(Poppler(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("(A4)")));
}

// Texts longer than their boxes: a deviations text of many lines and a comment line of
// 400 characters.
QString DeviationLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Deviation %1: extract fans taped over in kitchen and bathroom%2\r\n")
                    .arg(i)
                    .arg(i % 5 == 0 ? QStringLiteral(", trickle vents sealed with tape on every window") : QString());
    return text;
}

QString LongCommentLine()
{
    QString line = QStringLiteral("Building prepared: ");
    for (int i = 1; line.size() < 400; ++i)
        line += QStringLiteral("opening%1 closed, ").arg(i);
    return line + QStringLiteral("extract fans taped over");
}

// Page 2's texts wrap at word boundaries in their sections, and what does not fit carries
// on over counted pages after page 2; the test pages follow them.
TEST(TestReport, LongBuildingPreparationTextsWrapAndCarryOn)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-texts"));
    const struct {
        int deviationLines;
        int pages;
    } cases[] = {{1, 4}, {25, 5}, {31, 5}, {120, 7}};
    for (const auto &c : cases) {
        auto s = MakeSession(1, 0);
        const QString deviations = DeviationLines(c.deviationLines);
        s->pages.m_TestingConditions.m_strDeviations = deviations;
        s->pages.m_TestingConditions.m_strComments = LongCommentLine();
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString name = QStringLiteral("long-texts-%1").arg(c.deviationLines);
        const QString path = WriteReport(report, folder, name);
        ASSERT_EQ(PdfPageCount(path), c.pages) << c.deviationLines;
        EXPECT_EQ(MissingWords(path, deviations), QStringList()) << c.deviationLines;
        EXPECT_EQ(MissingWords(path, LongCommentLine()), QStringList()) << c.deviationLines;
        ExpectCleanPages(path);
        if (c.pages > 4) {
            EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("Continued on page 3")));
            EXPECT_TRUE(PdfPageText(path, 3).contains(
                QStringLiteral("Deviation From Standard - Building Preparation (Continued)")));
            EXPECT_TRUE(PdfPageText(path, c.pages - 1).contains(QStringLiteral("Measurement Data")));
        }
    }
}

// The two-direction report prints the same long texts on its test and comments pages:
// wrapped to the page and continued, never cut.
TEST(TestReport, TwoDirectionLongTextsWrapAndCarryOn)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("two-long-texts"));
    auto s = MakeSession(1, 1);
    const QString deviations = DeviationLines(25);
    s->pages.m_TestingConditions.m_strDeviations = deviations;
    s->pages.m_TestingConditions.m_strComments = LongCommentLine() + QStringLiteral("\r\n") + DeviationLines(60);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("two-long-texts"));
    EXPECT_EQ(MissingWords(path, deviations), QStringList());
    EXPECT_EQ(MissingWords(path, s->pages.m_TestingConditions.m_strComments), QStringList());
    ExpectCleanPages(path);
}

// Client, business and building texts longer than their boxes, and equipment texts longer
// than their cells.
void FillLongNames(CTestInfoPages &p)
{
    p.m_BusinessInfo.m_strBusinessName = QStringLiteral("Northern Counties Airtightness and Ventilation Testing Services Ltd");
    p.m_BusinessInfo.m_strBusinessAddress = QStringLiteral("Unit 14, Riverside Business Park, Canal Wharf Road");
    p.m_ClientInfo.m_strTestIssuer = p.m_BusinessInfo.m_strBusinessName;
    p.m_ClientInfo.m_strTechnician = QStringLiteral("Alexandra Montgomery-Fitzwilliam");
    p.m_ClientInfo.m_strRegistrationNumber = QStringLiteral("ATTMA-REG-2024-000123456");
    p.m_ClientInfo.m_strClientName = QStringLiteral("Persimmon Strategic Land and Development Holdings plc");
    p.m_ClientInfo.m_strClientAddress = QStringLiteral("Fulford Business Park, Fulford Road, York");
    p.m_ClientInfo.m_strDevelopmentName = QStringLiteral("The Meadows at Kirkby Overblow Phase Three");
    p.m_ClientInfo.m_strBuildingAddress = QStringLiteral("Plot 112, Meadowsweet Close, Kirkby Overblow");
    p.m_DwellingInfo.m_strVentilation = QStringLiteral("System 1 - Background ventilators with intermittent extractors");
    p.m_EquipmentInfo.m_strMicromanometerIdentifier = QStringLiteral("KM410-1234");
    p.m_EquipmentInfo.m_strAnemometerManufacturer = QStringLiteral("Kestrel Instruments");
}

// Long texts in cells and boxes shrink, wrap or (last) shorten inside their own room: no
// word over another or off the page, in both layouts, and names that wrap keep every word.
TEST(TestReport, LongNamesStayInTheirBoxes)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-names"));
    for (int depressurisation : {0, 1}) {
        auto s = MakeSession(1, depressurisation);
        FillLongNames(s->pages);
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("long-names-%1").arg(depressurisation));
        ExpectCleanPages(path);
        for (const QString &text : {s->pages.m_BusinessInfo.m_strBusinessName, s->pages.m_ClientInfo.m_strClientName,
                                    s->pages.m_ClientInfo.m_strDevelopmentName})
            EXPECT_EQ(MissingWords(path, text), QStringList()) << depressurisation;
        // A table cell too small for its text even wrapped shows its start and an ellipsis.
        EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("System 1 - Background"))) << depressurisation;
        const QString equipment = PdfPageText(path, depressurisation ? 2 : 3);
        EXPECT_FALSE(equipment.contains(QStringLiteral("OnlyFor"))) << depressurisation;
    }
}

// Everyday answers longer than their cells, in every table of the building and equipment
// information.
QStringList FillLongOrdinaryValues(CTestInfoPages &p, bool oneDirection)
{
    CDwellingInfoDialog &b = p.m_DwellingInfo;
    b.m_strBuildingType = QStringLiteral("House - End Terrace with Integral Garage and Loft Room");
    b.m_strHeating = QStringLiteral("Air source heat pump with underfloor heating");
    b.m_strVentilation = QStringLiteral("System 1 - Background ventilators with intermittent extractors");
    b.m_strConstructionType = QStringLiteral("Timber frame with brick outer leaf and rendered block gable");
    b.m_strAirConditioning = QStringLiteral("None - comfort cooling by openable roof lights only");
    b.m_strBuildingClassification = QStringLiteral("Dwelling - new build for private sale");
    b.m_strNonStandardAdjacency = QStringLiteral("Integral garage below the two front bedrooms");
    b.m_strTestType = QStringLiteral("Whole Building including the integral garage");
    b.m_strYearOfConstruction = QStringLiteral("2024 (completed in the spring)");
    p.m_TestingConditions.m_strMasticSealingStatus =
        QStringLiteral("Complete - every service penetration sealed with mastic before plastering");
    CEquipmentInfoDialogUK &e = p.m_EquipmentInfo;
    e.m_strBarometerManufacturer = QStringLiteral("Kestrel Instruments of Boothwyn");
    e.m_strBarometerModel = QStringLiteral("Kestrel 5500 Weather Meter");
    e.m_strBarometerIdentifier = QStringLiteral("Site kit two");
    e.m_strBarometerCalibrationIdentifier = QStringLiteral("UKAS lab 0042 cert 17");
    e.m_strThermometerManufacturer = QStringLiteral("Fluke Electronics UK");
    e.m_strThermometerModel = QStringLiteral("Fluke 51 II probe thermometer");
    e.m_strAnemometerManufacturer = QStringLiteral("Testo Limited of Alton");
    e.m_strAnemometerModel = QStringLiteral("Testo 410-2 vane anemometer");
    QStringList printed = {b.m_strBuildingType, b.m_strHeating, b.m_strVentilation, b.m_strConstructionType,
                           b.m_strAirConditioning, b.m_strYearOfConstruction, e.m_strBarometerManufacturer,
                           e.m_strBarometerModel, e.m_strBarometerIdentifier, e.m_strBarometerCalibrationIdentifier,
                           e.m_strThermometerManufacturer, e.m_strThermometerModel, e.m_strAnemometerManufacturer,
                           e.m_strAnemometerModel};
    // The one-direction building tables print these as well.
    if (oneDirection)
        printed << b.m_strBuildingClassification << b.m_strNonStandardAdjacency << b.m_strTestType
                << p.m_TestingConditions.m_strMasticSealingStatus;
    return printed;
}

// Every word of the page's text, in one list.
QStringList WordsOf(const QString &path, int page)
{
    QStringList words;
    for (const PdfWord &word : PdfWords(path, page))
        words << word.text;
    return words;
}

// Long everyday answers wrap in their cells, in both layouts: their rows grow, what follows
// moves down, every word is printed and nothing is cut short; the pages stay clean and the
// texts below the tables keep their words. Only a single word wider than its column ends
// in an ellipsis.
TEST(TestReport, LongOrdinaryValuesWrapInTheirTables)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-values"));
    const struct {
        int depressurisation;
        std::vector<int> pages; // where the building and the equipment tables are
    } cases[] = {{0, {2, 3}}, {1, {2}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depressurisation);
        auto s = MakeSession(1, c.depressurisation);
        const QStringList values = FillLongOrdinaryValues(s->pages, c.depressurisation == 0);
        const QString comments = s->pages.m_TestingConditions.m_strComments;
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("long-values-%1").arg(c.depressurisation));
        ExpectCleanPages(path);
        QString shown;
        for (int page : c.pages) {
            shown += PdfPageText(path, page);
            EXPECT_FALSE(WordsOf(path, page).join(u' ').contains(QChar(0x2026))) << page;
        }
        for (const QString &value : values)
            EXPECT_EQ(MissingWords(path, value), QStringList()) << value.toStdString();
        EXPECT_EQ(MissingWords(path, comments), QStringList());
        EXPECT_EQ(report.PageCount(), PdfPageCount(path));
    }

    // One word wider than its column: its start and an ellipsis, the page still clean.
    auto s = MakeSession(1, 1);
    s->pages.m_EquipmentInfo.m_strBarometerIdentifier = QStringLiteral("BAROMETER-SERIAL-000000000012345678");
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("long-word"));
    ExpectCleanPages(path);
    const QString words = WordsOf(path, 2).join(u' ');
    EXPECT_TRUE(words.contains(QStringLiteral("BAROMETER")) && words.contains(QChar(0x2026))) << words.toStdString();
}

// The labels the report's graph must show: every decade and both ends of each axis.
QStringList KeptTickLabels(CTestSession &s, int currentDirection)
{
    const LeakageGraph graph =
        LeakageGraphBuilder::BuildReportGraph(s.graph, currentDirection, CTestResultsDialog::FlowUnitLabel(), true);
    QStringList labels;
    for (const auto &[min, max] : {std::pair(graph.pressureMin, graph.pressureMax), std::pair(graph.flowMin, graph.flowMax)}) {
        double low = 0.0;
        double high = 0.0;
        const std::vector<LeakageGraphTick> ticks = LeakageGraphBuilder::AxisTicks(s.math, min, max, &low, &high);
        for (size_t i = 0; i < ticks.size(); ++i) {
            const double e = std::log10(ticks[i].value);
            if (std::fabs(e - std::round(e)) < 1e-9 || i == 0 || i + 1 == ticks.size())
                labels << ticks[i].label;
        }
    }
    return labels;
}

// Crowded labels: the decades and the ends stay, labels in between give way.
TEST(TestReport, GraphKeepsDecadeAndEndLabels)
{
    std::vector<LeakageGraphTick> ticks;
    std::vector<QRectF> boxes;
    for (int v : {400, 500, 600, 700, 800, 900, 1000, 2000}) {
        ticks.push_back({double(v), QString::number(v)});
        boxes.emplace_back(std::log10(v) * 1000.0, 0.0, 60.0, 10.0); // labels 60 wide
    }
    const std::vector<bool> shown = CLeakageGraphPainter::LabelsShown(ticks, boxes);
    // Left edges at 602, 699, 778, 845, 903, 954, 1000: 800 touches 700, 900 touches the decade.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, false, false, true, true}));

    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("ticks"));
    const struct {
        int pressurisation, depressurisation, type, page;
    } cases[] = {{1, 0, ReportType::TestReport, 2}, {2, 1, ReportType::TestReport, 1}, {1, 1, ReportType::GraphReport, 1}};
    for (const auto &c : cases) {
        auto s = MakeSession(c.pressurisation, c.depressurisation);
        CTestReport report(*s, Context(c.type, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("ticks"));
        QStringList words;
        for (const PdfWord &word : PdfWords(path, c.page))
            words << word.text;
        for (const QString &label : KeptTickLabels(*s, 0))
            EXPECT_TRUE(words.contains(label)) << label.toStdString() << " on page " << c.page << " of a "
                                               << c.depressurisation << "-depressurisation report";
        EXPECT_EQ(OverlappingWords(path, c.page), QStringList());
    }
}

// A one-direction report of several tests: each test's page lists that test's deviations
// under its own heading, and no other test's.
TEST(TestReport, EachTestPageListsItsOwnDeviations)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("own-deviations"));
    auto s = MakeSession(2, 0);
    const int slot = CDeviationsFromStandard::kSlotCount - 1; // a slot the checks leave alone
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    report.PreparePages(); // the deviation lists are worked out anew: add ours after that
    ASSERT_TRUE(s->pages.m_Deviations.AddDeviation(slot, QStringLiteral("Ring changed twice in test one"), 0, 0));
    ASSERT_TRUE(s->pages.m_Deviations.AddDeviation(slot, QStringLiteral("Gusts above the limit in test two"), 0, 1));
    const QString path = folder + QStringLiteral("/own.pdf");
    QString error;
    ASSERT_TRUE(CReportPrinter::WritePdf(path, report, &error)) << error.toStdString();
    const QString test1 = PdfPageText(path, 3);
    const QString test2 = PdfPageText(path, 4);
    EXPECT_TRUE(test1.contains(QStringLiteral("Pressurization Test 1:")));
    EXPECT_TRUE(test1.contains(QStringLiteral("Ring changed twice in test one")));
    EXPECT_FALSE(test1.contains(QStringLiteral("test two")));
    EXPECT_TRUE(test2.contains(QStringLiteral("Pressurization Test 2:")));
    EXPECT_TRUE(test2.contains(QStringLiteral("Gusts above the limit in test two")));
    EXPECT_FALSE(test2.contains(QStringLiteral("test one")));
}

// The printed numbers read back: each reading's row against the test's data, and the
// exponent, r² and error column against a power-law fit worked out here from the rows.
TEST(TestReport, PrintedNumbersMatchTheData)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("numbers"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("numbers"));
    const CTestGraph1 &g = s->graph;
    const QString page3 = PdfPageText(path, 3);
    static const QRegularExpression rowPattern(QStringLiteral(
        "(-?\\d+\\.\\d)\\s+(-?\\d+\\.\\d)\\s+(\\d+)\\s+(\\d+)\\s+(-?\\d+\\.\\d)\\s+Ring ([AB])"));
    std::vector<double> pressures;
    std::vector<double> flows;
    std::vector<double> errors;
    const double z = (g.m_dBuildingPressure[0][0] + g.m_dBuildingPressure[0][g.m_nStationLength[0][0] - 1]) / 2.0;
    int i = 1;
    for (auto it = rowPattern.globalMatch(page3); it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        ASSERT_LT(i, g.m_nStationLength[0][0] - 1);
        EXPECT_NEAR(m.captured(1).toDouble(), g.m_dBuildingPressure[0][i], 0.051) << i;
        EXPECT_NEAR(m.captured(2).toDouble(), g.m_dFanPressure[0][i], 0.051) << i;
        EXPECT_NEAR(m.captured(3).toDouble(), g.m_dFlow[0][i], 0.51) << i;
        EXPECT_NEAR(m.captured(4).toDouble(), g.m_dFlow[0][i] * g.m_dFlowFactor[0][0], 0.51) << i;
        EXPECT_EQ(m.captured(6), g.m_nRingCode[0][i] == 1 ? QStringLiteral("A") : QStringLiteral("B")) << i;
        pressures.push_back(std::fabs(g.m_dBuildingPressure[0][i] - z));
        flows.push_back(g.m_dFlow[0][i] * g.m_dFlowFactor[0][0]);
        errors.push_back(m.captured(5).toDouble());
    }
    ASSERT_EQ(static_cast<int>(pressures.size()), g.m_nStationLength[0][0] - 2);

    // Least squares of ln Q on ln Δp.
    const double count = static_cast<double>(pressures.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    for (size_t k = 0; k < pressures.size(); ++k) {
        const double x = std::log(pressures[k]);
        const double y = std::log(flows[k]);
        sx += x, sy += y, sxx += x * x, sxy += x * y, syy += y * y;
    }
    const double n = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    const double C = std::exp((sy - n * sx) / count);
    const double r = (count * sxy - sx * sy) / std::sqrt((count * sxx - sx * sx) * (count * syy - sy * sy));
    for (size_t k = 0; k < pressures.size(); ++k) {
        const double fitted = C * std::pow(pressures[k], n);
        EXPECT_NEAR(errors[k], (flows[k] - fitted) * 100.0 / fitted, 0.2) << k;
    }
    const QString page1 = PdfPageText(path, 1);
    auto printed = [&page1](const QString &label) {
        const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s+(-?\\d+(\\.\\d+)?)"));
        const QRegularExpressionMatch m = pattern.match(page1);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    EXPECT_NEAR(printed(QStringLiteral("Exponent(n):")), n, 0.0015);
    EXPECT_NEAR(printed(QStringLiteral("Coefficient of Determination (r²):")), r * r, 0.0002);
    EXPECT_NEAR(printed(QStringLiteral("Air Leakage Coefficient (CL) (m³.h⁻¹.Pa⁻ⁿ):")), C, 0.15);
    // The air flow at 50 Pa in the results block.
    EXPECT_NEAR(printed(QStringLiteral("Airflow (m³.h⁻¹):")), C * std::pow(50.0, n), 0.6);
}

// Numbers typed with a unit or a word after them print as the number the calculations
// read: the envelope area and the footprint in both reports, the design air permeability
// where the report prints it as a number (the summary of both directions shows its text).
TEST(TestReport, TypedNumbersWithAUnitPrintTheirNumber)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("typed"));
    for (const auto &[pressurisation, depressurisation] : {std::pair{1, 0}, std::pair{2, 1}}) {
        SCOPED_TRACE(depressurisation);
        auto s = MakeSession(pressurisation, depressurisation);
        CDwellingInfoDialog &b = s->pages.m_DwellingInfo;
        b.m_strEnvelopeArea = QStringLiteral("268 m2");
        b.m_strFootprint = QStringLiteral("61.5 m2");
        b.m_strDesignAirPermeability = QStringLiteral("5 max");
        b.SavePage(1);
        ASSERT_DOUBLE_EQ(b.m_dEnvelopeArea[0], 268.0);
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("typed-%1").arg(depressurisation));
        QString all;
        for (int page = 1; page <= PdfPageCount(path); ++page)
            all += PdfPageText(path, page);
        for (const char *printed : {"268.00", "61.50", depressurisation ? "5 max" : "5.00"})
            EXPECT_TRUE(all.contains(QLatin1String(printed))) << printed << "\n" << all.toStdString();
    }
}

TEST(ReportNumbers, TypedTextsAreReadByTheirLeadingNumber)
{
    const struct {
        const char *text;
        int decimals;
        const char *printed;
    } cases[] = {{"268 m2", 2, "268.00"}, {"5 max", 2, " 5.00"},  {" 2.5", 1, "  2.5"},
                 {"12,5", 2, "12.50"},    {"none", 2, " 0.00"},   {"", 0, "    0"}};
    for (const auto &c : cases)
        EXPECT_EQ(ReportNumbers::FormatNumberText(QString::fromUtf8(c.text), c.decimals), QLatin1String(c.printed))
            << c.text;
}

// The test files of the other tests, opened as File > Open does and printed: every page
// clean, and the graph page with its decade and end labels.
TEST(TestReport, GoldenTestFilesPrintCleanPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("golden"));
    const QString source = CTestEnvironment::SourceDir();
    for (const char *file : {"tests/testrun/session-corpus/two-directions-with-points.bld",
                             "tests/testrun/session-corpus/filled-test.bld",
                             "tests/testrun/session-corpus/custom-calibration.bld",
                             "tests/testinfo/golden/old-version-input.bld", "tests/testinfo/golden/eight-bit-input.bld"}) {
        CTestSession s;
        ASSERT_EQ(s.file.OpenTestFile(source + QLatin1Char('/') + QString::fromLatin1(file)),
                  CTestFile::OpenResult::Loaded)
            << file;
        for (int type : {ReportType::TestReport, ReportType::GraphReport}) {
            CTestReport report(s, Context(type, folder));
            const QString name = QFileInfo(QString::fromLatin1(file)).baseName() + QString::number(type);
            const QString path = WriteReport(report, folder, name);
            SCOPED_TRACE(name.toStdString());
            ExpectCleanPages(path);
            const bool hasTests = s.graph.m_nCompletedTests[0] > 0 || s.graph.m_nCompletedTests[1] > 0;
            if (!hasTests)
                continue;
            const int graphPage = type == ReportType::GraphReport ? 1 : report.TwoDirectionLayout() ? 1 : 2;
            QStringList words;
            for (const PdfWord &word : PdfWords(path, graphPage))
                words << word.text;
            for (const QString &label : KeptTickLabels(s, 0))
                EXPECT_TRUE(words.contains(label)) << label.toStdString();
        }
    }
}

// A test whose deviation list has no room left on its page: the list takes a counted page
// of its own and the test's page says which.
TEST(TestReport, ALongDeviationListTakesAPageOfItsOwn)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-list"));
    auto s = MakeSession(1, 0, 26);
    QStringList entries;
    for (int slot = 28; slot < CDeviationsFromStandard::kSlotCount; ++slot) { // slots the checks leave alone
        entries << QStringLiteral("Entry %1: the flow ring was changed while the fan was still running and the "
                                  "reading of station one was repeated after the gauge had settled again")
                       .arg(slot);
        ASSERT_TRUE(s->pages.m_Deviations.AddDeviation(slot, entries.back(), 0, 0));
    }
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("long-list"));
    ASSERT_EQ(PdfPageCount(path), 5);
    EXPECT_TRUE(PdfPageText(path, 3).contains(QStringLiteral("Pressurization Test 1: continued on page 4")));
    const QString page4 = PdfPageText(path, 4);
    EXPECT_TRUE(page4.contains(QStringLiteral("Deviation From Standard - Measurement Data & Equipment (Continued)")));
    EXPECT_TRUE(page4.contains(QStringLiteral("Page 4 of 5")));
    for (const QString &entry : entries)
        EXPECT_EQ(MissingWords(path, entry), QStringList());
    EXPECT_TRUE(PdfPageText(path, 5).contains(QStringLiteral("END OF DATA")));
    ExpectCleanPages(path);
}

// Every test of a direction has its measurement page, and a long test continues on
// counted pages instead of running off the page.
TEST(TestReport, EveryTestIsPrintedAndLongTestsContinueOnCountedPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("many"));
    auto s = MakeSession(0, 0);
    AddStation(s->graph, 0, 10);
    AddStation(s->graph, 0, 60); // 60 data rows: its own page and one more
    AddStation(s->graph, 0, 12);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("three-tests"));
    EXPECT_EQ(report.PageCount(), 7);
    EXPECT_EQ(PdfPageCount(path), 7);
    EXPECT_TRUE(PdfPageText(path, 3).contains(QStringLiteral("Measurement Data - Test 1")));
    const QString test2 = PdfPageText(path, 4);
    EXPECT_TRUE(test2.contains(QStringLiteral("Measurement Data - Test 2")));
    EXPECT_TRUE(test2.contains(QStringLiteral("Page 4 of 7")));
    const QString more = PdfPageText(path, 5);
    EXPECT_TRUE(more.contains(QStringLiteral("Measurement Data - Test 2 (continued)")));
    EXPECT_TRUE(PdfPageText(path, 6).contains(QStringLiteral("Measurement Data - Test 3")));
    EXPECT_TRUE(PdfPageText(path, 7).contains(QStringLiteral("END OF DATA")));
    // The rows of test 2 are all there: 26 on its page, 34 on the next.
    EXPECT_EQ(test2.count(QStringLiteral("Ring ")), CTestReport::kRowsOnTestPage);
    EXPECT_EQ(more.count(QStringLiteral("Ring ")), 60 - CTestReport::kRowsOnTestPage);
}

// Both directions: summary, building page, a page per test (depressurisation first) and
// the comments page, every later page with the title line and its number.
TEST(TestReport, TwoDirectionReportGivesEveryTestItsPage)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("two"));
    auto s = MakeSession(2, 1);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("two-direction"));
    EXPECT_EQ(PdfPageCount(path), 6);
    const QString page1 = PdfPageText(path, 1);
    EXPECT_TRUE(page1.contains(QStringLiteral("Depressurization")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Test Results at 50 Pascals:")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Airtightness Engineer:")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Building Leakage Curve:")));
    const QString page2 = PdfPageText(path, 2);
    EXPECT_TRUE(page2.contains(QStringLiteral("Dwelling Airtightness Testing Report")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Page 2 of 6")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Equipment Information")));
    EXPECT_TRUE(page2.contains(QStringLiteral("DG-1000"))); // the micromanometer's own model
    EXPECT_FALSE(page2.contains(QStringLiteral("KM410")));
    const QString page3 = PdfPageText(path, 3);
    EXPECT_TRUE(page3.contains(QStringLiteral("Depressurization Test 1:")));
    EXPECT_TRUE(page3.contains(QStringLiteral("Data Points")));
    EXPECT_TRUE(page3.contains(QStringLiteral("Deviations from Standard - Comments")));
    EXPECT_TRUE(PdfPageText(path, 4).contains(QStringLiteral("Pressurization Test 1")));
    EXPECT_TRUE(PdfPageText(path, 5).contains(QStringLiteral("Pressurization Test 2")));
    EXPECT_TRUE(PdfPageText(path, 6).contains(QStringLiteral("Windows shut")));
    for (int page = 1; page <= 6; ++page)
        EXPECT_EQ(OverlappingWords(path, page), QStringList()) << "page " << page;
}

// A file of the logging product is printed with its port settings held back: the test
// tables of both directions leave out the fan pressures, the fan configurations and the
// "n/a" of the zero-flow rows.
TEST(TestReport, TwoDirectionTestTablesHonourPendingPortSettings)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("pending"));
    auto s = MakeSession(1, 1);
    for (bool pending : {false, true}) {
        SCOPED_TRACE(pending);
        ReportContext context = Context(ReportType::TestReport, folder);
        context.pendingPortSettings = pending;
        CTestReport report(*s, context);
        const QString path = WriteReport(report, folder, QStringLiteral("pending-%1").arg(pending));
        for (int page : {3, 4}) {
            const QString text = PdfPageText(path, page);
            EXPECT_TRUE(text.contains(QStringLiteral("Data Points"))) << page;
            EXPECT_EQ(text.contains(QStringLiteral("Ring ")), !pending) << page;
            EXPECT_EQ(text.contains(QStringLiteral("n/a")), !pending) << page;
            // The fan pressure of the first reading (40 + 3.1 × 22 Pa) or a dash in its place.
            EXPECT_EQ(text.contains(QStringLiteral("108.2")), !pending) << page;
        }
        ExpectCleanPages(path);
    }
}

TEST(TestReport, TwoDirectionTestsSpreadOverPagesByTheirLines)
{
    const struct {
        int readings, deviationLines, entries;
        int readingPages;
        bool apart;
    } cases[] = {
        {12, 18, 0, 0, false}, // 30 lines: on the test's page
        {12, 19, 0, 0, true},  // 31: the deviations on a page of their own
        {12, 0, 19, 0, true},
        {44, 0, 0, 0, true},   // all readings fit, the deviations do not
        {45, 0, 0, 1, false},  // one reading over: a further page, deviations after it
        {128, 0, 0, 2, false}, // 44 + 54 + 30
        {128, 5, 0, 2, true},
    };
    for (const auto &c : cases) {
        const CTestReport::TestParts parts = CTestReport::TwoDirectionParts(c.readings, c.deviationLines, c.entries);
        EXPECT_EQ(parts.readingPages, c.readingPages) << c.readings << " " << c.deviationLines;
        EXPECT_EQ(parts.deviationsApart, c.apart) << c.readings << " " << c.deviationLines;
        EXPECT_EQ(parts.extraPages, parts.readingPages + (parts.deviationsApart ? 1 : 0));
    }
}

// A long test and long comments of the two-direction report continue on counted pages.
TEST(TestReport, TwoDirectionContinuationAndCommentsPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("two-long"));
    auto s = MakeSession(2, 1);
    AddStation(s->graph, 0, 60); // Pressurization Test 3: 62 readings
    QString comments;
    for (int i = 1; i <= 49; ++i)
        comments += QStringLiteral("Comment line %1\r\n").arg(i);
    s->pages.m_TestingConditions.m_strComments = comments;
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("two-long"));
    // 3 + 4 tests + 1 further page of readings + 1 further comments page.
    ASSERT_EQ(PdfPageCount(path), 9);
    const QString test3 = PdfPageText(path, 6);
    EXPECT_TRUE(test3.contains(QStringLiteral("Pressurization Test 3:")));
    EXPECT_TRUE(test3.contains(QStringLiteral("Pressurization Test 3: Continued on next page")));
    const QString more = PdfPageText(path, 7);
    EXPECT_TRUE(more.contains(QStringLiteral("Pressurization Test 3 (Continued):")));
    EXPECT_TRUE(more.contains(QStringLiteral("Deviations from Standard - Comments")));
    const QString comments1 = PdfPageText(path, 8);
    EXPECT_TRUE(comments1.contains(QStringLiteral("Comment line 48")));
    EXPECT_FALSE(comments1.contains(QStringLiteral("Comment line 49")));
    EXPECT_TRUE(comments1.contains(QStringLiteral("Comments continued on the next page")));
    const QString comments2 = PdfPageText(path, 9);
    EXPECT_TRUE(comments2.contains(QStringLiteral("Comments  (Continued)")) ||
                comments2.contains(QStringLiteral("Comments (Continued)")));
    EXPECT_TRUE(comments2.contains(QStringLiteral("Comment line 49")));
    EXPECT_TRUE(comments2.contains(QStringLiteral("Page 9 of 9")));
}

TEST(TestReport, GraphReportIsOnePageWithItsHeadAndDateLine)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("graph"));
    auto s = MakeSession(1, 1);
    CTestReport report(*s, Context(ReportType::GraphReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("graph"));
    EXPECT_EQ(PdfPageCount(path), 1);
    const QString text = PdfPageText(path, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Building Leakage Curve")));
    EXPECT_TRUE(text.contains(QStringLiteral("AT-2024-0512")));
    EXPECT_TRUE(text.contains(QStringLiteral("Building Pressure (Pa)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Depressurize")));
    EXPECT_TRUE(text.contains(QStringLiteral("Phone: 0113 496 0000")));
}

// Drawing the report reads the test: the flow factors, fits and graph limits of the
// test screen are as they were.
TEST(TestReport, PrintingLeavesTheLiveTestDataAlone)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("live"));
    auto s = MakeSession(2, 0);
    s->runLink.RecalculateResults(0);
    CTestGraph1 &g = s->graph;
    const std::vector<double> factors(std::begin(g.m_dFlowFactor[0]), std::end(g.m_dFlowFactor[0]));
    const double n = g.m_dTestN[0];
    const double c = g.m_dTestC[0];
    g.m_dAxisPressureMin[0] = 7;
    g.m_dAxisFlowMax[0] = 4321;
    for (int type : {ReportType::GraphReport, ReportType::TestReport}) {
        CTestReport report(*s, Context(type, folder));
        WriteReport(report, folder, QStringLiteral("live"));
    }
    EXPECT_EQ(std::vector<double>(std::begin(g.m_dFlowFactor[0]), std::end(g.m_dFlowFactor[0])), factors);
    EXPECT_EQ(g.m_dTestN[0], n);
    EXPECT_EQ(g.m_dTestC[0], c);
    EXPECT_EQ(g.m_dAxisPressureMin[0], 7);
    EXPECT_EQ(g.m_dAxisFlowMax[0], 4321);
}

// A test whose flows give no fit prints "-" for its coefficients, never inf or nan, and
// typed backslashes in user texts stay text.
TEST(TestReport, NoFitPrintsDashesAndUserTextStaysLiteral)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("nofit"));
    auto s = MakeSession(1, 0);
    for (int i = 0; i < s->graph.m_nPointCount[0]; ++i)
        if (s->graph.m_nRingCode[0][i] != kZeroFlowRing)
            s->graph.m_dFlow[0][i] = 0.0;
    s->pages.m_ClientInfo.m_strClientName = QStringLiteral("Smith \\bold\\sp40 & Co");
    s->pages.m_TestingConditions.m_strComments = QStringLiteral("Hatch \\colred sealed");
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("nofit"));
    const QString page1 = PdfPageText(path, 1);
    const QRegularExpression notANumber(QStringLiteral("\\b(inf|nan)\\b"), QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(page1.contains(notANumber));
    EXPECT_TRUE(page1.contains(QStringLiteral("Exponent(n):")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Smith \\bold\\sp40 & Co")));
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("Hatch \\colred sealed")));
    const QString page3 = PdfPageText(path, 3);
    EXPECT_FALSE(page3.contains(notANumber));
}

TEST(TestReport, AnUnwritableFolderFailsAndAnExistingFileIsKept)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("unwritable"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    report.PreparePages();
    QString error;
    EXPECT_FALSE(CReportPrinter::WritePdf(folder + QStringLiteral("/missing/folder/r.pdf"), report, &error));
    EXPECT_FALSE(error.isEmpty());

    // A file in a folder that cannot be written keeps its old content.
    const QString locked = CTestEnvironment::NewFolder(QStringLiteral("locked"));
    QFile old(locked + QStringLiteral("/r.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const bool written = CReportPrinter::WritePdf(locked + QStringLiteral("/r.pdf"), report, &error);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!written) {
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
    } // (root writes anyway: then the report replaced it whole)
}

TEST(TestReport, ADamagedLogoIsNamedAndTheReportPrintsWithoutIt)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("logos"));
    QFile bad(folder + QStringLiteral("/ReportLogo-Header.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("BM\xff\xff\xff\x7f") + QByteArray(64, '\xee'));
    bad.close();
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 160));
    ASSERT_TRUE(logo.save(folder + QStringLiteral("/ReportLogo-FooterLeft.bmp"), "BMP"));
    QFile emf(folder + QStringLiteral("/ReportLogo-FooterRight.emf"));
    ASSERT_TRUE(emf.open(QIODevice::WriteOnly));
    emf.write("not a metafile");
    emf.close();
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("logos"));
    EXPECT_EQ(PdfPageCount(path), 4);
    ASSERT_EQ(report.Problems().size(), 2);
    EXPECT_TRUE(report.Problems()[0].contains(QStringLiteral("ReportLogo-Header.bmp")));
    EXPECT_TRUE(report.Problems()[1].contains(QStringLiteral("ReportLogo-FooterRight.emf")));
}

// A small Windows metafile: a header, one rectangle, the end record.
QByteArray MakeMetafile()
{
    QByteArray data;
    auto u32 = [&data](quint32 v) {
        for (int i = 0; i < 4; ++i)
            data.append(char((v >> (8 * i)) & 0xff));
    };
    u32(1), u32(88);                           // header record
    u32(0), u32(0), u32(199), u32(99);         // bounds: twice as wide as high
    u32(0), u32(0), u32(4000), u32(2000);      // frame, 0.01 mm
    u32(0x464D4520), u32(0x10000), u32(132), u32(3);
    u32(1), u32(0), u32(0), u32(0);            // handles, description, palette
    u32(1024), u32(768), u32(320), u32(240);   // device size in pixels and millimetres
    u32(43), u32(24), u32(10), u32(10), u32(190), u32(90); // rectangle
    u32(14), u32(20), u32(0), u32(16), u32(20);            // end of file
    return data;
}

TEST(TestReport, MetafileLogosAreDrawnAndDamagedOnesRefused)
{
    const QByteArray good = MakeMetafile();
    EXPECT_TRUE(CMetafileLogo::HasSoundHeader(good));
    QByteArray truncated = good.left(120);
    EXPECT_FALSE(CMetafileLogo::HasSoundHeader(truncated));
    QByteArray lying = good;
    lying[48] = char(0xff); // a total size beyond the data
    EXPECT_FALSE(CMetafileLogo::HasSoundHeader(lying));
    QByteArray loop = good;
    loop[92] = 0; // a record of size 0 would never end
    EXPECT_FALSE(CMetafileLogo::HasSoundHeader(loop));

    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("emf"));
    QFile file(folder + QStringLiteral("/ReportLogo-Header.emf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(good);
    file.close();
    QFile bad(folder + QStringLiteral("/ReportLogo-FooterLeft.emf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(truncated);
    bad.close();
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    QImage page(1200, 1700, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(0.1, 0.1);
    CReportCanvas canvas(painter, 11900, 16840);
    const QSize size = report.DrawReportLogos(canvas, {0, 0, 3000, -3000}, 0);
    painter.end();
    EXPECT_EQ(size.width(), 3000);
    EXPECT_NEAR(size.height(), 1500, 40);
    EXPECT_LT(qGray(page.pixel(150, 70)), 250); // the rectangle's outline or fill is on the page
    EXPECT_TRUE(report.Problems().isEmpty());
    QPainter again(&page);
    CReportCanvas other(again, 11900, 16840);
    EXPECT_EQ(report.DrawReportLogos(other, {0, 0, 3000, -3000}, 1), QSize(0, 0));
    ASSERT_EQ(report.Problems().size(), 1);
    EXPECT_TRUE(report.Problems()[0].contains(QStringLiteral("ReportLogo-FooterLeft.emf")));
}

// A logo keeps its proportions and sits at the top left of its box.
TEST(TestReport, LogosFitTheirBoxes)
{
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("fit"));
    QImage square(100, 100, QImage::Format_RGB32);
    square.fill(Qt::red);
    ASSERT_TRUE(square.save(folder + QStringLiteral("/ReportLogo-Header.bmp"), "BMP"));
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(folder + QStringLiteral("/ReportLogo-FooterLeft.bmp"), "BMP"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    QImage page(1200, 1700, QImage::Format_RGB32);
    QPainter painter(&page);
    CReportCanvas canvas(painter, 11900, 16840);
    EXPECT_EQ(report.DrawReportLogos(canvas, {0, 0, 3000, -1000}, 0), QSize(1000, 1000));
    EXPECT_EQ(report.DrawReportLogos(canvas, {0, 0, 1500, -1500}, 1), QSize(1500, 500));
    EXPECT_EQ(report.DrawReportLogos(canvas, {0, 0, 1500, -1500}, 2), QSize(0, 0));
}

// The print command's path: the print dialog answered, the chosen pages to the printer
// (a PDF printer here), numbered against the whole report.
TEST(TestReport, PrintingARangeNumbersItsPagesOfTheWholeReport)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("print"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    report.PreparePages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder + QStringLiteral("/printed.pdf"));
    int dialogs = 0;
    const bool printed = CReportPrinter::Print(printer, report, [&](QDialog &) {
        ++dialogs;
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(printed);
    EXPECT_EQ(dialogs, 1);
    const QString path = folder + QStringLiteral("/printed.pdf");
    EXPECT_EQ(PdfPageCount(path), 2);
    EXPECT_TRUE(PdfPageText(path, 1).contains(QStringLiteral("Page 2 of 4")));
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("Page 3 of 4")));

    // Cancelled: nothing printed.
    EXPECT_FALSE(CReportPrinter::Print(printer, report, [](QDialog &) { return int(QDialog::Rejected); }));
}

// A real print job: the private CUPS scheduler of script/with-cups with its cups-pdf queue,
// and the PDF that comes out of the queue.
TEST(TestReport, PrintsThroughARealCupsQueue)
{
    const QString queue = qEnvironmentVariable("ZV_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("ZV_CUPS_OUT");
    if (queue.isEmpty() || out.isEmpty())
        GTEST_SKIP() << "no private print queue: run the tests through script/with-cups (script/test does)";
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("cups"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    report.PreparePages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat) << "the queue is not known to the print system";
    const QString title = QStringLiteral("zvreport%1x%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    printer.setDocName(title);
    ASSERT_TRUE(CReportPrinter::Print(printer, report, [](QDialog &) { return int(QDialog::Accepted); }));

    // cups-pdf names the file after the job's title; it appears when the job is done.
    QString pdf;
    for (int wait = 0; wait < 600 && pdf.isEmpty(); ++wait) {
        const QStringList found = QDir(out).entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
        if (!found.isEmpty() && PdfPageCount(QDir(out).filePath(found.first())) > 0)
            pdf = QDir(out).filePath(found.first());
        else
            QThread::msleep(100);
    }
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the queue in " << out.toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 4);
    // The queue's PDF comes through PostScript, whose fonts keep no text: look at the page.
    const QString picture = folder + QStringLiteral("/cups-page");
    Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, picture});
    const QImage page(picture + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.height(), page.width()); // portrait
    auto darkIn = [&page](int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    // The title and the header box stand at the top, upright: the top tenth is drawn on.
    EXPECT_GT(darkIn(0, page.height() / 10), 20);
    if (!HasFailure())
        QFile::remove(pdf);
}

TEST(TestReport, ZoneDataReportCountsItsTablePages)
{
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("zone"));
    const struct {
        int points;
        int pages;
    } cases[] = {{1, 1}, {2, 2}, {52, 3}, {53, 3}};
    for (const auto &c : cases) {
        auto s = MakeSession(0, 0);
        s->graph.m_nPointCount[0] = c.points;
        s->graph.m_nCompletedTests[0] = 1;
        CTestReport report(*s, Context(ReportType::ZoneDataReport, folder));
        report.PreparePages();
        EXPECT_EQ(report.PageCount(), c.pages) << c.points; // one direction, no active zone: 11 rows
    }
}

// A zonal test's zone data report: every counted page has the report's head and its page
// line, the readings of each zone, and the zone table at 50 Pa on the last page.
TEST(TestReport, ZoneDataReportDrawsItsPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("zones"));
    auto s = MakeSession(2, 0);
    CTestSettingsDialog &settings = s->pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    const struct {
        int zone;
        double share;
        const char *name;
    } zones[] = {{3, 0.6, "Garage"}, {4, 0.25, "Loft space above the bedrooms"}};
    for (const auto &z : zones) {
        settings.m_bZoneActive[0][z.zone] = 1;
        settings.m_strZoneName[0][z.zone] = QString::fromLatin1(z.name);
        for (int i = 0; i < s->graph.m_nPointCount[0]; ++i)
            s->graph.m_dZonePressure[0][z.zone - 3][i] = z.share * s->graph.m_dBuildingPressure[0][i];
    }
    CTestReport report(*s, Context(ReportType::ZoneDataReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("zones"));
    const int pages = PdfPageCount(path);
    ASSERT_EQ(pages, report.PageCount());
    ASSERT_EQ(pages, 2); // 24 readings: 12 on page 1, 12 and the zone table on page 2
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(path, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Zone Data Report"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Airtight Testing Ltd"))) << page;
    }
    const QString last = PdfPageText(path, pages);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pressurization\\s+2\\s+22\\.3")).match(last).hasMatch());
    for (const char *title : {"Zone Name", "Building to Zone at 50 Pa", "Zone to Outside at 50 Pa", "Zone Pressure Spread"})
        EXPECT_TRUE(last.contains(QString::fromLatin1(title))) << title;
    QStringList words;
    for (const PdfWord &word : PdfWords(path, pages))
        words << word.text;
    for (const QString &value : {QStringLiteral("30.0"), QStringLiteral("20.0"), QStringLiteral("12.5"),
                                 QStringLiteral("37.5"), QStringLiteral("Garage")})
        EXPECT_TRUE(words.contains(value)) << value.toStdString();
    EXPECT_EQ(MissingWords(path, QStringLiteral("Loft space above the bedrooms")), QStringList());
    ExpectCleanPages(path);
}

// The zone tables at 50 Pa of a page: per zone its number and the three values as printed,
// in the order the tables come.
std::vector<QStringList> ZoneTableRows(const QString &pageText)
{
    static const QRegularExpression row(
        QStringLiteral("^\\s*([3-8])\\s+\\D.*?\\s+(-?\\d+\\.\\d|-)\\s+(-?\\d+\\.\\d|-)\\s+(-?\\d+\\.\\d|-)\\s*$"));
    std::vector<QStringList> rows;
    const qsizetype tables = pageText.indexOf(QStringLiteral("Zone Pressure Spread"));
    for (const QString &line : pageText.mid(tables).split(u'\n')) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            rows.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(4)});
    }
    return rows;
}

// A zonal test of both directions as a file holds it: zero-flow offsets on the zone
// channels, a zone read against another zone, a zone whose pressure lies beyond the
// outside's, and a zone the depressurisation test never read. Worked out by hand from the
// file's readings (building and zone pressures less the mean of their two zero-flow
// readings; share = Σ x·b / Σ b² over the readings, x the building-to-zone difference):
// Depressurisation, b = -25, -35, -50 (zero flow -0.2 and -0.2):
//   zone 3, zero flow 2.0: x = -10, -14, -20: share 0.4: 20.0, 30.0, spread 0.0;
//   zone 4: every reading 0: not read, "-";
//   zone 5 against zone 3, zero flow 0.5: x = -10-5, -14-7, -20-10: 0.6: 30.0, 20.0, 0.0.
// Pressurisation, b = 25, 35, 50 (zero flow 0.5 and 0.3):
//   zone 3, zero flow -3.1 and -2.9 (-3.0): 9.5, 14.5, 22.0 give x = 12.5, 17.5, 25.0: 25.0, 25.0, 0.0;
//   zone 4, zero flow 0.3: x = -5, -7, -10: share -0.2: -10.0, 60.0, 0.0;
//   zone 5 against zone 3, zero flow 0.12: 7.665, 9.1, 12.325 give x = 12.5+7.545, 17.5+8.98,
//   25+12.205 = 20.045, 26.48, 37.205: Σ x·b = 3288.175, Σ b² = 4350, share 0.75590:
//   37.8, 12.2; shares 0.8018, 0.7566, 0.7441: spread 2.9.
TEST(TestReport, ZoneDataReportMeasuresFromTheZeroFlowPressures)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("zonal-file"));
    CTestSession s;
    ASSERT_EQ(s.file.OpenTestFile(CTestEnvironment::SourceDir() +
                                  QStringLiteral("/tests/testrun/session-corpus/two-directions-zonal.bld")),
              CTestFile::OpenResult::Loaded);
    CTestReport report(s, Context(ReportType::ZoneDataReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("zonal-file"));
    const int pages = PdfPageCount(path);
    ASSERT_EQ(pages, report.PageCount());
    ExpectCleanPages(path);
    const std::vector<QStringList> expected = {
        {"3", "20.0", "30.0", "0.0"}, {"4", "-", "-", "-"},       {"5", "30.0", "20.0", "0.0"},
        {"3", "25.0", "25.0", "0.0"}, {"4", "-10.0", "60.0", "0.0"}, {"5", "37.8", "12.2", "2.9"}};
    EXPECT_EQ(ZoneTableRows(PdfPageText(path, pages)), expected);

    // The readings as measured, with their signs; the zone the test did not read shows "-".
    QString readings;
    for (int page = 1; page <= pages; ++page)
        readings += PdfPageText(path, page);
    static const QRegularExpression depressurisationRow(
        QStringLiteral("Depressurization\\s+1\\s+-25\\.2\\s+-8\\.0\\s+-\\s+-4\\.5"));
    EXPECT_TRUE(depressurisationRow.match(readings).hasMatch()) << readings.toStdString();
    static const QRegularExpression pressurisationRow(
        QStringLiteral("Pressurization\\s+1\\s+50\\.4\\s+22\\.0\\s+-9\\.7\\s+12\\.3"));
    EXPECT_TRUE(pressurisationRow.match(readings).hasMatch()) << readings.toStdString();
}

} // namespace
