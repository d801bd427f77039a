/*
 * Turns the leakage-curve fit of a CTestDataModel into per-direction results, and then into report
 * texts and file lines. ComputeTestResults fits the curve for one direction and stores C, n, the
 * correlation and the derived quantities as value-plus-validity slots. It then calls
 * ComputeAtReferencePressure to evaluate the flow at the selected pressure. BuildResultTexts fills
 * the display strings from those slots for one or two directions, and GetResultText reads them
 * back by member name through kResultTexts. ReadReferencePressure must run before
 * ComputeTestResults for a pressure read from file to take effect, because the numeric pressure is
 * refreshed from the text inside the compute step.
 */
#include "calc/CTestResults.h"

#include <algorithm>
#include <cmath>

#include "common/CNumberText.h"
#include "calc/CTestDataModel.h"
#include "common/CFileText.h"
#include "common/CFileTextIndex.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {
QString Trimmed(const QString &text)
{
    return CFileText::TrimLeadingSpaces(text);
}

QString Fixed(const char *format, double value)
{
    return Trimmed(CNumberText::Format(format, value));
}

QString AreaText(double value)
{
    return CNumberText::Format(CStringTable::Get(Str::AreaSquareMetreFormat), value);
}

// A label with one number in place of its format; only the leading blanks of the whole
// text are removed, so the number keeps the padding of its format ("=  53.4").
QString LabelWithNumber(const QString &label, const char *numberFormat, double value)
{
    QString text = label;
    const qsizetype at = text.indexOf(QLatin1Char('%'));
    if (at < 0)
        return text;
    // The scan starts after the '%' and stops at the first letter, the conversion letter, so
    // text.mid(end + 1) keeps whatever follows the whole spec; "C = %5.1f m" with 53.4 gives "C =
    // 53.4 m". The label's own spec is only located and cut out, and the number is printed with
    // numberFormat. If no letter follows, end reaches the size and nothing after the '%' is kept.
    qsizetype end = at + 1;
    while (end < text.size() && !text[end].isLetter())
        ++end;
    return Trimmed(text.left(at) + CNumberText::Format(numberFormat, value) + text.mid(end + 1));
}

// The display texts by their member names: what a clear empties and a lookup by name finds.
const struct {
    const char *name;
    // A pointer to a QString member, applied to an object with this->*, so one table serves both
    // clearing and lookup.
    QString CTestResults::*text;
} kResultTexts[] = {
    {"m_strFlowText", &CTestResults::m_strFlowText},
    {"m_strFlowValue", &CTestResults::m_strFlowValue},
    {"m_strAirChangeText", &CTestResults::m_strAirChangeText},
    {"m_strAirChangeValue", &CTestResults::m_strAirChangeValue},
    {"m_strAirPermeabilityText", &CTestResults::m_strAirPermeabilityText},
    {"m_strLeakageAreaText", &CTestResults::m_strLeakageAreaText},
    {"m_strLeakageCoefficientText", &CTestResults::m_strLeakageCoefficientText},
    {"m_strLeakageCoefficientLine", &CTestResults::m_strLeakageCoefficientLine},
    {"m_strEnvelopeCoefficientName", &CTestResults::m_strEnvelopeCoefficientName},
    {"m_strEnvelopeCoefficientText", &CTestResults::m_strEnvelopeCoefficientText},
    {"m_strExponentText", &CTestResults::m_strExponentText},
    {"m_strCorrelationText", &CTestResults::m_strCorrelationText},
    {"m_strFlowUnitLabel", &CTestResults::m_strFlowUnitLabel},
    {"m_strFlowD", &CTestResults::m_strFlowD},
    {"m_strFlowP", &CTestResults::m_strFlowP},
    {"m_strFlowAverage", &CTestResults::m_strFlowAverage},
    {"m_strAirChangeLabel", &CTestResults::m_strAirChangeLabel},
    {"m_strAirChangeD", &CTestResults::m_strAirChangeD},
    {"m_strAirChangeP", &CTestResults::m_strAirChangeP},
    {"m_strAirChangeAverage", &CTestResults::m_strAirChangeAverage},
    {"m_strAirPermeabilityLabel", &CTestResults::m_strAirPermeabilityLabel},
    {"m_strAirPermeabilityD", &CTestResults::m_strAirPermeabilityD},
    {"m_strAirPermeabilityP", &CTestResults::m_strAirPermeabilityP},
    {"m_strAirPermeabilityAverage", &CTestResults::m_strAirPermeabilityAverage},
    {"m_strLeakageAreaD", &CTestResults::m_strLeakageAreaD},
    {"m_strLeakageAreaP", &CTestResults::m_strLeakageAreaP},
    {"m_strLeakageAreaAverage", &CTestResults::m_strLeakageAreaAverage},
    {"m_strLeakageCoefficientLabel", &CTestResults::m_strLeakageCoefficientLabel},
    {"m_strLeakageCoefficientD", &CTestResults::m_strLeakageCoefficientD},
    {"m_strLeakageCoefficientP", &CTestResults::m_strLeakageCoefficientP},
    {"m_strEnvelopeCoefficientLabel", &CTestResults::m_strEnvelopeCoefficientLabel},
    {"m_strEnvelopeCoefficientD", &CTestResults::m_strEnvelopeCoefficientD},
    {"m_strEnvelopeCoefficientP", &CTestResults::m_strEnvelopeCoefficientP},
    {"m_strExponentLabel", &CTestResults::m_strExponentLabel},
    {"m_strExponentD", &CTestResults::m_strExponentD},
    {"m_strExponentP", &CTestResults::m_strExponentP},
    {"m_strCorrelationLabel", &CTestResults::m_strCorrelationLabel},
    {"m_strCorrelationD", &CTestResults::m_strCorrelationD},
    {"m_strCorrelationP", &CTestResults::m_strCorrelationP},
};
} // namespace

