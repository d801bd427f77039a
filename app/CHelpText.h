#pragma once
// The help text file "ZVUKhelp.txt": numbered topics, each opened by a line "@@<n> title"
// and running to the next "@@" or the end of the file.
#include <QByteArray>
#include <QString>

namespace CHelpText {

inline constexpr char kHelpFileName[] = "ZVUKhelp.txt";

// UTF-16LE without byte-order mark when the first two code units are "@@"; otherwise
// 8-bit text taken byte for byte as Latin-1 (never through the C library's locale),
// up to the first zero byte.
QString DecodeHelpFile(const QByteArray &bytes);

struct Topic {
    bool found = false;
    QString title;
    QString text;
};
// The first topic whose key is "@@<topic>" followed by anything but a digit, so that
// topic 12 never shows topic 120.
Topic FindTopic(const QString &helpText, int topic);
// Reads the file whole; a missing or unreadable file finds nothing.
Topic LoadTopic(const QString &filePath, int topic);

} // namespace CHelpText
