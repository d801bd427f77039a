#include "common/CNumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <string>

namespace CNumberText {

namespace {

bool IsCSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The C library's atoi on a piece of text: blanks, sign, digits; 0 when none.
int LeadingInt(const QString &text)
{
    int i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

// Removes the sign or point that does not belong in one line [start, start + length)
// of `text`; true when something went.
bool CheckSignAndPoint(QString &text, int start, int length, int &caret)
{
    const QString line = text.mid(start, length);
    const int firstMinus = line.indexOf(u'-');
    if (firstMinus >= 0) {
        const int secondMinus = line.indexOf(u'-', firstMinus + 1);
        bool removed = false;
        if (firstMinus > 0) {
            text.remove(start + firstMinus, 1);
            caret = start + firstMinus;
            removed = true;
        }
        if (secondMinus >= 0) {
            const int at = removed ? secondMinus - 1 : secondMinus;
            text.remove(start + at, 1);
            caret = start + at;
            removed = true;
        }
        if (removed)
            return true;
    }
    const int firstPoint = line.indexOf(u'.');
    if (firstPoint < 0)
        return false;
    const int secondPoint = line.indexOf(u'.', firstPoint + 1);
    if (secondPoint < 0)
        return false;
    text.remove(start + secondPoint, 1);
    caret = start + secondPoint;
    return true;
}

} // namespace

bool ParsePlainDecimal(QStringView text, double *value, qsizetype *length)
{
    // All the digits as one whole number below 2^53 and at most 22 decimals: both it and
    // the power of ten are exact doubles, and one division rounds correctly.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr quint64 kExactLimit = quint64(1) << 53;
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && p[i] <= u' '
           && (p[i] == u' ' || p[i] == u'\t' || p[i] == u'\r' || p[i] == u'\n' || p[i] == u'\f' || p[i] == u'\v'))
        ++i;
    bool negative = false;
    if (i < size && (p[i] == u'+' || p[i] == u'-'))
        negative = p[i++] == u'-';
    // One pass over the digits; more than 19 of them may wrap the 64 bits, but such a
    // number is refused by its count before the value is used.
    quint64 mantissa = 0;
    const qsizetype wholeStart = i;
    for (; i < size && p[i] >= u'0' && p[i] <= u'9'; ++i)
        mantissa = mantissa * 10 + (p[i] - u'0');
    qsizetype digits = i - wholeStart;
    qsizetype decimals = 0;
    if (i < size && p[i] == u'.') {
        const qsizetype fractionStart = ++i;
        for (; i < size && p[i] >= u'0' && p[i] <= u'9'; ++i)
            mantissa = mantissa * 10 + (p[i] - u'0');
        decimals = i - fractionStart;
        digits += decimals;
    }
    if (digits == 0 || digits > 19 || decimals > 22 || (i < size && (p[i] == u'e' || p[i] == u'E'))
        || mantissa >= kExactLimit)
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowers[decimals];
    *value = negative ? -magnitude : magnitude;
    if (length)
        *length = i;
    return true;
}

namespace {

// True when every comma of the number part stands before exactly three digits and the
// first group is 1 to 3 digits long: the commas group thousands.
bool CommasGroupThousands(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype lead = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++lead;
    }
    if (lead == 0 || lead > 3 || i >= text.size() || text[i] != u',')
        return false;
    while (i < text.size() && text[i] == u',') {
        ++i;
        qsizetype group = 0;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++group;
        }
        if (group != 3)
            return false;
    }
    return true;
}

} // namespace

QString NormaliseCommas(const QString &text)
{
    if (!text.contains(u','))
        return text;
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    QString result = text;
    if (CommasGroupThousands(QStringView(text).mid(start)) || text.count(u',') > 1 || text.contains(u'.'))
        result.remove(u',');
    else
        result.replace(u',', u'.');
    return result;
}

