// Test main for the program as it ships: the application object is the one main() makes,
// with the real message boxes; each test starts the frame through its start-up function.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ui/COstrun1App.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/DeviceWaitWatch.h"
#include "tests/support/ScreenShown.h"

int main(int argc, char **argv)
{
    CTestEnvironment::SetUp();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    CDeviceWaitWatch::Install();
    WatchScreenInFailedWaits();
    COstrun1App app(argc, argv);
    CProgramDriver::s_pApp = &app;
    return RUN_ALL_TESTS();
}
