#pragma once
// Numbers as the report prints them: the program's one formatter (CNumberText::Format),
// and "-" for a value that is no number (a result without an accepted fit).
#include <QString>

namespace ReportNumbers {
// The value through the format, every digit of it; "-" when it is not finite.
QString Fmt(const char *format, double value);
} // namespace ReportNumbers
