// Long texts in the printed reports: building preparation, deviations and comments that
// wrap and carry on to further pages, long names and ordinary values that stay in their
// boxes and tables, and a deviation list long enough for a page of its own.
#include <gtest/gtest.h>


#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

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

// The first page whose text holds text; 0 when none does.
int PageHolding(const QString &path, const QString &text)
{
    for (int page = 1, pages = PdfPageCount(path); page <= pages; ++page)
        if (PdfPageText(path, page).contains(text))
            return page;
    return 0;
}

// Long texts in cells and boxes wrap inside their own room, and the boxes grow (page 1's
// carry on to a further printed page in the one-direction layout): no word over another or
// off the page, in both layouts, every word of every name printed, nothing shortened, and
// an identifier whole in its column.
TEST(TestReport, LongNamesStayInTheirBoxes)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-names"));
    for (int depressurisation : {0, 1}) {
        SCOPED_TRACE(depressurisation);
        auto s = MakeSession(1, depressurisation);
        FillLongNames(s->pages);
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("long-names-%1").arg(depressurisation));
        ExpectCleanPages(path);
        EXPECT_EQ(PdfPageCount(path), report.PageCount());
        const CBusinessInfo &b = s->pages.m_BusinessInfo;
        const CClientInfo &c = s->pages.m_ClientInfo;
        for (const QString &text : {b.m_strBusinessName, b.m_strBusinessAddress, c.m_strTechnician, c.m_strClientName,
                                    c.m_strClientAddress, c.m_strDevelopmentName, c.m_strBuildingAddress,
                                    s->pages.m_DwellingInfo.m_strVentilation})
            EXPECT_EQ(MissingWords(path, text), QStringList()) << text.toStdString();
        EXPECT_EQ(ShortenedWords(PdfPages(path)), QStringList());
        // The building page follows page 1 and what it carries on to; the two-direction
        // layout prints the equipment on it, the one-direction layout on the page after.
        const int building = PageHolding(path, QStringLiteral("Building Information"));
        EXPECT_EQ(building, depressurisation ? 2 : 3);
        EXPECT_TRUE(PdfPageText(path, building).contains(QStringLiteral("System 1 - Background")));
        const int equipmentPage = PageHolding(path, QStringLiteral("Equipment Information"));
        EXPECT_EQ(equipmentPage, depressurisation ? building : building + 1);
        const QString equipment = PdfPageText(path, equipmentPage);
        EXPECT_FALSE(equipment.contains(QStringLiteral("OnlyFor")));
        // The micromanometer's identifier stands whole, as one word.
        bool whole = false;
        for (const PdfWord &word : PdfWords(path, equipmentPage))
            whole = whole || word.text == QStringLiteral("KM410-1234");
        EXPECT_TRUE(whole) << equipment.toStdString();
    }
}

// Everyday answers longer than their cells, in every table of the building and equipment
// information.
QStringList FillLongOrdinaryValues(CTestInfoPages &p, bool oneDirection)
{
    CBuildingInfo &b = p.m_DwellingInfo;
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
    CEquipmentInfo &e = p.m_EquipmentInfo;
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

// Long everyday answers wrap in their cells, in both layouts: their rows grow, what follows
// moves down, every word is printed and nothing is cut short; the pages stay clean and the
// texts below the tables keep their words. A single word wider than its column breaks
// across lines, never shortened.
TEST(TestReport, LongOrdinaryValuesWrapInTheirTables)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-values"));
    for (int depressurisation : {0, 1}) {
        SCOPED_TRACE(depressurisation);
        auto s = MakeSession(1, depressurisation);
        const QStringList values = FillLongOrdinaryValues(s->pages, depressurisation == 0);
        const QString comments = s->pages.m_TestingConditions.m_strComments;
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("long-values-%1").arg(depressurisation));
        ExpectCleanPages(path);
        EXPECT_EQ(ShortenedWords(PdfPages(path)), QStringList());
        for (const QString &value : values)
            EXPECT_EQ(MissingWords(path, value), QStringList()) << value.toStdString();
        EXPECT_EQ(MissingWords(path, comments), QStringList());
        EXPECT_EQ(report.PageCount(), PdfPageCount(path));
    }

    // One word wider than its column breaks across lines after its hyphens, and the rest
    // where it must: every character printed, no ellipsis, the page still clean.
    auto s = MakeSession(1, 1);
    const QString serial = QStringLiteral("BAROMETER-SERIAL-000000000012345678");
    s->pages.m_EquipmentInfo.m_strBarometerIdentifier = serial;
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("long-word"));
    ExpectCleanPages(path);
    const QStringList words = WordsOf(path, 2);
    EXPECT_EQ(ShortenedWords(PdfPages(path)), QStringList());
    EXPECT_EQ(MissingWords(path, serial), QStringList());
    EXPECT_TRUE(words.contains(QStringLiteral("BAROMETER-")) && words.contains(QStringLiteral("SERIAL-")))
        << words.join(u' ').toStdString();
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

} // namespace
