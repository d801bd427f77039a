/*
 * Keeps every test-information answer in the object's own public fields. Deviations are stored per
 * direction and per test in a grid of text slots, and a test's list flag turns on at its first
 * accepted AddDeviation. Directions map through Clamp: 0 is the first slot and any other value is
 * the second.
 */
#include "calc/CTestPageValues.h"

CTestPageValues::CTestPageValues() = default;

bool CTestPageValues::ZoneActive(int t, int zone) const
{
    if (zone < 0 || zone >= 9)
        return false;
    return m_bZoneActive[Clamp(t)][zone];
}

void CTestPageValues::AddDeviation(int code, const QString &text, int t, int test)
{
    // An out-of-range code or test is dropped silently, and the list flag is left untouched.
    if (code < 0 || code >= kMaxDeviations || test < 0 || test >= kMaxTests)
        return;
    m_bListExists[Clamp(t)][test] = true;
    m_strDeviation[Clamp(t)][test][code] = text;
}

bool CTestPageValues::HasDeviationList(int t, int test) const
{
    return test >= 0 && test < kMaxTests && m_bListExists[Clamp(t)][test];
}

void CTestPageValues::ClearDeviations()
{
    for (int t = 0; t < kDirectionCount; ++t)
        for (int s = 0; s < kMaxTests; ++s) {
            m_bListExists[t][s] = false;
            for (auto &entry : m_strDeviation[t][s])
                entry.clear();
        }
}

QString CTestPageValues::BuildTestDataExtras(int, int) const
{
    return m_strExtras;
}

QString CTestPageValues::Deviation(int code, int t, int test) const
{
    if (!HasDeviationList(t, test) || code < 0 || code >= kMaxDeviations)
        return {};
    return m_strDeviation[Clamp(t)][test][code];
}

int CTestPageValues::CountDeviations(int t, int test) const
{
    if (!HasDeviationList(t, test))
        return 0;
    int count = 0;
    // Only non-empty slots count, so a deviation added with empty text is not counted.
    for (const auto &entry : m_strDeviation[Clamp(t)][test])
        count += entry.isEmpty() ? 0 : 1;
    return count;
}