CTestResults::CTestResults()
{
    // Derives the numeric pressure from whatever text m_strReferencePressure holds at
    // construction; any text other than the four known values gives 50.
    SetReferencePressure();
}

QString CTestResults::FlowUnitLabel()
{
    return QStringLiteral("m³.h\u207B\u00B9");
}

QString CTestResults::FlowPerPressureUnitLabel()
{
    return QStringLiteral("m³.h\u207B\u00B9.Pa\u207B\u207F");
}

QString CTestResults::AirPermeabilityUnit()
{
    return QStringLiteral("m³.h\u207B\u00B9.m\u207B\u00B2");
}

bool CTestResults::IsValid(int nDirection, int quantity) const
{
    // An out-of-range direction or quantity reads as not valid, and Value then returns 0.0 for it.
    if (nDirection < 0 || nDirection >= kDirectionCount || quantity < 0 || quantity >= RQ_SlotCount)
        return false;
    return m_TestResults[nDirection][quantity].m_bValid;
}

double CTestResults::Value(int nDirection, int quantity) const
{
    return IsValid(nDirection, quantity) ? m_TestResults[nDirection][quantity].m_dValue : 0.0;
}

void CTestResults::SetReferencePressure()
{
    // Only the exact texts 50, 75, 10 and 4 are recognised; anything else, including "50.0" or an
    // empty text, falls back to 50 Pa.
    if (m_strReferencePressure == QStringLiteral("50"))
        m_dReferencePressure = 50.0;
    else if (m_strReferencePressure == QStringLiteral("75"))
        m_dReferencePressure = 75.0;
    else if (m_strReferencePressure == QStringLiteral("10"))
        m_dReferencePressure = 10.0;
    else if (m_strReferencePressure == QStringLiteral("4"))
        m_dReferencePressure = 4.0;
    else
        m_dReferencePressure = 50.0;
}

void CTestResults::ReadReferencePressure(const QString &fileText)
{
    ReadReferencePressure(CFileTextIndex(fileText));
}

void CTestResults::ReadReferencePressure(const CFileTextIndex &file)
{
    // This sets only the text. m_dReferencePressure follows it at the next SetReferencePressure,
    // which ComputeTestResults calls before it evaluates the flow, and a missing key gives an
    // empty value that is read here as 50.
    m_strReferencePressure = file.GetValue(QStringLiteral("Selected_Pressure_of_Airflow_Data_Pa:"));
    if (m_strReferencePressure.isEmpty())
        m_strReferencePressure = QStringLiteral("50");
}

