#pragma once
// The window of the deviations from standard page: the composed listing of every completed
// test, read-only, with Previous back to the results.
#include <array>
#include <functional>

#include "common/ui/CPageWindow.h"

class CDeviationsFromStandard;

class CDeviationsWindow : public CPageWindow {
    Q_OBJECT
public:
    enum Id {
        Title = 2290, Listing = 1054, IncludeInReport = 2537, Previous = 2291, PreviousLabel = 2293, Next = 2292,
        NextLabel = 2294, Help = 2295,
    };

    // completedTests: the completed-test counts of both directions, asked each time the
    // listing is composed; zonal: the test settings ask for zone pressures (Previous then
    // leads to the zone data).
    CDeviationsWindow(CDeviationsFromStandard &page, std::function<std::array<int, 2>()> completedTests,
                      std::function<bool()> zonal, QWidget *parent);
    ~CDeviationsWindow() override;

    void TransferData(bool save) override;
    void Relabel() override;
    // Composes the listing again and shows it (the equipment dialog's date changes).
    void RefreshListing();

private:
    CDeviationsFromStandard &m_Page;
    std::function<std::array<int, 2>()> m_CompletedTests;
    std::function<bool()> m_Zonal;
};
