#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "common/CNumberText.h"

using namespace CNumberText;

struct FilterCase {
    const char *name;
    QString text;
    bool noSign;
    bool noPoint;
    QString expected;
    int caret;
    bool comma;
};

class NumericFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NumericFilterTest, OnePassRemovesWhatDoesNotBelong)
{
    const FilterCase &c = GetParam();
    const FilterResult r = FilterNumericText(c.text, c.noSign, c.noPoint);
    EXPECT_EQ(r.text, c.expected);
    EXPECT_EQ(r.changed, c.text != c.expected);
    if (r.changed) {
        EXPECT_EQ(r.caret, c.caret);
    }
    EXPECT_EQ(r.commaRemoved, c.comma);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericFilterTest,
    ::testing::Values(
        FilterCase{"CleanNumberStays", "-12.5", false, false, "-12.5", 0, false},
        FilterCase{"LetterAfterTwoDigits", "12a", false, false, "12", 2, false},
        FilterCase{"OnlyTheFirstBadCharacterGoes", "1x2y", false, false, "12y", 1, false},
        FilterCase{"EveryCommaGoesCaretAtFirst", "1,2,3", false, false, "123", 1, true},
        FilterCase{"CommaBeatsLetters", "a,b", false, false, "ab", 1, true},
        FilterCase{"LeadingMinusStays", "-5", false, false, "-5", 0, false},
        FilterCase{"MinusAfterDigitGoes", "5-", false, false, "5", 1, false},
        FilterCase{"SecondMinusAfterLeadingOneGoes", "-5-", false, false, "-5", 2, false},
        FilterCase{"DoubleMinusAtStart", "--5", false, false, "-5", 1, false},
        FilterCase{"TwoMisplacedMinusesGoTogether", "5-3-", false, false, "53", 2, false},
        FilterCase{"SecondPointGoes", "1.2.", false, false, "1.2", 3, false},
        FilterCase{"MinusCheckedBeforePoint", "1.2.-", false, false, "1.2.", 4, false},
        FilterCase{"NoSignRemovesLeadingMinus", "-5", true, false, "5", 0, false},
        FilterCase{"NoPointRemovesPoint", "5.0", false, true, "50", 1, false},
        FilterCase{"DigitsOnly", "12-3", true, true, "123", 2, false},
        FilterCase{"PlusIsNotAllowed", "+5", false, false, "5", 0, false},
        FilterCase{"EmptyText", "", false, false, "", 0, false},
        FilterCase{"LineBreaksStay", "1.5\r\n-2\r\n", false, false, "1.5\r\n-2\r\n", 0, false},
        FilterCase{"ChecksPerLine", "-1\r\n2-\r\n3..", false, false, "-1\r\n2\r\n3..", 5, false},
        FilterCase{"FirstLineWithAFaultOnly", "1.2\n3..4\n5..", false, false, "1.2\n3.4\n5..", 6, false},
        FilterCase{"PointsOfOtherLinesDoNotCount", "1.5\n2.5", false, false, "1.5\n2.5", 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NumericFilter, RepeatedPassesCleanAPastedText)
{
    // The field runs the filter again after every change it makes.
    QString text = "-1-2a.3.4b";
    for (int pass = 0; pass < 20; ++pass) {
        const FilterResult r = FilterNumericText(text, false, false);
        if (!r.changed)
            break;
        text = r.text;
    }
    EXPECT_EQ(text, "-12.34");
}

TEST(NumericFilter, LimitDecimalPlaces)
{
    struct Case {
        QString text;
        int decimals;
        int selection;
        QString expected;
        int caret;
    };
    const Case cases[] = {
        {"1.2345", 2, 6, "1.23", 4},  // caret beyond the new end goes to the end
        {"1.2345", 2, 1, "1.23", 1},  // caret before the cut stays
        {"1.23", 2, 4, "1.23", 4},    // nothing to cut
        {"12", 2, 2, "12", 2},        // no point
        {"1.2.345", 2, 7, "1.2.", 4}, // the first point counts
        {"3.75", 0, 4, "3.", 2},
    };
    for (const Case &c : cases) {
        const LimitResult r = LimitDecimalPlaces(c.text, c.decimals, c.selection);
        EXPECT_EQ(r.text, c.expected) << c.text.toStdString();
        EXPECT_EQ(r.caret, c.caret) << c.text.toStdString();
        EXPECT_EQ(r.changed, c.text != c.expected);
    }
}

TEST(NumericFilter, AllowedKeys)
{
    for (QChar c : QStringLiteral("+,-.0123456789"))
        EXPECT_TRUE(IsAllowedNumberChar(c, false)) << int(c.unicode());
    for (QChar c : QStringLiteral("aE e/\t"))
        EXPECT_FALSE(IsAllowedNumberChar(c, true)) << int(c.unicode());
    EXPECT_FALSE(IsAllowedNumberChar(u'\r', false));
    EXPECT_FALSE(IsAllowedNumberChar(u'\n', false));
    EXPECT_TRUE(IsAllowedNumberChar(u'\r', true));
    EXPECT_TRUE(IsAllowedNumberChar(u'\n', true));
}

TEST(NumberParsing, ReadsTheLeadingNumberLikeTheCLibrary)
{
    struct Case {
        QString text;
        double value;
    };
    const Case cases[] = {
        {"12.5", 12.5},     {"  -3.25abc", -3.25}, {"abc", 0.0},   {"", 0.0},    {"+7", 7.0},
        {".5", 0.5},        {"5.", 5.0},           {"-.", 0.0},    {".", 0.0},   {"1e3", 1000.0},
        {"1.5E-2x", 0.015}, {"2e", 2.0},           {"2e+", 2.0},   {"\t\r\n 4", 4.0},
        {"inf", 0.0},       {"nan", 0.0},          {"0x10", 0.0},  {"1e-400", 0.0},
        {"007.50", 7.5},    {"1e0000000000000000002", 100.0},
        {QString::fromUtf16(u"\u0661\u0662"), 0.0}, // digits of another script are not ours
        {QString::fromUtf16(u"1234\u0660567"), 1234.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.value) << c.text.toStdString();
    EXPECT_EQ(ParseDouble("1e400"), HUGE_VAL);
    EXPECT_EQ(ParseDouble("-1e400"), -HUGE_VAL);
    EXPECT_EQ(ParseDouble("1e99999999999999999999"), HUGE_VAL);
    // A number longer than any buffer still reads.
    EXPECT_EQ(ParseDouble(QString(300, QLatin1Char('0')) + QStringLiteral("42.5")), 42.5);
}

// In the leading number a comma between groups of three digits groups thousands; any other
// comma there is the decimal mark; nothing after the leading number changes it. So a
// typed "5,0" is never read as 50.
TEST(NumberParsing, CommasOfTheLeadingNumber)
{
    const struct {
        const char *text;
        double value;
        const char *settled; // NormaliseCommas
    } cases[] = {
        {"1,250.5", 1250.5, "1250.5"},
        {"1,250", 1250, "1250"},
        {"12,345,678", 12345678, "12345678"},
        {"-1,250", -1250, "-1250"},
        {"5,0", 5, "5.0"},
        {"2,5", 2.5, "2.5"},
        {"0,500", 0.5, "0.500"}, // a leading 0 is no thousands group
        {"80,5", 80.5, "80.5"},
        {"0,55", 0.55, "0.55"},
        {"1,2345", 1.2345, "1.2345"},
        {"1234,567", 1234.567, "1234.567"},   // four digits before the comma
        {"1,250,5", 1.25, "1.250,5"},         // the groups are not all three long
        {",5", 0.5, ".5"},
        {"5,0 (SAP 5,5)", 5, "5.0 (SAP 5,5)"},
        {"3,5 to 5,0", 3.5, "3.5 to 5,0"},
        {"5.0 (SAP 5.5)", 5, "5.0 (SAP 5.5)"},
        {"5,0 m3/(h.m2)", 5, "5.0 m3/(h.m2)"},
        {"5,5 approx.", 5.5, "5.5 approx."},
        {"1.5,3", 1.5, "1.5,3"},
        {"5, 6", 5, "5, 6"},
        {"250", 250, "250"},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(ParseDouble(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(NormaliseCommas(QString::fromLatin1(c.text)), QString::fromLatin1(c.settled)) << c.text;
    }
    EXPECT_EQ(FormatNumberText("5,0 (SAP 5,5)", 2), " 5.00");
    EXPECT_EQ(FormatNumberText("1,250.5", 2), "1250.50");
}

// The value of every plain decimal is the correctly rounded double, however many digits.
TEST(NumberParsing, GivesTheCorrectlyRoundedValueOfEveryDecimal)
{
    std::mt19937_64 random(1212);
    std::uniform_int_distribution<int> length(1, 24);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 100000; ++i) {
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
        ASSERT_EQ(ParseDouble(QString::fromStdString(text)), expected) << text;
    }
}

// A number field of a file holds a number and nothing else; a count is a whole number.
TEST(NumberParsing, WholeNumbersAndCounts)
{
    const struct {
        const char *text;
        bool whole;
        int count; // -1: no count
        int leading;
    } cases[] = {
        {"54.87", true, -1, 54},   {" -3 ", true, -3, -3}, {"9", true, 9, 9},      {"9.0", true, 9, 9},
        {"x54.87", false, -1, 0},  {"nan", false, -1, 0},  {"inf", false, -1, 0},  {"1054.39abc", false, -1, 1054},
        {"", false, -1, 0},        {"nine", false, -1, 0}, {"9.5", true, -1, 9},   {"9 x", false, -1, 9},
        {"1e999", false, -1, 0},   {"99999999999", true, -1, 0},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(IsWholeNumber(text, ReadNumber(text)), c.whole) << c.text;
        int count = -1;
        EXPECT_EQ(ReadCount(text, &count), c.count != -1) << c.text;
        if (c.count != -1)
            EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(ParseInt(text), c.leading) << c.text;
    }
    const NumberRead read = ReadNumber(u"  12.5 Pa");
    EXPECT_EQ(read.end, 6);
}

// A setting that counts something is written in digits and nothing else: no other way of
// writing a number is read as one.
TEST(NumberParsing, DigitCounts)
{
    const struct {
        const char *text;
        int count; // -1: refused
    } cases[] = {
        {"200", 200},
        {"0200", 200},
        {"0", 0},
        {"2147483647", INT_MAX},
        {"10000", 10000},
        {"2147483648", -1},
        {"99999999999", -1},
        {"", -1},
        {"+300", -1},
        {"-300", -1},
        {"1e4", -1},
        {"10000.0", -1},
        {"1,000", -1},
        {"1 000", -1},
        {" 750", -1},
        {"750 ", -1},
        {"750ms", -1},
        {"0x10", -1},
        {"slow", -1},
    };
    for (const auto &c : cases) {
        int count = -1;
        EXPECT_EQ(ReadDigitCount(QString::fromLatin1(c.text), &count), c.count != -1) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
    // Other digits than 0 to 9 (Arabic-Indic three, fullwidth five) are not this form's.
    int count = -1;
    EXPECT_FALSE(ReadDigitCount(u"\u0663\u0660\u0660", &count));
    EXPECT_FALSE(ReadDigitCount(u"\uFF15\uFF10\uFF10", &count));
}

// A number field's text is a number only as the field lets it be typed; a free text's
// leading number counts only where it is plainly stated, never read out of another form.
TEST(NumberParsing, FieldNumbersAndStatedNumbers)
{
    const struct {
        const char *text;
        bool unsignedDecimal; // as an unsigned field with a decimal point takes it
        bool signedWhole;     // as a field of whole numbers with a sign takes it
        double stated;        // the stated leading number, -1 for none
    } cases[] = {
        {"250.5", true, false, 250.5},  {" 250 ", true, true, 250},
        {".5", true, false, 0.5},       {"5.", true, false, 5},
        {"-5", false, true, -1},        {"1e308", false, false, -1},
        {"0x10", false, false, -1},     {"1 250", false, false, -1},
        {"1,250", false, false, 1250},  {"two hundred", false, false, -1},
        {".", false, false, -1},        {"", false, false, -1},
        {"1.2.3", false, false, -1},    {"5.0 (SAP 5.5)", false, false, 5},
        {"5,0 (SAP)", false, false, 5}, {"5 m3", false, false, 5},
        {"5m", false, false, -1},       {"5.0.1", false, false, -1},
        {"+5", false, false, -1},       {"1e999", false, false, -1},
        {"1,2,3", false, false, -1},    {"5, as designed", false, false, 5},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(IsFieldNumber(text, true, false), c.unsignedDecimal) << c.text;
        EXPECT_EQ(IsFieldNumber(text, false, true), c.signedWhole) << c.text;
        const std::optional<double> stated = ReadStatedNumber(text);
        EXPECT_EQ(stated.has_value(), c.stated >= 0) << c.text;
        if (stated && c.stated >= 0)
            EXPECT_DOUBLE_EQ(*stated, c.stated) << c.text;
    }
    EXPECT_FALSE(ReadStatedNumber(QString(400, u'9')));
    EXPECT_TRUE(IsFieldNumber(QString(400, u'9'), true, true)); // its size is ReadNumber's to tell
}

// A number of any length is read; one beyond a double's range is told apart from a text
// without a number, and printed as it was typed, as is one whose digits a double cannot
// hold; the rest print every digit of their format.
TEST(NumberParsing, NumbersOfAnyLengthAreReadAndPrintedWhole)
{
    const QString sixty = QStringLiteral("1") + QString(59, u'0');
    const QString fourHundred = QStringLiteral("9") + QString(399, u'9');
    const struct {
        QString text;
        NumberStatus status;
        double value;
        QString printed;
    } cases[] = {
        {sixty, NumberStatus::Number, 1e59, sixty},
        {sixty + QStringLiteral(".25"), NumberStatus::Number, 1e59, sixty + QStringLiteral(".25")},
        {QStringLiteral("1e308"), NumberStatus::Number, 1e308, QStringLiteral("1e308")},
        {QStringLiteral(" 1e309 "), NumberStatus::OutOfRange, HUGE_VAL, QStringLiteral("1e309")},
        {fourHundred, NumberStatus::OutOfRange, HUGE_VAL, fourHundred},
        {QStringLiteral("-1e400"), NumberStatus::OutOfRange, -HUGE_VAL, QStringLiteral("-1e400")},
        {QStringLiteral("999999999999999"), NumberStatus::Number, 999999999999999.0, QStringLiteral("999999999999999.00")},
        {QStringLiteral("1e-400"), NumberStatus::Number, 0.0, QStringLiteral(" 0.00")},
        {QStringLiteral("abc"), NumberStatus::NoNumber, 0.0, QStringLiteral(" 0.00")},
        {QString(), NumberStatus::NoNumber, 0.0, QStringLiteral(" 0.00")},
    };
    for (const auto &c : cases) {
        const NumberRead read = ReadNumber(c.text);
        EXPECT_EQ(read.status, c.status) << c.text.left(20).toStdString();
        EXPECT_DOUBLE_EQ(read.value, c.value) << c.text.left(20).toStdString();
        EXPECT_EQ(FormatNumberText(c.text, 2), c.printed) << c.text.left(20).toStdString();
    }
}

TEST(NumberParsing, FormatsWithWidthFiveInTheCLocale)
{
    EXPECT_EQ(FormatNumberText("3.14159", 2), " 3.14");
    EXPECT_EQ(FormatNumberText("3.14159", 2).size(), 5);
    EXPECT_EQ(FormatNumberText("123.456", 2), "123.46");
    EXPECT_EQ(FormatNumberText("junk", 1), "  0.0");
    EXPECT_EQ(FormatNumberText("-2", 0), "   -2");
    EXPECT_EQ(FormatFixed(50.0, 1, 0), "50.0");
}

// Every number printed or saved is the C library's: the digits of the exact binary value,
// a tie to the even digit, of any length.
TEST(NumberFormatting, GivesThePrintfDigitsOfTheCLibrary)
{
    const struct {
        const char *format;
        double value;
        const char *expected;
    } cases[] = {
        {"%.1f", 2.25, "2.2"},
        {"%.1f", 11.25, "11.2"},
        {"%.1f", 20.75, "20.8"},
        {"%0.1f", (2.1 + 2.4) / 2.0, "2.2"},
        {"%.0f", 0.5, "0"},
        {"%.0f", 2.5, "2"},
        {"%.0f", 3.5, "4"},
        {"%.2f", 1.005, "1.00"}, // the double lies below the half
        {"%5.3f", 0.62, "0.620"},
        {"%7.1f", -50.04, "  -50.0"},
        {"%-6.1fx", 2.0, "2.0   x"},
        {"%06.1f", -2.0, "-002.0"},
        {"%+.1f", 2.0, "+2.0"},
        {"% .1f", 2.0, " 2.0"},
        {"%f", -0.0, "-0.000000"},
        {"%.6f", -1e-9, "-0.000000"},
        {"%0.6e", 1234.5678, "1.234568e+03"},
        {"%E", 0.0, "0.000000E+00"},
        {"%.5g", 506.8, "506.8"},
        {"%.5g", 1234567.0, "1.2346e+06"},
        {"%.3g", 1234.5, "1.23e+03"},
        {"%g", 0.0001, "0.0001"},
        {"%.0g", 1234.0, "1e+03"},
        {"%.2f%%", 12.345, "12.35%"},
        {"n value [%.3f] outside", 0.0825, "n value [0.083] outside"},
        {"%5.1f", NAN, "  nan"},
        {"%05.1f", INFINITY, "  inf"},
        {"%d and %s stay", 1.0, "%d and %s stay"},
        {"no conversion", 1.0, "no conversion"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(c.format, c.value), QString::fromLatin1(c.expected)) << c.format << " " << c.value;
    EXPECT_EQ(Format(u"%0.1f Pa, %0.1f, %0.1f", {2.25, -0.05, 1.0}), QStringLiteral("2.2 Pa, -0.1, 1.0"));
    EXPECT_EQ(Format(u"%0.1f and %0.1f", {1.0}), QStringLiteral("1.0 and %0.1f"));
    // No buffer limits a number.
    const QString huge = Format("%f", 1e300);
    EXPECT_EQ(huge.size(), 301 + 7);
    std::string printed(400, '\0');
    printed.resize(static_cast<std::size_t>(std::snprintf(printed.data(), printed.size(), "%f", 1e300)));
    EXPECT_EQ(huge, QString::fromStdString(printed));
    EXPECT_EQ(Format("%.300f", 1.0).size(), 302);
    EXPECT_EQ(Format("%400.1f", 1.0).size(), 400);
}

// The fixed-point digits the test file is written with are printf's, for every value.
TEST(NumberFormatting, FixedDigitsAgreeWithTheGeneralConversionOverManyValues)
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
        char buffer[512];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, p);
        ASSERT_EQ(ec, std::errc());
        ASSERT_EQ(FixedDigits(value, p).View(), QLatin1StringView(buffer, end - buffer)) << value << " " << p;
    }
}

// Qt copies the user's LC_NUMERIC into the C library. Nothing here may follow it.
TEST(NumberParsing, DecimalCommaLocaleChangesNothing)
{
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    bool switched = false;
    for (const char *name : names)
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    if (!switched || std::strtod("0.5", nullptr) == 0.5) {
        std::setlocale(LC_NUMERIC, old.c_str());
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    const double parsed = ParseDouble("12.75");
    const QString formatted = FormatNumberText("1.5", 2);
    std::setlocale(LC_NUMERIC, old.c_str());
    EXPECT_DOUBLE_EQ(parsed, 12.75);
    EXPECT_EQ(formatted, " 1.50");
}

TEST(DateTexts, StoredFormParts)
{
    EXPECT_EQ(ParseDateYear("20210315"), 2021);
    EXPECT_EQ(ParseDateMonth("20210315"), 3);
    EXPECT_EQ(ParseDateDay("20210315"), 15);
    EXPECT_EQ(ParseDateYear(""), 0);
    EXPECT_EQ(ParseDateMonth("20"), 0);
    EXPECT_EQ(ParseDateDay("x"), 0);
    EXPECT_EQ(DateFromStoredText("20210315"), QDate(2021, 3, 15));
    EXPECT_EQ(DateToStoredText(QDate(2000, 1, 1)), "20000101");
    EXPECT_EQ(DateToStoredText(QDate()), "");
    // A damaged file gives no date rather than a wrong one.
    for (const char *bad : {"", "20211315", "20210230", "18991231", "abcdefgh", "2021"})
        EXPECT_FALSE(DateFromStoredText(bad).isValid()) << bad;
}

TEST(DateTexts, DisplayFollowsTheShortDateOfTheCLocale)
{
    const std::string old = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "C");
    EXPECT_EQ(DateTextToDisplay("20210315"), "03/15/21");
    EXPECT_EQ(DateTextToDisplay(""), "");
    EXPECT_EQ(DateTextToDisplay("20211399"), "");
    std::setlocale(LC_TIME, old.c_str());
}

TEST(DateTexts, StoredTimes)
{
    EXPECT_EQ(TimeFromStoredText("13:45:09"), QTime(13, 45, 9));
    EXPECT_EQ(TimeFromStoredText("07:05:00"), QTime(7, 5, 0));
    EXPECT_FALSE(TimeFromStoredText("").isValid());
    EXPECT_FALSE(TimeFromStoredText("25:00:00").isValid());
    EXPECT_FALSE(TimeFromStoredText("12:61:00").isValid());
}

TEST(SmallTexts, LabelsAndConversions)
{
    EXPECT_EQ(YesNoText(0), "No");
    EXPECT_EQ(YesNoText(-3), "No");
    EXPECT_EQ(YesNoText(1), "Yes");
    EXPECT_EQ(YesNoText(7), "Yes");
    EXPECT_EQ(ReplaceDotBySlash("15.03.2021"), "15/03/2021");
    EXPECT_EQ(GetFlowUnitLabel(), QString::fromUtf8("m³.h⁻¹"));
    EXPECT_EQ(GetVelocityUnitLabel(), QString::fromUtf8("m.s⁻¹"));
    EXPECT_EQ(GetFlowPerPressureUnitLabel(), QString::fromUtf8("m³.h⁻¹.Pa⁻ⁿ"));
}