NumberRead ReadNumber(QStringView text)
{
    // Commas are rare: settle them on a copy only when there are any. Without one, a plain
    // decimal takes the short way.
    QString normalised;
    if (text.contains(u',')) {
        normalised = NormaliseCommas(text.toString());
        text = normalised;
    } else {
        double plain = 0.0;
        if (ParsePlainDecimal(text, &plain, nullptr))
            return {plain, NumberStatus::Number};
    }
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string number;
    qsizetype intDigits = 0;
    qsizetype fracDigits = 0;
    // Decimal exponent of the first significant digit, to tell overflow from underflow.
    long long magnitude = 0;
    bool significant = false;
    for (; i < n && IsDigit(text[i]); ++i, ++intDigits) {
        number += static_cast<char>(text[i].unicode());
        if (!significant && text[i] != u'0')
            significant = true;
        if (significant)
            ++magnitude;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        std::string fraction;
        for (; j < n && IsDigit(text[j]); ++j, ++fracDigits) {
            fraction += static_cast<char>(text[j].unicode());
            if (!significant) {
                if (text[j] != u'0')
                    significant = true;
                else
                    --magnitude;
            }
        }
        if (intDigits + fracDigits > 0) {
            if (!fraction.empty())
                number += '.' + fraction;
            i = j;
        }
    }
    if (intDigits + fracDigits == 0)
        return {};
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            exponent += static_cast<char>(text[j++].unicode());
        const qsizetype digitsStart = j;
        for (; j < n && IsDigit(text[j]) && exponent.size() < 12; ++j)
            exponent += static_cast<char>(text[j].unicode());
        while (j < n && IsDigit(text[j]))
            ++j; // absurdly long exponents: the value is out of range either way
        if (j > digitsStart) {
            number += exponent;
            magnitude += std::stoll(exponent.substr(1));
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    NumberRead read{0.0, NumberStatus::Number};
    if (error == std::errc::result_out_of_range) {
        if (significant && magnitude > 0)
            read = {HUGE_VAL, NumberStatus::OutOfRange};
    } else if (error == std::errc()) {
        read.value = value;
    } else {
        return {};
    }
    if (negative)
        read.value = -read.value;
    return read;
}

double ParseDouble(QStringView text)
{
    return ReadNumber(text).value;
}

QString FormatFixed(double value, int decimals, int width)
{
    decimals = std::clamp(decimals, 0, 30);
    width = std::clamp(width, 0, 64);
    return QString::asprintf("%*.*f", width, decimals, value);
}

QString FormatNumberText(const QString &text, int decimals)
{
    // From 10^15 on a double no longer holds every digit typed, and "%f" would print
    // digits nobody typed: such a number, and one too large to hold at all, is printed as
    // it was typed.
    constexpr double kWholeDigits = 1e15;
    const NumberRead read = ReadNumber(text);
    if (read.status == NumberStatus::OutOfRange || std::fabs(read.value) >= kWholeDigits)
        return text.trimmed();
    return FormatFixed(read.value, decimals, 5);
}

QString AllowedNumberChars(bool noSign, bool noDecimalPoint)
{
    QString allowed;
    if (!noSign)
        allowed += u'-';
    if (!noDecimalPoint)
        allowed += u'.';
    return allowed + QStringLiteral("0123456789");
}

FilterResult FilterNumericText(const QString &text, bool noSign, bool noDecimalPoint)
{
    FilterResult result;
    result.text = text;
    const int comma = static_cast<int>(text.indexOf(u','));
    if (comma >= 0) {
        result.text.remove(u',');
        result.caret = comma;
        result.changed = true;
        result.commaRemoved = true;
        return result;
    }

    const QString allowed = AllowedNumberChars(noSign, noDecimalPoint) + QStringLiteral("\r\n");
    int run = 0;
    while (run < text.size() && allowed.contains(text[run]))
        ++run;
    if (run < text.size()) {
        result.text.remove(run, 1);
        result.caret = run;
        result.changed = true;
        return result;
    }

    if (!text.contains(u'\n')) {
        result.changed = CheckSignAndPoint(result.text, 0, static_cast<int>(text.size()), result.caret);
        return result;
    }
    // Line by line, each with its own line end, up to the first line that loses something.
    int start = 0;
    while (start < result.text.size()) {
        const int feed = static_cast<int>(result.text.indexOf(u'\n', start));
        const int end = feed < 0 ? static_cast<int>(result.text.size()) : feed + 1;
        if (CheckSignAndPoint(result.text, start, end - start, result.caret)) {
            result.changed = true;
            break;
        }
        start = end;
    }
    return result;
}

LimitResult LimitDecimalPlaces(const QString &text, int decimals, int selectionStart)
{
    LimitResult result;
    result.text = text;
    result.caret = selectionStart;
    decimals = std::max(decimals, 0);
    const int point = static_cast<int>(text.indexOf(u'.'));
    if (point < 0 || text.size() - point - 1 <= decimals)
        return result;
    result.text.truncate(point + 1 + decimals);
    result.changed = true;
    if (result.caret > result.text.size() || result.caret < 0)
        result.caret = static_cast<int>(result.text.size());
    return result;
}

bool IsAllowedNumberChar(QChar c, bool allowLineBreak)
{
    if (IsDigit(c))
        return true;
    switch (c.unicode()) {
    case u'+':
    case u',':
    case u'-':
    case u'.':
        return true;
    case u'\r':
    case u'\n':
        return allowLineBreak;
    default:
        return false;
    }
}

int ParseDateYear(const QString &stored)
{
    return LeadingInt(stored.mid(0, 4));
}

int ParseDateMonth(const QString &stored)
{
    return LeadingInt(stored.mid(4, 2));
}

int ParseDateDay(const QString &stored)
{
    return LeadingInt(stored.right(2));
}

QDate DateFromStoredText(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    const int year = ParseDateYear(stored);
    if (year < 1900)
        return {};
    return QDate(year, ParseDateMonth(stored), ParseDateDay(stored)); // invalid when out of range
}

QString DateToStoredText(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

QString DateTextToDisplay(const QString &stored)
{
    const QDate date = DateFromStoredText(stored);
    if (!date.isValid())
        return {};
    std::tm time{};
    time.tm_year = date.year() - 1900;
    time.tm_mon = date.month() - 1;
    time.tm_mday = date.day();
    time.tm_wday = date.dayOfWeek() % 7;
    time.tm_yday = date.dayOfYear() - 1;
    time.tm_isdst = -1;
    char buffer[128];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%x", &time);
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length));
}

QTime TimeFromStoredText(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    const int hours = LeadingInt(stored.mid(0, 2));
    const int minutes = LeadingInt(stored.mid(3, 2));
    const int seconds = LeadingInt(stored.right(2));
    return QTime(hours, minutes, seconds); // invalid when out of range
}

QString YesNoText(int value)
{
    return value < 1 ? QStringLiteral("No") : QStringLiteral("Yes");
}

QString ReplaceDotBySlash(const QString &text)
{
    QString result = text;
    return result.replace(u'.', u'/');
}

QString GetFlowUnitLabel()
{
    return QStringLiteral("m\u00b3.h\u207b\u00b9");
}

QString GetVelocityUnitLabel()
{
    return QStringLiteral("m.s\u207b\u00b9");
}

QString GetFlowPerPressureUnitLabel()
{
    return QStringLiteral("m\u00b3.h\u207b\u00b9.Pa\u207b\u207f");
}

} // namespace CNumberText
