#pragma once
// Reports written to PDF and read back with poppler as a reader finds them, for the report
// tests: the context of a report, the PDF written (and kept as pictures when asked), the
// words of each page with their boxes, the layout checks every page must pass, the words
// of a typed text that no page prints and the texts a page lacks.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "reports/ui/IReportPages.h"
#include "tests/reports/ReportFixture.h"

// Lists of words print as words in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ReportPdf {

inline ReportContext Context(int type, const QString &folder)
{
    ReportContext context;
    context.reportType = type;
    context.fileTitle = QStringLiteral("AT-2024-0512");
    context.userFolder = folder;
    context.versionText = QStringLiteral("4.0.60.2");
    return context;
}

// Writes the pages as a PDF at folder/name.pdf (working them out first where that is still
// to do) and, when ZV_KEEP_RENDERS names a folder, its pages as PNG there; the path written.
inline QString WriteReportPdf(IReportPages &pages, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QString error;
    EXPECT_TRUE(CReportPrinter::WritePdf(path, pages, &error)) << error.toStdString();
    const QString keep = qEnvironmentVariable("ZV_KEEP_RENDERS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        ReportFixture::Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"),
                                                            QStringLiteral("-png"), path,
                                                            keep + QLatin1Char('/') + name});
    }
    return path;
}

// The report worked out anew from its test, then written as above.
inline QString WriteReport(CTestReport &report, const QString &folder, const QString &name)
{
    report.PreparePages();
    return WriteReportPdf(report, folder, name);
}

// A word of a page as poppler finds it, with its box in points (A4: 595 × 842).
struct PdfWord {
    QRectF box;
    QString text;
};

// The words of a page's part of pdftotext's -bbox output.
inline std::vector<PdfWord> PdfWordsOfText(const QString &xhtml)
{
    std::vector<PdfWord> words;
    static const QRegularExpression pattern(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = pattern.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        words.push_back({QRectF(a, b), text});
    }
    return words;
}

