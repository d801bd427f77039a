#pragma once
// Key lookup over a loaded file text without rescanning the text per key: the positions
// of every key line are indexed once. A key line is a line start (the start of the text or
// the character after a line feed or carriage return) that is not inside a multi-line value
// (comments, observations, zero-flow reading lists), so text typed into such a value can
// never stand in for another key.
#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

class CFileTextIndex {
public:
    CFileTextIndex() = default;
    explicit CFileTextIndex(const QString &text);
    CFileTextIndex(const CFileTextIndex &other);
    CFileTextIndex &operator=(const CFileTextIndex &other);

    const QString &Text() const { return m_text; }

    // The value of the first key line that begins with key, to the line end, without its
    // leading blanks; empty when there is none (the rule of CFileText::GetValueFromText).
    QString GetValue(const QString &key) const;
    QString GetValueOf(const QString &prefix, const QString &key) const;
    // Position of the key at its first key line; -1 when there is none.
    qsizetype FindKeyLine(QStringView key) const;
    // A multi-line value: the text after the key up to the first form feed, leading blanks
    // removed; empty when the key or the form feed is missing. altEnd, when not empty, ends
    // the value where no form feed follows ("END OF COMMENTS" for the older comments).
    QString GetFormFeedValue(const QString &key, const QString &altEnd = {}) const;

    // Keys whose values are written as text, form feed and line end.
    static bool IsMultiLineKey(QStringView key);

private:
    void Build();

    QString m_text;
    std::vector<qsizetype> m_lineStarts;        // every key line
    QHash<QStringView, qsizetype> m_firstByKey; // text up to its first colon -> first key line
};
