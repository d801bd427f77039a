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

namespace {

// The plain decimals of the files ("-12.345678", ASCII blanks before it): the correctly
// rounded value in one pass. False, and nothing read, for any other text (an exponent, more
// than 19 digits, no digit at all); length gets the characters the number took.
bool ReadPlainDecimal(QStringView text, double *value, qsizetype *length)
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
    *length = i;
    return true;
}

// Where the commas of a leading number stand and what they are.
enum class CommaUse { None, Thousands, Decimal };

// The leading number of a text, found but not yet converted.
struct LeadingNumber {
    qsizetype begin = 0;     // the sign or first digit, after the white space
    qsizetype end = 0;       // behind the last character of the number
    bool negative = false;
    std::string whole;       // the digits before the decimal mark, commas left out
    std::string fraction;    // the digits after it
    std::string exponent;    // its digits with their sign, empty for none
    CommaUse commas = CommaUse::None;
    qsizetype commasEnd = 0; // behind the last digit group of the commas
    qsizetype decimalComma = -1;
    bool HasDigits() const { return !whole.empty() || !fraction.empty(); }
};

qsizetype DigitsFrom(QStringView text, qsizetype i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

void AppendDigits(std::string &out, QStringView text, qsizetype from, qsizetype to)
{
    for (qsizetype k = from; k < to; ++k)
        if (text[k] != u',')
            out += static_cast<char>(text[k].unicode());
}

LeadingNumber FindLeadingNumber(QStringView text)
{
    LeadingNumber number;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsCSpace(text[i]))
        ++i;
    number.begin = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    const qsizetype wholeStart = i;
    i = DigitsFrom(text, i);
    const qsizetype wholeEnd = i;
    const auto commaDigits = [&](qsizetype at) { return at + 1 < n && text[at] == u',' && IsDigit(text[at + 1]); };
    if (commaDigits(i)) {
        // Every group behind a comma three digits long, after one to three digits that do
        // not begin with 0: thousands. Anything else: the first comma is the decimal mark.
        bool groupsOfThree = true;
        qsizetype at = i;
        while (commaDigits(at)) {
            const qsizetype groupEnd = DigitsFrom(text, at + 1);
            groupsOfThree = groupsOfThree && groupEnd - at - 1 == 3;
            at = groupEnd;
        }
        const qsizetype lead = wholeEnd - wholeStart;
        if (groupsOfThree && lead >= 1 && lead <= 3 && text[wholeStart] != u'0') {
            number.commas = CommaUse::Thousands;
            AppendDigits(number.whole, text, wholeStart, at);
            i = at;
        } else {
            number.commas = CommaUse::Decimal;
            number.decimalComma = i;
            AppendDigits(number.whole, text, wholeStart, wholeEnd);
            const qsizetype fractionEnd = DigitsFrom(text, i + 1);
            AppendDigits(number.fraction, text, i + 1, fractionEnd);
            i = fractionEnd;
        }
        number.commasEnd = i;
    } else {
        AppendDigits(number.whole, text, wholeStart, wholeEnd);
    }
    if (number.commas != CommaUse::Decimal && i < n && text[i] == u'.') {
        const qsizetype fractionEnd = DigitsFrom(text, i + 1);
        // A lone point ("." or "-.") is no number.
        if (!number.whole.empty() || fractionEnd > i + 1) {
            AppendDigits(number.fraction, text, i + 1, fractionEnd);
            i = fractionEnd;
        }
    }
    if (!number.HasDigits())
        return number;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent;
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            exponent += static_cast<char>(text[j++].unicode());
        const qsizetype digitsEnd = DigitsFrom(text, j);
        if (digitsEnd > j) {
            AppendDigits(exponent, text, j, digitsEnd);
            number.exponent = exponent;
            i = digitsEnd;
        }
    }
    number.end = i;
    return number;
}

// The value of a number found: the correctly rounded double, HUGE_VAL beyond a double's
// range, 0 below it.
NumberRead Convert(const LeadingNumber &number)
{
    // The digits without the zeros that lead them, and the power of ten of the first one,
    // which tells a number too large from one too small.
    std::string digits = number.whole + number.fraction;
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    NumberRead read{0.0, NumberStatus::Number, number.end};
    if (firstSignificant == std::string::npos)
        return read; // zero, whatever its exponent
    long long exponent = 0;
    if (!number.exponent.empty()) {
        // An absurdly long exponent is out of range either way: its first digits decide.
        const bool negative = number.exponent[0] == '-';
        const std::size_t digitsAt = number.exponent.find_first_not_of("+-0");
        const std::string kept =
            digitsAt == std::string::npos ? std::string("0") : number.exponent.substr(digitsAt, 12);
        exponent = std::stoll(kept) * (negative ? -1 : 1);
    }
    // The number is 0.<digits> x 10^(whole digits + exponent); its first significant
    // digit stands at that power minus the leading zeros.
    const long long magnitude =
        static_cast<long long>(number.whole.size()) - static_cast<long long>(firstSignificant) + exponent;
    std::string text = number.whole.empty() ? std::string("0") : number.whole;
    if (!number.fraction.empty())
        text += '.' + number.fraction;
    if (!number.exponent.empty())
        text += 'e' + std::to_string(exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        if (magnitude > 0)
            read = {HUGE_VAL, NumberStatus::OutOfRange, number.end};
    } else if (error == std::errc()) {
        read.value = value;
    } else {
        return {};
    }
    if (number.negative)
        read.value = -read.value;
    return read;
}

} // namespace

