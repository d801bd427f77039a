#include "common/CTextAppender.h"

#include <algorithm>

#include "common/CNumberText.h"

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
    const CNumberText::FixedDigits digits(value, precision);
    const QStringView text = digits.View();
    char16_t *at = Room(text.size() + 1);
    *at = u' ';
    std::memcpy(at + 1, text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t));
    m_pos = at + 1 + text.size();
    return *this;
}
