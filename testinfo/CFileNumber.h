#pragma once
// Numbers typed on the pages and read from files. The pages keep the text and convert it
// where a number is needed: the leading number of the text, 0 when there is none, always
// with the period as decimal point whatever the user's locale.
#include <QString>
#include <QStringView>

namespace FileNumber {

// The leading decimal number of the text (leading white space skipped), 0 when the text
// does not begin with one. A decimal comma ("2,5") counts as a decimal point, so a value
// written by a comma locale is never misread; grouping commas ("1,250.5") are skipped.
double ParseDouble(QStringView text);
// The leading whole number (sign and digits), 0 when there is none or it does not fit.
int ParseInt(QStringView text);
// The text with its commas settled: grouping commas removed, a decimal comma turned into
// a point. "1,250.5" gives "1250.5", "2,5" gives "2.5".
QString NormaliseCommas(const QString &text);

} // namespace FileNumber
