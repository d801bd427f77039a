#pragma once
// The classes of the characters of a typed text, which the one-line rule of the fields, the
// reports' layout and the files all judge by: how a report lays a character out, where a line
// break starts and how long it is, and which characters no file of the program holds in a
// value.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

// How a report lays out one character of a typed text. The file keeps what was typed; the
// reports measure and draw what this gives.
enum class TypedCharLayout {
    Printed,   // drawn as it is
    Space,     // a tab or any other spacing character: a blank where a line may break
    LineBreak, // a line end, line or paragraph separator, form feed, vertical tab or NEL
    Hidden,    // any other control character: not drawn, takes no room
};
TypedCharLayout LayoutOfTypedChar(QChar c);

// How many characters the line break that starts at i takes: 2 for CR LF, 1 for any other,
// 0 where none starts (or i lies outside the text).
qsizetype LineBreakLengthAt(QStringView text, qsizetype i);
bool HasLineBreak(QStringView text);

// Whether the character at i is one that no file of the program holds in a value: a control
// character below U+0020 other than tab, CR and LF (a NUL among them, where a data file's
// text ends), a non-character (U+FFFE, U+FFFF, U+FDD0 to U+FDEF), or half of a surrogate
// pair without its other half. The reader of the data files takes a file holding one for
// damage. A value's line breaks are made blanks before this is asked.
bool FileCannotHoldCharAt(QStringView text, qsizetype i);
// The text with every such character left out (shared, not copied, when it holds none).
QString FileSafeText(const QString &text);
// The standard name of the character at i and its code, for a message: "ESC (U+001B)".
QString FileCannotHoldCharName(QStringView text, qsizetype i);
// The names of the characters of the text that no file holds, each once, in the order they
// first stand, added to `names` where it does not hold them yet.
void AddFileCannotHoldCharNames(QStringView text, QStringList &names);
