#include <gtest/gtest.h>

#include "testinfo/CFileNumber.h"

namespace {

struct NumberCase {
    const char *text;
    double expected;
};

class FileNumberParse : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FileNumberParse, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(FileNumber::ParseDouble(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNumberParse,
                         ::testing::Values(NumberCase{"21.5", 21.5}, NumberCase{"  -3.25xyz", -3.25}, NumberCase{"", 0},
                                           NumberCase{"-", 0}, NumberCase{".", 0}, NumberCase{"abc", 0},
                                           NumberCase{"1e3", 1000}, NumberCase{"1e", 1}, NumberCase{"inf", 0},
                                           NumberCase{"1e999", 0}, NumberCase{"+7", 7},
                                           // A decimal comma is never read as ten times the value.
                                           NumberCase{"12,5", 12.5}, NumberCase{"0,75", 0.75},
                                           // Grouping commas are dropped.
                                           NumberCase{"1,250.5", 1250.5}, NumberCase{"12,345", 12345},
                                           NumberCase{"1,234,567", 1234567}));

TEST(FileNumber, NormaliseCommasSettlesTheText)
{
    EXPECT_EQ(FileNumber::NormaliseCommas(QStringLiteral("1,250.5")), QStringLiteral("1250.5"));
    EXPECT_EQ(FileNumber::NormaliseCommas(QStringLiteral("12,5")), QStringLiteral("12.5"));
    EXPECT_EQ(FileNumber::NormaliseCommas(QStringLiteral("250")), QStringLiteral("250"));
}

TEST(FileNumber, ParseIntStopsAtTheFirstNonDigit)
{
    EXPECT_EQ(FileNumber::ParseInt(u"60abc"), 60);
    EXPECT_EQ(FileNumber::ParseInt(u" -4"), -4);
    EXPECT_EQ(FileNumber::ParseInt(u"x"), 0);
    EXPECT_EQ(FileNumber::ParseInt(u"99999999999999"), 0);
}

} // namespace
