/*
 * Turns a loaded test into the forty lodgement values and the lodgement XML document.
 * LodgementSources gathers the session's pages, results, fans and graph. CollectFields reads them
 * in the order of ElementNames, reshaping the date, the result texts and the calibration values.
 * BuildLodgementXml wraps each value with MakeXmlElement, which escapes it through EscapeXmlText.
 * UnlodgeableNumbers and HasNoResults let callers refuse a test before it is written or sent.
 */
#include "reports/CLodgementXml.h"

#include "calc/CFanCoefficients.h"
#include "calc/CTestDataModel.h"
#include "calc/CTestResults.h"
#include "testinfo/CBuildingInfo.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CTestSession.h"
#include "common/CNumberText.h"
#include "common/OneLineText.h"
#include "common/TypedChars.h"

LodgementSources::LodgementSources(const CTestSession &session)
    : pages(session.pages), results(session.results), fans(session.fans), graph(session.graph)
{
}

namespace CLodgementXml {

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");

int CurrentDirection(const LodgementSources &s)
{
    // Any test index other than 0 counts as depressurisation, so the result is always a valid
    // first subscript of the ring codes.
    return s.pages.m_TestSettings.m_nTestIndex == 0 ? 0 : 1;
}

// The ring of the current direction's second data point, when fan and ring name an entry
// of the store; -1 otherwise.
bool CalibrationEntry(const LodgementSources &s, int *fan, int *ring)
{
    *fan = s.fans.m_nFanIndex;
    *ring = s.graph.m_nRingCode[CurrentDirection(s)][1];
    // Both indices are checked against the table sizes here; on false the callers use neither
    // value and return an empty text.
    return *fan >= 0 && *fan < kFanCount && *ring >= 0 && *ring < kRingCount;
}

} // namespace

// Element i names field i of CollectFields and column i of the CSV header: reordering one list
// without the other puts values under the wrong names. The array is static, so the returned
// reference stays valid.
const std::array<const char *, kLodgementFieldCount> &ElementNames()
{
    static const std::array<const char *, kLodgementFieldCount> names = {
        "UserId",          "CompanyId",          "TestDate",           "BuildersPlotNumber",
        "PropertyAddressLine1", "PropertyAddressLine2", "PropertyAddressLine3", "PropertyCity",
        "PropertyCounty",  "PropertyCountry",    "PropertyPostcode",   "BuildingType",
        "EnvelopeArea",    "FootprintArea",      "VentilationType",    "TemporarySealingCompliance",
        "Deviations",      "AirPermeabilityRate", "DesignAirPermeability", "CorrelationOfResults",
        "FlowExponent",    "AirFlowCoefficient", "MasticSealingStatus", "CustomerReferences",
        "TestType",        "LodgementType",      "UkasRegistered",     "Retest",
        "Building_Type",   "Construction",       "Heating",            "AirConditioning",
        "NoOfStoreys",     "Warmroof",           "Pressurization",     "Method_Man_Or_Auto",
        "Q50",             "Volume",             "Cal_Exponent",       "Cal_Coefficient",
    };
    return names;
}

// Example: "3.45 m3/h" gives "3.45"; a text with no blank gives an empty result, not the whole
// text.
QString FirstWord(const QString &text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : text.left(blank);
}

QString PartAfterEquals(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The character after the equals sign is its blank.
    QString part = text.mid(text.lastIndexOf(QLatin1Char('=')) + 2);
    qsizetype lead = 0;
    while (lead < part.size() && part[lead] == QLatin1Char(' '))
        ++lead;
    return part.mid(lead);
}

QString NumberAfterEquals(const QString &text)
{
    const QString part = PartAfterEquals(text);
    const qsizetype blank = part.indexOf(QLatin1Char(' '));
    // Example: "C = 12.3 m3/h" gives "12.3".
    return blank < 0 ? part : part.left(blank);
}

QString TestDateText(const QString &stored)
{
    // Only exactly eight digits are accepted; anything else, an empty string included, gives an
    // empty date.
    if (stored.size() != 8)
        return {};
    for (QChar c : stored)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    const int year = CNumberText::ParseDateYear(stored);
    const int month = CNumberText::ParseDateMonth(stored);
    const int day = CNumberText::ParseDateDay(stored);
    // The parts are ints, so they are written without leading zeros: day 7 and month 9 give "7/9/"
    // followed by the year.
    return QStringLiteral("%1/%2/%3").arg(day).arg(month).arg(year);
}

QString GetCalibrationExponentText(const LodgementSources &s)
{
    int fan = 0, ring = 0;
    // Empty when the fan or the ring names no entry of the calibration tables.
    return CalibrationEntry(s, &fan, &ring) ? s.fans.m_strNText[fan][ring] : QString();
}

QString GetCalibrationCoefficientText(const LodgementSources &s)
{
    int fan = 0, ring = 0;
    return CalibrationEntry(s, &fan, &ring) ? s.fans.m_strCText[fan][ring] : QString();
}

