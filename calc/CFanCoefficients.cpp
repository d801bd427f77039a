/*
 * Keeps per-fan, per-ring flow coefficients C and exponents n, each as a number, a text and a
 * custom mark. Resets fill them from the default tables for the current flow units; the load reads
 * them back from keyed file lines and recomputes the marks against those defaults, and the build
 * writes them out in the same key form. SelectFanCoefficients copies one fan and ring into the
 * selected C, n and minimum fan pressure, while the custom checks look at the fan in m_nFanIndex.
 */
#include "calc/CFanCoefficients.h"

#include <cmath>


#include "common/CFileText.h"
#include "common/CNumberText.h"
#include "common/OneLineText.h"
#include "testinfo/TestInfoStrings.h"

// Indexed [flow units][fan index][ring]; the entries past a fan's LastRingOfFan are 0.
const double g_DefaultFanCoefficients[kFlowUnitCount][kFanCount][kRingCount] = {
    {{506.8, 190.1, 60.67, 21.37, 7.216, 2.726},
     {498.9, 190.1, 60.35, 20.47, 6.87, 2.817},
     {438.7, 160.8, 48.08, 11.36, 7.246, 2.802},
     {104.4, 39.25, 15.31, 6.26, 0, 0},
     {108.7, 40.5, 15.27, 5.84, 1.064, 0}},
    {{861.1, 323.0, 103.1, 36.31, 12.26, 4.632},
     {847.6, 323.0, 102.5, 34.78, 11.67, 4.786},
     {745.4, 273.2, 81.69, 19.3, 12.31, 4.761},
     {177.4, 66.69, 26.01, 10.64, 0, 0},
     {184.7, 68.81, 25.94, 9.922, 1.808, 0}},
    {{239.2, 89.72, 28.63, 10.09, 3.406, 1.287},
     {235.5, 89.72, 28.48, 9.661, 3.242, 1.329},
     {207.0, 75.89, 22.69, 5.361, 3.42, 1.322},
     {49.27, 18.52, 7.226, 2.954, 0, 0},
     {51.3, 19.11, 7.207, 2.756, 0.502, 0}},
};

// Indexed [fan index][ring], the same for every flow unit; rings past the last hold 0.
const double g_DefaultFanExponents[kFanCount][kRingCount] = {
    {0.4879, 0.4876, 0.4955, 0.5132, 0.4942, 0.5267},
    {0.4918, 0.4889, 0.4958, 0.5178, 0.5022, 0.5139},
    {0.4848, 0.4952, 0.4968, 0.5157, 0.5032, 0.5166},
    {0.5, 0.5, 0.5, 0.5, 0, 0},
    {0.5032, 0.5038, 0.5064, 0.514, 0.502, 0},
};

// Taken by SelectFanCoefficients as the selected minimum fan pressure.
const double g_FanMinimumPressures[kFanCount][kRingCount] = {
    {25, 25, 25, 15, 15, 15},
    {25, 25, 25, 25, 15, 15},
    {25, 25, 20, 15, 15, 15},
    {25, 25, 25, 10, 0, 0},
    {25, 25, 25, 3, 5, 0},
};

namespace {
// Flow range in cfm: [row][ring] {min, max}; row 0 the blower fans, 1 Sorvane A, 2 Sorvane B.
const int kFlowRangeCfm[3][kRingCount][2] = {
    {{2000, 6000}, {800, 3000}, {200, 1100}, {100, 400}, {20, 200}, {10, 40}},
    {{500, 2000}, {100, 900}, {80, 400}, {20, 160}, {0, 0}, {0, 0}},
    {{500, 2000}, {200, 900}, {40, 400}, {20, 160}, {2, 30}, {0, 0}},
};

// Custom means a relative difference from the default over the tolerance, and a default of 0 makes
// any non-zero value custom. Example: default 506.8, value 506.81 gives 0.01 / 506.8 ≈ 0.0000197,
// over 0.00001, so custom.
bool IsCustom(double value, double defaultValue, double tolerance)
{
    if (defaultValue == 0.0)
        return value != 0.0;
    return std::fabs(value - defaultValue) / defaultValue > tolerance;
}

QString FormatG5(double value)
{
    return CNumberText::Format("%.5g", value);
}

// A coefficient as the edits and the file show it: "%.5g" filled out to width.
QString CoefficientText(double value, int width)
{
    QString text = FormatG5(value);
    CFanCoefficients::FormatCoefficientText(&text, width);
    return text;
}
} // namespace

