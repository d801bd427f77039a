#pragma once
// The equipment page's fan calibration service over the fan calibration store: the fan
// index goes into the store, the custom calibration is edited in the dialog the caller
// shows, and what the edit started from is kept so that it can be put back.
#include <functional>

#include <QString>

#include "calc/CFanCoefficients.h"
#include "testinfo/IFanCalibrationService.h"

class CFanCalibrationService : public IFanCalibrationService {
public:
    // showDialog shows the store's calibration window, modal; an empty one shows nothing.
    CFanCalibrationService(CFanCoefficients &store, std::function<void()> showDialog);

    void SetCalibrationFan(int fanIndex) override;
    bool EditCustomCalibration() override;
    void RevertCustomCalibration() override;

private:
    CFanCoefficients &m_Store;
    std::function<void()> m_ShowDialog;
    // The store's texts, numbers and custom marks when the last edit began: put back
    // exactly as they were.
    QString m_strCText[kFanCount][kRingCount];
    QString m_strNText[kFanCount][kRingCount];
    double m_dC[kFanCount][kRingCount] = {};
    double m_dN[kFanCount][kRingCount] = {};
    bool m_bCustomC[kFanCount][kRingCount] = {};
    bool m_bCustomN[kFanCount][kRingCount] = {};
};
