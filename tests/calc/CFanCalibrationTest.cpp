/*
 * Checks CFanCoefficients, whose tables are indexed by fan and then ring. Selecting a fan code and
 * ring copies that ring's C, n and minimum fan pressure into the m_dSelected fields, and flow
 * ranges are scaled by m_dFlowUnitFactor. Stored values are compared with the defaults of the
 * current m_FlowUnits to mark custom ones, and the calibration text is written by
 * BuildFanCalibrationText and read back by LoadFanCalibrations. The default tables are refilled
 * only by ResetAllFanCalibrations, so a test that changes the flow unit resets afterwards and
 * before reading the tables.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "calc/CFanCoefficients.h"
#include "common/CNumberText.h"

namespace {
// Sets unit 0 with a factor of 1 and then resets, in that order, so every table holds the unit-0
// defaults that the expected texts below are written in.
CFanCoefficients CfmStore()
{
    CFanCoefficients store;
    store.m_FlowUnits = 0;
    store.m_dFlowUnitFactor = 1.0;
    store.ResetAllFanCalibrations();
    return store;
}
} // namespace

TEST(FanSelection, RingsTheFanDoesNotHaveChangeNothing)
{
    CFanCoefficients store = CfmStore();
    store.SelectFanCoefficients(QLatin1Char('B'), 4);
    EXPECT_DOUBLE_EQ(store.m_dSelectedC, 1.064);
    EXPECT_DOUBLE_EQ(store.m_dSelectedN, 0.502);
    EXPECT_DOUBLE_EQ(store.m_dSelectedMinFanPressure, 5);
    // A ring the fan does not have, an unknown code and a negative ring each leave the last
    // selection as it was, so C is still 1.064 afterwards.
    store.SelectFanCoefficients(QLatin1Char('A'), 4);
    store.SelectFanCoefficients(QLatin1Char('B'), 5);
    store.SelectFanCoefficients(QLatin1Char('X'), 0);
    store.SelectFanCoefficients(QLatin1Char('3'), -1);
    EXPECT_DOUBLE_EQ(store.m_dSelectedC, 1.064);
    // Code '4' ring 3 replaces all three selected values: C 11.36 and a minimum fan pressure of
    // 15.
    store.SelectFanCoefficients(QLatin1Char('4'), 3);
    EXPECT_DOUBLE_EQ(store.m_dSelectedC, 11.36);
    EXPECT_DOUBLE_EQ(store.m_dSelectedMinFanPressure, 15);
}

TEST(FanSelection, DefaultsFollowTheFlowUnit)
{
    CFanCoefficients store; // m³/h from construction
    EXPECT_DOUBLE_EQ(store.m_dC[0][0], 861.1);
    EXPECT_EQ(store.m_strCText[0][0], QStringLiteral("861.1"));
    // After the reset with unit 2, fan 4 ring 4 holds 0.502 instead of the unit-0 value of 1.064.
    store.m_FlowUnits = 2;
    store.ResetAllFanCalibrations();
    EXPECT_DOUBLE_EQ(store.m_dC[4][4], 0.502);
    // This is read without a reset, so DefaultFanCoefficient looks at m_FlowUnits on each call;
    // unit 7 has no table and gives 0.
    store.m_FlowUnits = 7;
    EXPECT_EQ(store.DefaultFanCoefficient(0, 0), 0.0);
}

TEST(FanFlowRange, ScaledByTheFlowUnitFactor)
{
    CFanCoefficients store;
    double lo = -1, hi = -1;
    // The store is default-constructed, so the factor is the one set at construction; ring 1 of
    // code '4' spans 800 to 3000 before scaling.
    store.GetFanFlowRange(QLatin1Char('4'), 1, &lo, &hi);
    EXPECT_DOUBLE_EQ(lo, 800 * 1.6990107955200004);
    EXPECT_DOUBLE_EQ(hi, 3000 * 1.6990107955200004);
    // An unknown code writes 0 to both outputs, which overwrites the -1 values set above.
    store.GetFanFlowRange(QLatin1Char('X'), 1, &lo, &hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
    // Code 'A' has no ring 4, so the upper end is 0.
    store.GetFanFlowRange(QLatin1Char('A'), 4, &lo, &hi);
    EXPECT_EQ(hi, 0.0);
    store.GetFanFlowRange(QLatin1Char('B'), 4, &lo, &hi);
    EXPECT_DOUBLE_EQ(hi, 30 * 1.6990107955200004);
}

TEST(CustomDetection, RelativeTolerances)
{
    CFanCoefficients store = CfmStore();
    // The comparison is relative to the default: 506.805 lies within the tolerance of the default
    // shown as "506.8" and 506.81 lies outside it. The exponent uses a tighter band, since
    // 0.48790048 still counts as default while 0.4879049 does not.
    store.m_dC[0][0] = 506.805;
    EXPECT_FALSE(store.IsCustomCoefficient(0, 0));
    store.m_dC[0][0] = 506.81;
    EXPECT_TRUE(store.IsCustomCoefficient(0, 0));
    store.m_dN[0][0] = 0.48790048;
    EXPECT_FALSE(store.IsCustomExponent(0, 0));
    store.m_dN[0][0] = 0.4879049;
    EXPECT_TRUE(store.IsCustomExponent(0, 0));
    // Where no configuration exists the default is 0: only 0 is not custom.
    EXPECT_FALSE(store.IsCustomCoefficient(3, 5));
    store.m_dC[3][5] = 0.1;
    EXPECT_TRUE(store.IsCustomCoefficient(3, 5));

    // The fan-level check looks only at the rings of m_nFanIndex; fan 0 counts because ring 0 was
    // changed above, and ring 1 was left alone.
    store.m_nFanIndex = 0;
    EXPECT_TRUE(store.HasCustomFanCalibration());
    EXPECT_TRUE(store.HasCustomRingCalibration(0));
    EXPECT_FALSE(store.HasCustomRingCalibration(1));
    // Sorvane A has four rings: a custom ring 5 does not count for it.
    store.m_nFanIndex = 3;
    EXPECT_FALSE(store.HasCustomFanCalibration());
}

TEST(CoefficientText, CutOrPadded)
{
    const struct {
        const char *in;
        int width;
        const char *out;
    } cases[] = {{"506.8", 5, "506.8"}, {"6.87", 5, "6.870"}, {"323", 5, "323.0"},  {"0", 5, "0.000"},
                 {"0.5", 6, "0.5000"},  {"1234.6", 5, "1234."}, {"0.4879", 6, "0.4879"}};
    // The text is padded with zeros or cut to the width in characters, never rounded: "1234.6" at
    // width 5 becomes "1234.", and a whole number gains a point, so "323" becomes "323.0".
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.in);
        CFanCoefficients::FormatCoefficientText(&text, c.width);
        EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(FanCalibrationText, DefaultsWriteThirtyLinesAndEmptyDates)
{
    CFanCoefficients store = CfmStore();
    const QString text = store.BuildFanCalibrationText();
    // SkipEmptyParts drops the empty piece after the final newline, so only written lines are
    // counted: the two date lines first, whose values are empty after the blank, then the
    // calibration lines.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines[0], QStringLiteral("Custom_Calibration_Date_ZEL_Univ: "));
    EXPECT_EQ(lines[1], QStringLiteral("Custom_Calibration_Date_Local: "));
    // Default values are written in the same cut or padded form, and SVA ring 4, which has no
    // default, is written as zeros.
    EXPECT_TRUE(lines.contains(QStringLiteral("Fan_Calib_ModelT_Ring0: 506.8 0.4879")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Fan_Calib_ModelV_230V_Ring3: 11.36 0.5157")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Fan_Calib_SVA_Ring4: 0.000 0.0000")));
    // Index 9 gives the same key prefix as fan 0.
    EXPECT_EQ(CFanCoefficients::MakeFanCalibKey(9), QStringLiteral("Fan_Calib_ModelT_Ring"));
}

TEST(FanCalibrationText, LoadKeepsTextsAndMarksCustomValues)
{
    CFanCoefficients store = CfmStore();
    store.m_dC[0][1] = 999; // overwritten by the file
    const QString file = QStringLiteral("Custom_Calibration_Date_ZEL_Univ: 20240315\n"
                                        "Custom_Calibration_Date_Local: 15/03/2024\n"
                                        "Fan_Calib_ModelT_Ring1: 190.10 0.48760\n"
                                        "Fan_Calib_ModelT (230V) Ring2: 61.00 0.4958\n"
                                        "Fan_Calib_SVB_Ring4: 1.100 0.5100\n"
                                        "Fan_Calib_SVA_Ring2: 16.00\n");
    // Loaded values keep their text as written ("190.10", "0.48760"), and a value equal to its
    // default is not flagged custom. The older key spelling "ModelT (230V) Ring2" is read into fan
    // 1. The SVA ring 2 line has no second value after a blank, so that whole line is skipped.
    store.LoadFanCalibrations(file);
    EXPECT_EQ(store.m_strCalibrationDate, QStringLiteral("20240315"));
    // The local line is not read: the display form ("%x") comes from the stored date.
    EXPECT_EQ(store.m_strCalibrationDateLocal, CNumberText::DateTextToDisplay(QStringLiteral("20240315")));
    EXPECT_EQ(store.m_strCText[0][1], QStringLiteral("190.10"));
    EXPECT_EQ(store.m_strNText[0][1], QStringLiteral("0.48760"));
    EXPECT_DOUBLE_EQ(store.m_dC[0][1], 190.1);
    EXPECT_EQ(store.m_bCustomC[0][1], 0);
    // The older key of Model T (230V): custom C, default n.
    EXPECT_DOUBLE_EQ(store.m_dC[1][2], 61.0);
    EXPECT_EQ(store.m_bCustomC[1][2], 1);
    EXPECT_EQ(store.m_bCustomN[1][2], 0);
    EXPECT_DOUBLE_EQ(store.m_dC[4][4], 1.1);
    EXPECT_EQ(store.m_strNText[4][4], QStringLiteral("0.5100"));
    EXPECT_EQ(store.m_bCustomC[4][4], 1);
    EXPECT_EQ(store.m_bCustomN[4][4], 1);
    // A value without a blank is ignored.
    EXPECT_EQ(store.m_strCText[3][2], QStringLiteral("15.31"));
    EXPECT_EQ(store.m_strNText[3][2], QStringLiteral("0.5000"));

    // Saving writes the newer "_230V_" key while keeping the loaded texts.
    const QString saved = store.BuildFanCalibrationText();
    EXPECT_TRUE(saved.contains(QStringLiteral("\nFan_Calib_ModelT_Ring1: 190.10 0.48760\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("\nFan_Calib_ModelT_230V_Ring2: 61.00 0.4958\n")));
}

TEST(FanCalibrationText, SorvaneBRingFourFromOlderFilesLoadsTheDefault)
{
    // A line of zeros for SVB ring 4 and a file without that line both give the unit-0 default for
    // the ring, with n text "0.5020" and no custom flag.
    for (const char *file : {"Fan_Calib_SVB_Ring4: 0.000 0.0000\n", ""}) {
        CFanCoefficients store = CfmStore();
        store.m_dC[4][4] = 5; // proves the value is loaded, not left alone
        store.LoadFanCalibrations(QString::fromLatin1(file));
        EXPECT_DOUBLE_EQ(store.m_dC[4][4], 1.064) << file;
        EXPECT_DOUBLE_EQ(store.m_dN[4][4], 0.502) << file;
        EXPECT_EQ(store.m_bCustomC[4][4], 0) << file;
        EXPECT_EQ(store.m_strNText[4][4], QStringLiteral("0.5020")) << file;
    }
}
