#pragma once
// Every record of the test information, owned together for the life of the view: the
// pages' windows come and go, these stay. The view hands out references to them.
#include <QString>

#include "testinfo/CBaselineDataEntry.h"
#include "testinfo/CBuildingInfoDialogUK.h"
#include "testinfo/CBusinessInfoDialog.h"
#include "testinfo/CCommentsDialog.h"
#include "testinfo/CCustomPressuresDialogUK.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/CDwellingInfoDialog.h"
#include "testinfo/CEnvironmentalConditionsDialog.h"
#include "testinfo/CEquipmentInfoDialogUK.h"
#include "testinfo/CTestSettingsDialog.h"

class CTestInfoPages {
public:
    CTestInfoPages();
    CTestInfoPages(const CTestInfoPages &) = delete;
    CTestInfoPages &operator=(const CTestInfoPages &) = delete;

    CBuildingInfoDialogUK m_ClientInfo;
    CDwellingInfoDialog m_DwellingInfo;
    CCommentsDialog m_TestingConditions{0};
    CCommentsDialog m_Observations{1};
    CTestSettingsDialog m_TestSettings;
    CEquipmentInfoDialogUK m_EquipmentInfo;
    CBusinessInfoDialog m_BusinessInfo;
    CEnvironmentalConditionsDialog m_Environment;
    CBaselineDataEntry m_Baseline;
    CCustomPressuresDialogUK m_CustomPressures;
    CDeviationsFromStandard m_Deviations;

    // Held by the view's lodgement credentials; written with the client's lines.
    QString m_strUkasRegistered;
    // Unit labels per direction (fixed metric units).
    QString m_strFlowLabel[2] = {QStringLiteral("m³/h"), QStringLiteral("m³/h")};
    QString m_strLengthLabel[2] = {QStringLiteral("m"), QStringLiteral("m")};
    QString m_strLeakageLabel[2] = {QStringLiteral("cm"), QStringLiteral("cm")};
    QString m_strTemperatureLabel[2] = {QStringLiteral("C"), QStringLiteral("C")};
};
