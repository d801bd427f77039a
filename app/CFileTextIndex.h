#pragma once
// Key lookup over a loaded file text without rescanning the text per key: the positions
// of every key line are indexed once. A key line is a line start (the start of the text or
// the character after a line feed or carriage return) that is not inside a multi-line value
// (comments, observations, zero-flow reading lists), so text typed into such a value can
// never stand in for another key.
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
    QString GetValue(QStringView key) const;
    QString GetValue(const QString &key) const { return GetValue(QStringView(key)); }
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
    void Insert(quint32 hash, qsizetype start, qsizetype length);

    // One key line in the open-addressing table: the text of the line up to and including
    // its first colon, by hash.
    struct Slot {
        quint32 hash = 0;
        quint32 length = 0; // 0: empty slot
        quint32 start = 0;
    };

    QString m_text;
    std::vector<qsizetype> m_lineStarts; // every key line
    std::vector<Slot> m_slots;           // first key line of each key; size a power of two
};