QString CTestResults::SubstituteReferencePressure(const QString &strLabel) const
{
    if (m_strReferencePressure == QStringLiteral("50"))
        return strLabel;
    QString label = strLabel;
    // Only the first "50" in the label is replaced, so "ACH50 @ 50 Pa" with 75 becomes "ACH75 @ 50
    // Pa"; a label without "50" comes back unchanged.
    const qsizetype at = label.indexOf(QStringLiteral("50"));
    if (at >= 0)
        label.replace(at, 2, m_strReferencePressure);
    return label;
}

void CTestResults::ComputeTestResults(int d)
{
    // Without a test graph, or for a direction outside 0..kDirectionCount-1, nothing is computed
    // and the previous results stay.
    if (!m_pTestGraph || d < 0 || d >= kDirectionCount)
        return;
    CTestDataModel &data = *m_pTestGraph;
    data.FindStations();
    data.FitAllStations();

    int zeroFlowIndex = 0;
    // The stored point count is clamped to 0..kMaxPoints, so the loops below never index past the
    // point arrays.
    const int count = std::clamp(data.m_nPointCount[d], 0, kMaxPoints);
    for (int i = 0; i < count; ++i) {
        if (data.m_nRingCode[d][i] != kZeroFlowRing)
            continue;
        // Zero-flow readings are taken in pairs per station, in order. The even-numbered reading
        // is the pre-test baseline and the odd one the post-test baseline, so zero-flow indices 2
        // and 3 go to station 1. Readings beyond kMaxTests stations are skipped but still advance
        // the count.
        const int station = zeroFlowIndex / 2;
        if (station < kMaxTests) {
            if (zeroFlowIndex % 2 == 0)
                data.m_dZeroFlowAvgPre[d][station] = data.m_dBuildingPressure[d][i];
            else
                data.m_dZeroFlowAvgPost[d][station] = data.m_dBuildingPressure[d][i];
        }
        ++zeroFlowIndex;
    }

    // All slots are reset before fitting, so a rejected fit leaves every quantity of this
    // direction invalid instead of showing the previous numbers.
    for (auto &slot : m_TestResults[d])
        slot = ResultValue{};
    data.m_dTestN[d] = 0.0;
    data.m_dTestC[d] = 0.0;
    double n = 0.0;
    double c = 0.0;
    data.FitLeakageCurve(data.m_dBuildingPressure[d], data.m_dFlow[d], data.m_nRingCode[d], count, &n, &c, d);
    // The first fit's exponent is stored in m_dTestN[d] before the same fit runs again, and only
    // the second call's status decides whether results are kept.
    data.m_dTestN[d] = n;
    const int status =
        data.FitLeakageCurve(data.m_dBuildingPressure[d], data.m_dFlow[d], data.m_nRingCode[d], count, &n, &c, d);
    data.m_dTestN[d] = n;
    data.m_dTestC[d] = c;
    data.m_dTestR[d] = data.m_pMath->m_dCorrelation[d][0];
    // Besides a normal fit, results are still produced when the fit reports points outside limits
    // or points too close together; any other status stops here with everything invalid.
    if (status != kFitOk && status != kFitOutsideLimits && status != kFitPointsTooClose)
        return;

    TestResults &results = m_TestResults[d];
    // C and n are stored even when they are not positive, but they are marked valid only below;
    // ComputeAtReferencePressure checks their sign itself.
    results[RQ_LeakageCoefficient].m_dValue = c;
    results[RQ_FlowExponent].m_dValue = n;
    if (c > 0.0 && n > 0.0) {
        const int stations = std::clamp(data.m_nCompletedTests[d], 0, kMaxTests);
        // The envelope coefficient uses the mean indoor and outdoor densities over the completed
        // tests, with the count clamped to 0..kMaxTests, together with this direction's test-mode
        // letter.
        const double indoor = data.m_pMath->Mean(data.m_dIndoorDensity[d], stations);
        const double outdoor = data.m_pMath->Mean(data.m_dOutdoorDensity[d], stations);
        results[RQ_EnvelopeFlowCoefficient].m_dValue =
            data.m_pMath->EnvelopeFlowCoefficient(data.m_pPages->TestModeLetter(d), c, n, indoor, outdoor);
        results[RQ_LeakageCoefficient].m_bValid = true;
        results[RQ_EnvelopeFlowCoefficient].m_bValid = true;
    }
    if (n > 0.0) {
        data.m_dTestN[d] = n;
        results[RQ_FlowExponent].m_bValid = true;
    }
    if (data.m_dTestR[d] > 0.0) {
        results[RQ_Correlation].m_dValue = data.m_dTestR[d];
        results[RQ_Correlation].m_bValid = true;
    }
    // The pressure text may have changed since construction, for example through
    // ReadReferencePressure, so the number is refreshed before the flow at that pressure is
    // evaluated.
    SetReferencePressure();
    ComputeAtReferencePressure(d, m_dReferencePressure);
    if (results[RQ_FlowAtReference].m_bValid) {
        double area = 0.0;
        // The effective opening area counts only when its calculation reports success; the UK
        // equivalent leakage area is marked valid whatever that call returns.
        if (data.m_pMath->EffectiveOpeningArea(&area, c, n)) {
            results[RQ_EffectiveOpeningArea].m_dValue = area;
            results[RQ_EffectiveOpeningArea].m_bValid = true;
        }
        data.m_pMath->EquivalentLeakageAreaUk(&area, results[RQ_FlowAtReference].m_dValue);
        results[RQ_EquivalentLeakageArea].m_dValue = area;
        results[RQ_EquivalentLeakageArea].m_bValid = true;
    }
}

