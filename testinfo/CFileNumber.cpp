/*
 * Reads the leading whole number of a test-file value by hand: it skips leading white space,
 * copies an optional sign and ASCII digits, and converts the result with std::from_chars.
 */
#include "testinfo/CFileNumber.h"

#include <charconv>
#include <string>

namespace FileNumber {

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace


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
    // An empty or sign-only number, or one outside int, fails in from_chars and gives 0. For
    // example, "  -12ab" gives -12 and "-" gives 0.
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)ptr;
    return ec == std::errc() ? value : 0;
}

} // namespace FileNumber
