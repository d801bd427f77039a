#pragma once
// Byte-for-byte comparison with a golden file of the source tree. With ZV_UPDATE_GOLDEN set
// the file is written instead: read it through, line by line, against where its content
// comes from (each test says) before committing it.
//
// A failing comparison says where the two differ: for each section of the text (a section
// starts at an upper-case title line after an empty line, as in a test file) the first line
// that differs, decoded, and the sections only one side has.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include "tests/support/CTestEnvironment.h"

namespace golden {

// The bytes as text: UTF-16 with its byte-order mark, UTF-8 otherwise (Latin-1 where that
// fails, as for the 8-bit files).
inline QString Decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

inline bool IsTitle(const QString &line)
{
    const QString t = line.trimmed();
    return !t.isEmpty() && !t.contains(QLatin1Char(':')) && t == t.toUpper() && t.front().isLetter();
}

struct Section {
    QString title;
    int firstLine = 0; // 1-based line number of the title (or 1 for the head)
    QStringList lines;
};

// The text cut at its title lines; the lines before the first title form the head.
inline std::vector<Section> Sections(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = unified.split(QLatin1Char('\n'));
    std::vector<Section> sections{Section{QStringLiteral("(head)"), 1, {}}};
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0 && lines[i - 1].trimmed().isEmpty() && IsTitle(lines[i]))
            sections.push_back(Section{lines[i].trimmed(), i + 1, {}});
        sections.back().lines << lines[i];
    }
    return sections;
}

// What differs between the two texts, section by section; empty when they are equal.
inline std::string Differences(const QString &expected, const QString &actual)
{
    if (expected == actual)
        return {};
    const std::vector<Section> want = Sections(expected);
    const std::vector<Section> got = Sections(actual);
    std::map<QString, const Section *> gotByTitle;
    for (const Section &s : got)
        gotByTitle.emplace(s.title, &s);
    QString report;
    for (const Section &w : want) {
        const auto it = gotByTitle.find(w.title);
        if (it == gotByTitle.end()) {
            report += QStringLiteral("  section \"%1\" (line %2) is missing\n").arg(w.title).arg(w.firstLine);
            continue;
        }
        const Section &g = *it->second;
        const int n = int(std::max(w.lines.size(), g.lines.size()));
        for (int i = 0; i < n; ++i) {
            const QString a = i < w.lines.size() ? w.lines[i] : QStringLiteral("<none>");
            const QString b = i < g.lines.size() ? g.lines[i] : QStringLiteral("<none>");
            if (a != b) {
                report += QStringLiteral("  section \"%1\", expected line %2: \"%3\"\n%4actual line %5: \"%6\"\n")
                              .arg(w.title)
                              .arg(w.firstLine + i)
                              .arg(a, QString(QLatin1Char(' ')).repeated(4))
                              .arg(g.firstLine + i)
                              .arg(b);
                break;
            }
        }
        gotByTitle.erase(it);
    }
    for (const Section &g : got)
        if (gotByTitle.count(g.title))
            report += QStringLiteral("  section \"%1\" (line %2) is not expected\n").arg(g.title).arg(g.firstLine);
    if (report.isEmpty())
        report = QStringLiteral("  the texts differ only in line ends or encoding\n");
    return report.toStdString();
}

inline QString PathOf(const QString &relativePath)
{
    return CTestEnvironment::SourceDir() + QLatin1Char('/') + relativePath;
}

} // namespace golden

// relativePath: from the source tree's root.
inline void ExpectGoldenBytes(const QString &relativePath, const QByteArray &actual)
{
    const QString path = golden::PathOf(relativePath);
    if (qEnvironmentVariableIsSet("ZV_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(out.write(actual), actual.size());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray expected = in.readAll();
    if (actual == expected)
        return;
    ADD_FAILURE() << relativePath.toStdString() << ": " << actual.size() << " bytes against the golden file's "
                  << expected.size() << "\n"
                  << golden::Differences(golden::Decode(expected), golden::Decode(actual));
}

// The text is compared as its UTF-8 bytes.
inline void ExpectGolden(const QString &relativePath, const QString &text)
{
    ExpectGoldenBytes(relativePath, text.toUtf8());
}
