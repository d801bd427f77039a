#pragma once
// A whole test session filled as an engineer leaves it: every record the lodgement reads,
// and one station of five points in each direction asked for, with the air conditions
// of each station, so results follow from the data (also after a save and a load).
#include <cmath>

#include <QString>

#include "calc/CTestDataModel.h"
#include "common/Globals.h"
#include "testinfo/CEnvironmentalConditions.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CTestSession.h"

inline void AddLodgementStation(CTestDataModel &d, CEnvironmentalConditions &environment, int t, int ring = 1)
{
    auto add = [&](double p, double flow, int code) {
        const int i = d.m_nPointCount[t]++;
        d.m_dBuildingPressure[t][i] = p;
        d.m_dFlow[t][i] = flow;
        d.m_dPointTarget[t][i] = flow > 0 ? std::round(p) : 0.0;
        d.m_dFanPressure[t][i] = flow > 0 ? 40.0 + p : 0.0;
        d.m_nRingCode[t][i] = code;
    };
    const double sign = t == 1 ? -1.0 : 1.0;
    add(0.2 * sign, 0, kZeroFlowRing);
    for (double p : {25.0, 35.0, 45.0, 55.0, 62.0})
        add(p * sign, 120.0 * std::pow(p, 0.64), ring);
    add(0.3 * sign, 0, kZeroFlowRing);
    const int station = d.m_nCompletedTests[t]++;
    using E = CEnvironmentalConditions;
    for (int f : {E::PretestIndoorTemperature, E::PretestOutdoorTemperature, E::PosttestIndoorTemperature,
                  E::PosttestOutdoorTemperature})
        environment.Text(f, t, station) = QStringLiteral("20");
    for (int f : {E::PretestBarometricPressure, E::PosttestBarometricPressure})
        environment.Text(f, t, station) = QStringLiteral("1013.25");
    for (int f : {E::PretestWindSpeed, E::PosttestWindSpeed})
        environment.Text(f, t, station) = QStringLiteral("1.5");
    d.m_dIndoorTempPre[t][station] = d.m_dIndoorTempPost[t][station] = 20;
    d.m_dOutdoorTempPre[t][station] = d.m_dOutdoorTempPost[t][station] = 20;
    d.m_dBaroPressurePre[t][station] = d.m_dBaroPressurePost[t][station] = 101325;
    d.FindStations();
    d.ComputeStationFlowFactors(t);
}

inline void AddLodgementStation(CTestSession &s, int t, int ring = 1)
{
    AddLodgementStation(s.graph, s.pages.m_Environment, t, ring);
}

// The records of the lodgement, each with a text of its own.
inline void FillLodgementRecords(CTestSession &s)
{
    CTestInfoPages &p = s.pages;
    p.m_ClientInfo.m_strLodgementUserId = QStringLiteral("U-1001");
    p.m_ClientInfo.m_strTestDate = QStringLiteral("20150305");
    p.m_ClientInfo.m_strAccreditationBody = QStringLiteral("ATTMA");
    p.m_ClientInfo.m_strRegistrationNumber = QStringLiteral("R-77");
    p.m_ClientInfo.m_strBuildingPlot = QStringLiteral("Plot 7");
    p.m_ClientInfo.m_strDevelopmentName = QStringLiteral("Mill Lane");
    p.m_ClientInfo.m_strBuildingAddress = QStringLiteral("1 Mill Lane");
    p.m_ClientInfo.m_strBuildingAddressLine2 = QStringLiteral("Upper Floor");
    p.m_ClientInfo.m_strBuildingCity = QStringLiteral("Leeds");
    p.m_ClientInfo.m_strBuildingState = QStringLiteral("West Yorkshire");
    p.m_ClientInfo.m_strBuildingCountry = QStringLiteral("UK");
    p.m_ClientInfo.m_strBuildingZip = QStringLiteral("LS1 4AB");
    p.m_ClientInfo.m_strCustomerReferences = QStringLiteral("REF-9");
    p.m_DwellingInfo.m_strBuildingClassification = QStringLiteral("Dwelling");
    p.m_DwellingInfo.m_strEnvelopeArea = QStringLiteral("220");
    p.m_DwellingInfo.m_strFootprint = QStringLiteral("80");
    p.m_DwellingInfo.m_strVentilation = QStringLiteral("Natural");
    p.m_DwellingInfo.m_strDesignAirPermeability = QStringLiteral("5");
    p.m_DwellingInfo.m_strTestType = QStringLiteral("Final");
    p.m_DwellingInfo.m_strBuildingType = QStringLiteral("Detached");
    p.m_DwellingInfo.m_strConstructionType = QStringLiteral("Masonry");
    p.m_DwellingInfo.m_strHeating = QStringLiteral("Gas");
    p.m_DwellingInfo.m_strAirConditioning = QStringLiteral("None");
    p.m_DwellingInfo.m_strStoreys = QStringLiteral("2");
    p.m_DwellingInfo.m_bWarmRoof = true;
    p.m_DwellingInfo.m_strVolume = QStringLiteral("250");
    p.m_DwellingInfo.SavePage(true);
    p.m_TestingConditions.m_strComments = QStringLiteral("Vents taped");
    p.m_TestingConditions.m_strDeviations = QStringLiteral("None");
    p.m_TestingConditions.m_strMasticSealingStatus = QStringLiteral("Complete");
    p.m_TestSettings.m_strLodgementType = QStringLiteral("Final");
    p.m_TestSettings.m_strRetest = QStringLiteral("No");
    p.m_strUkasRegistered = QStringLiteral("Yes");
    p.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    p.m_TestSettings.m_chTestMode[1] = QLatin1Char('D');
}
