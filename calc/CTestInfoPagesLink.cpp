/*
 * Answers the calculations' questions about a test by reading fields of the CTestInfoPages record
 * it holds by reference, and passes deviation calls on to that record's deviations table. Each
 * per-direction query maps its direction through Direction, so 0 selects the first slot and any
 * other value selects the second. The three std::function members stay empty until they are set.
 * While they are empty, BuildTestDataExtras returns an empty string and the two manual-data calls
 * do nothing.
 */
#include "calc/CTestInfoPagesLink.h"

#include "testinfo/CTestInfoPages.h"

namespace {
int Direction(int t)
{
    return t == 0 ? 0 : 1;
}
} // namespace

int CTestInfoPagesLink::CurrentDirection() const
{
    return m_Pages.m_TestSettings.CurrentDirection();
}

QChar CTestInfoPagesLink::TestModeLetter(int t) const
{
    return m_Pages.m_TestSettings.m_chTestMode[Direction(t)];
}

QChar CTestInfoPagesLink::TestMethodLetter(int t) const
{
    return m_Pages.m_TestSettings.m_chTestMethod[Direction(t)];
}

int CTestInfoPagesLink::TestMethodIndex() const
{
    return m_Pages.m_TestSettings.m_nTestMethod;
}

bool CTestInfoPagesLink::ZonalPressuresInUse() const
{
    // Zonal pressures count as in use only when the settings ask for them and auto-select mode is
    // off, because an auto-select test uses no zones.
    return m_Pages.m_TestSettings.m_bZonalPressures && !m_bAutoSelect;
}

bool CTestInfoPagesLink::ZoneActive(int t, int zone) const
{
    // A zone outside 0..kZoneSlots-1 reads as inactive instead of indexing past the row.
    if (zone < 0 || zone >= CTestSettings::kZoneSlots)
        return false;
    return m_Pages.m_TestSettings.m_bZoneActive[Direction(t)][zone];
}

QChar CTestInfoPagesLink::FanCode() const
{
    return m_Pages.m_EquipmentInfo.m_chFanCode;
}

double CTestInfoPagesLink::BuildingVolume(int t) const
{
    return m_Pages.m_DwellingInfo.m_dVolume[Direction(t)];
}

double CTestInfoPagesLink::EnvelopeArea(int t) const
{
    return m_Pages.m_DwellingInfo.m_dEnvelopeArea[Direction(t)];
}

bool CTestInfoPagesLink::EnvelopeAreaVerified() const
{
    return m_Pages.m_DwellingInfo.m_bEnvelopeAreaVerified;
}

QString CTestInfoPagesLink::AccreditationScheme() const
{
    return m_Pages.m_ClientInfo.m_strAccreditationBody;
}

QString CTestInfoPagesLink::RegistrationNumber() const
{
    return m_Pages.m_ClientInfo.m_strRegistrationNumber;
}

void CTestInfoPagesLink::AddDeviation(int code, const QString &text, int t, int test)
{
    m_Pages.m_Deviations.AddDeviation(code, text, t, test);
}

bool CTestInfoPagesLink::HasDeviationList(int t, int test) const
{
    return m_Pages.m_Deviations.HasDeviationList(t, test);
}

void CTestInfoPagesLink::ClearDeviations()
{
    m_Pages.m_Deviations.ClearDeviations();
}

QString CTestInfoPagesLink::BuildTestDataExtras(int t, int test) const
{
    return m_BuildTestDataExtras ? m_BuildTestDataExtras(t, test) : QString();
}

void CTestInfoPagesLink::ClearManualData(int t)
{
    if (m_ClearManualData)
        m_ClearManualData(t);
}

void CTestInfoPagesLink::DeleteManualRow(int t, int point)
{
    if (m_DeleteManualRow)
        m_DeleteManualRow(t, point);
}
