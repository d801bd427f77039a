#pragma once
// A realistic test for the report tests: a filled-in client, business, building and
// equipment, and one or both directions with measured stations (Q = C·ΔPⁿ with a little
// scatter), their results computed as the program computes them; and a file's name as long as
// a surveyor makes one.
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

#include <QString>
#include <QStringList>

#include "common/Globals.h"
#include "testrun/CTestSession.h"
#include "tests/support/ToolOutput.h"

namespace ReportFixture {

// Adds one station of points to direction d: zero flow, the targets, zero flow.
inline void AddStation(CTestGraph1 &g, int d, int points, double c = 118.0, double n = 0.64)
{
    const double sign = d == 1 ? -1.0 : 1.0;
    int &count = g.m_nPointCount[d];
    g.m_nRingCode[d][count] = kZeroFlowRing;
    g.m_dBuildingPressure[d][count++] = 0.3 * sign;
    for (int k = 0; k < points && count < kMaxPoints - 1; ++k) {
        const double p = 22.0 + k * (48.0 / std::max(points - 1, 1));
        const double scatter = 1.0 + 0.015 * std::sin(k * 1.7);
        g.m_nRingCode[d][count] = p > 45 ? 1 : 2;
        g.m_dBuildingPressure[d][count] = sign * (p + 0.3);
        g.m_dFanPressure[d][count] = 40.0 + 3.1 * p;
        g.m_dFlow[d][count] = c * std::pow(p, n) * scatter;
        g.m_dPointTarget[d][count] = p;
        ++count;
    }
    g.m_nRingCode[d][count] = kZeroFlowRing;
    g.m_dBuildingPressure[d][count++] = 0.2 * sign;
    const int station = g.m_nCompletedTests[d]++;
    g.m_dIndoorTempPre[d][station] = 20.5;
    g.m_dIndoorTempPost[d][station] = 21.0;
    g.m_dOutdoorTempPre[d][station] = 11.0;
    g.m_dOutdoorTempPost[d][station] = 11.5;
    g.m_dBaroPressurePre[d][station] = 101300;
    g.m_dBaroPressurePost[d][station] = 101250;
    g.m_dWindSpeedPre[d][station] = 2.1;
    g.m_dWindSpeedPost[d][station] = 2.4;
    g.m_dZeroFlowPlusPre[d][station] = 0.6;
    g.m_dZeroFlowMinusPre[d][station] = -0.2;
    g.m_dZeroFlowAvgPre[d][station] = 0.3;
    g.m_dZeroFlowPlusPost[d][station] = 0.5;
    g.m_dZeroFlowMinusPost[d][station] = -0.1;
    g.m_dZeroFlowAvgPost[d][station] = 0.2;
    g.FindStations();
}

inline void FillInformation(CTestInfoPages &p)
{
    p.m_BusinessInfo.m_strBusinessName = QStringLiteral("Airtight Testing Ltd");
    p.m_BusinessInfo.m_strBusinessAddress = QStringLiteral("12 Mill Lane");
    p.m_BusinessInfo.m_strBusinessCity = QStringLiteral("Leeds");
    p.m_BusinessInfo.m_strBusinessState = QStringLiteral("West Yorkshire");
    p.m_BusinessInfo.m_strBusinessZip = QStringLiteral("LS1 4AB");
    p.m_BusinessInfo.m_strBusinessPhone = QStringLiteral("0113 496 0000");
    p.m_BusinessInfo.m_strBusinessEmail = QStringLiteral("tests@airtight.example");
    p.m_BusinessInfo.m_strBusinessWebsite = QStringLiteral("www.airtight.example");
    CClientInfo &c = p.m_ClientInfo;
    c.m_strTestDate = QStringLiteral("20240510");
    c.m_strIssueDate = QStringLiteral("20240511");
    c.m_strTestIssuer = QStringLiteral("Airtight Testing Ltd");
    c.m_strTechnician = QStringLiteral("J. Smith");
    c.m_strAccreditationBody = QStringLiteral("ATTMA");
    c.m_strRegistrationNumber = QStringLiteral("R-1234");
    c.m_strClientName = QStringLiteral("Northern Homes plc");
    c.m_strClientNameLine2 = QStringLiteral("Yorkshire");
    c.m_strClientAddress = QStringLiteral("1 Park Row");
    c.m_strClientCity = QStringLiteral("Leeds");
    c.m_strClientZip = QStringLiteral("LS1 5AB");
    c.m_strBuildingPlot = QStringLiteral("Plot 12");
    c.m_strDevelopersType = QStringLiteral("House - Detached");
    c.m_strDevelopmentName = QStringLiteral("Meadow View");
    c.m_strBuildingAddress = QStringLiteral("12 Meadow View");
    c.m_strBuildingCity = QStringLiteral("Harrogate");
    c.m_strBuildingZip = QStringLiteral("HG1 2AA");
    CBuildingInfo &b = p.m_DwellingInfo;
    b.m_strVolume = QStringLiteral("250.5");
    b.m_strEnvelopeArea = QStringLiteral("310");
    b.m_dVolume[0] = b.m_dVolume[1] = 250.5;
    b.m_dEnvelopeArea[0] = b.m_dEnvelopeArea[1] = 310.0;
    b.m_strFootprint = QStringLiteral("62");
    b.m_strStoreys = QStringLiteral("2");
    b.m_strBuildingType = QStringLiteral("House - Detached");
    b.m_strDesignAirPermeability = QStringLiteral("5");
    b.m_strPenetrations = QStringLiteral("0");
    b.m_strVentilation = QStringLiteral("Natural");
    p.m_TestSettings.m_strTestStandardUK = QStringLiteral("TSL1");
    p.m_TestSettings.m_strRegulationUK = QStringLiteral("ADL1A-2013");
    p.m_TestSettings.m_strTestMethodType = QStringLiteral("A");
    p.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    p.m_TestSettings.m_chTestMode[1] = QLatin1Char('D');
    p.m_TestingConditions.m_strComments = QStringLiteral("Windows shut\r\nVents sealed with tape");
    p.m_TestingConditions.m_strDeviations = QStringLiteral("None");
    p.m_TestingConditions.m_strMasticSealingStatus = QStringLiteral("Complete");
    CEquipmentInfo &e = p.m_EquipmentInfo;
    e.m_nFanIndex = 2;
    e.m_chFanCode = QLatin1Char('4');
    e.m_strModelV230VSerial = QStringLiteral("F-900");
    e.m_strFanCalibrationIdentifier = QStringLiteral("FC-1");
    e.m_strFanExpiryUniv = QStringLiteral("20250101");
    e.m_strMicromanometerModel = QStringLiteral("DG-1000");
    e.m_strMicromanometerIdentifier = QStringLiteral("M-77");
}

// Fills in the information and adds the stations of a one-direction (pressurisation, tests
// stations) or two-direction (both) test.
inline void FillSession(CTestSession &s, int pressurisationTests, int depressurisationTests, int points = 10)
{
    FillInformation(s.pages);
    for (int k = 0; k < pressurisationTests; ++k)
        AddStation(s.graph, 0, points);
    for (int k = 0; k < depressurisationTests; ++k)
        AddStation(s.graph, 1, points, 125.0, 0.62);
}

// A new session of such a test.
inline std::unique_ptr<CTestSession> MakeSession(int pressurisationTests, int depressurisationTests, int points = 10)
{
    auto s = std::make_unique<CTestSession>();
    FillSession(*s, pressurisationTests, depressurisationTests, points);
    return s;
}

// A file's name as a surveyor writes one: words in threes between " - ", length characters
// long (no word of it found elsewhere on the reports).
inline QString SurveyorsName(int length)
{
    static const char *const words[] = {
        "Plot7",    "Orchards",  "Fallowfield", "Bramley",    "Eastwing",  "Block3C",     "Flat12",     "Loftspace",
        "Retested", "Remedial",  "Resealed",    "Hatchway",   "Kestrel",   "Meadowsweet", "Harebell",   "Lapwing",
        "Curlew",   "Bracken",   "Heather",     "Sorrel",     "Yarrow",    "Teasel",      "Burdock",    "Campion",
        "Vetch",    "Tansy",     "Sedge",       "Rushmoor",   "Alderbank", "Willowmere",  "Ashgrove",   "Elmfield",
        "Larchway", "Hollybush", "Juniper",     "Rowanleigh", "Sycamore",  "Hawthorn",    "Blackthorn", "Maplecroft",
        "Oakridge", "Beechwood", "Hazelmere",   "Chestnut",   "Cedarhall", "Pinewood",    "Firbank",    "Yewtree",
        "Poplars",  "Linden",    "Whitebeam",   "Spindle",    "Dogwood",   "Elderberry",  "Sloeberry",  "Bilberry"};
    QString name;
    for (int k = 0; name.size() < length && k < static_cast<int>(std::size(words)); ++k) {
        if (k > 0)
            name += k % 3 == 0 ? QStringLiteral(" - ") : QStringLiteral(" ");
        name += QString::fromLatin1(words[k]);
    }
    return name.left(length);
}

// Runs a poppler tool and returns its output ("" when it failed).
inline QString Poppler(const QString &tool, const QStringList &args)
{
    return QString::fromUtf8(ToolOutput(tool, args).value_or(QByteArray()));
}

inline int PdfPageCount(const QString &path)
{
    const QString info = Poppler(QStringLiteral("pdfinfo"), {path});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString PdfPageText(const QString &path, int page)
{
    return Poppler(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                    QString::number(page), path, QStringLiteral("-")});
}

// The test tables of a file whose port settings are held back (the two-direction zonal
// export, pages 3 and 4 of its five): the data points without fan configurations or the
// zero-flow rows' n/a. Fan pressures of the file that must not show may be named.
inline void ExpectTestPagesWithoutFanColumns(const QString &pdf, const QStringList &absent = {})
{
    for (int page : {3, 4}) {
        const QString printed = PdfPageText(pdf, page);
        EXPECT_TRUE(printed.contains(QStringLiteral("Data Points"))) << page;
        EXPECT_FALSE(printed.contains(QStringLiteral("Ring "))) << page;
        EXPECT_FALSE(printed.contains(QStringLiteral("n/a"))) << page;
        for (const QString &text : absent)
            EXPECT_FALSE(printed.contains(text)) << page << " " << text.toStdString();
    }
}

} // namespace ReportFixture
