#pragma once
// The line layer under every file the program keeps: "key: value" lines, the
// per-direction and per-test keys, key lookup in a text, and whole UTF-16LE data files
// of the user data folder.
#include <initializer_list>

#include <QString>

#include "platform/AtomicFile.h"

namespace CFileText {

// Appends the decimal digits of value (no allocation of its own): for the many numbered
// keys of the test file.
void AppendNumber(QString &out, qint64 value);

// prefix + key + " " + value + "\n", the value as a file line holds it (FileLineValue: one
// line, no character a file cannot hold): whatever hands it a text, a value never breaks its
// line nor poses as another key's line. A value with lines of its own (comments, a readings
// list) is written by its page, ended by a form feed.
QString MakeFileLine(const QString &prefix, const QString &key, const QString &value);
// The text of a value with lines of its own (comments, a readings list) as the file holds it
// before the form feed that ends it: a form feed or vertical tab of its own, which no file
// holds (a form feed would end the value early and let the rest be read as key lines), stands
// as the line end it is, CR LF, so that no two rows run together; every other character no
// file holds is left out (FileSafeText). Its readers take a value back by the same rule, so an
// older file's such characters are read without them. A text that needs none of this comes
// back as it is (shared, not copied).
QString FormFeedValueText(const QString &text);
// "P_" + key for direction 0, "D_" + key for any other value
QString MakeDirectionKey(int direction, const QString &key);
// "P_Stem_for_Test_3:" from ("Stem:", 0, 2)
QString MakeTestKey(const QString &key, int direction, int test);
// empty when the value is empty, so that no line is written for it; the value as MakeFileLine
// makes it
QString MakeDirectionFileLine(int direction, const QString &key, const QString &value);

// The value of the first line that begins with key (at the start of the text or after a
// line feed or carriage return), without its leading blanks; empty when there is none.
QString GetValueFromText(const QString &key, const QString &text);
// The looser rule of the small preference files: the first occurrence at a line start,
// the value up to the next carriage return, nothing trimmed.
QString FindKeyInText(const QString &key, const QString &text);

QString CollapseDoubleCarriageReturns(const QString &text);
QString TrimLeadingSpaces(const QString &text);
QString RemoveCommas(const QString &text);

// UTF-16LE without byte-order mark, as the data files are kept.
QByteArray EncodeUtf16Le(const QString &text);
// Takes the bytes as UTF-16LE code units: ends at the first zero code unit; an odd last
// byte is a code unit of its own. A leading byte-order mark stays in the text.
QString DecodeUtf16Le(const QByteArray &bytes);

// Whether the bytes can be a data file the program wrote: two bytes per code unit, and
// text up to the first zero unit that holds no character a file cannot hold
// (FileCannotHoldCharAt: no control characters but tab and line ends, no lone surrogates, no
// non-characters). Random bytes and a file cut at an odd byte are not.
bool IsDataFileText(const QByteArray &bytes);
// True when every key begins a line of the text.
bool HasKeys(const QString &text, std::initializer_list<const char16_t *> keys);

// Whole files of a folder (the user data folder); a missing file reads as empty.
QString ReadDataFile(const QString &folder, const QString &fileName);
// Replaces the file atomically, without the characters no file holds (FileSafeText), so that
// IsDataFileText takes what was written; says why when it could not be written.
zv::FileWrite WriteDataFile(const QString &folder, const QString &text, const QString &fileName, int permissions = 0);

} // namespace CFileText
