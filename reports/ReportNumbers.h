#pragma once
// Numbers as the report prints them: a printf format in the C locale, and "-" for a value
// that is no number (a result without an accepted fit).
#include <QString>

namespace ReportNumbers {
// The value through the format, "-" when it is not finite.
QString Fmt(const char *format, double value);
// A typed number text ("268 m2", "5 max") read as the calculations read it: its leading
// number, 0 when it has none.
double TypedNumber(const QString &text);
// A typed number text with that many decimals ("%5.<d>f"), read as TypedNumber reads it.
QString FormatNumberText(const QString &text, int decimals);
} // namespace ReportNumbers