LodgementFields CollectFields(const LodgementSources &s, const QString &companyId)
{
    const CClientInfo &client = s.pages.m_ClientInfo;
    const CBuildingInfo &building = s.pages.m_DwellingInfo;
    const CComments &conditions = s.pages.m_TestingConditions;
    const CTestSettings &settings = s.pages.m_TestSettings;
    const CTestResults &results = s.results;
    // The initialisers must stay in the order of ElementNames, one per element.
    LodgementFields fields = {
        client.m_strLodgementUserId,
        companyId,
        TestDateText(client.m_strTestDate),
        client.m_strBuildingPlot,
        client.m_strDevelopmentName,
        client.m_strBuildingAddress,
        client.m_strBuildingAddressLine2,
        client.m_strBuildingCity,
        client.m_strBuildingState,
        client.m_strBuildingCountry,
        client.m_strBuildingZip,
        building.m_strBuildingClassification,
        building.m_strEnvelopeArea,
        building.m_strFootprint,
        building.m_strVentilation,
        conditions.m_strComments,
        conditions.m_strDeviations,
        FirstWord(results.m_strAirPermeabilityText),
        building.m_strDesignAirPermeability,
        PartAfterEquals(results.m_strCorrelationText),
        PartAfterEquals(results.m_strExponentText),
        NumberAfterEquals(results.m_strEnvelopeCoefficientText),
        conditions.m_strMasticSealingStatus,
        client.m_strCustomerReferences,
        building.m_strTestType,
        settings.m_strLodgementType,
        s.pages.m_strUkasRegistered,
        settings.m_strRetest,
        building.m_strBuildingType,
        building.m_strConstructionType,
        building.m_strHeating,
        building.m_strAirConditioning,
        building.m_strStoreys,
        building.m_bWarmRoof ? QStringLiteral("Yes") : QStringLiteral("No"),
        settings.m_nTestIndex == 0 ? QStringLiteral("Pressurize") : QStringLiteral("Depressurize"),
        settings.m_nTestMethod == 0 ? QStringLiteral("Manual") : QStringLiteral("Automatic"),
        FirstWord(results.m_strFlowText),
        building.m_strVolume,
        GetCalibrationExponentText(s),
        GetCalibrationCoefficientText(s),
    };
    // The comments keep their lines; every other value is one line, whatever the record holds.
    for (int i = 0; i < kLodgementFieldCount; ++i)
        if (i != LodgementField::TemporarySealingCompliance && i != LodgementField::Deviations)
            fields[i] = OneLineText(fields[i]);
    return fields;
}

// The five XML special characters become entities in a single pass, so an entity is never escaped
// twice: "a<b & c" becomes "a&lt;b &amp; c".
QString EscapeXmlText(const QString &value)
{
    QString out;
    // The extra room covers a few entities without the string having to grow again.
    out.reserve(value.size() + 16);
    for (qsizetype i = 0; i < value.size(); ++i) {
        // What no file of ours holds, no document carries either; XML 1.0 refuses nearly all
        // of it (the controls, U+FFFE, U+FFFF, half a surrogate pair).
        if (FileCannotHoldCharAt(value, i))
            continue;
        const QChar c = value[i];
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString MakeXmlElement(const QString &name, const QString &value)
{
    // An empty name yields no element at all, not an empty tag.
    if (name.isEmpty())
        return {};
    return QLatin1Char('<') + name + QLatin1Char('>') + EscapeXmlText(value) + QStringLiteral("</") + name
           + QLatin1Char('>');
}

QString BuildLodgementXml(const LodgementSources &sources, const LodgementLogin &login, bool withUserDetails)
{
    const LodgementFields fields = CollectFields(sources, login.companyId);
    QString xml = kDeclaration + QStringLiteral("<Lodgement>");
    // Without user details the document carries no login; the user name is made one line, while
    // the password goes in as it is, only escaped.
    if (withUserDetails)
        xml += QStringLiteral("<UserDetails>") +
               MakeXmlElement(QStringLiteral("Username"), OneLineText(login.userName)) +
               MakeXmlElement(QStringLiteral("Password"), login.userPassword) + QStringLiteral("</UserDetails>");
    xml += QStringLiteral("<LodgementData>");
    const auto &names = ElementNames();
    for (int i = 0; i < kLodgementFieldCount; ++i)
        xml += MakeXmlElement(QLatin1String(names[i]), fields[i]);
    xml += QStringLiteral("</LodgementData></Lodgement>");
    return xml;
}

QByteArray EncodeDocument(const QString &document)
{
    // UTF-8, matching the encoding the declaration names.
    return document.toUtf8();
}

QStringList UnlodgeableNumbers(const CBuildingInfo &building)
{
    using Field = CBuildingInfo::NumberField;
    // Each unread number gives one line, such as Volume: "text", with the text shortened by
    // Elided; an empty list means every number was read.
    QStringList lines;
    // In the order of the page.
    for (const Field field : {Field::Volume, Field::EnvelopeArea, Field::Footprint, Field::Storeys})
        if (building.IsUnread(field))
            lines << QStringLiteral("%1: \"%2\"")
                         .arg(CBuildingInfo::FieldName(field), CBuildingInfo::Elided(building.NumberText(field)));
    return lines;
}

bool HasNoResults(const LodgementFields &fields)
{
    using namespace LodgementField;
    // True only when all five result values are empty, that is, when the test has no results to
    // lodge.
    for (int i : {AirPermeabilityRate, CorrelationOfResults, FlowExponent, AirFlowCoefficient, Q50})
        if (!fields[i].isEmpty())
            return false;
    return true;
}

} // namespace CLodgementXml
