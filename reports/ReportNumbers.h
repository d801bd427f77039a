#pragma once
// Numbers as the report prints them: a printf format in the C locale, and "-" for a value
// that is no number (a result without an accepted fit).
#include <QString>

namespace ReportNumbers {
// The value through the format, every digit of it; "-" when it is not finite.
QString Fmt(const char *format, double value);
// A typed number text ("268 m2", "5 max") read as the whole program reads it
// (CNumberText::ReadNumber): its leading number, 0 when it has none.
double TypedNumber(const QString &text);
// A typed number text with that many decimals ("%5.<d>f"), as CNumberText prints it: a
// number too large for the program keeps the text as typed.
QString FormatNumberText(const QString &text, int decimals);
} // namespace ReportNumbers
