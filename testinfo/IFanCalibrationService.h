#pragma once
// What the equipment page needs of the fan calibration: which fan the coefficients are
// for, and the custom calibration edited in its own dialog. Whoever opens the page hands
// it over (the view, over the program's one fan calibration store); a page without one
// leaves the custom calibration button doing nothing.
class IFanCalibrationService {
public:
    virtual ~IFanCalibrationService() = default;
    // The fan whose coefficients are in use and shown (0 to 4, -1 for an unknown fan code).
    virtual void SetCalibrationFan(int fanIndex) = 0;
    // Shows the custom calibration of the coefficients (modal); true when a coefficient or
    // exponent text was changed there.
    virtual bool EditCustomCalibration() = 0;
    // Puts back the coefficients, exponents and custom marks that the last
    // EditCustomCalibration started from.
    virtual void RevertCustomCalibration() = 0;
};
