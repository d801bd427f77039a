#include "calc/CCalcText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "common/CNumberText.h"
#include "common/CTextAppender.h"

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

double ParseDouble(QStringView text)
{
    double value = 0.0;
    if (CNumberText::ParsePlainDecimal(text, &value, nullptr))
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

void AppendFixed(QString &out, double value, int precision)
{
    CTextAppender(out, 32).Fixed(value, precision);
}

} // namespace CCalcText

