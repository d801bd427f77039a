// The numbers a report prints: those of the test data, and typed texts with a unit read
// by their leading number.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "reports/ReportNumbers.h"
#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

// The printed numbers read back: each reading's row against the test's data, and the
// exponent, r² and error column against a power-law fit worked out here from the rows.
TEST(TestReport, PrintedNumbersMatchTheData)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("numbers"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("numbers"));
    const CTestGraph1 &g = s->graph;
    const QString page3 = PdfPageText(path, 3);
    static const QRegularExpression rowPattern(QStringLiteral(
        "(-?\\d+\\.\\d)\\s+(-?\\d+\\.\\d)\\s+(\\d+)\\s+(\\d+)\\s+(-?\\d+\\.\\d)\\s+Ring ([AB])"));
    std::vector<double> pressures;
    std::vector<double> flows;
    std::vector<double> errors;
    const double z = (g.m_dBuildingPressure[0][0] + g.m_dBuildingPressure[0][g.m_nStationLength[0][0] - 1]) / 2.0;
    int i = 1;
    for (auto it = rowPattern.globalMatch(page3); it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        ASSERT_LT(i, g.m_nStationLength[0][0] - 1);
        EXPECT_NEAR(m.captured(1).toDouble(), g.m_dBuildingPressure[0][i], 0.051) << i;
        EXPECT_NEAR(m.captured(2).toDouble(), g.m_dFanPressure[0][i], 0.051) << i;
        EXPECT_NEAR(m.captured(3).toDouble(), g.m_dFlow[0][i], 0.51) << i;
        EXPECT_NEAR(m.captured(4).toDouble(), g.m_dFlow[0][i] * g.m_dFlowFactor[0][0], 0.51) << i;
        EXPECT_EQ(m.captured(6), g.m_nRingCode[0][i] == 1 ? QStringLiteral("A") : QStringLiteral("B")) << i;
        pressures.push_back(std::fabs(g.m_dBuildingPressure[0][i] - z));
        flows.push_back(g.m_dFlow[0][i] * g.m_dFlowFactor[0][0]);
        errors.push_back(m.captured(5).toDouble());
    }
    ASSERT_EQ(static_cast<int>(pressures.size()), g.m_nStationLength[0][0] - 2);

    // Least squares of ln Q on ln Δp.
    const double count = static_cast<double>(pressures.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    for (size_t k = 0; k < pressures.size(); ++k) {
        const double x = std::log(pressures[k]);
        const double y = std::log(flows[k]);
        sx += x, sy += y, sxx += x * x, sxy += x * y, syy += y * y;
    }
    const double n = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    const double C = std::exp((sy - n * sx) / count);
    const double r = (count * sxy - sx * sy) / std::sqrt((count * sxx - sx * sx) * (count * syy - sy * sy));
    for (size_t k = 0; k < pressures.size(); ++k) {
        const double fitted = C * std::pow(pressures[k], n);
        EXPECT_NEAR(errors[k], (flows[k] - fitted) * 100.0 / fitted, 0.2) << k;
    }
    const QString page1 = PdfPageText(path, 1);
    auto printed = [&page1](const QString &label) {
        const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s+(-?\\d+(\\.\\d+)?)"));
        const QRegularExpressionMatch m = pattern.match(page1);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    EXPECT_NEAR(printed(QStringLiteral("Exponent(n):")), n, 0.0015);
    EXPECT_NEAR(printed(QStringLiteral("Coefficient of Determination (r²):")), r * r, 0.0002);
    EXPECT_NEAR(printed(QStringLiteral("Air Leakage Coefficient (CL) (m³.h⁻¹.Pa⁻ⁿ):")), C, 0.15);
    // The air flow at 50 Pa in the results block.
    EXPECT_NEAR(printed(QStringLiteral("Airflow (m³.h⁻¹):")), C * std::pow(50.0, n), 0.6);
}

// Numbers typed with a unit or a word after them print as the number the calculations
// read: the envelope area and the footprint in both reports, the design air permeability
// where the report prints it as a number (the summary of both directions shows its text).
TEST(TestReport, TypedNumbersWithAUnitPrintTheirNumber)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("typed"));
    for (const auto &[pressurisation, depressurisation] : {std::pair{1, 0}, std::pair{2, 1}}) {
        SCOPED_TRACE(depressurisation);
        auto s = MakeSession(pressurisation, depressurisation);
        CDwellingInfoDialog &b = s->pages.m_DwellingInfo;
        b.m_strEnvelopeArea = QStringLiteral("268 m2");
        b.m_strFootprint = QStringLiteral("61.5 m2");
        b.m_strDesignAirPermeability = QStringLiteral("5 max");
        b.SavePage(1);
        ASSERT_DOUBLE_EQ(b.m_dEnvelopeArea[0], 268.0);
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("typed-%1").arg(depressurisation));
        QString all;
        for (int page = 1; page <= PdfPageCount(path); ++page)
            all += PdfPageText(path, page);
        for (const char *printed : {"268.00", "61.50", depressurisation ? "5 max" : "5.00"})
            EXPECT_TRUE(all.contains(QLatin1String(printed))) << printed << "\n" << all.toStdString();
    }
}

TEST(ReportNumbers, TypedTextsAreReadByTheirLeadingNumber)
{
    const struct {
        const char *text;
        int decimals;
        const char *printed;
    } cases[] = {{"268 m2", 2, "268.00"}, {"5 max", 2, " 5.00"},  {" 2.5", 1, "  2.5"},
                 {"12,5", 2, "12.50"},    {"none", 2, " 0.00"},   {"", 0, "    0"}};
    for (const auto &c : cases)
        EXPECT_EQ(ReportNumbers::FormatNumberText(QString::fromUtf8(c.text), c.decimals), QLatin1String(c.printed))
            << c.text;
}

} // namespace
