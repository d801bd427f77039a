// The deviations page window: the listing of the completed tests, its captions and the way
// back to the results.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/ui/CommandIds.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/ui/CDeviationsWindow.h"
#include "tests/testinfo/ui/PageTestSupport.h"

namespace {

// Hosts CDeviationsWindow in a PageArea. Its page factory hands the window the deviations record
// plus two callbacks, which read the completed counts and the zonal flag from this struct each
// time they are called. A test can therefore change those members after the page is shown and see
// the change on the next RefreshListing. Tests add deviations, show the page through the host,
// read controls by their id and hide the pages to end the window.
struct DeviationsPage : PageArea {
    CDeviationsFromStandard deviations;
    std::array<int, 2> completed{1, 2};
    bool zonal = false;
    DeviationsPage()
    {
        host.AddWindowPage(PageCode::Deviations, [this](QWidget *p) {
            return std::make_unique<CDeviationsWindow>(deviations, [this] { return completed; }, [this] { return zonal; },
                                                       p);
        });
    }
};

TEST(DeviationsWindow, ListsEveryCompletedTestWithSharedSlotsUnderEach)
{
    DeviationsPage page;
    page.deviations.AddDeviation(DeviationSlot::FanCalibration, QStringLiteral("Fan calibration out of date."), 0, 0);
    page.deviations.AddDeviation(0, QStringLiteral("n value outside 0.5 to 1.0"), 1, 1);
    auto *window = page.Show<CDeviationsWindow>(PageCode::Deviations);
    ASSERT_NE(window, nullptr);
    // m_bWindowExists is 1 while the page is shown, and it drops to 0 only once the window has
    // been deleted.
    EXPECT_EQ(page.deviations.m_bWindowExists, 1);
    const QString text = static_cast<QPlainTextEdit *>(window->Control(CDeviationsWindow::Listing))->toPlainText();
    // With completed {1, 2}, the listing names two depressurization tests followed by one
    // pressurization test. The fan-calibration deviation was added once through its shared slot
    // and appears under all three tests. The n value deviation appears only under Depressurization
    // Test 2.
    EXPECT_EQ(text, QStringLiteral("\n  Depressurization Test 1:\n\n      - Fan calibration out of date.\n"
                                   "\n  Depressurization Test 2:\n\n      - n value outside 0.5 to 1.0\n"
                                   "      - Fan calibration out of date.\n"
                                   "\n  Pressurization Test 1:\n\n      - Fan calibration out of date.\n"));
    EXPECT_TRUE(static_cast<QPlainTextEdit *>(window->Control(CDeviationsWindow::Listing))->isReadOnly());
    EXPECT_FALSE(window->Control(CDeviationsWindow::IncludeInReport)->isVisible());
    EXPECT_FALSE(window->Control(CDeviationsWindow::Next)->isVisible());

    // A new deviation shows once the listing is refreshed.
    page.deviations.AddDeviation(DeviationSlot::FanCalibration, QString(), 0, 0);
    // Adding the shared fan slot again with an empty text leaves it out. With completed {1, 0} one
    // pressurization test remains, so the listing says None.
    page.completed = {1, 0};
    window->RefreshListing();
    EXPECT_EQ(static_cast<QPlainTextEdit *>(window->Control(CDeviationsWindow::Listing))->toPlainText(),
              QStringLiteral("\n  Pressurization Test 1:\n\n    None\n"));
    EXPECT_FALSE(SaveScreenshot(window, QStringLiteral("page-deviations")).isEmpty());

    page.host.HideAllPages();
    // Hiding the pages deletes the window later. Running the posted deferred deletes lets the flag
    // drop before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.deviations.m_bWindowExists, 0);
}

TEST(DeviationsWindow, PreviousLeadsBackAndTheIncludeFlagIsKept)
{
    DeviationsPage page;
    // Because the zonal callback returns true, the previous-page caption names the zone data.
    page.zonal = true;
    page.deviations.m_bIncludeInReport = false;
    auto *window = page.Show<CDeviationsWindow>(PageCode::Deviations);
    EXPECT_EQ(static_cast<QLabel *>(window->Control(CDeviationsWindow::PreviousLabel))->text(),
              QStringLiteral("to Zone Data"));
    EXPECT_EQ(static_cast<QPushButton *>(window->Control(CDeviationsWindow::Previous))->text(), QStringLiteral("Previous"));
    std::pair<int, int> asked{0, 0};
    // The navigator records the page code and the kind of move instead of changing pages.
    window->SetNavigator([&](int code, int kind) { asked = {code, kind}; });
    static_cast<QPushButton *>(window->Control(CDeviationsWindow::Previous))->click();
    EXPECT_EQ(asked, std::make_pair(PageCode::Deviations, NavKind::Previous));
    // The include flag was set false before opening and is still 0 after Previous, so leaving the
    // page does not set it.
    EXPECT_EQ(page.deviations.m_bIncludeInReport, 0);
}

} // namespace
