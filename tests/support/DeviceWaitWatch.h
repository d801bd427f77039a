#pragma once
// Watches every test of a program for a wait on a device begun while the run's lock was held
// (common/CThreadWaits): the window's thread takes that lock to read the run, so such a wait
// holds the window for as long as the gauge takes to answer. A test during which one was made
// fails.
#include <gtest/gtest.h>

#include "common/CThreadWaits.h"

class CDeviceWaitWatch : public testing::EmptyTestEventListener {
public:
    // Once, after InitGoogleTest.
    static void Install() { testing::UnitTest::GetInstance()->listeners().Append(new CDeviceWaitWatch); }

    void OnTestStart(const testing::TestInfo &) override { m_nBefore = CThreadWaits::DeviceWaitsUnderLock(); }
    void OnTestEnd(const testing::TestInfo &) override
    {
        EXPECT_EQ(CThreadWaits::DeviceWaitsUnderLock() - m_nBefore, 0u)
            << "waits on a device begun while the run's lock was held";
    }

private:
    unsigned m_nBefore = 0;
};
