#pragma once
// The frames of a report's PDF pages as pdftocairo draws them, and the words a frame's edge
// runs through: a word stands wholly inside a box or cell or wholly outside it.
#include <algorithm>
#include <cmath>
#include <vector>

#include <QLineF>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/TestFiles.h"

namespace ReportFrames {

using ReportPdf::PdfWord;

// The straight edges of a page's frames in points, as pdftocairo draws them: the sides of
// boxes, table cells, heading bars and rules, and the lines between a table's columns.
using PdfEdges = std::vector<QLineF>;

// The edges of each page: every side, across or down the page, of the paths drawn on it
// (the glyphs' outlines are defined apart, and a curve or a dashed line is no frame).
inline std::vector<PdfEdges> PdfPageEdges(const QString &pdf, const QString &folder)
{
    std::vector<PdfEdges> pages;
    for (int page = 1, count = ReportFixture::PdfPageCount(pdf); page <= count; ++page) {
        const QString svg = folder + QStringLiteral("/edges-%1.svg").arg(page);
        ReportFixture::Poppler(QStringLiteral("pdftocairo"),
                               {QStringLiteral("-svg"), QStringLiteral("-f"), QString::number(page),
                                QStringLiteral("-l"), QString::number(page), pdf, svg});
        const QString text = QString::fromUtf8(ReadTestFile(svg));
        static const QRegularExpression pathPattern(QStringLiteral("<path [^>]*/>"));
        static const QRegularExpression dPattern(QStringLiteral(" d=\"([^\"]*)\""));
        static const QRegularExpression matrixPattern(QStringLiteral("transform=\"matrix\\(([^)]*)\\)\""));
        static const QRegularExpression token(QStringLiteral("[MLZ]|-?[\\d.]+(?:e-?\\d+)?"));
        static const QRegularExpression number(QStringLiteral("-?[\\d.]+(?:e-?\\d+)?"));
        PdfEdges edges;
        const qsizetype glyphsEnd = std::max<qsizetype>(0, text.indexOf(QStringLiteral("</defs>")));
        for (auto it = pathPattern.globalMatch(text, glyphsEnd); it.hasNext();) {
            const QString path = it.next().captured(0);
            const QString d = dPattern.match(path).captured(1);
            // (A graph's dashed grid runs under its legend's white box.)
            if (d.contains(u'C') || d.contains(u'Q') || path.contains(QStringLiteral("stroke-dasharray")))
                continue;
            std::vector<double> t = {1, 0, 0, 1, 0, 0};
            const QRegularExpressionMatch matrix = matrixPattern.match(path);
            if (matrix.hasMatch()) {
                t.clear();
                for (auto n = number.globalMatch(matrix.captured(1)); n.hasNext();)
                    t.push_back(n.next().captured(0).toDouble());
                if (t.size() != 6)
                    continue;
            }
            auto mapped = [&t](double x, double y) {
                return QPointF(t[0] * x + t[2] * y + t[4], t[1] * x + t[3] * y + t[5]);
            };
            QPointF start;
            QPointF last;
            QString command;
            std::vector<double> pending;
            for (auto n = token.globalMatch(d); n.hasNext();) {
                const QString part = n.next().captured(0);
                if (part == QStringLiteral("Z")) {
                    edges.emplace_back(last, start);
                    last = start;
                    continue;
                }
                if (part == QStringLiteral("M") || part == QStringLiteral("L")) {
                    command = part;
                    continue;
                }
                pending.push_back(part.toDouble());
                if (pending.size() < 2)
                    continue;
                const QPointF p = mapped(pending[0], pending[1]);
                pending.clear();
                if (command == QStringLiteral("M"))
                    start = p;
                else
                    edges.emplace_back(last, p);
                last = p;
            }
        }
        // Only the edges across or down the page (a slanted line belongs to a graph).
        PdfEdges square;
        for (const QLineF &edge : edges)
            if (edge.length() > 0.5 && (std::abs(edge.dx()) < 0.01 || std::abs(edge.dy()) < 0.01))
                square.push_back(edge);
        pages.push_back(square);
    }
    return pages;
}

// Words that a frame's edge runs through: a word stands wholly inside a box or cell or
// wholly outside it (a word's box may reach over an edge by a point, as its letters' room
// above and below them does).
inline QStringList WordsAcrossFrames(const std::vector<PdfWord> &words, const PdfEdges &edges)
{
    constexpr double kTouch = 1.0;
    QStringList across;
    for (const PdfWord &word : words) {
        const QRectF inner = word.box.adjusted(kTouch, kTouch, -kTouch, -kTouch);
        if (inner.isEmpty())
            continue;
        for (const QLineF &edge : edges) {
            const QRectF line = QRectF(edge.p1(), edge.p2()).normalized();
            const bool crosses = line.width() < 0.01 ? line.left() > inner.left() && line.left() < inner.right() &&
                                                           line.top() < inner.bottom() && line.bottom() > inner.top()
                                                     : line.top() > inner.top() && line.top() < inner.bottom() &&
                                                           line.left() < inner.right() && line.right() > inner.left();
            // A word's own underline spans the word and no more.
            const bool underline =
                line.height() < 0.01 && line.left() > word.box.left() - 1 && line.right() < word.box.right() + 1;
            if (!crosses || underline)
                continue;
            across << QStringLiteral("%1 at %2,%3-%4,%5 across the edge %6,%7-%8,%9")
                          .arg(word.text)
                          .arg(word.box.left())
                          .arg(word.box.top())
                          .arg(word.box.right())
                          .arg(word.box.bottom())
                          .arg(line.left())
                          .arg(line.top())
                          .arg(line.right())
                          .arg(line.bottom());
            break;
        }
    }
    return across;
}

} // namespace ReportFrames
