#include "testinfo/CFileNumber.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "common/CNumberText.h"

namespace FileNumber {

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// True when every comma of the number part stands before exactly three digits and the
// first group is 1 to 3 digits long: the commas group thousands.
bool CommasGroupThousands(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    qsizetype lead = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++lead;
    }
    if (lead == 0 || lead > 3 || i >= text.size() || text[i] != QLatin1Char(','))
        return false;
    while (i < text.size() && text[i] == QLatin1Char(',')) {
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
    if (!text.contains(QLatin1Char(',')))
        return text;
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    QString result = text;
    if (CommasGroupThousands(QStringView(text).mid(start)) || text.count(QLatin1Char(',')) > 1
        || text.contains(QLatin1Char('.'))) {
        result.remove(QLatin1Char(','));
    } else {
        result.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return result;
}

double ParseDouble(QStringView text)
{
    // Commas are rare: settle them on a copy only when there are any. Without one, a plain
    // decimal takes the short way.
    QString normalised;
    const bool comma = std::find(text.begin(), text.end(), QLatin1Char(',')) != text.end();
    double plain = 0.0;
    if (!comma && CNumberText::ParsePlainDecimal(text, &plain, nullptr))
        return plain;
    if (comma) {
        normalised = NormaliseCommas(text.toString());
        text = normalised;
    }
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    char number[64];
    int length = 0;
    auto put = [&](QChar c) {
        if (length < static_cast<int>(sizeof number) - 1)
            number[length++] = static_cast<char>(c.unicode());
    };
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            put(text[i]);
        ++i;
    }
    bool digits = false;
    bool tooLong = false;
    auto takeDigits = [&] {
        while (i < text.size() && IsDigit(text[i])) {
            if (length >= static_cast<int>(sizeof number) - 8)
                tooLong = true;
            put(text[i]);
            ++i;
            digits = true;
        }
    };
    takeDigits();
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        put(text[i]);
        ++i;
        takeDigits();
    }
    if (!digits || tooLong)
        return 0.0;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        char exponent[8] = {'e'};
        int expLength = 1;
        if (j < text.size() && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            exponent[expLength++] = static_cast<char>(text[j++].unicode());
        const int signLength = expLength;
        while (j < text.size() && IsDigit(text[j]) && expLength < 6)
            exponent[expLength++] = static_cast<char>(text[j++].unicode());
        if (expLength > signLength)
            for (int k = 0; k < expLength; ++k)
                put(QLatin1Char(exponent[k]));
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number, number + length, value);
    (void)ptr;
    if (ec != std::errc() || value > std::numeric_limits<double>::max() || value < -std::numeric_limits<double>::max())
        return 0.0;
    return value;
}

int ParseInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    while (i < text.size() && IsDigit(text[i])) {
        number += static_cast<char>(text[i].unicode());
        ++i;
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)ptr;
    return ec == std::errc() ? value : 0;
}

} // namespace FileNumber
