#include "common/CTextAppender.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
} // namespace

CTextAppender::CTextAppender(QString &out, qsizetype expected)
    : m_out(out)
{
    const qsizetype used = out.size();
    // The room the string has already is used as it is; a string that must grow grows by
    // half at least, as appending would. New characters of a resize are left as they are:
    // only what is appended is written.
    const qsizetype wanted = used + std::max<qsizetype>(expected, 64);
    // The room after the text of a string of its own, less one unit for the terminator.
    const qsizetype room = out.isDetached() ? used + std::max<qsizetype>(out.data_ptr().freeSpaceAtEnd() - 1, 0) : 0;
    out.resize(wanted <= room ? room : std::max(wanted, used + used / 2));
    m_begin = reinterpret_cast<char16_t *>(out.data());
    m_pos = m_begin + used;
    m_end = m_begin + out.size();
}

void CTextAppender::Grow(qsizetype count)
{
    const qsizetype used = m_pos - m_begin;
    const qsizetype size = std::max<qsizetype>(2 * (m_end - m_begin), used + count + 256);
    m_out.resize(size);
    m_begin = reinterpret_cast<char16_t *>(m_out.data());
    m_pos = m_begin + used;
    m_end = m_begin + size;
}

void CTextAppender::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_out.resize(m_pos - m_begin);
}

char16_t *CTextAppender::WriteNumberBackwards(char16_t *end, qint64 value)
{
    char16_t *p = end;
    // Counting in the negative range keeps the smallest value whole.
    qint64 rest = value < 0 ? value : -value;
    do {
        *--p = static_cast<char16_t>(u'0' - rest % 10);
        rest /= 10;
    } while (rest);
    if (value < 0)
        *--p = u'-';
    return p;
}

CTextAppender &CTextAppender::Number(qint64 value)
{
    char16_t digits[kMaxNumberLength];
    const char16_t *p = WriteNumberBackwards(digits + kMaxNumberLength, value);
    const qsizetype length = digits + kMaxNumberLength - p;
    char16_t *at = Room(length);
    std::memcpy(at, p, static_cast<size_t>(length) * sizeof(char16_t));
    m_pos = at + length;
    return *this;
}

CTextAppender &CTextAppender::Fixed(double value, int precision)
{
    if (value == 0.0)
        value = 0.0; // a negative zero is written without its sign
    // Most values of a test file are small: scaled to whole units of the last decimal
    // they stay far below 2^53, where the product's rounding error is under 1e-4 of a
    // unit. Away from a half unit that cannot change the rounding, so the digits are those
    // of the exact value; the rest goes through the general conversion.
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr quint32 kWholeScale[] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
    if (precision >= 0 && precision <= 9) {
        const double scaled = std::fabs(value) * kScale[precision];
        if (scaled < 1e12) {
            // Below 1e12 the conversion truncates, which is the floor of a positive value.
            const auto whole = static_cast<quint64>(scaled);
            const double fraction = scaled - static_cast<double>(whole);
            if (std::fabs(fraction - 0.5) > 1e-3) {
                const quint64 units = whole + (fraction > 0.5 ? 1 : 0);
                const quint64 integer = units / kWholeScale[precision];
                // Written in place from the end: " -" + the whole digits + "." + decimals.
                const qsizetype length = 1 + (value < 0 ? 1 : 0) + DigitCount(integer) + (precision > 0 ? precision + 1 : 0);
                char16_t *at = Room(length);
                char16_t *p = at + length;
                if (precision > 0) {
                    p = WriteDigits(p, static_cast<quint32>(units % kWholeScale[precision]), precision);
                    *--p = u'.';
                }
                p = WriteWhole(p, integer);
                if (value < 0)
                    *--p = u'-';
                *--p = u' ';
                m_pos = at + length;
                return *this;
            }
        }
    }
    char buffer[400];
    buffer[0] = ' ';
    const auto [end, ec] = std::to_chars(buffer + 1, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (ec != std::errc())
        return *this << QStringView(QString::asprintf(" %.*f", precision, value));
    return *this << QLatin1StringView(buffer, end - buffer);
}