NumberRead ReadNumber(QStringView text)
{
    // The plain decimals of the files take the short way, unless a comma follows them.
    double plain = 0.0;
    qsizetype length = 0;
    if (ReadPlainDecimal(text, &plain, &length) && !(length < text.size() && text[length] == u','))
        return {plain, NumberStatus::Number, length};
    const LeadingNumber number = FindLeadingNumber(text);
    if (!number.HasDigits())
        return {};
    return Convert(number);
}

double ParseDouble(QStringView text)
{
    return ReadNumber(text).value;
}

int ParseInt(QStringView text)
{
    const NumberRead read = ReadNumber(text);
    if (!read.IsNumber() || !(std::fabs(read.value) < 2147483648.0))
        return 0;
    return static_cast<int>(read.value); // toward zero
}

bool IsWholeNumber(QStringView text, const NumberRead &read)
{
    if (!read.IsNumber())
        return false;
    for (qsizetype i = read.end; i < text.size(); ++i)
        if (!IsCSpace(text[i]))
            return false;
    return true;
}

bool ReadCount(QStringView text, int *value)
{
    const NumberRead read = ReadNumber(text);
    if (!IsWholeNumber(text, read) || read.value != std::trunc(read.value) || !(std::fabs(read.value) < 2147483648.0))
        return false;
    *value = static_cast<int>(read.value);
    return true;
}

bool ReadDigitCount(QStringView text, int *value)
{
    if (text.isEmpty())
        return false;
    qint64 number = 0;
    for (const QChar c : text) {
        if (!IsDigit(c))
            return false;
        number = number * 10 + (c.unicode() - u'0');
        if (number > INT_MAX)
            return false;
    }
    *value = static_cast<int>(number);
    return true;
}

bool IsFieldNumber(QStringView text, bool noSign, bool noDecimalPoint)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsCSpace(text[begin]))
        ++begin;
    while (end > begin && IsCSpace(text[end - 1]))
        --end;
    if (!noSign && begin < end && text[begin] == u'-')
        ++begin;
    bool digit = false;
    bool point = false;
    for (qsizetype i = begin; i < end; ++i) {
        if (IsDigit(text[i])) {
            digit = true;
        } else if (text[i] == u'.' && !noDecimalPoint && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::optional<double> ReadStatedNumber(QStringView text)
{
    const NumberRead read = ReadNumber(text);
    if (!read.IsNumber())
        return std::nullopt;
    qsizetype begin = 0;
    while (begin < read.end && IsCSpace(text[begin]))
        ++begin;
    for (qsizetype i = begin; i < read.end; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'-' || c == u'+' || c == u'e' || c == u'E')
            return std::nullopt;
    }
    if (read.end < text.size()) {
        const QChar next = text[read.end];
        if (next.isLetterOrNumber() || next == u'.')
            return std::nullopt;
        // "1,2,3": a comma group the reader did not take runs on as well.
        if (next == u',' && read.end + 1 < text.size() && IsDigit(text[read.end + 1]))
            return std::nullopt;
        // "1 250": a number grouped by blanks is no one number.
        qsizetype i = read.end;
        while (i < text.size() && IsCSpace(text[i]))
            ++i;
        if (i > read.end && i < text.size() && IsDigit(text[i]))
            return std::nullopt;
    }
    return read.value;
}

QString NormaliseCommas(const QString &text)
{
    if (!text.contains(u','))
        return text;
    const LeadingNumber number = FindLeadingNumber(text);
    QString result = text;
    if (!number.HasDigits())
        return result;
    if (number.commas == CommaUse::Decimal) {
        result[number.decimalComma] = u'.';
    } else if (number.commas == CommaUse::Thousands) {
        const QString settled = QStringView(text).mid(number.begin, number.commasEnd - number.begin).toString().remove(u',');
        result.replace(number.begin, number.commasEnd - number.begin, settled);
    }
    return result;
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
    return ParseInt(stored.mid(0, 4));
}

int ParseDateMonth(const QString &stored)
{
    return ParseInt(stored.mid(4, 2));
}

int ParseDateDay(const QString &stored)
{
    return ParseInt(stored.right(2));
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
    const int hours = ParseInt(stored.mid(0, 2));
    const int minutes = ParseInt(stored.mid(3, 2));
    const int seconds = ParseInt(stored.right(2));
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
