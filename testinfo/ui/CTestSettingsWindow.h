#pragma once
// The window of the test settings page: test mode, method, target pressure set, the
// automatic test parameters and the UK lodgement texts.
#include <functional>

#include "common/ui/CPageWindow.h"

class CTestSettings;
class CBaselineDataEntry;

class CTestSettingsWindow : public CPageWindow {
    Q_OBJECT
public:
    enum Id {
        Pressurize = 1273, Depressurize = 1065, ModeGroup = 1777, Manual = 1133, Auto = 1067, SemiAuto = 1068,
        MethodGroup = 1699, DefaultSet = 1132, CustomSet = 1115, PressureGroup = 1362, EditCustom = 1116,
        Samples = 1143, FanAdjust = 1144, Tolerance = 1145, HighLimit = 1395, FanStart = 1397, SamplesLabel = 1377,
        FanAdjustLabel = 1378, ToleranceLabel = 1379, HighLimitLabel = 1396, FanStartLabel = 1398,
        RestoreFactory = 1381, ParametersGroup = 1382, SetAsDefaults = 1442, Standard = 2038, StandardLabel = 2258,
        Regulation = 2037, RegulationLabel = 2251, MethodType = 2036, MethodTypeLabel = 2257, Lodgement = 2525,
        LodgementLabel = 2526, Retest = 2527, RetestLabel = 2528, Next = 1113, Previous = 1114, NextLabel = 1813,
        PreviousLabel = 1812, Help = 1177, Title = 2320,
    };

    struct Links {
        CBaselineDataEntry *baseline = nullptr;
        QString userFolder;                      // where "DefaultSettings.dat" is written
        std::function<void()> editCustomPressures; // the custom target pressures dialog
    };

    CTestSettingsWindow(CTestSettings &settings, Links links, QWidget *parent);

    void TransferData(bool save) override;
    void Relabel() override;
    void Initialise() override;
    // Ticking "Set as Defaults" takes effect as the page is left.
    void Closing() override;

    void OnTestMode(int index);
    void OnTestMethod(int index);
    void OnPressureSet(int index);
    void OnRestoreFactorySettings();
    void OnHighLimitLeft();
    void OnFanStartLeft();
    // Data_samples is a count of readings: an empty text or 0 is refused.
    void OnSamplesLeft();
    void OnNextOrPrevious(int kind);

private:
    // The radio buttons of the mode, the method and the pressure set as the record holds them.
    void ShowRadioChoices();
    int CompletedTests(int direction) const;

    CTestSettings &m_Settings;
    Links m_Links;
    bool m_bChecking = false;
};
