/*
 * Builds the view's captions and labels from string-table texts, warns through the message service
 * when an adjusted pressure passes the fan's limit, and looks up the selected fan's calibration
 * texts by the ring of a direction's first data point.
 */
#include "testrun/CTestViewServices.h"

#include "calc/CFanCoefficients.h"
#include "calc/CTestDataModel.h"
#include "calc/ITestPages.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace TestViewServices {

QString FormatTestCaption(int direction, int test)
{
    // Any direction other than 0 takes the depressurization label, and the test index is shown
    // counting from one, so index 1 shows as 2.
    const QString label = CStringTable::Get(direction == 0 ? Str::PressurizationTest : Str::DepressurizationTest);
    return QStringLiteral("%1: %2").arg(label).arg(test + 1);
}

QString FormatRingLabel(int ring, QChar fanCode)
{
    if (ring < 0)
        return {};
    return CStringTable::Get(Str::Ring) + QLatin1Char(' ') + CTestDataModel::GetRingLabel(ring, fanCode);
}

bool CheckAdjustedPressureLimit(double pressure, QChar fanCode)
{
    // Fan codes 4, A and B warn above 105 but name 100 in the message; all others warn above 85
    // and name 80. A pressure of 90 warns only for the latter.
    const bool wide = fanCode == QLatin1Char('4') || fanCode == QLatin1Char('A') || fanCode == QLatin1Char('B');
    const double threshold = wide ? 105.0 : 85.0;
    const int shown = wide ? 100 : 80;
    // The negated comparison makes a NaN pressure give no warning.
    if (!(pressure > threshold))
        return false;
    QString text = CStringTable::Get(Str::WarnAdjustedPressureAboveLimit);
    text.replace(QStringLiteral("%d"), QString::number(shown));
    zv::CMessageService::Show(text, zv::kIconStop, zv::kButtonSetOk, zv::kNoHelpTopic, Str::WarnAdjustedPressureAboveLimit);
    return true;
}

QString GetVersionLabel()
{
    return QStringLiteral("ZVE ") + g_VersionText;
}

namespace {

int FirstDataRing(const CTestDataModel &data, int t)
{
    // A direction out of range, or one whose points all carry negative ring codes, gives -1, so
    // both calibration lookups below return an empty text.
    if (t < 0 || t >= kDirectionCount)
        return -1;
    const int count = std::min(data.m_nPointCount[t], kMaxPoints);
    for (int i = 0; i < count; ++i)
        if (data.m_nRingCode[t][i] >= 0)
            return data.m_nRingCode[t][i];
    return -1;
}

} // namespace

QString GetCalibrationExponentText(const CFanCoefficients &fans, QChar fanCode, const CTestDataModel &data,
                                   int t)
{
    const int fan = CFanCoefficients::FanIndexOfCode(fanCode);
    const int ring = FirstDataRing(data, t);
    if (fan < 0 || ring < 0 || ring >= kRingCount)
        return {};
    return fans.m_strNText[fan][ring];
}

QString GetCalibrationCoefficientText(const CFanCoefficients &fans, QChar fanCode, const CTestDataModel &data,
                                      int t)
{
    const int fan = CFanCoefficients::FanIndexOfCode(fanCode);
    const int ring = FirstDataRing(data, t);
    if (fan < 0 || ring < 0 || ring >= kRingCount)
        return {};
    return fans.m_strCText[fan][ring];
}

double GetDirectionVolume(const ITestPages &pages, int direction)
{
    return pages.BuildingVolume(direction == 1 ? 1 : 0);
}

} // namespace TestViewServices
