// The view's messages go through the message service, the pressure warning with its
// turn-off box.
#include <gtest/gtest.h>

#include "app/ui/COstrun1View.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "tests/support/CScriptedMessages.h"

namespace {

// The pressure warning offers its turn-off box until the user ticks it; after that it
// is never offered again in this run.
TEST(ViewMessages, PressureWarningTurnsOffForTheRestOfTheRun)
{
    CScriptedMessages script;
    COstrun1View view;
    script.Answer(1, false);
    view.ShowMessage(Str::WarnNotDetectingBuildingPressure, "", zv::kIconStop, zv::kButtonSetEndTest, zv::kHelpNoBuildingPressure);
    EXPECT_TRUE(script.Asked().back().showTurnOff);
    script.Answer(1, true); // offered again, and ticked this time
    view.ShowMessage(Str::WarnNotDetectingBuildingPressure, "", zv::kIconStop, zv::kButtonSetEndTest, zv::kHelpNoBuildingPressure);
    EXPECT_TRUE(script.Asked().back().showTurnOff);
    for (int again = 0; again < 2; ++again) {
        script.Answer(1, false);
        view.ShowMessage(Str::WarnNotDetectingBuildingPressure, "", zv::kIconStop, zv::kButtonSetEndTest, zv::kHelpNoBuildingPressure);
        EXPECT_FALSE(script.Asked().back().showTurnOff);
    }
    // Other messages never offer the box.
    script.Answer(1);
    view.ShowMessage(4024, "", zv::kIconStop, zv::kButtonSetYesNo, zv::kNoHelpTopic);
    EXPECT_FALSE(script.Asked().back().showTurnOff);
    EXPECT_EQ(script.Asked().back().text, CStringTable::Get(4024));
}

} // namespace
