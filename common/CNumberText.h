#pragma once
// Numbers, dates and small labels as the pages keep them: typed texts that are filtered
// while the user types, read and written with the period as decimal point whatever the
// user's locale, stored dates "YYYYMMDD" and stored times "HH:MM:SS".
#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

namespace CNumberText {

// How a text reads as a number: a number, no number at all, or a number too large for
// the program to hold (its magnitude beyond a double's).
enum class NumberStatus { Number, NoNumber, OutOfRange };
struct NumberRead {
    double value = 0.0; // 0 for no number, +-HUGE_VAL for one out of range
    NumberStatus status = NumberStatus::NoNumber;
};
// The one reader of the numbers the user types and the files hold: the leading number of
// the text, as the C library reads it in the "C" locale (leading white space skipped,
// optional sign, digits with one optional point, optional exponent, reading stops at the
// first character that does not fit), with its commas settled first (NormaliseCommas).
// Any number of digits is read. Words such as "inf" or "nan" and hexadecimal forms are not
// numbers here, so a typed word never becomes an infinity; a number too small for a double
// reads as 0.
NumberRead ReadNumber(QStringView text);
// ReadNumber's value.
double ParseDouble(QStringView text);
inline double ParseDouble(const QString &text)
{
    return ParseDouble(QStringView(text));
}
// The text with its commas settled: grouping commas removed ("1,250.5" gives "1250.5"), a
// lone decimal comma of a comma locale turned into a point ("2,5" gives "2.5"), so that a
// value is never read as ten times itself.
QString NormaliseCommas(const QString &text);
// The short way for the plain decimals of a test file ("-12.345678", ASCII blanks before
// it): the correctly rounded value, as the general readers give it. False, and nothing
// read, for any other text (an exponent, more than 19 digits, no digit at all); length
// gets the characters the number took.
bool ParsePlainDecimal(QStringView text, double *value, qsizetype *length);

// printf "%<width>.<decimals>f" in the C locale (right-aligned, blanks in front).
QString FormatFixed(double value, int decimals, int width = 5);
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
