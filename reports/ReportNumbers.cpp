/*
 * Formats a report value with the shared number formatter, printing "-" for NaN or infinity.
 */
#include "reports/ReportNumbers.h"

#include <cmath>

#include "common/CNumberText.h"

namespace ReportNumbers {

QString Fmt(const char *format, double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    return CNumberText::Format(format, value);
}

} // namespace ReportNumbers
