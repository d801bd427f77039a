#pragma once
// Every record of the test information, owned together for the life of the view: the
// pages' windows come and go, these stay. The view hands out references to them.
#include <QString>

#include "testinfo/CBaselineDataEntry.h"
#include "testinfo/CClientInfo.h"
#include "testinfo/CBusinessInfo.h"
#include "testinfo/CComments.h"
#include "testinfo/CCustomPressures.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/CBuildingInfo.h"
#include "testinfo/CEnvironmentalConditions.h"
#include "testinfo/CEquipmentInfo.h"
#include "testinfo/CTestSettings.h"

class CTestInfoPages {
public:
    CTestInfoPages();
    CTestInfoPages(const CTestInfoPages &) = delete;
    CTestInfoPages &operator=(const CTestInfoPages &) = delete;

    CClientInfo m_ClientInfo;
    CBuildingInfo m_DwellingInfo;
    CComments m_TestingConditions{false};
    CComments m_Observations{true};
    CTestSettings m_TestSettings;
    CEquipmentInfo m_EquipmentInfo;
    CBusinessInfo m_BusinessInfo;
    CEnvironmentalConditions m_Environment;
    CBaselineDataEntry m_Baseline;
    CCustomPressures m_CustomPressures;
    CDeviationsFromStandard m_Deviations;

    // Held by the view's lodgement credentials; written with the client's lines.
    QString m_strUkasRegistered;
    // Unit labels per direction (fixed metric units).
    QString m_strFlowLabel[2] = {QStringLiteral("m³/h"), QStringLiteral("m³/h")};
    QString m_strLengthLabel[2] = {QStringLiteral("m"), QStringLiteral("m")};
    QString m_strLeakageLabel[2] = {QStringLiteral("cm"), QStringLiteral("cm")};
    QString m_strTemperatureLabel[2] = {QStringLiteral("C"), QStringLiteral("C")};
};
