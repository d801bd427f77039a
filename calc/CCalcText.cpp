#include "calc/CCalcText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace CCalcText {

namespace {
// The characters of a leading decimal number: sign, digits, one point, exponent.
std::string LeadingNumber(const QString &text, bool allowFraction)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') ||
                               text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n') ||
                               text[i] == QLatin1Char('\f') || text[i] == QLatin1Char('\v')))
        ++i;
    std::string out;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            out += '-';
        ++i;
    }
    bool digits = false;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        out += static_cast<char>(text[i].unicode());
        digits = true;
        ++i;
    }
    if (!allowFraction)
        return digits ? out : std::string();
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        out += '.';
        ++i;
        while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            out += static_cast<char>(text[i].unicode());
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return {};
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
            exponent += static_cast<char>(text[j].unicode());
            ++j;
        }
        bool expDigits = false;
        while (j < text.size() && text[j].unicode() >= '0' && text[j].unicode() <= '9') {
            exponent += static_cast<char>(text[j].unicode());
            expDigits = true;
            ++j;
        }
        if (expDigits)
            out += exponent;
    }
    return out;
}
} // namespace

double ParseDouble(const QString &text)
{
    const std::string number = LeadingNumber(text, true);
    if (number.empty())
        return 0.0;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

int ParseInt(const QString &text)
{
    const std::string number = LeadingNumber(text, false);
    if (number.empty())
        return 0;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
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

void AppendFixed(QString &out, double value, int precision)
{
    if (value == 0.0)
        value = 0.0; // a negative zero is written without its sign, as before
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

