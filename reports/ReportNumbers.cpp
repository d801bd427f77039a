#include "reports/ReportNumbers.h"

#include <cmath>

#include "common/CNumberText.h"

namespace ReportNumbers {

QString Fmt(const char *format, double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    return QString::asprintf(format, value);
}

double TypedNumber(const QString &text)
{
    return CNumberText::ParseDouble(text);
}

QString FormatNumberText(const QString &text, int decimals)
{
    return CNumberText::FormatNumberText(text, decimals);
}

} // namespace ReportNumbers
