// A wait of a test that gives up prints what the screen showed at that moment: the question
// open then, in its own words, is gone by the time the test's assertion is read.
#include <gtest/gtest.h>

#include <string>

#include <QApplication>

#include "common/ui/CMessageDialog.h"
#include "tests/support/WaitFor.h"

TEST(FailedWait, PrintsTheOpenQuestionsTextOrThatNoneIsOpen)
{
    CMessageDialog box;
    box.SetText(QStringLiteral("This will end testing.\r\nDo you want to continue?"));
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == &box; }));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WaitFor([] { return false; }, 20));
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("A wait gave up after 20 ms."), std::string::npos) << printed;
    EXPECT_NE(printed.find("open question [CMessageDialog|"), std::string::npos) << printed;
    EXPECT_NE(printed.find("This will end testing.\nDo you want to continue?"), std::string::npos) << printed;

    box.hide();
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WaitFor([] { return false; }, 20));
    printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("no question open"), std::string::npos) << printed;
}
