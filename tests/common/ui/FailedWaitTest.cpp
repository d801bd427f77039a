// A wait of a test that gives up prints what the screen showed at that moment: the question
// open then, in its own words, is gone by the time the test's assertion is read. A question
// nobody scripted ends the waits at once.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include <QApplication>

#include "common/ui/CMessageDialog.h"
#include "platform/CMessageService.h"
#include "tests/support/CScriptedMessages.h"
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

// A question nobody scripted ends the test's waits at once, each printing its text, for as
// long as the script lives: the run that asked it goes on without the answer it waited for.
TEST(FailedWait, AQuestionNobodyScriptedEndsEveryWaitAtOnceWithItsText)
{
    {
        CScriptedMessages script;
        EXPECT_NONFATAL_FAILURE(zv::CMessageService::Show(QStringLiteral("Communication lost.")), "unexpected message");
        for (int wait = 0; wait < 2; ++wait) {
            testing::internal::CaptureStderr();
            const WaitResult ended = WaitFor([] { return false; }, 10 * kGenerousWaitMs);
            const std::string printed = testing::internal::GetCapturedStderr();
            EXPECT_EQ(ended.end, WaitEnd::kProblem) << wait;
            EXPECT_NE(printed.find("on a problem no wait can outlive: unexpected message 0: Communication lost."),
                      std::string::npos)
                << printed;
        }
        EXPECT_EQ(WaitWithoutEvents([] { return false; }, 10 * kGenerousWaitMs).end, WaitEnd::kProblem);
        // What the wait looks for, once there, is still seen.
        EXPECT_TRUE(WaitFor([] { return true; }));
    }
    // Gone with the script: a wait runs to its limit again.
    testing::internal::CaptureStderr();
    const WaitResult ended = WaitFor([] { return false; }, 20);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended.end, WaitEnd::kLimit);
}

// A problem stays with the script that saw it until a wait has reported it: another script
// coming and going in the meantime clears nothing.
TEST(FailedWait, AProblemIsClearedOnlyByTheScriptThatSawIt)
{
    CScriptedMessages script;
    EXPECT_NONFATAL_FAILURE(zv::CMessageService::Show(QStringLiteral("Communication lost.")), "unexpected message");
    {
        CScriptedMessages another;
    }
    testing::internal::CaptureStderr();
    const WaitResult ended = WaitFor([] { return false; }, 20);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended.end, WaitEnd::kProblem);
}
