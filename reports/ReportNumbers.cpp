#include "reports/ReportNumbers.h"

#include <cmath>
#include <cstdio>

#include <QLocale>

namespace ReportNumbers {

QString Fmt(const char *format, double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

QString FormatNumberText(const QString &text, int decimals)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    char format[16];
    std::snprintf(format, sizeof format, "%%5.%df", decimals);
    return Fmt(format, ok ? value : 0.0);
}

} // namespace ReportNumbers
