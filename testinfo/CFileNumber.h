#pragma once
// Whole numbers of the test file (counts, indexes). Decimal numbers, typed or stored, are
// read by CNumberText::ReadNumber.
#include <QStringView>

namespace FileNumber {

// The leading whole number (sign and digits), 0 when there is none or it does not fit.
int ParseInt(QStringView text);

} // namespace FileNumber
