// Arbitrary text through the test data and gauge readers, the results and the writers:
// nothing may reach past the tables, and no infinity or NaN may reach the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QCoreApplication>

#include "calc/CFanCoefficients.h"
#include "calc/CTestResults.h"
#include "common/CFileTextIndex.h"
#include "testrun/CManualDataEntryUK.h"
#include "testrun/CTestGraph1.h"
#include "tests/support/FuzzSetUp.h"

// Runs arbitrary bytes, read as UTF-8, through the test data, gauge and fan readers, the results
// and the writers, twice: once with zonal pressures off and once on. Each pass builds fresh pages,
// fan calibrations, results and a graph wired to one another, reads both directions' sections,
// computes and checks results, and writes every section. It then loads the manual grid from the
// same text, validates each cell, and imports only grids that validate. Any "nan" or "inf" in a
// results section aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSetUpOnce();

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const CFileTextIndex file(text);
    for (bool zones : {false, true}) {
        CTestPageValues pages;
        pages.m_bZonalPressures = zones;
        // Zone 4 of the first direction is active in both passes, so the zonal pass has a zone to
        // read.
        pages.m_bZoneActive[0][4] = true;
        pages.m_dVolume[0] = pages.m_dVolume[1] = 250;
        pages.m_dEnvelopeArea[0] = pages.m_dEnvelopeArea[1] = 200;
        CFanCoefficients fans;
        fans.LoadFanCalibrations(text);
        CTestResults results;
        CTestGraph1 graph;
        // The graph and results point at each other and at objects local to this pass, so they
        // must all be rebuilt together each time round.
        graph.m_pPages = &pages;
        graph.m_pFanCalibration = &fans;
        graph.m_pResults = &results;
        results.m_pTestGraph = &graph;
        results.ReadReferencePressure(text);
        QString problem;
        CTestGraph1::ValidateTestData(file, &problem);
        graph.ReadTestDataSection(file, 0, QStringLiteral("P_"), 4000100, &problem);
        graph.ReadTestDataSection(file, 1, QString(), 2000504, &problem);
        for (int t = 0; t < 2; ++t) {
            results.ComputeTestResults(t);
            // The kMaxTests bound keeps the index inside the tables even when the text claims more
            // completed tests.
            for (int s = 0; s < graph.m_nCompletedTests[t] && s < kMaxTests; ++s)
                graph.CheckTestAgainstStandard(0, t, s);
            const QString section = results.WriteResultsSection(t, QStringLiteral("P_"));
            // Aborting makes the fuzzer keep this input as a crash, since a non-finite value
            // reached the text.
            if (section.contains(QStringLiteral("nan")) || section.contains(QStringLiteral("inf")))
                std::abort();
            graph.WriteTestDataSection(t, QStringLiteral("P_"));
        }
        results.BuildResultTexts();
        graph.WriteGaugeSection();
        fans.BuildFanCalibrationText();

        // The manual grid's rows, read in both key sets, written, checked and imported.
        CManualDataEntryUK grid;
        grid.m_pFanCalibration = &fans;
        grid.m_pTestGraph = &graph;
        grid.LoadManualData(file, zones ? 4000100 : 3070900);
        grid.PrepareForOpening();
        for (int t = 0; t < 2; ++t) {
            grid.BuildManualDataText(t);
            CManualDataEntryUK::Problem problem;
            for (int row = 0; row < CManualDataEntryUK::kRows; ++row)
                for (int column = 0; column < 3; ++column)
                    grid.ValidateCell(t, row, column, &problem);
            // Import runs only when validation returns zero.
            if (grid.ValidateManualData(t, &problem) == 0)
                grid.ImportIntoTestData();
        }
    }
    return 0;
}