void CTestResults::ComputeAtReferencePressure(int d, double p)
{
    if (d < 0 || d >= kDirectionCount)
        return;
    TestResults &results = m_TestResults[d];
    const double c = results[RQ_LeakageCoefficient].m_dValue;
    const double n = results[RQ_FlowExponent].m_dValue;
    // Both C and n must be positive, and the negated test also rejects NaN. In that case, or when
    // the power is not finite, the slots keep what they held before.
    if (!(c > 0.0 && n > 0.0))
        return;
    // Example: C = 100, n = 0.65 and p = 50 give 50^0.65 ≈ 12.72, so q ≈ 1272.
    const double q = c * std::pow(p, n);
    if (!std::isfinite(q))
        return;
    results[RQ_FlowAtReference] = {q, 1};
    const double volume = m_pTestGraph ? m_pTestGraph->m_pPages->BuildingVolume(d) : 0.0;
    // A volume or area of 0.1 or less is taken as not entered, and the air change rate or
    // permeability slot is left as it was.
    if (volume > 0.1) {
        // The volume is divided by the cube of the length factor and the flow by the flow factor
        // before the ratio is taken. With both factors 1, q = 1272 and a volume of 300 give 60 ×
        // 1272 / 300 = 254.4.
        const double cube = m_dLengthUnitFactor * m_dLengthUnitFactor * m_dLengthUnitFactor;
        results[RQ_AirChangeRate] = {60.0 * (q / m_dFlowUnitFactor) / (volume / cube), 1};
    }
    const double area = m_pTestGraph ? m_pTestGraph->m_pPages->EnvelopeArea(d) : 0.0;
    // With q = 1272 and an envelope area of 250, this gives about 5.09.
    if (area > 0.1)
        results[RQ_AirPermeability] = {q / area, 1};
}

QString CTestResults::WriteResultsSection(int d, const QString &prefix) const
{
    // No section is written without a graph, for an invalid direction, or when the direction has
    // no completed tests.
    if (!m_pTestGraph || d < 0 || d >= kDirectionCount || m_pTestGraph->m_nCompletedTests[d] <= 0)
        return {};
    // The pressure line always comes first and does not carry the prefix; each later line does.
    QString text = CFileText::MakeFileLine(QString(), QStringLiteral("Selected_Pressure_of_Airflow_Data_Pa:"),
                                           m_strReferencePressure);
    static const struct {
        int quantity;
        const char *key;
    } kLines[] = {
        {RQ_FlowAtReference, "Q_at_Selected_Pressure:"},
        {RQ_AirChangeRate, "ACH_at_Selected_Pressure:"},
        {RQ_EffectiveOpeningArea, "EOA_at_Selected_Pressure:"},
        {RQ_EquivalentLeakageArea, "ELA_UK:"},
        {RQ_AirPermeability, "CLR:"},
        {RQ_LeakageCoefficient, "C:"},
        {RQ_FlowExponent, "n:"},
        {RQ_Correlation, "r:"},
    };
    for (const auto &line : kLines) {
        // Invalid quantities are skipped, so any key may be absent from the section; the keys that
        // are written keep the order of kLines.
        const ResultValue &value = m_TestResults[d][line.quantity];
        if (!value.m_bValid)
            continue;
        text += prefix + QLatin1String(line.key) + CNumberText::Format(" %f\n", value.m_dValue);
        if (line.quantity == RQ_Correlation)
            text += prefix + QStringLiteral("r2:") + CNumberText::Format(" %f\n", value.m_dValue * value.m_dValue);
    }
    return text;
}

