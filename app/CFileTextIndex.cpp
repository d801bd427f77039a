/*
 * Indexes the key lines of a text once, so lookups by key need no rescan. Build walks the lines,
 * records every line start, and keeps in m_firstByKey the first position of each token that ends
 * at a line's first colon, as a view into m_text. A multi-line value is skipped to its form feed,
 * or for "Comments:" to "END OF COMMENTS", so lines inside it are never key lines. Copying
 * rebuilds the index, because the views must point into the copy's own text.
 */
#include "app/CFileTextIndex.h"

namespace {

bool IsLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

const QStringView kMultiLineKeys[] = {
    u"Comments:",
    u"Deviations_from_Standard:",
    u"Observations_and_Comments:",
    u"P_Manual_Entry_Pretest_Baseline_Data:",
    u"P_Manual_Entry_Posttest_Baseline_Data:",
    u"D_Manual_Entry_Pretest_Baseline_Data:",
    u"D_Manual_Entry_Posttest_Baseline_Data:",
    u"PretestBaselineData:",
    u"PosttestBaselineData:",
};

const QStringView kEndOfComments = u"END OF COMMENTS";

} // namespace

CFileTextIndex::CFileTextIndex(const QString &text)
    : m_text(text)
{
    Build();
}

// The hash holds views into m_text, so a copy must index its own text.
CFileTextIndex::CFileTextIndex(const CFileTextIndex &other)
    : m_text(other.m_text)
{
    Build();
}

CFileTextIndex &CFileTextIndex::operator=(const CFileTextIndex &other)
{
    if (this != &other) {
        m_text = other.m_text;
        Build();
    }
    return *this;
}

bool CFileTextIndex::IsMultiLineKey(QStringView key)
{
    for (QStringView k : kMultiLineKeys)
        if (k == key)
            return true;
    return false;
}

void CFileTextIndex::Build()
{
    m_lineStarts.clear();
    m_firstByKey.clear();
    m_text.detach(); // the views below must stay valid for the index's life
    const QChar *data = m_text.constData();
    const qsizetype size = m_text.size();
    m_lineStarts.reserve(size / 24 + 1);
    m_firstByKey.reserve(size / 24 + 1);
    qsizetype pos = 0;
    while (pos < size) {
        m_lineStarts.push_back(pos);
        qsizetype end = pos;
        while (end < size && data[end] != QLatin1Char(':') && !IsLineEnd(data[end]))
            ++end;
        if (end < size && data[end] == QLatin1Char(':')) {
            const QStringView token(data + pos, end - pos + 1);
            // Only the first occurrence is kept, so a duplicate key later in the text never
            // replaces it.
            if (!m_firstByKey.contains(token))
                m_firstByKey.insert(token, pos);
            if (IsMultiLineKey(token)) {
                // Skip the value's own lines: nothing inside them is a key line.
                const QStringView rest(data + end + 1, size - end - 1);
                qsizetype stop = rest.indexOf(QLatin1Char('\f'));
                // Only "Comments:" falls back to the end marker; another multi-line key with no
                // form feed after it skips nothing, so the lines that follow are still scanned as
                // key lines.
                if (stop < 0 && token == u"Comments:")
                    stop = rest.indexOf(kEndOfComments);
                if (stop >= 0)
                    end = end + 1 + stop;
            }
        }
        while (end < size && !IsLineEnd(data[end]))
            ++end;
        // pos moves one past the line end, so a CR LF pair also records the LF as a line start;
        // that empty line stops at once and adds no key.
        pos = end + 1;
    }
}

qsizetype CFileTextIndex::FindKeyLine(QStringView key) const
{
    if (key.isEmpty())
        return -1;
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    // Only a key whose first colon is its last character can be in the hash; e.g. "Comments:" is
    // looked up there, while "A:B:" or "Name" falls to the scan of line starts.
    if (colon == key.size() - 1)
        return m_firstByKey.value(key, -1);
    // A key with an inner colon or none at its end: test every key line.
    for (qsizetype start : m_lineStarts)
        if (QStringView(m_text).mid(start).startsWith(key))
            return start;
    return -1;
}

QString CFileTextIndex::GetValue(const QString &key) const
{
    const qsizetype at = FindKeyLine(key);
    if (at < 0)
        return {};
    // The value starts right after the key and runs to the line end; e.g. the line "Name:  Bob "
    // gives "Bob ", trailing blanks kept.
    qsizetype begin = at + key.size();
    qsizetype end = begin;
    while (end < m_text.size() && !IsLineEnd(m_text[end]))
        ++end;
    while (begin < end && m_text[begin] == QLatin1Char(' '))
        ++begin;
    return m_text.mid(begin, end - begin);
}

QString CFileTextIndex::GetValueOf(const QString &prefix, const QString &key) const
{
    return GetValue(prefix + key);
}

QString CFileTextIndex::GetFormFeedValue(const QString &key, const QString &altEnd) const
{
    const qsizetype at = FindKeyLine(key);
    if (at < 0)
        return {};
    const qsizetype begin = at + key.size();
    // The form feed is searched from the value's start, and altEnd only when none follows; with no
    // end at all the result is empty, not the rest of the text.
    qsizetype end = m_text.indexOf(QLatin1Char('\f'), begin);
    if (end < 0 && !altEnd.isEmpty())
        end = m_text.indexOf(altEnd, begin);
    if (end < 0)
        return {};
    qsizetype from = begin;
    while (from < end && m_text[from] == QLatin1Char(' '))
        ++from;
    return m_text.mid(from, end - from);
}
