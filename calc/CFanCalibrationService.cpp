/*
 * Edits the fan calibration store through a dialog the caller supplies. EditCustomCalibration
 * copies every fan's and ring's texts, numbers and custom marks from the store, shows the dialog,
 * and reports whether any text changed; RevertCustomCalibration writes that copy back into the
 * store. A revert before the first edit writes empty texts and zeros.
 */
#include "calc/CFanCalibrationService.h"

#include <utility>

CFanCalibrationService::CFanCalibrationService(CFanCoefficients &store, std::function<void()> showDialog)
    : m_Store(store), m_ShowDialog(std::move(showDialog))
{
}

void CFanCalibrationService::SetCalibrationFan(int fanIndex)
{
    m_Store.m_nFanIndex = fanIndex;
}

bool CFanCalibrationService::EditCustomCalibration()
{
    for (int f = 0; f < kFanCount; ++f)
        for (int r = 0; r < kRingCount; ++r) {
            m_strCText[f][r] = m_Store.m_strCText[f][r];
            m_strNText[f][r] = m_Store.m_strNText[f][r];
            m_dC[f][r] = m_Store.m_dC[f][r];
            m_dN[f][r] = m_Store.m_dN[f][r];
            m_bCustomC[f][r] = m_Store.m_bCustomC[f][r];
            m_bCustomN[f][r] = m_Store.m_bCustomN[f][r];
        }
    if (m_ShowDialog)
        m_ShowDialog();

    // Only the C and n texts are compared, so a change to numbers or marks alone reports no
    // change.
    for (int f = 0; f < kFanCount; ++f)
        for (int r = 0; r < kRingCount; ++r)
            if (m_Store.m_strCText[f][r] != m_strCText[f][r] || m_Store.m_strNText[f][r] != m_strNText[f][r])
                return true;
    return false;
}

void CFanCalibrationService::RevertCustomCalibration()
{
    for (int f = 0; f < kFanCount; ++f)
        for (int r = 0; r < kRingCount; ++r) {
            m_Store.m_strCText[f][r] = m_strCText[f][r];
            m_Store.m_strNText[f][r] = m_strNText[f][r];
            m_Store.m_dC[f][r] = m_dC[f][r];
            m_Store.m_dN[f][r] = m_dN[f][r];
            m_Store.m_bCustomC[f][r] = m_bCustomC[f][r];
            m_Store.m_bCustomN[f][r] = m_bCustomN[f][r];
        }
}
