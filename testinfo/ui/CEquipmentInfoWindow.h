#pragma once
// The modal equipment information dialog: the fan in use with its serial number, the
// instruments with their calibration identifiers and expiry dates. Fan model, micromanometer
// model and dates go into the record the moment they change; the edits on OK. Cancel
// puts back what the dialog opened with.
#include <functional>

#include "common/ui/CFieldDialog.h"
#include "testinfo/CEquipmentInfo.h"

class IFanCalibrationService;
class ITestRunLink;
class QComboBox;
class QDateEdit;
class QLineEdit;

class CEquipmentInfoWindow : public CFieldDialog {
    Q_OBJECT
public:
    enum Id {
        FanModel = 2258, FanSerial = 2260, FanCalibrationId = 2262, FanExpiry = 2287,
        MicroManufacturer = 2267, MicroModel = 2541, MicroIdentifier = 2264, MicroCalibrationId = 2265,
        MicroExpiry = 2289, BaroManufacturer = 2272, BaroModel = 2273, BaroIdentifier = 2269,
        BaroCalibrationId = 2270, BaroExpiry = 2290, ThermoManufacturer = 2277, ThermoModel = 2278,
        ThermoIdentifier = 2274, ThermoCalibrationId = 2275, ThermoExpiry = 2291, AnemoManufacturer = 2282,
        AnemoModel = 2283, AnemoIdentifier = 2279, CustomCalibration = 2261, Help = 2284, ClearData = 1087,
        Ok = 1, Cancel = 2,
    };

    // What the dialog needs besides the record. All may be left empty.
    struct Links {
        ITestRunLink *testRun = nullptr;       // completed tests, clearing the test data
        IFanCalibrationService *fanCalibration = nullptr; // the fan in use, the custom calibration
        QString testDate;                      // stored form; the calibrations are judged on it
        std::function<void()> refreshDeviations;   // the deviations page shows the new slots
        int direction = 0;                         // the current test (0 pressurisation)
    };

    CEquipmentInfoWindow(CEquipmentInfo &page, Links links, QWidget *parent = nullptr);

    // Edits to record (save) or record to controls.
    void TransferData(bool save);

    void OnFanModelChange(int index);
    void OnMicromanometerModelChange(int index);
    void OnCustomFanCalibration();
    void OnExpiryChanged(int row);
    void OnClearData();
    // Moves the focus to the next entry field after the focused control, wrapping.
    void FocusNextInput() override;

public slots:
    void accept() override;
    void reject() override;

private:
    int CompletedInCurrentDirection() const;
    void SelectMicromanometerModel();
    void ShowDates();

    CEquipmentInfo &m_Page;
    Links m_Links;
    CEquipmentInfo m_Snapshot; // the record as the dialog opened
    QList<int> m_InputIds;
    bool m_bLoading = false;
};
