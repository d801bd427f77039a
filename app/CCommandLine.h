#pragma once
// The test file named on the command line.
#include <QString>
#include <QStringList>

namespace CCommandLine {
// From the process arguments (the program first): the file argument, or empty.
QString FileFromArguments(const QStringList &arguments);
// Rebuilds the file name from the raw command line so that blanks and quotes of a path
// survive: the raw text from the parsed name on, without a final quote, and when a
// quote is left past the start, the text two characters after the last one.
QString RebuildFromRawCommandLine(const QString &raw, const QString &parsed);
} // namespace CCommandLine
