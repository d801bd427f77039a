// Every writer of a one-line value of the test file, handed a value that holds a line break:
// the file keeps one line per key, each value read back as one line, and a second row that
// reads like another key's line sets nothing; the values with lines of their own keep them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/CFileText.h"
#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/LineBreakKinds.h"
#include "tests/support/TypedFields.h"

namespace {

// The one-line texts of a manual test's records, each written by one of the file's writers:
// the typed one-line fields, and the texts of the number fields and lists.
std::vector<QString *> OneLineTexts(CTestSession &s)
{
    CTestInfoPages &p = s.pages;
    CBuildingInfo &d = p.m_DwellingInfo;
    CTestSettings &t = p.m_TestSettings;
    std::vector<QString *> texts;
    for (const TypedField &field : TypedFields(p))
        if (!field.box)
            texts.push_back(field.text);
    for (QString *text :
         {&p.m_strUkasRegistered, &d.m_strDesignAirPermeability, &d.m_strEnvelopeArea, &d.m_strFootprint,
          &t.m_strTargetTolerance, &t.m_strDataSamples, &t.m_strFanAdjust, &t.m_strHighPressureLimit,
          &t.m_strFanStartPercent, &t.m_strLodgementType, &t.m_strRetest, &t.m_strZoneName[1][3]})
        texts.push_back(text);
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
    // The equipment page's fan serial is the selected fan's.
    s.pages.m_EquipmentInfo.m_strFanSerial = s.pages.m_EquipmentInfo.GetSelectedFanSerial();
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
    // The second row reads like the line of a key that stands before or after it.
    const auto secondRow = [](int i) {
        return i % 2 ? QStringLiteral("Dwelling_Volume: 999") : QStringLiteral("Name: Other");
    };
    // What the file keeps of value i: its two rows with one blank between.
    const auto oneLine = [&secondRow](int i) { return QStringLiteral("w%1 ").arg(i) + secondRow(i); };
    for (const LineBreakKind &kind : kLineBreakKinds) {
        SCOPED_TRACE(kind.name);
        const auto pasted = [&](int i) { return QStringLiteral("w%1").arg(i) + kind.Text() + secondRow(i); };
        CTestSession broken;
        Fill(broken, pasted);
        CTestSession kept;
        Fill(kept, oneLine);
        // Written, each value is its one-line form and the file is the one that form makes.
        const QString text = broken.file.BuildTestFileText(false);
        EXPECT_EQ(text, kept.file.BuildTestFileText(false));
        EXPECT_EQ(broken.pages.m_TestSettings.BuildDefaultSettingsText(),
                  kept.pages.m_TestSettings.BuildDefaultSettingsText());

        // Read back: every text as that one line, no other value changed by a second row, and
        // the texts with lines of their own as they were.
        const QString path = folder + QStringLiteral("/t.bld");
        ASSERT_TRUE(broken.file.SaveFile(path, 1));
        CTestSession back;
        ASSERT_EQ(back.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
        const std::vector<QString *> read = OneLineTexts(back);
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(*read[i], oneLine(int(i))) << i;
        EXPECT_EQ(back.pages.m_DwellingInfo.m_strVolume, QStringLiteral("200"));
        EXPECT_EQ(back.pages.m_TestingConditions.m_strComments, QStringLiteral("Vents sealed\r\nLoft hatch taped"));
        EXPECT_EQ(back.pages.m_TestingConditions.m_strDeviations, QStringLiteral("None\r\nat all"));
        EXPECT_EQ(back.pages.m_Observations.m_strComments, QStringLiteral("Windy\r\nDwelling_Volume: 5"));
        EXPECT_EQ(back.pages.m_Baseline.m_Record[1].PretestZeroFlowReadings, QStringLiteral("0.8\r\n0.7\r\n0.9"));
        EXPECT_EQ(CFileText::GetValueFromText(QStringLiteral("D_Test1_Deviation1:"), text), oneLine(int(read.size())));
    }
}

} // namespace
