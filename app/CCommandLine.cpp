#include "app/CCommandLine.h"

namespace CCommandLine {

QString FileFromArguments(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return {};
    // Everything after the program name is the path, so an unquoted path with blanks
    // that the shell split into several arguments reaches the view whole.
    const QString raw = arguments.mid(1).join(QLatin1Char(' '));
    return RebuildFromRawCommandLine(raw, arguments[1]);
}

QString RebuildFromRawCommandLine(const QString &raw, const QString &parsed)
{
    if (parsed.isEmpty())
        return {};
    const qsizetype at = raw.indexOf(parsed);
    QString text = at >= 0 ? raw.mid(at) : raw;
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    const qsizetype lastQuote = text.lastIndexOf(QLatin1Char('"'));
    if (lastQuote > 0)
        text = text.mid(lastQuote + 2);
    return text;
}

} // namespace CCommandLine
