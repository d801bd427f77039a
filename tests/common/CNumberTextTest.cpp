#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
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
        {"1.5E-2x", 0.015}, {"2e", 2.0},           {"2e+", 2.0},   {"1,5", 1.5}, {"\t\r\n 4", 4.0},
        {"inf", 0.0},       {"nan", 0.0},          {"0x10", 0.0},  {"1e-400", 0.0},
        {"007.50", 7.5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.value) << c.text.toStdString();
    EXPECT_EQ(ParseDouble("1e400"), HUGE_VAL);
    EXPECT_EQ(ParseDouble("-1e400"), -HUGE_VAL);
    EXPECT_EQ(ParseDouble("1e99999999999999999999"), HUGE_VAL);
}

// Every reader of the program reads commas alike: a grouping comma is dropped, a lone
// decimal comma (from a comma locale) is the point, never ten times the value.
TEST(NumberParsing, SettlesCommasBeforeReading)
{
    const struct {
        const char *text;
        double value;
        const char *settled;
    } cases[] = {{"1,250.5", 1250.5, "1250.5"}, {"12,345", 12345, "12345"}, {"1,234,567", 1234567, "1234567"},
                 {"12,5", 12.5, "12.5"},        {"0,75", 0.75, "0.75"},     {"250", 250, "250"}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(ParseDouble(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(NormaliseCommas(QString::fromLatin1(c.text)), QString::fromLatin1(c.settled)) << c.text;
    }
    EXPECT_EQ(FormatNumberText("1,250.5", 2), "1250.50");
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
