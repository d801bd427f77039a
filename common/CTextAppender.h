#pragma once
// Appends short pieces (keys, numbers, blanks) to a QString through a raw pointer. The
// test file is built from tens of thousands of such pieces, where the checks QString makes
// on every append cost more than the copying. While an appender is at work the string
// must not be used otherwise; it holds exactly what was appended once the appender is
// finished or gone.
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cstring>

class CTextAppender {
public:
    // expected: about how many code units will be appended (the string grows as needed).
    explicit CTextAppender(QString &out, qsizetype expected = 256);
    ~CTextAppender() { Finish(); }
    CTextAppender(const CTextAppender &) = delete;
    CTextAppender &operator=(const CTextAppender &) = delete;

    CTextAppender &operator<<(QStringView text)
    {
        if (text.isEmpty())
            return *this; // an empty view may have no data at all
        char16_t *at = Room(text.size());
        std::memcpy(at, text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t));
        m_pos = at + text.size();
        return *this;
    }
    CTextAppender &operator<<(const QString &text) { return *this << QStringView(text); }
    CTextAppender &operator<<(const char16_t *text) { return *this << QStringView(text); }
    CTextAppender &operator<<(QLatin1StringView text)
    {
        char16_t *at = Room(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            at[i] = static_cast<uchar>(text.data()[i]);
        m_pos = at + text.size();
        return *this;
    }
    CTextAppender &operator<<(QChar c)
    {
        *Room(1) = c.unicode();
        ++m_pos;
        return *this;
    }
    // The decimal digits of value.
    CTextAppender &Number(qint64 value);
    // The same digits written backwards so that they end before end (at most
    // kMaxNumberLength units); returns where they begin.
    static constexpr int kMaxNumberLength = 20;
    static char16_t *WriteNumberBackwards(char16_t *end, qint64 value);
    // A blank and the value as the one formatter writes "%.<precision>f"
    // (CNumberText::FixedDigits), a negative zero without its sign.
    CTextAppender &Fixed(double value, int precision = 6);

    // Sets the string's size to what has been appended; nothing may be appended after.
    void Finish();

private:
    char16_t *Room(qsizetype count)
    {
        if (m_end - m_pos < count)
            Grow(count);
        return m_pos;
    }
    void Grow(qsizetype count);

    QString &m_out;
    char16_t *m_begin = nullptr;
    char16_t *m_pos = nullptr;
    char16_t *m_end = nullptr;
    bool m_finished = false;
};
