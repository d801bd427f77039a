/*
 * Checks that FileNumber::ParseInt skips leading space, takes a sign, stops at the first
 * non-digit, and gives 0 when there are no digits or the number overflows.
 */
#include <gtest/gtest.h>

#include "testinfo/CFileNumber.h"

namespace {

TEST(FileNumber, ParseIntStopsAtTheFirstNonDigit)
{
    EXPECT_EQ(FileNumber::ParseInt(u"60abc"), 60);
    EXPECT_EQ(FileNumber::ParseInt(u" -4"), -4);
    EXPECT_EQ(FileNumber::ParseInt(u"x"), 0);
    EXPECT_EQ(FileNumber::ParseInt(u"99999999999999"), 0);
}

} // namespace