CFanCoefficients::CFanCoefficients()
{
    ResetAllFanCalibrations();
}

// The index order is not the digit order: '5' is 1 and '4' is 2; FanCodeOfIndex maps back and
// gives '?' outside the range.
int CFanCoefficients::FanIndexOfCode(QChar fanCode)
{
    switch (fanCode.unicode()) {
    case '3':
        return 0;
    case '5':
        return 1;
    case '4':
        return 2;
    case 'A':
        return 3;
    case 'B':
        return 4;
    default:
        return -1;
    }
}

QChar CFanCoefficients::FanCodeOfIndex(int fanIndex)
{
    static const char kCodes[kFanCount] = {'3', '5', '4', 'A', 'B'};
    return fanIndex >= 0 && fanIndex < kFanCount ? QLatin1Char(kCodes[fanIndex]) : QLatin1Char('?');
}

// The last valid ring index, so loops run ring <= this; -1 for an unknown index makes such loops
// run no times.
int CFanCoefficients::LastRingOfFan(int fanIndex)
{
    switch (fanIndex) {
    case 0:
    case 1:
    case 2:
        return 5;
    case 3:
        return 3;
    case 4:
        return 4;
    default:
        return -1;
    }
}

// An unknown code or a ring past the fan's last leaves the earlier selection as it was.
void CFanCoefficients::SelectFanCoefficients(QChar fanCode, int ring)
{
    const int fan = FanIndexOfCode(fanCode);
    if (fan < 0 || ring < 0 || ring > LastRingOfFan(fan))
        return;
    m_dSelectedC = m_dC[fan][ring];
    m_dSelectedN = m_dN[fan][ring];
    m_dSelectedMinFanPressure = g_FanMinimumPressures[fan][ring];
}

// Both outputs are zeroed first, so an unknown code or ring gives 0 to 0, as do rings whose table
// row holds 0, 0; codes '3', '4' and '5' share row 0, and values are cfm scaled by
// m_dFlowUnitFactor.
void CFanCoefficients::GetFanFlowRange(QChar fanCode, int ring, double *minimum, double *maximum) const
{
    *minimum = 0.0;
    *maximum = 0.0;
    int row = -1;
    switch (fanCode.unicode()) {
    case '3':
    case '4':
    case '5':
        row = 0;
        break;
    case 'A':
        row = 1;
        break;
    case 'B':
        row = 2;
        break;
    default:
        return;
    }
    if (ring < 0 || ring >= kRingCount)
        return;
    *minimum = kFlowRangeCfm[row][ring][0] * m_dFlowUnitFactor;
    *maximum = kFlowRangeCfm[row][ring][1] * m_dFlowUnitFactor;
}

// 0 when the flow units or indexes are out of range, which IsCustom then treats as a default of 0.
double CFanCoefficients::DefaultFanCoefficient(int fanIndex, int ring) const
{
    if (m_FlowUnits < 0 || m_FlowUnits >= kFlowUnitCount || fanIndex < 0 || fanIndex >= kFanCount || ring < 0 ||
        ring >= kRingCount)
        return 0.0;
    return g_DefaultFanCoefficients[m_FlowUnits][fanIndex][ring];
}

bool CFanCoefficients::IsCustomCoefficient(int fanIndex, int ring) const
{
    if (fanIndex < 0 || fanIndex >= kFanCount || ring < 0 || ring >= kRingCount)
        return false;
    return IsCustom(m_dC[fanIndex][ring], DefaultFanCoefficient(fanIndex, ring), 0.00001);
}

bool CFanCoefficients::IsCustomExponent(int fanIndex, int ring) const
{
    if (fanIndex < 0 || fanIndex >= kFanCount || ring < 0 || ring >= kRingCount)
        return false;
    // Exponents use a tenfold tighter relative tolerance than coefficients.
    return IsCustom(m_dN[fanIndex][ring], g_DefaultFanExponents[fanIndex][ring], 0.000001);
}

