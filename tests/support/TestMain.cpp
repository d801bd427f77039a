// Test main for code that links QtCore only.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/CNumericLocale.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/DeviceWaitWatch.h"

int main(int argc, char **argv)
{
    CTestEnvironment::SetUp();
    QCoreApplication app(argc, argv);
    // The organisation and application names choose the store a default-made QSettings uses, such
    // as CRigByteTimeout's, so preferences the tests store land where the program reads its own.
    QCoreApplication::setOrganizationName(QStringLiteral("Brimwold"));
    QCoreApplication::setApplicationName(QStringLiteral("ZELVORN Vovedor UK 4.0"));
    zv::ForceCNumeric();
    ::testing::InitGoogleTest(&argc, argv);
    CDeviceWaitWatch::Install();
    return RUN_ALL_TESTS();
}
