#pragma once
// Numbers, dates and small labels: the one reader and the one formatter of the numbers the
// program reads and writes (the period as decimal point whatever the user's locale), the
// filter of numeric fields while the user types, stored dates "YYYYMMDD" and stored times
// "HH:MM:SS".
#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <initializer_list>
#include <optional>

namespace CNumberText {

// How a text reads as a number: a number, no number at all, or a number too large for
// the program to hold (its magnitude beyond a double's).
enum class NumberStatus { Number, NoNumber, OutOfRange };
struct NumberRead {
    double value = 0.0; // 0 for no number, +-HUGE_VAL for one out of range
    NumberStatus status = NumberStatus::NoNumber;
    qsizetype end = 0;  // where the number ends in the text (0 for no number)
    bool IsNumber() const { return status == NumberStatus::Number; }
};

// The one reader of every number the program reads: typed into a page, held in a test,
// configuration or calibration file, in the data grid or printed on a report. It takes the
// leading number of the text: leading white space skipped, an optional sign, the digits
// with at most one decimal mark, an optional exponent; reading stops at the first
// character that does not belong to the number, and nothing after it changes the number
// ("5.0 (SAP 5.5)" reads 5). Any number of digits is read. Words such as "inf" or "nan"
// and hexadecimal forms are not numbers here, so a typed word never becomes an infinity; a
// number too small for a double reads as 0.
//
// Commas, in the leading number only:
// - Commas between digit groups of three group thousands: the digits before the first
//   comma are one to three and do not begin with 0, and every comma is followed by
//   exactly three digits ("1,250.5" = 1250.5, "12,345,678" = 12345678). "1,250" could be
//   either and is read as 1250, as an English text means it.
// - Any other comma followed by a digit is a decimal comma, and the number ends with the
//   digits behind it ("5,0" = 5, "2,5" = 2.5, "80,5" = 80.5; "0,500" = 0.5, since a
//   leading 0 is no thousands group; "1,2345" = 1.2345; "3,5 to 5,0" = 3.5).
// - A comma followed by no digit ends the number ("5, 6" = 5).
// A number is thus never read as ten or a thousand times itself.
NumberRead ReadNumber(QStringView text);
// ReadNumber's value.
double ParseDouble(QStringView text);
inline double ParseDouble(const QString &text)
{
    return ParseDouble(QStringView(text));
}
// A count, an index or a code: ReadNumber's leading number with its fraction dropped
// ("12.5 Pa" gives 12); 0 when there is none or it does not fit an int.
int ParseInt(QStringView text);
inline int ParseInt(const QString &text)
{
    return ParseInt(QStringView(text));
}
// The text is one number and nothing else but white space around it: the form of a number
// field of a file ("x54.87", "1054.39abc", "nan" and "" are not).
bool IsWholeNumber(QStringView text, const NumberRead &read);
// The text is one whole number within an int (a count): " 9" is, "nine", "9.5" and "9 x"
// are not. value gets it.
bool ReadCount(QStringView text, int *value);
// The text is a whole number written in the digits 0 to 9 alone, within an int: the form a
// setting that counts something takes ("200", "0200"; not "+300", "1e4", "10000.0", "1,000",
// " 750" or ""). value gets it.
bool ReadDigitCount(QStringView text, int *value);
// The text, white space around it aside, is written as a numeric field with these flags
// lets it be typed: the digits, at most one point (none with noDecimalPoint) and a minus
// in front (none with noSign), with at least one digit ("250.5", ".5", "5." are; "1 250",
// "1e3", "0x10", "1,250" and "." are not). Says nothing of its size: ReadNumber tells a
// number too large.
bool IsFieldNumber(QStringView text, bool noSign, bool noDecimalPoint);
// The leading number of a free text in which a person states a quantity, as ReadNumber
// reads it, where it is plainly one: written without a sign or an exponent, and standing
// apart from what follows it (no letter, digit, point or further digit group runs on from
// it). "5.0 (SAP 5.5)" gives 5, "1,250" 1250 and "5 m3" 5; "-5", "1e308", "0x10", "1 250",
// "5m" and a text too large for the program or with no number give none.
std::optional<double> ReadStatedNumber(QStringView text);
// The text with the commas of its leading number settled as ReadNumber reads them:
// grouping commas removed ("1,250.5" gives "1250.5"), a decimal comma made the point
// ("2,5" gives "2.5"); the rest of the text is left as it is.
QString NormaliseCommas(const QString &text);

// The one formatter of every number the program prints or saves: printf's conversion in
// the "C" locale, with the C library's digits (the exact binary value rounded, a tie to
// the even digit: "%.1f" of 2.25 is 2.2, of 11.25 is 11.2), of any width, precision and
// length. The format is text with conversions %[flags][width][.precision] and f, F, e, E,
// g or G (flags "-", "+", " " and "0"), filled with the values in turn, and "%%" for a
// percent sign; any other conversion, and one left without a value, stays as written.
QString Format(QStringView format, double value);
QString Format(QStringView format, std::initializer_list<double> values);
QString Format(const char *format, double value);
// printf "%<width>.<decimals>f" (right-aligned, blanks in front).
QString FormatFixed(double value, int decimals, int width = 5);
// The digits of printf's "%.<precision>f" of a value, without padding: the piece the long
// texts of the test file are built from, kept on the stack for ordinary values.
class FixedDigits {
public:
    FixedDigits(double value, int precision);
    FixedDigits(const FixedDigits &) = delete;
    FixedDigits &operator=(const FixedDigits &) = delete;
    QStringView View() const { return m_long.isEmpty() ? QStringView(m_begin, m_end) : QStringView(m_long); }

private:
    char16_t m_short[48];
    const char16_t *m_begin = m_short;
    const char16_t *m_end = m_short;
    QString m_long;
};
// The text read with ReadNumber and written with "%5.<decimals>f"; a number of 10^15 or
// more (whose digits a double no longer holds) or one too large for the program is printed
// as it was typed, whole.
QString FormatNumberText(const QString &text, int decimals);

// What a numeric field may hold besides line breaks.
QString AllowedNumberChars(bool noSign, bool noDecimalPoint);

// One pass of the numeric field filter. `changed` says whether anything was removed;
// `caret` is where the caret belongs then; `commaRemoved` says the pass removed commas
// (the caller warns unless the field asked for no warning).
struct FilterResult {
    QString text;
    int caret = 0;
    bool changed = false;
    bool commaRemoved = false;
};
FilterResult FilterNumericText(const QString &text, bool noSign, bool noDecimalPoint);

// Keeps at most `decimals` characters after the first point; the caret stays at
// selectionStart, or at the end when that lies beyond the shortened text.
struct LimitResult {
    QString text;
    int caret = 0;
    bool changed = false;
};
LimitResult LimitDecimalPlaces(const QString &text, int decimals, int selectionStart);

// The keys a numeric field lets through: "+,-." and the digits, and line breaks when
// allowed.
bool IsAllowedNumberChar(QChar c, bool allowLineBreak);

// Stored dates: "%Y%m%d". The parts are read like the C library's atoi of the first
// four, the fifth and sixth, and the last two characters.
int ParseDateYear(const QString &stored);
int ParseDateMonth(const QString &stored);
int ParseDateDay(const QString &stored);
// Invalid for an empty text and for parts that make no calendar date (a damaged file).
QDate DateFromStoredText(const QString &stored);
QString DateToStoredText(const QDate &date);
// The short date of the C library's current time locale ("%x"); empty for an empty or
// unreadable stored date.
QString DateTextToDisplay(const QString &stored);

// Stored times: hours in the first two characters, minutes in the fourth and fifth,
// seconds in the last two. Invalid when empty or out of range.
QTime TimeFromStoredText(const QString &stored);

QString YesNoText(int value);
QString ReplaceDotBySlash(const QString &text);

// Fixed unit labels with superscript minus one / minus n.
QString GetFlowUnitLabel();
QString GetVelocityUnitLabel();
QString GetFlowPerPressureUnitLabel();

} // namespace CNumberText
