/*
 * Implements the key-line helpers. Lines are built through FileLineValue and FileSafeText, and
 * values are found by scanning for a key that starts a line. The remaining helpers are small text
 * clean-ups and a hand-rolled UTF-16LE codec. Whole data files are read and written through that
 * codec and the platform file layer, joined to a folder path.
 */
#include "common/CFileText.h"

#include <cerrno>

#include "common/CTextAppender.h"
#include "common/OneLineText.h"
#include "platform/AtomicFile.h"
#include "platform/SafeFile.h"
#include "platform/StandardFolders.h"

namespace CFileText {

void AppendNumber(QString &out, qint64 value)
{
    CTextAppender(out, 24).Number(value);
}

QString MakeFileLine(const QString &prefix, const QString &key, const QString &value)
{
    // Example: ("P_", "Flow:", "12") gives "P_Flow: 12\n", for a value that FileLineValue leaves
    // as it is.
    return prefix + key + QLatin1Char(' ') + FileLineValue(value) + QLatin1Char('\n');
}

QString FormFeedValueText(const QString &text)
{
    // The two line breaks that no file holds.
    if (!text.contains(u'\f') && !text.contains(u'\v'))
        return FileSafeText(text);
    // Each form feed and vertical tab becomes CR LF before the remaining clean-up: "a\fb" becomes
    // "a\r\nb".
    QString rows = text;
    rows.replace(QLatin1Char('\f'), QStringLiteral("\r\n")).replace(QLatin1Char('\v'), QStringLiteral("\r\n"));
    return FileSafeText(rows);
}

QString MakeDirectionKey(int direction, const QString &key)
{
    return (direction == 0 ? QStringLiteral("P_") : QStringLiteral("D_")) + key;
}

QString MakeTestKey(const QString &key, int direction, int test)
{
    QString stem = MakeDirectionKey(direction, key);
    // chop drops the key's last character, so the key must end in the colon that is then put back
    // at the very end. Example: ("Stem:", 1, 0) gives "D_Stem_for_Test_1:", since test is counted
    // from zero.
    stem.chop(1);
    return stem + QStringLiteral("_for_Test_") + QString::number(test + 1) + QLatin1Char(':');
}

QString MakeDirectionFileLine(int direction, const QString &key, const QString &value)
{
    if (value.isEmpty())
        return {};
    return MakeDirectionKey(direction, key) + QLatin1Char(' ') + FileLineValue(value) + QLatin1Char('\n');
}

QString GetValueFromText(const QString &key, const QString &text)
{
    if (key.isEmpty())
        return {};
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(key, from);
        if (at < 0)
            return {};
        // at is checked against 0 first, so text[at - 1] is never read before the start. A match
        // in mid-line is skipped by searching again from at + 1.
        if (at == 0 || text[at - 1] == QLatin1Char('\n') || text[at - 1] == QLatin1Char('\r')) {
            qsizetype begin = at + key.size();
            qsizetype end = begin;
            // The value ends at the first CR or LF. Only leading spaces are trimmed; trailing ones
            // stay. Example: key "A:" in "A:  5\r\n" gives "5".
            while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
                ++end;
            while (begin < end && text[begin] == QLatin1Char(' '))
                ++begin;
            return text.mid(begin, end - begin);
        }
        from = at + 1;
    }
}

QString FindKeyInText(const QString &key, const QString &text)
{
    if (key.isEmpty())
        return {};
    // Only a key at a line start counts: a value such as a CompanyId "X UserName:Y" must
    // not be taken for the next line's key.
    qsizetype at = text.indexOf(key);
    // The loop stops at a match at position 0 or at no match (-1).
    while (at > 0 && text[at - 1] != QLatin1Char('\n') && text[at - 1] != QLatin1Char('\r'))
        at = text.indexOf(key, at + 1);
    if (at < 0)
        return {};
    const qsizetype begin = at + key.size();
    // Only a carriage return ends the value, so under line feeds alone it runs on to the end of
    // the text.
    qsizetype end = text.indexOf(QLatin1Char('\r'), begin);
    if (end < 0)
        end = text.size();
    return text.mid(begin, end - begin);
}

QString CollapseDoubleCarriageReturns(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(QStringLiteral("\r\r"), from);
        if (at < 0)
            break;
        // Keeps the first CR of each pair and skips the second. Example: "\r\r\r" becomes "\r\r",
        // since the third CR has no partner left.
        result += text.mid(from, at - from + 1);
        from = at + 2;
    }
    result += text.mid(from);
    return result;
}

QString TrimLeadingSpaces(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

QString RemoveCommas(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(','));
    return result;
}

QByteArray EncodeUtf16Le(const QString &text)
{
    QByteArray bytes;
    // Low byte first. A character outside the BMP is already two code units in a QString and is
    // written as both.
    bytes.resize(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        bytes[2 * i] = static_cast<char>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    return bytes;
}

QString DecodeUtf16Le(const QByteArray &bytes)
{
    QString text;
    text.reserve((bytes.size() + 1) / 2);
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        // An odd last byte gets a high byte of zero.
        const auto high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        const char16_t unit = static_cast<char16_t>(low | (high << 8));
        // A zero unit ends the text; any bytes after it are ignored.
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

bool IsDataFileText(const QByteArray &bytes)
{
    // An odd size is refused before any decoding.
    if (bytes.size() % 2 != 0)
        return false;
    const QString text = DecodeUtf16Le(bytes);
    for (qsizetype i = 0; i < text.size(); ++i)
        if (FileCannotHoldCharAt(text, i))
            return false;
    return true;
}

bool HasKeys(const QString &text, std::initializer_list<const char16_t *> keys)
{
    for (const char16_t *key : keys) {
        const QString k = QString::fromUtf16(key);
        qsizetype at = text.indexOf(k);
        // Uses the same line-start rule as FindKeyInText. The keys may appear in any order.
        while (at > 0 && text[at - 1] != QLatin1Char('\n') && text[at - 1] != QLatin1Char('\r'))
            at = text.indexOf(k, at + 1);
        if (at < 0)
            return false;
    }
    return true;
}

QString ReadDataFile(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty())
        return {};
    // A pipe, a device or an oversized file where a data file belongs counts as empty,
    // like a file that cannot be read.
    const zv::FileRead read = zv::ReadRegularFile(zv::JoinPath(folder, fileName), zv::kMaxDataFileBytes);
    // A failed read gives an empty text, just as a missing file does.
    return read.Ok() ? DecodeUtf16Le(read.bytes) : QString();
}

zv::FileWrite WriteDataFile(const QString &folder, const QString &text, const QString &fileName, int permissions)
{
    if (folder.isEmpty()) {
        zv::FileWrite none;
        // An empty folder is reported as ENOENT without touching the disk.
        none.error = ENOENT;
        return none;
    }
    // Whatever a caller hands over, the file holds nothing its reader would take for damage.
    return zv::WriteFile(zv::JoinPath(folder, fileName), EncodeUtf16Le(FileSafeText(text)), permissions);
}

} // namespace CFileText
