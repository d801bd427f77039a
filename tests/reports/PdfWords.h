#pragma once
// A written report read back as a reader finds it: the words of each page with their boxes
// (pdftotext -bbox), and the layout checks every report test makes of them.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QRectF>
#include <QSet>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

#include "reports/ui/CReportPrinter.h"
#include "tests/reports/ReportFixture.h"

namespace ReportFixture {

// Writes the prepared report as a PDF at folder/name.pdf and, when ZV_KEEP_RENDERS names a
// folder, its pages as PNG there; the path written.
inline QString WriteReportPdf(IReportPages &report, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QString error;
    EXPECT_TRUE(CReportPrinter::WritePdf(path, report, &error)) << error.toStdString();
    const QString keep = qEnvironmentVariable("ZV_KEEP_RENDERS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), path,
                                             keep + QLatin1Char('/') + name});
    }
    return path;
}

// A word of a page with its box in points (A4: 595 × 842).
struct PdfWord {
    QRectF box;
    QString text;
};

inline std::vector<PdfWord> PdfWords(const QString &path, int page)
{
    const QString xhtml = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                                 QString::number(page), QStringLiteral("-l"),
                                                                 QString::number(page), path, QStringLiteral("-")});
    std::vector<PdfWord> words;
    static const QRegularExpression pattern(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = pattern.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        words.push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         text});
    }
    return words;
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

// Words outside the page body: the half-inch margins of the printable area, a point to spare.
inline QStringList WordsOutsideBody(const std::vector<PdfWord> &words)
{
    const QRectF body(QPointF(34.0, 20.0), QPointF(560.0, 826.0));
    QStringList outside;
    for (const PdfWord &word : words)
        if (!body.contains(word.box))
            outside << QStringLiteral("%1 at %2,%3").arg(word.text).arg(word.box.left()).arg(word.box.top());
    return outside;
}

// The words of all pages, in order, one list per page.
inline std::vector<std::vector<PdfWord>> PdfPages(const QString &path)
{
    std::vector<std::vector<PdfWord>> pages;
    for (int page = 1, count = PdfPageCount(path); page <= count; ++page)
        pages.push_back(PdfWords(path, page));
    return pages;
}

// The words of text that appear on no page. A word broken across lines counts when its
// pieces are all printed (in a table the reading order of poppler may put a neighbouring
// cell's words between them).
inline QStringList MissingWords(const std::vector<std::vector<PdfWord>> &pages, const QString &text)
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

} // namespace ReportFixture
