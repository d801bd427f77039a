#pragma once
// Reports written to PDF and read back with poppler for the report tests: the context of a
// report, the PDF written (and kept as pictures when asked), the words of a page with their
// boxes, and the layout checks every page must pass.
#include <algorithm>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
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

// Writes the report and, when ZV_KEEP_RENDERS names a folder, its pages as PNG there.
inline QString WriteReport(CTestReport &report, const QString &folder, const QString &name)
{
    report.PreparePages();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QString error;
    EXPECT_TRUE(CReportPrinter::WritePdf(path, report, &error)) << error.toStdString();
    const QString keep = qEnvironmentVariable("ZV_KEEP_RENDERS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        ReportFixture::Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"),
                                                            QStringLiteral("-png"), path,
                                                            keep + QLatin1Char('/') + name});
    }
    return path;
}

// The words of a page as poppler finds them, with their boxes in points (A4: 595 × 842).
struct PdfWord {
    QRectF box;
    QString text;
};

inline std::vector<PdfWord> PdfWords(const QString &path, int page)
{
    const QString xhtml = ReportFixture::Poppler(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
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

// Words of a page whose boxes cover each other by more than a third of the smaller one.
inline QStringList OverlappingWords(const QString &path, int page)
{
    const std::vector<PdfWord> words = PdfWords(path, page);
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

// Words that stand outside the page body: the half-inch margins of the printable area
// (content from 720 to 10920 twips across, 36 to 546 points), with a point to spare.
inline QStringList WordsOutsideBody(const QString &path, int page)
{
    const QRectF body(QPointF(34.0, 20.0), QPointF(560.0, 826.0));
    QStringList outside;
    for (const PdfWord &word : PdfWords(path, page))
        if (!body.contains(word.box))
            outside << QStringLiteral("%1 at %2,%3-%4,%5")
                           .arg(word.text)
                           .arg(word.box.left())
                           .arg(word.box.top())
                           .arg(word.box.right())
                           .arg(word.box.bottom());
    return outside;
}

// The layout checks of every page: no word over another, none outside the body.
inline void ExpectCleanPages(const QString &path)
{
    const int pages = ReportFixture::PdfPageCount(path);
    ASSERT_GT(pages, 0) << path.toStdString();
    for (int page = 1; page <= pages; ++page) {
        EXPECT_EQ(OverlappingWords(path, page), QStringList()) << path.toStdString() << " page " << page;
        EXPECT_EQ(WordsOutsideBody(path, page), QStringList()) << path.toStdString() << " page " << page;
    }
}

// The words of text that appear on no page of the report (a word broken at a box edge
// counts when its pieces follow each other).
inline QStringList MissingWords(const QString &path, const QString &text)
{
    QString all;
    for (int page = 1, pages = ReportFixture::PdfPageCount(path); page <= pages; ++page)
        for (const PdfWord &word : PdfWords(path, page))
            all += word.text + u' ';
    const QString joined = QString(all).remove(u' ');
    QStringList missing;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
        if (!all.contains(word + u' ') && !joined.contains(word))
            missing << word;
    return missing;
}

} // namespace ReportPdf
