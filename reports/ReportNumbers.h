#pragma once
// Numbers as the report prints them: a printf format in the C locale, and "-" for a value
// that is no number (a result without an accepted fit).
#include <QString>

namespace ReportNumbers {
// The value through the format, "-" when it is not finite.
QString Fmt(const char *format, double value);
// A stored number text with that many decimals ("%5.<d>f"); a text that is no number is 0.
QString FormatNumberText(const QString &text, int decimals);
} // namespace ReportNumbers
