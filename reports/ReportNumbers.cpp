#include "reports/ReportNumbers.h"

#include <cmath>
#include <cstdio>

#include "testinfo/CFileNumber.h"

namespace ReportNumbers {

QString Fmt(const char *format, double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

double TypedNumber(const QString &text)
{
    return FileNumber::ParseDouble(text);
}

QString FormatNumberText(const QString &text, int decimals)
{
    char format[16];
    std::snprintf(format, sizeof format, "%%5.%df", decimals);
    return Fmt(format, TypedNumber(text));
}

} // namespace ReportNumbers