inline std::vector<PdfWord> PdfWords(const QString &path, int page)
{
    return PdfWordsOfText(ReportFixture::Poppler(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")}));
}

// The texts of a page's words, in one list.
inline QStringList WordsOf(const std::vector<PdfWord> &words)
{
    QStringList texts;
    for (const PdfWord &word : words)
        texts << word.text;
    return texts;
}

inline QStringList WordsOf(const QString &path, int page)
{
    return WordsOf(PdfWords(path, page));
}

// A printed line of a text's words: its words left to right, joined by blanks, and the top and
// height of its first word's box in points.
struct PdfLine {
    double top = 0.0;
    double height = 0.0;
    QString text;
};

// The lines of a page that hold the given words (other words left out), from the top: how
// a typed text's rows print.
inline std::vector<PdfLine> PrintedLinesOf(const std::vector<PdfWord> &page, const QSet<QString> &words)
{
    std::map<long, std::vector<PdfWord>> lines; // by the line's top, to a point
    for (const PdfWord &word : page)
        if (words.contains(word.text))
            lines[std::lround(word.box.top())].push_back(word);
    std::vector<PdfLine> printed;
    for (auto &[top, line] : lines) {
        std::sort(line.begin(), line.end(),
                  [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
        printed.push_back({line.front().box.top(), line.front().box.height(), WordsOf(line).join(u' ')});
    }
    return printed;
}

// The words of all pages, one list per page, in order: read in one pass over the document
// (pdftotext writes each page as a <page> element, an empty page too).
using PdfPageWords = std::vector<std::vector<PdfWord>>;
inline PdfPageWords PdfPages(const QString &path)
{
    const QString xhtml =
        ReportFixture::Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    PdfPageWords pages;
    static const QRegularExpression pageStart(QStringLiteral("<page[ >]"));
    QStringList parts = xhtml.split(pageStart);
    if (!parts.isEmpty())
        parts.removeFirst(); // the document's head
    for (const QString &part : parts)
        pages.push_back(PdfWordsOfText(part));
    return pages;
}

// Words of a page whose boxes cover each other by more than a third of the smaller one.
inline QStringList OverlappingWords(const std::vector<PdfWord> &words)
{
    QStringList overlaps;
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            const QRectF both = words[i].box.intersected(words[j].box);
            const double smaller = std::min(words[i].box.width() * words[i].box.height(),
                                            words[j].box.width() * words[j].box.height());
            if (!both.isEmpty() && both.width() * both.height() > smaller / 3)
                overlaps << words[i].text + QStringLiteral(" / ") + words[j].text;
        }
    if (words.empty())
        overlaps << QStringLiteral("(no words)");
    return overlaps;
}

inline QStringList OverlappingWords(const QString &path, int page)
{
    return OverlappingWords(PdfWords(path, page));
}

// Words that stand outside the page body: the half-inch margins of the printable area
// (content from 720 to 10920 twips across, 36 to 546 points), with a point to spare.
inline QStringList WordsOutsideBody(const std::vector<PdfWord> &words)
{
    const QRectF body(QPointF(34.0, 20.0), QPointF(560.0, 826.0));
    QStringList outside;
    for (const PdfWord &word : words)
        if (!body.contains(word.box))
            outside << QStringLiteral("%1 at %2,%3-%4,%5")
                           .arg(word.text)
                           .arg(word.box.left())
                           .arg(word.box.top())
                           .arg(word.box.right())
                           .arg(word.box.bottom());
    return outside;
}

inline QStringList WordsOutsideBody(const QString &path, int page)
{
    return WordsOutsideBody(PdfWords(path, page));
}

// The layout checks of every page: no word over another, none outside the body.
inline void ExpectCleanPages(const QString &path)
{
    const PdfPageWords pages = PdfPages(path);
    ASSERT_FALSE(pages.empty()) << path.toStdString();
    for (size_t page = 0; page < pages.size(); ++page) {
        EXPECT_EQ(OverlappingWords(pages[page]), QStringList()) << path.toStdString() << " page " << page + 1;
        EXPECT_EQ(WordsOutsideBody(pages[page]), QStringList()) << path.toStdString() << " page " << page + 1;
    }
}

// The words printed shortened, with an ellipsis: nothing typed is ever cut.
inline QStringList ShortenedWords(const PdfPageWords &pages)
{
    QStringList shortened;
    for (size_t page = 0; page < pages.size(); ++page)
        for (const PdfWord &word : pages[page])
            if (word.text.contains(QChar(0x2026)))
                shortened << QStringLiteral("%1 on page %2").arg(word.text).arg(page + 1);
    return shortened;
}

// The words of text that appear on no page. A word counts only where it is printed as a
// word of its own, or broken across lines into pieces that are each printed (in a table
// the reading order of poppler may put a neighbouring cell's words between them).
inline QStringList MissingWords(const PdfPageWords &pages, const QString &text)
{
    QSet<QString> printed;
    for (const auto &page : pages)
        for (const PdfWord &word : page) {
            printed.insert(word.text);
            if (word.text.endsWith(u',')) // a city line: "City, State Zip"
                printed.insert(word.text.chopped(1));
        }
    std::function<bool(const QString &)> assembled = [&](const QString &rest) {
        if (printed.contains(rest))
            return true;
        // A piece before the last has three characters or more: a stray digit elsewhere is no
        // piece of a word.
        for (int k = static_cast<int>(rest.size()) - 1; k >= 3; --k)
            if (printed.contains(rest.left(k)) && assembled(rest.mid(k)))
                return true;
        return false;
    };
    QStringList missing;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
        if (!assembled(word))
            missing << word;
    return missing;
}

inline QStringList MissingWords(const QString &path, const QString &text)
{
    return MissingWords(PdfPages(path), text);
}

// The texts that a page's text does not hold, in their order: none when it holds them all.
inline QStringList TextsNotIn(const QString &pageText, std::initializer_list<const char *> texts)
{
    QStringList missing;
    for (const char *text : texts)
        if (!pageText.contains(QString::fromUtf8(text)))
            missing << QString::fromUtf8(text);
    return missing;
}

} // namespace ReportPdf
