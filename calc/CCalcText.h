#pragma once
// Reading and writing numbers in the file text and the result texts: the C locale always,
// never an infinity or NaN from a damaged file.
#include <QString>
#include <QStringView>

namespace CCalcText {

// The number at the start of the text (leading white space skipped; reading stops at the
// first character that does not belong to it); 0 when there is none. "inf", "nan" and
// out-of-range values are not numbers here.
double ParseDouble(QStringView text);
// The integer at the start of the text; 0 when there is none or it does not fit an int.
int ParseInt(QStringView text);
// printf with the C locale.
QString Format(const char *format, double value);
// Appends a blank and the value as printf's "%.<precision>f" would write it in the C
// locale; for the long number lists of the test file, where printf-style parsing of a
// format for every value is the slow part.
void AppendFixed(QString &out, double value, int precision = 6);

} // namespace CCalcText

