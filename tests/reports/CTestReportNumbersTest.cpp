// The numbers a report prints: those of the test data, and typed texts with a unit read
// by their leading number.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/CNumberText.h"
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

// A dimension held with its unit is no number the building page takes: it prints as it
// stands in both reports and gives no result ("-" where one would stand). The design air
// permeability is free text, read by its leading number where the report prints it as a
// number (the summary of both directions shows its text).
TEST(TestReport, DimensionsWithAUnitPrintAsWrittenAndGiveNoResult)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("typed"));
    for (const auto &[pressurisation, depressurisation] : {std::pair{1, 0}, std::pair{2, 1}}) {
        SCOPED_TRACE(depressurisation);
        auto s = MakeSession(pressurisation, depressurisation);
        CBuildingInfo &b = s->pages.m_DwellingInfo;
        b.m_strEnvelopeArea = QStringLiteral("268 m2");
        b.m_strFootprint = QStringLiteral("61.5 m2");
        b.m_strDesignAirPermeability = QStringLiteral("5 max");
        b.SavePage(true);
        EXPECT_EQ(b.m_dEnvelopeArea[0], 0.0);
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("typed-%1").arg(depressurisation));
        QString all;
        for (int page = 1; page <= PdfPageCount(path); ++page)
            all += PdfPageText(path, page);
        for (const char *printed : {"268 m2", "61.5 m2", depressurisation ? "5 max" : "5.00"})
            EXPECT_TRUE(all.contains(QLatin1String(printed))) << printed << "\n" << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("268.00"))) << all.toStdString();
        const QRegularExpression measured(
            depressurisation ? QStringLiteral("Measured Air Permeability: \\([^\\n]*\\)\\s+-\\s+-\\s+-\\s")
                             : QStringLiteral("Measured Air Permeability \\([^)]*\\)@50Pa\\s+-\\s"));
        EXPECT_TRUE(measured.match(all).hasMatch()) << all.toStdString();
    }
}

// The design air permeability is free text: typed with a decimal comma or words after its
// number it is read as the one reader reads it, never as ten times its value. Page 1 of a
// one-direction report prints its number; the two-direction summary answers the SAP
// question against it (here for a measured air permeability of 5.7).
TEST(TestReport, DesignAirPermeabilityIsReadByItsLeadingNumber)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("design"));
    const struct {
        const char *typed;
        const char *printed; // page 1 of the one-direction report
        const char *answer;  // the two-direction summary
    } cases[] = {
        {"5,0 (SAP 5,5)", "5.00", "NO"}, {"3,5 to 5,0", "3.50", "NO"},  {"5.0 (SAP 5.5)", "5.00", "NO"},
        {"5,0 m3/(h.m2)", "5.00", "NO"}, {"0,500", "0.50", "NO"},       {"5,8", "5.80", "YES"},
        {"80,5", "80.50", "YES"},        {"1,250", "1250.00", "YES"},   {"1,250.5", "1250.50", "YES"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        for (int directions : {1, 2}) {
            auto s = MakeSession(1, directions - 1);
            CBuildingInfo &b = s->pages.m_DwellingInfo;
            b.m_strEnvelopeArea = QStringLiteral("250");
            b.m_strDesignAirPermeability = QString::fromLatin1(c.typed);
            b.SavePage(true);
            CTestReport report(*s, Context(ReportType::TestReport, folder));
            const QString path = WriteReport(report, folder, QStringLiteral("design-%1").arg(directions));
            const QString page1 = PdfPageText(path, 1);
            if (directions == 1) {
                const QRegularExpression design(QStringLiteral("Design Air Permeability \\([^)]*\\)@50Pa\\s+(\\S+)"));
                const QRegularExpressionMatch m = design.match(page1);
                ASSERT_TRUE(m.hasMatch()) << page1.toStdString();
                EXPECT_EQ(m.captured(1), QLatin1String(c.printed));
                continue;
            }
            ASSERT_NEAR(CNumberText::ParseDouble(s->results.m_strAirPermeabilityAverage), 5.7, 0.1);
            const QRegularExpression question(QStringLiteral("SAP calculations\\?\\s+(YES|NO)"));
            const QRegularExpressionMatch m = question.match(page1);
            ASSERT_TRUE(m.hasMatch()) << page1.toStdString();
            EXPECT_EQ(m.captured(1), QLatin1String(c.answer));
        }
    }
}

} // namespace
