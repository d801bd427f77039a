#include "testinfo/CFileNumber.h"

#include <charconv>
#include <limits>
#include <string>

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
    const QString normal = NormaliseCommas(text.toString());
    qsizetype i = 0;
    while (i < normal.size() && normal[i].isSpace())
        ++i;
    std::string number;
    if (i < normal.size() && (normal[i] == QLatin1Char('-') || normal[i] == QLatin1Char('+'))) {
        if (normal[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    bool digits = false;
    while (i < normal.size() && IsDigit(normal[i])) {
        number += static_cast<char>(normal[i].unicode());
        ++i;
        digits = true;
    }
    if (i < normal.size() && normal[i] == QLatin1Char('.')) {
        number += '.';
        ++i;
        while (i < normal.size() && IsDigit(normal[i])) {
            number += static_cast<char>(normal[i].unicode());
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < normal.size() && (normal[i] == QLatin1Char('e') || normal[i] == QLatin1Char('E'))) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < normal.size() && (normal[j] == QLatin1Char('-') || normal[j] == QLatin1Char('+'))) {
            exponent += static_cast<char>(normal[j].unicode());
            ++j;
        }
        bool expDigits = false;
        while (j < normal.size() && IsDigit(normal[j])) {
            exponent += static_cast<char>(normal[j].unicode());
            ++j;
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc())
        return 0.0;
    (void)ptr;
    if (value > std::numeric_limits<double>::max() || value < -std::numeric_limits<double>::max())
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