void CTestResults::ClearResultTexts()
{
    // Every text listed in kResultTexts is emptied; a new display member is cleared and found by
    // name only once it is added to that table.
    for (const auto &entry : kResultTexts)
        (this->*entry.text).clear();
}

QString CTestResults::ExponentWithAssumed(int d) const
{
    // Returns an empty text unless the graph marks this direction's exponent as assumed.
    if (m_pTestGraph && m_pTestGraph->m_bNAssumed[d])
        return QStringLiteral(" (") + CStringTable::Get(Str::Assumed) + QLatin1Char(')');
    return {};
}

void CTestResults::BuildResultTexts()
{
    // Texts are emptied first, so a quantity that is no longer valid leaves no earlier string
    // behind.
    ClearResultTexts();
    if (!m_pTestGraph)
        return;
    // With one test present, direction 0 is shown if it has completed tests, and direction 1
    // otherwise.
    if (m_pTestGraph->GetTestsPresent() == 2)
        BuildTwoTestTexts();
    else
        BuildOneTestTexts(m_pTestGraph->m_nCompletedTests[0] > 0 ? 0 : 1);
}

void CTestResults::BuildOneTestTexts(int d)
{
    const TestResults &r = m_TestResults[d];
    if (r[RQ_FlowAtReference].m_bValid) {
        const double q = r[RQ_FlowAtReference].m_dValue;
        const QString textFormat = QStringLiteral("%5.0f ") + FlowUnitLabel();
        // GetValueFormat gives another format for this direction or an empty string; an empty
        // string keeps the whole-number format.
        QString oneDecimal = m_pTestGraph->GetValueFormat(textFormat, d);
        const QString format = oneDecimal.isEmpty() ? textFormat : oneDecimal;
        m_strFlowText = Trimmed(CNumberText::Format(format, q)) + QStringLiteral(" @ 50 Pa");
        oneDecimal = m_pTestGraph->GetValueFormat(QStringLiteral("%5.0f "), d);
        const QString valueFormat = oneDecimal.isEmpty() ? QStringLiteral("%5.0f ") : oneDecimal;
        m_strFlowValue = Trimmed(CNumberText::Format(valueFormat, q));
    }
    if (r[RQ_AirChangeRate].m_bValid) {
        m_strAirChangeText = Fixed("%5.2f", r[RQ_AirChangeRate].m_dValue);
        m_strAirChangeValue = Fixed("%5.2f ", r[RQ_AirChangeRate].m_dValue);
    }
    if (r[RQ_AirPermeability].m_bValid)
        m_strAirPermeabilityText = Fixed("%5.2f", r[RQ_AirPermeability].m_dValue) + QLatin1Char(' ') +
                                   AirPermeabilityUnit() + QStringLiteral(" @ 50 Pa");
    if (r[RQ_EquivalentLeakageArea].m_bValid)
        m_strLeakageAreaText = AreaText(r[RQ_EquivalentLeakageArea].m_dValue);
    if (r[RQ_LeakageCoefficient].m_bValid) {
        const QString coefficient = LabelWithNumber(QStringLiteral("Air Leakage Coefficient(C\\subL\\reg) = %5.1f"),
                                                    "%5.1f", r[RQ_LeakageCoefficient].m_dValue);
        m_strLeakageCoefficientText = coefficient + QLatin1Char(' ') + FlowPerPressureUnitLabel();
        m_strLeakageCoefficientLine = coefficient + QStringLiteral("  ") + FlowPerPressureUnitLabel();
        m_strEnvelopeCoefficientName = CStringTable::Get(Str::AirFlowCoefficientLabel);
        m_strEnvelopeCoefficientText = LabelWithNumber(m_strEnvelopeCoefficientName + QStringLiteral(" = %5.1f"), "%5.1f",
                                                       r[RQ_EnvelopeFlowCoefficient].m_dValue) +
                                       QStringLiteral("  ") + FlowPerPressureUnitLabel();
    }
    if (r[RQ_FlowExponent].m_bValid)
        m_strExponentText = LabelWithNumber(CStringTable::Get(Str::ExponentFormat), "%5.3f",
                                            r[RQ_FlowExponent].m_dValue) +
                            ExponentWithAssumed(d);
    if (r[RQ_Correlation].m_bValid) {
        const double r2 = r[RQ_Correlation].m_dValue * r[RQ_Correlation].m_dValue;
        // The correlation is stored as r and shown squared, so r = 0.99 gives 0.98010.
        m_strCorrelationText = LabelWithNumber(QStringLiteral("Coefficient of Determination (r²) = %7.5f"), "%7.5f", r2);
    }
}

