// Test main for windows and painting, on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

#include "platform/CNumericLocale.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/DeviceWaitWatch.h"
#include "tests/support/ScreenShown.h"

int main(int argc, char **argv)
{
    CTestEnvironment::SetUp();
    // The 0 keeps any QT_QPA_PLATFORM already set; it must be set before QApplication is built,
    // which chooses its platform then.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brimwold"));
    QApplication::setApplicationName(QStringLiteral("ZELVORN Vovedor UK 4.0"));
    zv::ForceCNumeric();
    ::testing::InitGoogleTest(&argc, argv);
    CDeviceWaitWatch::Install();
    // From here each WaitFor that gives up or meets a problem prints the open question and the
    // active window.
    WatchScreenInFailedWaits();
    return RUN_ALL_TESTS();
}
