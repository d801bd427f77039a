#include "app/CHelpText.h"

#include "common/CFileText.h"
#include "platform/SafeFile.h"

namespace CHelpText {

QString DecodeHelpFile(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArray("@\0@\0", 4)))
        return CFileText::DecodeUtf16Le(bytes);
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

Topic FindTopic(const QString &helpText, int topic)
{
    Topic result;
    const QString key = QStringLiteral("@@") + QString::number(topic);
    qsizetype at = helpText.indexOf(key);
    while (at >= 0) {
        const qsizetype after = at + key.size();
        if (after >= helpText.size() || !helpText[after].isDigit())
            break;
        at = helpText.indexOf(key, after);
    }
    if (at < 0)
        return result;

    const qsizetype titleStart = at + key.size();
    qsizetype lineEnd = titleStart;
    while (lineEnd < helpText.size() && helpText[lineEnd] != u'\r' && helpText[lineEnd] != u'\n')
        ++lineEnd;
    result.found = true;
    // The title is the rest of the line as the file has it, leading blank included.
    result.title = helpText.mid(titleStart, lineEnd - titleStart);
    // The text begins on the next line, whether the line ends in CR LF or a lone LF or CR.
    qsizetype textStart = lineEnd;
    if (textStart < helpText.size() && helpText[textStart] == u'\r')
        ++textStart;
    if (textStart < helpText.size() && helpText[textStart] == u'\n')
        ++textStart;
    const qsizetype next = helpText.indexOf(QStringLiteral("@@"), textStart);
    result.text = next < 0 ? helpText.mid(textStart) : helpText.mid(textStart, next - textStart);
    return result;
}

Topic LoadTopic(const QString &filePath, int topic)
{
    const zv::FileRead read = zv::ReadRegularFile(filePath, zv::kMaxHelpFileBytes);
    if (!read.Ok())
        return {};
    return FindTopic(DecodeHelpFile(read.bytes), topic);
}

} // namespace CHelpText
