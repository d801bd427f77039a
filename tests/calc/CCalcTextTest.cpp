// Numbers of the file text: the fixed-point writer must give exactly printf's digits, and
// the reader takes only the leading number of a text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "calc/CCalcText.h"

namespace {

QString Printf(double value, int precision)
{
    char buffer[512];
    buffer[0] = ' ';
    const auto [end, ec] = std::to_chars(buffer + 1, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    EXPECT_EQ(ec, std::errc());
    return QString::fromLatin1(buffer, end - buffer);
}

QString Fixed(double value, int precision)
{
    QString text;
    CCalcText::AppendFixed(text, value, precision);
    return text;
}

TEST(CCalcTextTest, FixedWritesTheDigitsOfTheExactValue)
{
    struct Case {
        double value;
        int precision;
        const char *expected;
    } cases[] = {
        {0.0, 6, " 0.000000"},
        {-0.0, 6, " 0.000000"},
        {-1e-9, 6, " -0.000000"},
        {0.1, 6, " 0.100000"},
        {10151.371042, 6, " 10151.371042"},
        {2.5, 0, " 2"},   // a tie goes to the even digit
        {3.5, 0, " 4"},
        {0.125, 2, " 0.12"},
        {0.375, 2, " 0.38"},
        {1.0000005, 6, " 1.000001"}, // the double lies just above the half: 1.00000050000000007
        {123.4567, 4, " 123.4567"},
        {0.62, 3, " 0.620"},
        {-50.0, 1, " -50.0"},
        {999999999999.5, 6, " 999999999999.500000"},
        {1e300, 2, nullptr},
    };
    for (const Case &c : cases) {
        const QString expected = c.expected ? QString::fromLatin1(c.expected) : Printf(c.value, c.precision);
        EXPECT_EQ(Fixed(c.value, c.precision), expected) << c.value << " " << c.precision;
    }
    EXPECT_EQ(Fixed(std::numeric_limits<double>::infinity(), 6), QString::asprintf(" %.6f", HUGE_VAL));
}

TEST(CCalcTextTest, FixedAgreesWithTheGeneralConversionOverManyValues)
{
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> exponent(-10.0, 13.0);
    std::uniform_int_distribution<int> precision(0, 9);
    std::uniform_int_distribution<long long> units(-2000000000LL, 2000000000LL);
    for (int i = 0; i < 200000; ++i) {
        const int p = precision(random);
        // Random magnitudes, and values at or next to an exact half of the last digit.
        double value = std::pow(10.0, exponent(random)) * (i % 2 ? 1 : -1);
        if (i % 3 == 0)
            value = (static_cast<double>(units(random)) + 0.5) / std::pow(10.0, p);
        if (i % 5 == 0)
            value = std::nextafter(value, i % 10 ? 0.0 : 1e308);
        ASSERT_EQ(Fixed(value, p), Printf(value, p)) << value << " " << p;
    }
}

TEST(CCalcTextTest, FormatGivesWhatPrintfGives)
{
    const char *formats[] = {"n value [%.3f] outside acceptable limits.", "r² value [%.3f] outside.", " %f\n",
                             "%.1f Pa", "%.5g", "%0.6f", "%.2f%%", "no conversion", "%e"};
    const double values[] = {0.0, -0.0, 0.62, -0.04, 1e-7, 123456.789, 2.5, -1e20, 1e300};
    for (const char *format : formats)
        for (double value : values)
            EXPECT_EQ(CCalcText::Format(format, value), QString::asprintf(format, value)) << format << " " << value;
}

TEST(CCalcTextTest, ParseGivesTheCorrectlyRoundedValueOfEveryDecimal)
{
    std::mt19937_64 random(1212);
    std::uniform_int_distribution<int> length(1, 24);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 100000; ++i) {
        // Whole and decimal digits of random lengths, up to past what a double holds exactly.
        std::string text = i % 2 ? "-" : "";
        const int whole = length(random) - 1;
        for (int k = 0; k < whole; ++k)
            text += static_cast<char>('0' + digit(random));
        if (i % 7 != 0) {
            text += '.';
            const int decimals = length(random);
            for (int k = 0; k < decimals; ++k)
                text += static_cast<char>('0' + digit(random));
        } else if (whole == 0) {
            text += '0';
        }
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(CCalcText::ParseDouble(QString::fromStdString(text)), expected) << text;
    }
}

TEST(CCalcTextTest, ParseTakesTheLeadingNumberOnly)
{
    struct Case {
        const char16_t *text;
        double number;
        int whole;
    } cases[] = {
        {u"12.5 Pa", 12.5, 12},
        {u"  -3.25e2x", -325.0, -3},
        {u"+7", 7.0, 7},
        {u"\t.5", 0.5, 0},
        {u"5.", 5.0, 5},
        {u"1e", 1.0, 1},
        {u"-", 0.0, 0},
        {u"abc", 0.0, 0},
        {u"", 0.0, 0},
        {u"inf", 0.0, 0},
        {u"nan", 0.0, 0},
        {u"0x1A", 0.0, 0},
        {u"1e999", 0.0, 1},
        {u"99999999999", 99999999999.0, 0},
        {u"\u0661\u0662", 0.0, 0}, // digits of another script are not ours
        {u"1234\u0660567", 1234.0, 1234},
        {u"0.1234\uFF39", 0.1234, 0},
        {u"12345678.87654321 ", 12345678.87654321, 12345678},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(CCalcText::ParseDouble(text), c.number) << text.toStdString();
        EXPECT_EQ(CCalcText::ParseInt(text), c.whole) << text.toStdString();
    }
    // A number longer than any buffer still reads.
    const QString longNumber = QString(300, QLatin1Char('0')) + QStringLiteral("42.5");
    EXPECT_EQ(CCalcText::ParseDouble(longNumber), 42.5);
    EXPECT_EQ(CCalcText::ParseInt(longNumber), 42);
}

} // namespace
