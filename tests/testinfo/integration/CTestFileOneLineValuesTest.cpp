// Every writer of a one-line value of the test file, handed a value that holds a line break:
// the file keeps one line per key, each value read back as one line, and a second row that
// reads like another key's line sets nothing; the values with lines of their own keep them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/CFileText.h"
#include "common/OneLineText.h"
#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

const char16_t *const kBreaks[] = {u"\n", u"\r", u"\r\n", u"\v", u"\f", u"\u0085", u"\u2028", u"\u2029"};

// The one-line texts of a manual test's records, each written by one of the file's writers.
std::vector<QString *> OneLineTexts(CTestSession &s)
{
    CTestInfoPages &p = s.pages;
    CClientInfo &c = p.m_ClientInfo;
    CBusinessInfo &b = p.m_BusinessInfo;
    CBuildingInfo &d = p.m_DwellingInfo;
    CEquipmentInfo &e = p.m_EquipmentInfo;
    CComments &k = p.m_TestingConditions;
    CTestSettings &t = p.m_TestSettings;
    std::vector<QString *> texts = {
        &c.m_strTestIssuer,
        &c.m_strTechnician,
        &c.m_strAccreditationBody,
        &c.m_strRegistrationNumber,
        &c.m_strLodgementUserId,
        &c.m_strCustomerReferences,
        &c.m_strSiteReferences,
        &c.m_strClientName,
        &c.m_strClientNameLine2,
        &c.m_strClientAddress,
        &c.m_strClientAddressLine2,
        &c.m_strClientCity,
        &c.m_strClientState,
        &c.m_strClientZip,
        &c.m_strBuildingPlot,
        &c.m_strDevelopersType,
        &c.m_strDevelopmentName,
        &c.m_strBuildingAddress,
        &c.m_strBuildingAddressLine2,
        &c.m_strBuildingCity,
        &c.m_strBuildingState,
        &c.m_strBuildingCountry,
        &c.m_strBuildingZip,
        &p.m_strUkasRegistered,
        &b.m_strBusinessName,
        &b.m_strBusinessNameLine2,
        &b.m_strBusinessAddress,
        &b.m_strBusinessAddressLine2,
        &b.m_strBusinessCity,
        &b.m_strBusinessState,
        &b.m_strBusinessZip,
        &b.m_strBusinessPhone,
        &b.m_strBusinessFax,
        &b.m_strBusinessEmail,
        &b.m_strBusinessWebsite,
        &d.m_strBuildingType,
        &d.m_strBuildingClassification,
        &d.m_strConstructionType,
        &d.m_strHeating,
        &d.m_strAirConditioning,
        &d.m_strVentilation,
        &d.m_strTestType,
        &d.m_strDesignAirPermeability,
        &d.m_strNonStandardAdjacency,
        &d.m_strEnvelopeArea,
        &d.m_strFootprint,
        &e.m_strFanSerial,
        &e.m_strFanCalibrationIdentifier,
        &e.m_strMicromanometerManufacturer,
        &e.m_strMicromanometerModel,
        &e.m_strMicromanometerIdentifier,
        &e.m_strMicromanometerCalibrationIdentifier,
        &e.m_strBarometerManufacturer,
        &e.m_strBarometerModel,
        &e.m_strBarometerIdentifier,
        &e.m_strBarometerCalibrationIdentifier,
        &e.m_strThermometerManufacturer,
        &e.m_strThermometerModel,
        &e.m_strThermometerIdentifier,
        &e.m_strThermometerCalibrationIdentifier,
        &e.m_strAnemometerManufacturer,
        &e.m_strAnemometerModel,
        &e.m_strAnemometerIdentifier,
        &e.m_strAnemometerCalibrationIdentifier,
        &k.m_strMasticSealingStatus,
        &k.m_strFanAssemblyLocation,
        &k.m_strInternalTubeLocation,
        &k.m_strExternalTubeLocation,
        &t.m_strTargetTolerance,
        &t.m_strDataSamples,
        &t.m_strFanAdjust,
        &t.m_strHighPressureLimit,
        &t.m_strFanStartPercent,
        &t.m_strTestStandardUK,
        &t.m_strRegulationUK,
        &t.m_strTestMethodType,
        &t.m_strLodgementType,
        &t.m_strRetest,
        &t.m_strZoneName[1][3],
    };
    for (int field = 0; field < CEnvironmentalConditions::kFieldCount; ++field)
        texts.push_back(&p.m_Environment.Text(field, 1, 0));
    return texts;
}

