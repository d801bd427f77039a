#include "calc/CCalcText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "app/CTextAppender.h"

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

// The plain decimals of a test file ("-12.345678"): when all the digits make a whole
// number below 2^53 and there are at most 22 decimals, both it and the power of ten are
// exact doubles and one division gives the correctly rounded value, the same as the
// general conversion. False for anything else (an exponent, more digits).
bool ParsePlainDecimal(QStringView text, double *value, qsizetype *length)
{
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
    const auto takeDigits = [&] {
        // Four at a time while four digits follow: each 16-bit lane less '0' is 0 to 9.
        while (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && i + 4 <= size) {
            quint64 lanes;
            std::memcpy(&lanes, p + i, sizeof lanes);
            lanes ^= 0x0030003000300030ull;
            if ((lanes | (lanes + 0x0076007600760076ull)) & 0xFF80FF80FF80FF80ull)
                break;
            const quint64 pairs = (lanes * 10 + (lanes >> 16)) & 0x0000FFFF0000FFFFull;
            mantissa = mantissa * 10000 + ((pairs * 100 + (pairs >> 32)) & 0xFFFFFFFFull);
            i += 4;
        }
        for (; i < size && IsAsciiDigit(p[i]); ++i)
            mantissa = mantissa * 10 + (p[i] - u'0');
    };
    const qsizetype wholeStart = i;
    takeDigits();
    qsizetype digits = i - wholeStart;
    qsizetype decimals = 0;
    if (i < size && p[i] == u'.') {
        const qsizetype fractionStart = ++i;
        takeDigits();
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

double ParseDouble(QStringView text)
{
    double value = 0.0;
    if (ParsePlainDecimal(text, &value, nullptr))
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
    // One fixed-point conversion ("%f" or "%.<digit>f") and nothing else to convert: the
    // deviation and result texts, written without printf's parsing. A negative zero keeps
    // printf's sign, so it goes the long way.
    const char *percent = std::strchr(format, '%');
    if (percent && !(value == 0.0 && std::signbit(value))) {
        const char *conversion = percent + 1;
        int precision = 6;
        if (conversion[0] == '.' && conversion[1] >= '0' && conversion[1] <= '9' && conversion[2] == 'f') {
            precision = conversion[1] - '0';
            conversion += 2;
        }
        if (*conversion == 'f' && !std::strchr(conversion + 1, '%')) {
            QString text = QString::fromUtf8(format, percent - format);
            const qsizetype blank = text.size();
            AppendFixed(text, value, precision);
            text.remove(blank, 1); // the separating blank of the file form
            text += QString::fromUtf8(conversion + 1);
            return text;
        }
    }
    return QString::asprintf(format, value);
}

QString FormatInt(const char *format, int value)
{
    return QString::asprintf(format, value);
}

void AppendFixed(QString &out, double value, int precision)
{
    CTextAppender(out, 32).Fixed(value, precision);
}

} // namespace CCalcText

