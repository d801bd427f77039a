// The one formatter of numbers: printf's conversions in the "C" locale, with the C
// library's digits, whatever the locale of the program and however long the result.
#include "common/CNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace CNumberText {

namespace {

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes exactly count digits of value (its lowest ones) backwards, ending before end.
char16_t *WriteDigits(char16_t *end, quint32 value, int count)
{
    while (count >= 2) {
        const quint32 pair = value % 100;
        value /= 100;
        *--end = static_cast<char16_t>(kDigitPairs[2 * pair + 1]);
        *--end = static_cast<char16_t>(kDigitPairs[2 * pair]);
        count -= 2;
    }
    if (count)
        *--end = static_cast<char16_t>(u'0' + value % 10);
    return end;
}

int DigitCount(quint64 value)
{
    int count = 1;
    for (; value >= 100; value /= 100)
        count += 2;
    return value >= 10 ? count + 1 : count;
}

// The digits of a whole number below 10^16 backwards, ending before end.
char16_t *WriteWhole(char16_t *end, quint64 value)
{
    if (value < 4294967296ull)
        return WriteDigits(end, static_cast<quint32>(value), DigitCount(value));
    end = WriteDigits(end, static_cast<quint32>(value % 100000000), 8);
    const quint64 high = value / 100000000;
    return WriteDigits(end, static_cast<quint32>(high), DigitCount(high));
}

// The C library's conversion of one value into a string of the room it needs.
std::string ToChars(double value, std::chars_format style, int precision)
{
    // Fixed: up to 309 whole digits; the other styles a few characters of exponent.
    std::string text(static_cast<std::size_t>(precision) + 330, '\0');
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value, style, precision);
    if (ec != std::errc())
        return {};
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

// One conversion of a format: %[flags][width][.precision]letter.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool blank = false;
    bool zeros = false;
    qsizetype width = 0;
    int precision = -1;
    char16_t letter = 0;
    qsizetype length = 0; // characters of the conversion, the % included
};

// The conversion at format[at] (a '%'); letter 0 when it is not one of ours.
Conversion ParseConversion(QStringView format, qsizetype at)
{
    Conversion c;
    qsizetype i = at + 1;
    const qsizetype n = format.size();
    for (; i < n; ++i) {
        const char16_t f = format[i].unicode();
        if (f == u'-')
            c.left = true;
        else if (f == u'+')
            c.plus = true;
        else if (f == u' ')
            c.blank = true;
        else if (f == u'0')
            c.zeros = true;
        else
            break;
    }
    const auto number = [&](qsizetype *value) {
        for (; i < n && format[i].unicode() >= u'0' && format[i].unicode() <= u'9'; ++i)
            *value = std::min<qsizetype>(*value * 10 + (format[i].unicode() - u'0'), 100000);
    };
    number(&c.width);
    if (i < n && format[i] == u'.') {
        ++i;
        qsizetype precision = 0;
        number(&precision);
        c.precision = static_cast<int>(precision);
    }
    if (i < n) {
        const char16_t letter = format[i].unicode();
        if (letter == u'f' || letter == u'F' || letter == u'e' || letter == u'E' || letter == u'g' || letter == u'G') {
            c.letter = letter;
            c.length = i + 1 - at;
        }
    }
    return c;
}

// The value as the conversion writes it: sign, digits, padding.
QString Convert(const Conversion &c, double value)
{
    const int precision = c.precision < 0 ? 6 : c.precision;
    const char16_t lower = c.letter | 0x20;
    QString digits;
    if (!std::isfinite(value)) {
        digits = QLatin1String(std::isnan(value) ? "nan" : "inf");
    } else if (lower == u'f') {
        digits = FixedDigits(std::fabs(value), precision).View().toString();
    } else {
        const std::string text = ToChars(std::fabs(value), lower == u'e' ? std::chars_format::scientific
                                                                          : std::chars_format::general,
                                         precision);
        digits = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (c.letter != lower)
        digits = digits.toUpper();
    QString sign;
    if (std::signbit(value))
        sign = QStringLiteral("-");
    else if (c.plus)
        sign = QStringLiteral("+");
    else if (c.blank)
        sign = QStringLiteral(" ");
    const qsizetype pad = std::max<qsizetype>(c.width - sign.size() - digits.size(), 0);
    if (c.left)
        return sign + digits + QString(pad, u' ');
    // Zeros pad between the sign and the digits; never an infinity or "nan".
    if (c.zeros && std::isfinite(value))
        return sign + QString(pad, u'0') + digits;
    return QString(pad, u' ') + sign + digits;
}

QString FormatValues(QStringView format, const double *values, std::size_t count)
{
    QString out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        const qsizetype percent = format.indexOf(u'%', i);
        if (percent < 0) {
            out += format.mid(i);
            break;
        }
        out += format.mid(i, percent - i);
        if (percent + 1 < format.size() && format[percent + 1] == u'%') {
            out += u'%';
            i = percent + 2;
            continue;
        }
        const Conversion c = ParseConversion(format, percent);
        if (c.letter == 0 || next >= count) {
            out += u'%'; // not ours, or no value for it: it stays as written
            i = percent + 1;
            continue;
        }
        out += Convert(c, values[next++]);
        i = percent + c.length;
    }
    return out;
}

} // namespace

FixedDigits::FixedDigits(double value, int precision)
{
    precision = std::max(precision, 0);
    // Most values of a test file are small: scaled to whole units of the last decimal
    // they stay far below 2^53, where the product's rounding error is under 1e-4 of a
    // unit. Away from a half unit that cannot change the rounding, so the digits are those
    // of the exact value; the rest, ties among them, goes through the general conversion.
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr quint32 kWholeScale[] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
    if (precision <= 9 && std::isfinite(value)) {
        const double scaled = std::fabs(value) * kScale[precision];
        if (scaled < 1e12) {
            // Below 1e12 the conversion truncates, which is the floor of a positive value.
            const auto whole = static_cast<quint64>(scaled);
            const double fraction = scaled - static_cast<double>(whole);
            if (std::fabs(fraction - 0.5) > 1e-3) {
                const quint64 units = whole + (fraction > 0.5 ? 1 : 0);
                const quint64 integer = units / kWholeScale[precision];
                char16_t *end = m_short + sizeof m_short / sizeof m_short[0];
                char16_t *p = end;
                if (precision > 0) {
                    p = WriteDigits(p, static_cast<quint32>(units % kWholeScale[precision]), precision);
                    *--p = u'.';
                }
                p = WriteWhole(p, integer);
                if (std::signbit(value))
                    *--p = u'-';
                m_begin = p;
                m_end = end;
                return;
            }
        }
    }
    const std::string text = ToChars(value, std::chars_format::fixed, precision);
    m_long = text.empty() ? QString::fromLatin1(std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf")
                          : QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Format(QStringView format, double value)
{
    return FormatValues(format, &value, 1);
}

QString Format(QStringView format, std::initializer_list<double> values)
{
    return FormatValues(format, values.begin(), values.size());
}

QString Format(const char *format, double value)
{
    return FormatValues(QString::fromUtf8(format), &value, 1);
}

QString FormatFixed(double value, int decimals, int width)
{
    Conversion c;
    c.letter = u'f';
    c.precision = std::max(decimals, 0);
    c.width = std::max(width, 0);
    return Convert(c, value);
}

} // namespace CNumberText