// Only the store's selected fan, ring 0 up to its last ring; an index out of range gives no rings
// and false.
bool CFanCoefficients::HasCustomFanCalibration() const
{
    for (int ring = 0; ring <= LastRingOfFan(m_nFanIndex); ++ring) {
        if (IsCustomCoefficient(m_nFanIndex, ring) || IsCustomExponent(m_nFanIndex, ring))
            return true;
    }
    return false;
}

bool CFanCoefficients::HasCustomRingCalibration(int ring) const
{
    return IsCustomCoefficient(m_nFanIndex, ring) || IsCustomExponent(m_nFanIndex, ring);
}

// A text longer than width is cut, not rounded: "123.45" at width 5 becomes "123.4". A shorter one
// gets a point if it has none, then zeros to width: "0.5" at 6 becomes "0.5000", "0" at 5 becomes
// "0.000".
void CFanCoefficients::FormatCoefficientText(QString *text, int width)
{
    if (text->size() > width) {
        text->truncate(width);
        return;
    }
    if (!text->contains(QLatin1Char('.')))
        text->append(QLatin1Char('.'));
    while (text->size() < width)
        text->append(QLatin1Char('0'));
}

namespace {
// The texts of the default coefficients, formatted once: every new test and every opened
// file resets all fans to them.
struct DefaultTexts {
    QString c[kFlowUnitCount][kFanCount][kRingCount];
    QString n[kFanCount][kRingCount];
};

// Built on first use as a function-local static, so C++ initialises it once even with threads;
// coefficient texts exist for every flow unit.
const DefaultTexts &Defaults()
{
    static const DefaultTexts texts = [] {
        DefaultTexts t;
        for (int fan = 0; fan < kFanCount; ++fan) {
            for (int ring = 0; ring < kRingCount; ++ring) {
                for (int units = 0; units < kFlowUnitCount; ++units)
                    t.c[units][fan][ring] = CoefficientText(g_DefaultFanCoefficients[units][fan][ring], 5);
                t.n[fan][ring] = CoefficientText(g_DefaultFanExponents[fan][ring], 6);
            }
        }
        return t;
    }();
    return texts;
}
} // namespace

// With flow units out of range the coefficient is 0 and its text is formatted here instead of
// taken from the cached table; custom marks are cleared for all rings.
void CFanCoefficients::ResetFanCalibration(int fanIndex)
{
    if (fanIndex < 0 || fanIndex >= kFanCount)
        return;
    const bool knownUnits = m_FlowUnits >= 0 && m_FlowUnits < kFlowUnitCount;
    for (int ring = 0; ring < kRingCount; ++ring) {
        m_dC[fanIndex][ring] = DefaultFanCoefficient(fanIndex, ring);
        m_strCText[fanIndex][ring] =
            knownUnits ? Defaults().c[m_FlowUnits][fanIndex][ring] : CoefficientText(m_dC[fanIndex][ring], 5);
        m_dN[fanIndex][ring] = g_DefaultFanExponents[fanIndex][ring];
        m_strNText[fanIndex][ring] = Defaults().n[fanIndex][ring];
        m_bCustomC[fanIndex][ring] = false;
        m_bCustomN[fanIndex][ring] = false;
    }
}

// Dates are cleared too, so a reset store writes empty date values.
void CFanCoefficients::ResetAllFanCalibrations()
{
    for (int fan = 0; fan < kFanCount; ++fan)
        ResetFanCalibration(fan);
    m_strCalibrationDateLocal.clear();
    m_strCalibrationDate.clear();
}

// An index out of range falls back to the first model word; fan 3 gives "Fan_Calib_SVA_Ring", to
// which the callers append the ring number.
QString CFanCoefficients::MakeFanCalibKey(int fanIndex)
{
    static const char *const kModelWords[kFanCount] = {"ModelT", "ModelT_230V", "ModelV_230V", "SVA", "SVB"};
    const char *word = (fanIndex >= 0 && fanIndex < kFanCount) ? kModelWords[fanIndex] : kModelWords[0];
    return QStringLiteral("Fan_Calib_") + QLatin1String(word) + QStringLiteral("_Ring");
}