// Texts written as the blank-separated parts of one line (the fan's C and n, a manual row's
// cells): read back by their own parsing, so only their line is looked at.
std::vector<QString *> RowParts(CTestSession &s)
{
    return {&s.fans.m_strCText[2][1], &s.fans.m_strNText[2][1], &s.manualEntry.m_strBuildingPressure[1][1],
            &s.manualEntry.m_strFanPressure[1][1], &s.manualEntry.m_strFlow[1][1]};
}

// A manual depressurisation test whose one-line texts are value(i) each, a deviation among
// them, its comments and readings with lines of their own.
void Fill(CTestSession &s, const std::function<QString(int)> &value)
{
    ASSERT_EQ(s.file.OpenTestFile(CTestEnvironment::SourceDir() +
                                  QStringLiteral("/tests/testrun/session-corpus/manual-test.bld")),
              CTestFile::OpenResult::Loaded);
    s.pages.m_TestSettings.m_bZonalPressures = true;
    std::vector<QString *> texts = OneLineTexts(s);
    const int deviation = static_cast<int>(texts.size());
    s.pages.m_Deviations.AddDeviation(0, value(deviation), 1, 0);
    for (QString *part : RowParts(s))
        texts.push_back(part);
    for (size_t i = 0; i < texts.size(); ++i)
        *texts[i] = value(static_cast<int>(i) + (i >= size_t(deviation) ? 1 : 0));
    s.pages.m_TestingConditions.m_strComments = QStringLiteral("Vents sealed\r\nLoft hatch taped");
    s.pages.m_TestingConditions.m_strDeviations = QStringLiteral("None\r\nat all");
    s.pages.m_Observations.m_strComments = QStringLiteral("Windy\r\nDwelling_Volume: 5");
    s.pages.m_Baseline.m_Record[1].PretestZeroFlowReadings = QStringLiteral("0.8\r\n0.7\r\n0.9");
}

TEST(TestFileOneLineValues, EveryValueIsOneLineAndNoRowPosesAsAKey)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("one-line"));
    for (const char16_t *brk : kBreaks) {
        const QString kind = QString::fromUtf16(brk);
        SCOPED_TRACE(kind.toUtf8().toHex().toStdString());
        // The second row reads like the line of a key that stands before or after it.
        const auto pasted = [&kind](int i) {
            return QStringLiteral("w%1").arg(i) + kind +
                   (i % 2 ? QStringLiteral("Dwelling_Volume: 999") : QStringLiteral("Name: Other"));
        };
        CTestSession broken;
        Fill(broken, pasted);
        CTestSession oneLine;
        Fill(oneLine, [&pasted](int i) { return OneLineText(pasted(i)); });
        // Written, each value is its one-line form and the file is the one that form makes.
        const QString text = broken.file.BuildTestFileText(false);
        EXPECT_EQ(text, oneLine.file.BuildTestFileText(false));
        EXPECT_EQ(broken.pages.m_TestSettings.BuildDefaultSettingsText(),
                  oneLine.pages.m_TestSettings.BuildDefaultSettingsText());

        // Read back: every text as that one line, no other value changed by a second row, and
        // the texts with lines of their own as they were.
        const QString path = folder + QStringLiteral("/t.bld");
        ASSERT_TRUE(broken.file.SaveFile(path, 1));
        CTestSession back;
        ASSERT_EQ(back.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
        const std::vector<QString *> read = OneLineTexts(back);
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(*read[i], OneLineText(pasted(int(i)))) << i;
        EXPECT_EQ(back.pages.m_DwellingInfo.m_strVolume, QStringLiteral("200"));
        EXPECT_EQ(back.pages.m_TestingConditions.m_strComments, QStringLiteral("Vents sealed\r\nLoft hatch taped"));
        EXPECT_EQ(back.pages.m_TestingConditions.m_strDeviations, QStringLiteral("None\r\nat all"));
        EXPECT_EQ(back.pages.m_Observations.m_strComments, QStringLiteral("Windy\r\nDwelling_Volume: 5"));
        EXPECT_EQ(back.pages.m_Baseline.m_Record[1].PretestZeroFlowReadings, QStringLiteral("0.8\r\n0.7\r\n0.9"));
        EXPECT_EQ(CFileText::GetValueFromText(QStringLiteral("D_Test1_Deviation1:"), text),
                  OneLineText(pasted(int(read.size()))));
    }
}

} // namespace
