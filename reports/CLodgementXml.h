#pragma once
// The lodgement document of one test direction: forty values taken from the test's
// records, its results texts and the fan calibration store, written as one XML text with
// nothing between its parts, UTF-8 without byte-order mark or final line end. The CSV
// lodgement file writes the same forty values under the same names.
#include <array>

#include <QByteArray>
#include <QString>
#include <QStringList>

class CBuildingInfo;
class CTestInfoPages;
class CTestResults;
class CFanCoefficients;
class CTestDataModel;
class CTestSession;

constexpr int kLodgementFieldCount = 40;
using LodgementFields = std::array<QString, kLodgementFieldCount>;

// Field numbers whose values come from the results page.
namespace LodgementField {
constexpr int AirPermeabilityRate = 17;
constexpr int CorrelationOfResults = 19;
constexpr int FlowExponent = 20;
constexpr int AirFlowCoefficient = 21;
constexpr int Q50 = 36;
// Multi-line texts of the pages, and the references, whose line ends the CSV row replaces.
constexpr int TemporarySealingCompliance = 15;
constexpr int Deviations = 16;
constexpr int CustomerReferences = 23;
} // namespace LodgementField

// What one document is made of: the records of a test and the user's lodgement login.
struct LodgementSources {
    explicit LodgementSources(const CTestSession &session);
    LodgementSources(const CTestInfoPages &pages, const CTestResults &results, const CFanCoefficients &fans,
                     const CTestDataModel &graph)
        : pages(pages), results(results), fans(fans), graph(graph)
    {
    }
    const CTestInfoPages &pages;
    const CTestResults &results;
    const CFanCoefficients &fans;
    const CTestDataModel &graph;
};

struct LodgementLogin {
    QString companyId;
    QString userName;
    QString userPassword;
};

namespace CLodgementXml {

// The element names in their order (also the CSV header).
const std::array<const char *, kLodgementFieldCount> &ElementNames();

// The forty values of the current test direction, as the records hold them, each one line
// (OneLineText) but the two comments texts.
LodgementFields CollectFields(const LodgementSources &sources, const QString &companyId);

// "<name>value</name>" with the value escaped as XML text; empty for an empty name.
QString MakeXmlElement(const QString &name, const QString &value);
// The value as XML character data: & < > " ' as entities, and the characters no file of
// the program holds (FileCannotHoldCharAt: controls but tab and line ends, U+FFFE, U+FFFF,
// U+FDD0 to U+FDEF, half a surrogate pair) left out, so that the document, saved or sent,
// is always well-formed XML 1.0. Line breaks stay as they are.
QString EscapeXmlText(const QString &value);

// The whole document; withUserDetails adds the user name and password (the upload).
QString BuildLodgementXml(const LodgementSources &sources, const LodgementLogin &login, bool withUserDetails);
QByteArray EncodeDocument(const QString &document);

// Parts of the results page's display texts.
QString FirstWord(const QString &text);
QString PartAfterEquals(const QString &text);
QString NumberAfterEquals(const QString &text);
// "%Y%m%d" as day/month/year without leading zeros; empty unless it is eight digits.
QString TestDateText(const QString &stored);
// The fan calibration texts of the store's fan for the ring of the first reading after
// the pre-test zero-flow point of the current test direction; empty when out of range.
QString GetCalibrationExponentText(const LodgementSources &sources);
QString GetCalibrationCoefficientText(const LodgementSources &sources);
// The building numbers the document carries as numbers whose text the Building Information
// page would not take ("two hundred"), one line each: the field's name and its text. The
// lodgement goes out only without any. The design air permeability, free text, goes as
// written; the penetrations are not part of the document.
QStringList UnlodgeableNumbers(const CBuildingInfo &building);

// True when every results value of the document is empty (no results, or tests in both
// directions, whose single-direction texts the results page does not build).
bool HasNoResults(const LodgementFields &fields);

} // namespace CLodgementXml
