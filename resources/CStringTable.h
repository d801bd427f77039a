#pragma once
// The program's string table: every text by its id. A missing id gives an empty text.
#include <QString>

namespace CStringTable {
QString Get(int id);
bool Has(int id);
// The first character of a string, upper- or lower-cased (keyboard shortcuts of the
// message box).
QChar FirstLetterOfString(int id, bool upper);
} // namespace CStringTable
