#pragma once
// A whole test session filled as an engineer leaves it: every record the lodgement reads,
// and one station of five points in each direction asked for, with the air conditions
// of each station, so results follow from the data (also after a save and a load).
#include <cmath>
#include <map>
#include <vector>

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include "calc/CTestDataModel.h"
#include "common/Globals.h"
#include "testinfo/CEnvironmentalConditions.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CTestSession.h"
#include "tests/support/CTestEnvironment.h"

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

// A value of a test file from elsewhere that holds characters no file of the program holds
// (U+FFFE, U+FFFF, U+FDD0 to U+FDEF, half a surrogate pair, control characters) beside ones
// that stay: the key of its line, the lodgement element it goes to, and what the element
// keeps of it.
struct ForeignLodgementValue {
    const char *key;
    int field;
    QString value;
    QString kept;
};

// Every line of a test file that a lodgement element is taken from, each with a text of its
// own. The building numbers keep their digits; the calibration line of the file's fan and
// ring gives both calibration texts (the coefficient is checked, the exponent goes the same
// way).
inline const std::vector<ForeignLodgementValue> &ForeignLodgementValues()
{
    static const std::vector<ForeignLodgementValue> values = {
        {"LodgementUserId:", 0, QStringLiteral(u"U-1\uFFFF"), QStringLiteral("U-1")},
        {"Test_Date_ZEL_Univ:", 2, QStringLiteral(u"20150305\uFDD0"), QString()},
        {"Building:", 3, QStringLiteral(u"\uFFFEPlot 7"), QStringLiteral("Plot 7")},
        {"Development_Name:", 4, QStringLiteral(u"Mill \uFDD0Lane\uFDEF"), QStringLiteral("Mill Lane")},
        {"Building_Address:", 5, QStringLiteral(u"1 Mill Lane") + QChar(0xD800), QStringLiteral("1 Mill Lane")},
        {"Building_Address_Line2:", 6, QChar(0xDC00) + QStringLiteral("Upper Floor"), QStringLiteral("Upper Floor")},
        {"Building_City:", 7, QStringLiteral("Ba\x01th\x1b"), QStringLiteral("Bath")},
        {"Building_State:", 8, QStringLiteral("Smith & Sons <2> \"Old\" Mill's"),
         QStringLiteral("Smith & Sons <2> \"Old\" Mill's")},
        {"Building_Country:", 9, QStringLiteral(u"\U0001F3E0 \uFDCF\uFDF0\uFFFD\u00e9\x7f"),
         QStringLiteral(u"\U0001F3E0 \uFDCF\uFDF0\uFFFD\u00e9\x7f")},
        {"Building_Zip:", 10, QStringLiteral(u"LS1\uFFFF 4AB"), QStringLiteral("LS1 4AB")},
        {"Building_Classification:", 11, QStringLiteral(u"Dwelling\uFFFE\uFFFF"), QStringLiteral("Dwelling")},
        {"Dwelling_Surface_Area:", 12, QStringLiteral(u"2\uFDE000"), QStringLiteral("200")},
        {"Dwelling_Gross_Floor_Area:", 13, QStringLiteral(u"80\uFFFF"), QStringLiteral("80")},
        {"Dwelling_Type_Of_Ventilation:", 14, QStringLiteral(u"Nat\uFFFEural"), QStringLiteral("Natural")},
        {"Comments:", 15, QStringLiteral(u"Vents\uFFFF taped\r\nHatch\uFDD0 sealed"),
         QStringLiteral("Vents taped\r\nHatch sealed")},
        {"Deviations_from_Standard:", 16, QStringLiteral(u"None\uFFFE"), QStringLiteral("None")},
        {"Design_Air_Permeability:", 18, QStringLiteral(u"5\uFDEF"), QStringLiteral("5")},
        {"MasticSealingStatus:", 22, QStringLiteral(u"Other\uFFFF"), QStringLiteral("Other")},
        {"CustomerReferences:", 23, QStringLiteral(u"REF\uFDD5-9"), QStringLiteral("REF-9")},
        {"Test_Type:", 24, QStringLiteral(u"Final\uFFFE"), QStringLiteral("Final")},
        {"Lodgement_Type:", 25, QStringLiteral(u"\uFFFFFinal"), QStringLiteral("Final")},
        {"UKAS_Registered:", 26, QStringLiteral(u"Yes\uFDEF"), QStringLiteral("Yes")},
        {"Retest:", 27, QStringLiteral(u"No") + QChar(0xDBFF), QStringLiteral("No")},
        {"Dwelling_Type:", 28, QStringLiteral(u"Detached\uFFFF"), QStringLiteral("Detached")},
        {"Dwelling_Construction_Type:", 29, QStringLiteral(u"Mas\uFDD0onry"), QStringLiteral("Masonry")},
        {"Dwelling_Type_Of_Heating:", 30, QStringLiteral(u"Gas\x02"), QStringLiteral("Gas")},
        {"Dwelling_Type_Of_Air_Conditioning:", 31, QStringLiteral(u"\uFFFENone"), QStringLiteral("None")},
        {"Dwelling_Number_Of_Stories:", 32, QStringLiteral(u"2\uFFFF"), QStringLiteral("2")},
        {"Dwelling_Volume:", 37, QStringLiteral(u"250\uFFFE"), QStringLiteral("250")},
        {"Fan_Calib_ModelV_230V_Ring2:", 39, QStringLiteral(u"81.69\uFFFF 0.4968\uFDD0"), QStringLiteral("81.69")},
    };
    return values;
}

// The corpus's manual test (one depressurisation test, fan and ring those of the calibration
// line above) with the values given (every one of ForeignLodgementValues unless told), as a
// test file from elsewhere; the path, empty when it could not be written.
inline QString WriteForeignLodgementFile(const QString &folder,
                                         const std::vector<ForeignLodgementValue> &values = ForeignLodgementValues())
{
    QFile source(CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld"));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = source.readAll();
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    for (const ForeignLodgementValue &v : values) {
        // The value runs to the line's end, or to the form feed of a text of several lines.
        const qsizetype at = text.indexOf(u'\n' + QLatin1String(v.key) + u' ');
        if (at < 0)
            return {};
        const qsizetype from = at + 2 + qstrlen(v.key);
        qsizetype to = from;
        while (to < text.size() && text[to] != u'\n' && text[to] != u'\f')
            ++to;
        text.replace(from, to - from, v.value);
    }
    QFile file(folder + QStringLiteral("/Foreign.bld"));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    return file.fileName();
}

// The text of each element without children of a lodgement document, as an XML parser reads
// it (a line end of the document one line feed); error gets what the parser found wrong, or
// nothing when the document is well-formed.
inline std::map<QString, QString> ParseLodgementXml(const QByteArray &document, QString *error)
{
    std::map<QString, QString> texts;
    QXmlStreamReader xml(document);
    QString name, text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            name = xml.name().toString();
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == name)
                texts[name] = text;
            break;
        default:
            break;
        }
    }
    *error = xml.hasError() ? QStringLiteral("%1 (line %2, column %3)")
                                  .arg(xml.errorString())
                                  .arg(xml.lineNumber())
                                  .arg(xml.columnNumber())
                            : QString();
    return texts;
}
