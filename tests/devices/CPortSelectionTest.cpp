// The rules of the COM port selection: which controls may be used in which state, and the
// duplicate check over the four device slots.
#include <gtest/gtest.h>

#include "devices/CPortSelection.h"

namespace {

TEST(PortSelection, ControlsFollowAutoSelectOffLineAndHeldBackSettings)
{
    struct Case {
        bool autoSelect, offLine, pending;
        bool autoEnabled, primaryEnabled, offLineEnabled;
    } cases[] = {
        {false, false, false, true, true, true},   {true, false, false, true, false, true},
        {false, true, false, false, false, true},  {true, true, false, false, false, true},
        {false, false, true, true, true, false},   {true, false, true, true, false, false},
        // An opened export: off-line and nothing to change until the settings come back.
        {false, true, true, false, false, false},  {true, true, true, false, false, false},
    };
    for (const Case &c : cases) {
        const PortControlRules r = PortSelection::RulesFor(c.autoSelect, c.offLine, c.pending);
        SCOPED_TRACE(testing::Message() << c.autoSelect << c.offLine << c.pending);
        EXPECT_EQ(r.autoSelectEnabled, c.autoEnabled);
        EXPECT_EQ(r.primaryEnabled, c.primaryEnabled);
        EXPECT_EQ(r.offLineEnabled, c.offLineEnabled);
    }
}

TEST(PortSelection, DuplicatesAreFoundInSlotOrderAndNoPortNeverCounts)
{
    struct Case {
        std::array<int, 4> ports;
        int duplicate;
    } cases[] = {
        {{3, 3, 0, 0}, 3}, {{3, 0, 0, 3}, 3}, {{1, 2, 2, 0}, 2}, {{1, 2, 5, 5}, 5},
        {{1, 0, 0, 0}, 0}, {{0, 0, 0, 0}, 0}, {{4, 1, 2, 3}, 0},
        // The first pair in the order of the check wins: primary with aux 3 before aux 1 with aux 2.
        {{7, 2, 2, 7}, 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PortSelection::FindDuplicatePort(c.ports), c.duplicate)
            << c.ports[0] << c.ports[1] << c.ports[2] << c.ports[3];
}

} // namespace