QString CFanCoefficients::BuildFanCalibrationText() const
{
    QString text = CFileText::MakeFileLine(QString(), QStringLiteral("Custom_Calibration_Date_ZEL_Univ:"),
                                           m_strCalibrationDate);
    QString local = m_strCalibrationDateLocal;
    local.replace(QLatin1Char('.'), QLatin1Char('/'));
    text += CFileText::MakeFileLine(QString(), QStringLiteral("Custom_Calibration_Date_Local:"), local);
    // Every ring up to kRingCount is written, also those past a fan's last ring, as "<stem><ring>:
    // <C text> <n text>" lines.
    for (int fan = 0; fan < kFanCount; ++fan) {
        const QString stem = MakeFanCalibKey(fan);
        for (int ring = 0; ring < kRingCount; ++ring)
            text += stem + QString::number(ring) + QStringLiteral(": ") + FileLineValue(m_strCText[fan][ring]) +
                    QLatin1Char(' ') + FileLineValue(m_strNText[fan][ring]) + QLatin1Char('\n');
    }
    return text;
}

QStringList CFanCoefficients::LoadFanCalibrations(const QString &fileText)
{
    return LoadFanCalibrations([&fileText](const QString &key) { return CFileText::GetValueFromText(key, fileText); });
}

// A key that gives no value, or a value with no separator, leaves that fan and ring as they were;
// problems lists the numbers that could not be read, with their keys.
QStringList CFanCoefficients::LoadFanCalibrations(const std::function<QString(const QString &key)> &lookup)
{
    QStringList problems;
    m_strCalibrationDate = lookup(QStringLiteral("Custom_Calibration_Date_ZEL_Univ:"));
    // An empty date leaves the local date as it was.
    if (!m_strCalibrationDate.isEmpty())
        m_strCalibrationDateLocal = CNumberText::DateTextToDisplay(m_strCalibrationDate);
    for (int fan = 0; fan < kFanCount; ++fan) {
        const int lastRing = LastRingOfFan(fan);
        for (int ring = 0; ring <= lastRing; ++ring) {
            const QString ringKey = QString::number(ring) + QLatin1Char(':');
            QString key = MakeFanCalibKey(fan) + ringKey;
            QString value = lookup(key);
            // Sorvane B had no ring 4 once; such files stored 0.000 0.0000 for it.
            if (fan == 4 && ring == 4) {
                // An empty or dot-less value is replaced by the defaults too, so a missing fan 4,
                // ring 4 line loads the default pair.
                const qsizetype dot = value.lastIndexOf(QLatin1Char('.'));
                if (dot < 0 || value.mid(dot + 1) == QStringLiteral("0000"))
                    value = FormatG5(DefaultFanCoefficient(fan, ring)) + QLatin1Char(' ') +
                            CoefficientText(g_DefaultFanExponents[fan][ring], 6);
            }
            // Fans 1 and 2 fall back to an older key form, and problems then name that key.
            if (value.isEmpty() && (fan == 1 || fan == 2)) {
                key = (fan == 1 ? QStringLiteral("Fan_Calib_ModelT (230V) Ring") : QStringLiteral("Fan_Calib_ModelV (230V) Ring"))
                      + ringKey;
                value = lookup(key);
            }
            if (value.isEmpty())
                continue;
            // C and n are split at the first blank, or else at the first line break: "104.4
            // 0.5000" gives C "104.4" and n "0.5000".
            qsizetype split = value.indexOf(QLatin1Char(' '));
            if (split < 0) {
                const qsizetype cr = value.indexOf(QLatin1Char('\r'));
                const qsizetype lf = value.indexOf(QLatin1Char('\n'));
                split = cr < 0 ? lf : (lf < 0 ? cr : qMin(cr, lf));
            }
            if (split < 0)
                continue;
            m_strCText[fan][ring] = value.left(split);
            m_dC[fan][ring] = CNumberText::ParseDouble(m_strCText[fan][ring]);
            // Marks are recomputed against the defaults of the current flow units, not read from
            // the file.
            m_bCustomC[fan][ring] = IsCustomCoefficient(fan, ring);
            const QString rest = value.mid(split + 1);
            // With nothing after the separator, n keeps its current text, number and mark.
            if (!rest.isEmpty()) {
                m_strNText[fan][ring] = rest;
                m_dN[fan][ring] = CNumberText::ParseDouble(rest);
                m_bCustomN[fan][ring] = IsCustomExponent(fan, ring);
            }
            NoteUnreadableNumber(problems, key, m_strCText[fan][ring]);
            if (!rest.isEmpty())
                NoteUnreadableNumber(problems, key, rest);
        }
    }
    return problems;
}
