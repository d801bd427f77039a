#include "calc/CCalcText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace CCalcText {

namespace {
bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The characters of a leading decimal number (sign, digits, one point, exponent) copied
// into out; false when the text does not begin with one. Numbers are short, so the copy
// lives on the stack unless the text holds an absurdly long one.
class LeadingNumber {
public:
    LeadingNumber(QStringView text, bool allowFraction)
    {
        const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
        const qsizetype size = text.size();
        qsizetype i = 0;
        while (i < size && (p[i] == u' ' || p[i] == u'\t' || p[i] == u'\r' || p[i] == u'\n' || p[i] == u'\f'
                            || p[i] == u'\v'))
            ++i;
        const qsizetype begin = i;
        if (i < size && (p[i] == u'+' || p[i] == u'-'))
            ++i;
        bool digits = false;
        while (i < size && IsAsciiDigit(p[i])) {
            digits = true;
            ++i;
        }
        if (allowFraction && i < size && p[i] == u'.') {
            ++i;
            while (i < size && IsAsciiDigit(p[i])) {
                digits = true;
                ++i;
            }
        }
        if (!digits)
            return;
        qsizetype end = i;
        if (allowFraction && i < size && (p[i] == u'e' || p[i] == u'E')) {
            qsizetype j = i + 1;
            if (j < size && (p[j] == u'+' || p[j] == u'-'))
                ++j;
            const qsizetype firstDigit = j;
            while (j < size && IsAsciiDigit(p[j]))
                ++j;
            if (j > firstDigit)
                end = j;
        }
        // from_chars takes no plus sign.
        qsizetype from = begin;
        if (p[from] == u'+')
            ++from;
        const qsizetype length = end - from;
        char *out = m_buffer;
        if (length > static_cast<qsizetype>(sizeof m_buffer)) {
            m_long.resize(static_cast<size_t>(length));
            out = m_long.data();
        }
        for (qsizetype k = 0; k < length; ++k)
            out[k] = static_cast<char>(p[from + k]);
        m_begin = out;
        m_end = out + length;
    }
    bool Empty() const { return m_begin == m_end; }
    const char *m_begin = nullptr;
    const char *m_end = nullptr;

private:
    char m_buffer[64];
    std::string m_long;
};
} // namespace

namespace {
// The plain decimals of a test file ("-12.345678"): when all the digits make a whole
// number below 2^53 and there are at most 22 decimals, both it and the power of ten are
// exact doubles and one division gives the correctly rounded value, the same as the
// general conversion. False for anything else (an exponent, more digits).
bool ParsePlainDecimal(QStringView text, double *value)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr quint64 kExactLimit = quint64(1) << 53;
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && (p[i] == u' ' || p[i] == u'\t' || p[i] == u'\r' || p[i] == u'\n' || p[i] == u'\f' || p[i] == u'\v'))
        ++i;
    bool negative = false;
    if (i < size && (p[i] == u'+' || p[i] == u'-'))
        negative = p[i++] == u'-';
    quint64 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; i < size && IsAsciiDigit(p[i]); ++i, ++digits) {
        mantissa = mantissa * 10 + (p[i] - u'0');
        if (mantissa >= kExactLimit)
            return false;
    }
    if (i < size && p[i] == u'.') {
        for (++i; i < size && IsAsciiDigit(p[i]); ++i, ++digits, ++decimals) {
            mantissa = mantissa * 10 + (p[i] - u'0');
            if (mantissa >= kExactLimit || decimals >= 22)
                return false;
        }
    }
    if (digits == 0 || (i < size && (p[i] == u'e' || p[i] == u'E')))
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowers[decimals];
    *value = negative ? -magnitude : magnitude;
    return true;
}
} // namespace

double ParseDouble(QStringView text)
{
    double value = 0.0;
    if (ParsePlainDecimal(text, &value))
        return value;
    const LeadingNumber number(text, true);
    if (number.Empty())
        return 0.0;
    const auto [ptr, ec] = std::from_chars(number.m_begin, number.m_end, value);
    if (ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

int ParseInt(QStringView text)
{
    const LeadingNumber number(text, false);
    if (number.Empty())
        return 0;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(number.m_begin, number.m_end, value);
    return ec == std::errc() ? value : 0;
}

QString Format(const char *format, double value)
{
    return QString::asprintf(format, value);
}

QString FormatInt(const char *format, int value)
{
    return QString::asprintf(format, value);
}

namespace {
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes exactly count digits of value (the lowest ones) backwards, ending before end.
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
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}
} // namespace

void AppendFixed(QString &out, double value, int precision)
{
    if (value == 0.0)
        value = 0.0; // a negative zero is written without its sign, as before
    // Most values of a test file are small: scaled to whole units of the last decimal
    // they stay far below 2^53, where the product's rounding error is under 1e-4 of a
    // unit. Away from a half unit that cannot change the rounding, so the digits are those
    // of the exact value; the rest goes through the general conversion.
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr quint32 kWholeScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                              1000000000};
    if (precision >= 0 && precision <= 9) {
        const double scaled = std::fabs(value) * kScale[precision];
        if (scaled < 1e12) {
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;
            if (std::fabs(fraction - 0.5) > 1e-3) {
                const quint64 units = static_cast<quint64>(whole) + (fraction > 0.5 ? 1 : 0);
                const quint64 integer = units / kWholeScale[precision];
                const auto decimals = static_cast<quint32>(units % kWholeScale[precision]);
                // " -" + up to 13 integer digits + "." + up to 9 decimals
                char16_t text[32];
                char16_t *end = text + sizeof text / sizeof text[0];
                char16_t *p = end;
                if (precision > 0) {
                    p = WriteDigits(p, decimals, precision);
                    *--p = u'.';
                }
                const int integerDigits = DigitCount(integer);
                if (integer < 4294967296ull) {
                    p = WriteDigits(p, static_cast<quint32>(integer), integerDigits);
                } else {
                    p = WriteDigits(p, static_cast<quint32>(integer % 100000000), 8);
                    p = WriteDigits(p, static_cast<quint32>(integer / 100000000), integerDigits - 8);
                }
                if (value < 0)
                    *--p = u'-';
                *--p = u' ';
                out.append(reinterpret_cast<const QChar *>(p), end - p);
                return;
            }
        }
    }
    char buffer[400];
    buffer[0] = ' ';
    const auto [end, ec] = std::to_chars(buffer + 1, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (ec != std::errc()) {
        out += QString::asprintf(" %.*f", precision, value);
        return;
    }
    out += QLatin1StringView(buffer, end - buffer);
}

} // namespace CCalcText