void CTestResults::BuildTwoTestTexts()
{
    // Direction 1 fills the D column and direction 0 the P column; an average is written only when
    // both directions have the quantity.
    const TestResults &dr = m_TestResults[1];
    const TestResults &pr = m_TestResults[0];
    const auto valid = [](const TestResults &r, int q) { return r[q].m_bValid; };
    const auto value = [](const TestResults &r, int q) { return r[q].m_dValue; };

    // Both flows are shown with the same number of decimals.
    const QString wholeFormat = QStringLiteral("%5.0f ");
    const bool pOneDecimal = !m_pTestGraph->GetValueFormat(wholeFormat, 0).isEmpty();
    // The D flow gets one decimal only when the P flow does too, so D never shows a decimal while
    // P is whole.
    const bool dOneDecimal = pOneDecimal && !m_pTestGraph->GetValueFormat(wholeFormat, 1).isEmpty();
    const bool bothOneDecimal = pOneDecimal && dOneDecimal;
    if (valid(dr, RQ_FlowAtReference) || valid(pr, RQ_FlowAtReference))
        m_strFlowUnitLabel = QStringLiteral("m³/h");
    if (valid(dr, RQ_FlowAtReference))
        m_strFlowD = Fixed(dOneDecimal ? "%5.1f " : "%5.0f ", value(dr, RQ_FlowAtReference));
    if (valid(pr, RQ_FlowAtReference)) {
        m_strFlowP = Fixed(pOneDecimal ? "%5.1f " : "%5.0f ", value(pr, RQ_FlowAtReference));
        // When only P qualifies for a decimal, the dot and the digit after it are cut from P to
        // match D's whole number: "1234.5" becomes "1234", cut and not rounded.
        if (pOneDecimal && !dOneDecimal) {
            const qsizetype dot = m_strFlowP.indexOf(QLatin1Char('.'));
            if (dot >= 0)
                m_strFlowP.remove(dot, 2);
        }
    }
    if (valid(dr, RQ_FlowAtReference) && valid(pr, RQ_FlowAtReference))
        m_strFlowAverage = Fixed(bothOneDecimal ? "%5.1f " : "%5.0f ",
                                 (value(dr, RQ_FlowAtReference) + value(pr, RQ_FlowAtReference)) / 2.0);

    const QString perHour = CStringTable::Get(Str::UnitPerHour);
    // When both directions have an air change rate, the D label is written second and replaces the
    // P one.
    if (valid(pr, RQ_AirChangeRate))
        m_strAirChangeLabel = QStringLiteral("ACH50 (%1)").arg(perHour);
    if (valid(dr, RQ_AirChangeRate))
        m_strAirChangeLabel = QStringLiteral("ACH (%1)").arg(perHour);
    if (valid(dr, RQ_AirChangeRate))
        m_strAirChangeD = Fixed("%5.2f ", value(dr, RQ_AirChangeRate));
    if (valid(pr, RQ_AirChangeRate))
        m_strAirChangeP = Fixed("%5.2f ", value(pr, RQ_AirChangeRate));
    if (valid(dr, RQ_AirChangeRate) && valid(pr, RQ_AirChangeRate))
        m_strAirChangeAverage = Fixed("%5.2f ", (value(dr, RQ_AirChangeRate) + value(pr, RQ_AirChangeRate)) / 2.0);

    if (valid(dr, RQ_AirPermeability) || valid(pr, RQ_AirPermeability))
        m_strAirPermeabilityLabel = QStringLiteral("Air Permeability (") + AirPermeabilityUnit() + QLatin1Char(')');
    if (valid(dr, RQ_AirPermeability))
        m_strAirPermeabilityD = Fixed("%5.2f", value(dr, RQ_AirPermeability));
    if (valid(pr, RQ_AirPermeability))
        m_strAirPermeabilityP = Fixed("%5.2f", value(pr, RQ_AirPermeability));
    if (valid(dr, RQ_AirPermeability) && valid(pr, RQ_AirPermeability))
        m_strAirPermeabilityAverage =
            Fixed("%5.2f ", (value(dr, RQ_AirPermeability) + value(pr, RQ_AirPermeability)) / 2.0);

    // A leakage area is shown only when the same direction also has a valid air permeability.
    const bool dArea = valid(dr, RQ_EquivalentLeakageArea) && valid(dr, RQ_AirPermeability);
    const bool pArea = valid(pr, RQ_EquivalentLeakageArea) && valid(pr, RQ_AirPermeability);
    if (dArea)
        m_strLeakageAreaD = AreaText(value(dr, RQ_EquivalentLeakageArea));
    if (pArea)
        m_strLeakageAreaP = AreaText(value(pr, RQ_EquivalentLeakageArea));
    if (dArea && pArea)
        m_strLeakageAreaAverage =
            AreaText((value(dr, RQ_EquivalentLeakageArea) + value(pr, RQ_EquivalentLeakageArea)) / 2.0);

    // The column labels here, for the envelope coefficient and for the exponent are set whether or
    // not either direction has a value.
    m_strLeakageCoefficientLabel =
        CStringTable::Get(Str::AirLeakageCoefficientLabel) + QStringLiteral("  ") + FlowPerPressureUnitLabel();
    if (valid(dr, RQ_LeakageCoefficient))
        m_strLeakageCoefficientD = Fixed("%5.1f", value(dr, RQ_LeakageCoefficient));
    if (valid(pr, RQ_LeakageCoefficient))
        m_strLeakageCoefficientP = Fixed("%5.1f", value(pr, RQ_LeakageCoefficient));
    m_strEnvelopeCoefficientName = CStringTable::Get(Str::AirFlowCoefficientLabel);
    m_strEnvelopeCoefficientLabel = m_strEnvelopeCoefficientName + QStringLiteral("  ") + FlowPerPressureUnitLabel();
    // The envelope coefficient follows the validity of C, which ComputeTestResults sets at the
    // same time as its own.
    if (valid(dr, RQ_LeakageCoefficient))
        m_strEnvelopeCoefficientD = Fixed("%5.1f", value(dr, RQ_EnvelopeFlowCoefficient));
    if (valid(pr, RQ_LeakageCoefficient))
        m_strEnvelopeCoefficientP = Fixed("%5.1f", value(pr, RQ_EnvelopeFlowCoefficient));

    m_strExponentLabel = CStringTable::Get(Str::ExponentLabel);
    if (valid(dr, RQ_FlowExponent))
        m_strExponentD = Fixed("%5.3f", value(dr, RQ_FlowExponent)) + ExponentWithAssumed(1);
    if (valid(pr, RQ_FlowExponent))
        m_strExponentP = Fixed("%5.3f", value(pr, RQ_FlowExponent)) + ExponentWithAssumed(0);

    if (valid(dr, RQ_Correlation) || valid(pr, RQ_Correlation))
        m_strCorrelationLabel = CStringTable::Get(Str::CorrelationCoefficientLabel);
    if (valid(dr, RQ_Correlation))
        m_strCorrelationD = Fixed("%7.5f", value(dr, RQ_Correlation) * value(dr, RQ_Correlation));
    if (valid(pr, RQ_Correlation))
        m_strCorrelationP = Fixed("%7.5f", value(pr, RQ_Correlation) * value(pr, RQ_Correlation));
}

QString CTestResults::GetResultText(const QString &name) const
{
    // An unknown name gives an empty string, the same as a known text that has been cleared.
    for (const auto &entry : kResultTexts)
        if (name == QLatin1String(entry.name))
            return this->*entry.text;
    return {};
}
