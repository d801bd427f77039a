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
    // Indexes another text in the same tables, which keep their storage: for the holder
    // that indexes one file after another.
    void Reset(const QString &text);

    // The value of the first key line that begins with key, to the line end, without its
    // leading blanks; empty when there is none (the rule of CFileText::GetValueFromText).
    QString GetValue(QStringView key) const;
    // The same value as a view into the indexed text, valid while this index lives; for
    // the readers of long number lists, which need no copy of each value.
    QStringView ValueView(QStringView key) const;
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
    // Adds key line `line` (index into m_lines) under its token (the line's text up to and
    // including its first colon); true when the token is new to the table.
    bool Insert(quint32 hash, quint32 line, quint32 length);
    const QChar *TokenOf(quint32 line) const { return m_text.constData() + m_lines[line].start; }

    // One token in the open-addressing table, with the first and last key line that begin
    // with it; the lines of one token are chained through KeyLine::next in text order.
    struct Slot {
        quint32 hash = 0;
        quint32 length = 0; // 0: empty slot
        quint32 first = 0;
        quint32 last = 0;
    };
    struct KeyLine {
        quint32 start = 0;
        quint32 next = 0; // next key line with the same token; 0: none (line 0 is never a successor)
    };
    static constexpr quint32 kNoLine = 0;

    QString m_text;
    std::vector<KeyLine> m_lines; // every key line, in text order
    std::vector<Slot> m_slots;    // size a power of two
};
