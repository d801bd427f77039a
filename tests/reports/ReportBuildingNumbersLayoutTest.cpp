// The building's number fields as a test file may hold them (a number too large, a negative
// one, hexadecimal, with a blank, in words, a long sentence, with a thousands comma) on the
// certificate of both layouts: whatever each prints, every word of it stands whole, inside
// its frame and the page, over no other word, and the pages say truly which they are of
// how many.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <QLineF>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>

#include "common/Globals.h"
#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

// The straight edges of a page's frames in points, as pdftocairo draws them: the sides of
// boxes, table cells, heading bars and rules, and the lines between a table's columns.
using PdfEdges = std::vector<QLineF>;

// The edges of each page: every side, across or down the page, of the paths drawn on it
// (the glyphs' outlines are defined apart, and a curve or a dashed line is no frame).
std::vector<PdfEdges> PdfPageEdges(const QString &pdf, const QString &folder)
{
    std::vector<PdfEdges> pages;
    for (int page = 1, count = PdfPageCount(pdf); page <= count; ++page) {
        const QString svg = folder + QStringLiteral("/edges-%1.svg").arg(page);
        Poppler(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), QStringLiteral("-f"), QString::number(page),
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
QStringList WordsAcrossFrames(const std::vector<PdfWord> &words, const PdfEdges &edges)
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

// Every page says which it is of how many: "N of M", M the pages printed.
QStringList UntruePageNumbers(const PdfPageWords &pages, bool firstPageToo)
{
    QStringList untrue;
    const int count = static_cast<int>(pages.size());
    for (int page = firstPageToo ? 1 : 2; page <= count; ++page)
        if (!WordsOf(pages[static_cast<size_t>(page) - 1])
                 .join(u' ')
                 .contains(QStringLiteral("%1 of %2").arg(page).arg(count)))
            untrue << QStringLiteral("page %1 of %2").arg(page).arg(count);
    return untrue;
}

// The page (from 0) whose heading says "Building Information"; past the last when none does.
size_t BuildingPage(const PdfPageWords &pages)
{
    for (size_t page = 0; page < pages.size(); ++page)
        for (size_t k = 0; k + 1 < pages[page].size(); ++k)
            if (pages[page][k].text == QStringLiteral("Building") &&
                pages[page][k + 1].text == QStringLiteral("Information"))
                return page;
    return pages.size();
}

// A long answer of everyday words, about length characters.
QString LongWords(int length = 200)
{
    QString text;
    for (int k = 0; text.size() < length; ++k)
        text += QStringLiteral("awaiting revised calculation %1 from the designer of plot twelve, ").arg(k + 1);
    return text.left(length).section(u' ', 0, -2);
}

// The number fields of the building page, by their file keys.
const char *const kFields[] = {"Dwelling_Volume:",
                               "Dwelling_Surface_Area:",
                               "Dwelling_Gross_Floor_Area:",
                               "Dwelling_Number_Of_Stories:",
                               "Dwelling_Number_Of_Significant_Penetrations:",
                               "Design_Air_Permeability:"};

QStringList Values()
{
    return {QStringLiteral("1e308"),       QStringLiteral("-5"), QStringLiteral("0x10"), QStringLiteral("1 250"),
            QStringLiteral("two hundred"), LongWords(),          QStringLiteral("1,250")};
}

// The test files of both layouts: one direction (depressurisation) and both.
QString CorpusFile(bool twoDirections)
{
    return CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/") +
           (twoDirections ? QStringLiteral("two-directions-automatic.bld") : QStringLiteral("manual-test.bld"));
}

// The words of a page set, each once.
QSet<QString> PrintedWords(const PdfPageWords &pages)
{
    QSet<QString> printed;
    for (const auto &page : pages)
        for (const PdfWord &word : page)
            printed.insert(word.text);
    return printed;
}

// Opens the test file as the program does and prints its report to PDF: the pages are truly
// counted and numbered, no word overlaps another or stands outside the page, and on the
// pages up to the building page (where the building's numbers print) no frame edge runs
// through a word. Returns the words of each page (none where the report was not printed).
PdfPageWords PrintCleanPages(const QString &input, const QString &folder, const QString &name, bool twoDirections)
{
    CTestSession s;
    if (s.file.OpenTestFile(input) != CTestFile::OpenResult::Loaded) {
        ADD_FAILURE() << "not opened: " << input.toStdString();
        return {};
    }
    CTestReport report(s, Context(ReportType::TestReport, folder));
    const QString pdf = WriteReport(report, folder, name);
    const PdfPageWords pages = PdfPages(pdf);
    EXPECT_EQ(static_cast<int>(pages.size()), report.PageCount());
    EXPECT_EQ(UntruePageNumbers(pages, !twoDirections), QStringList());
    const std::vector<PdfEdges> edges = PdfPageEdges(pdf, folder);
    const size_t buildingPage = BuildingPage(pages);
    EXPECT_EQ(edges.size(), pages.size());
    EXPECT_LT(buildingPage, pages.size());
    for (size_t page = 0; page < pages.size(); ++page) {
        EXPECT_EQ(OverlappingWords(pages[page]), QStringList()) << "page " << page + 1;
        EXPECT_EQ(WordsOutsideBody(pages[page]), QStringList()) << "page " << page + 1;
        if (page <= buildingPage && page < edges.size()) {
            EXPECT_EQ(WordsAcrossFrames(pages[page], edges[page]), QStringList()) << "page " << page + 1;
        }
    }
    return pages;
}

class BuildingNumbersOnTheCertificate : public ::testing::TestWithParam<std::tuple<bool, int>> {};

// One field of one layout holding each kind of value in turn, read from the test file as
// the program opens it.
TEST_P(BuildingNumbersOnTheCertificate, EveryPrintedWordStandsWholeInItsFrame)
{
    const auto [twoDirections, fieldIndex] = GetParam();
    g_VersionText = QStringLiteral("4.0.60.2");
    const QString key = QString::fromLatin1(kFields[fieldIndex]);
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(
        QStringLiteral("building-numbers-%1-%2").arg(twoDirections ? "two" : "one").arg(fieldIndex));
    const QString original = CTestFile::DecodeFileBytes(ReadTestFile(CorpusFile(twoDirections)));
    const QString line = key + QStringLiteral(" 200\n");
    ASSERT_TRUE(original.contains(line));

    // The words the file's own certificate prints: a value's word among them tells nothing.
    QSet<QString> usual;
    {
        CTestSession s;
        ASSERT_EQ(s.file.OpenTestFile(CorpusFile(twoDirections)), CTestFile::OpenResult::Loaded);
        CTestReport report(s, Context(ReportType::TestReport, folder));
        usual = PrintedWords(PdfPages(WriteReport(report, folder, QStringLiteral("usual"))));
    }
    QStringList values = Values();
    // The design air permeability is free text: a designer's note after its number too.
    if (key == QStringLiteral("Design_Air_Permeability:"))
        values << QStringLiteral("5 (as in the SAP calculation of March 2024, revision C, issued by the designer)");
    for (int v = 0; v < values.size(); ++v) {
        const QString &value = values[v];
        SCOPED_TRACE(value.toStdString());
        QString damaged = original;
        damaged.replace(line, key + u' ' + value + u'\n');
        const QString input =
            WriteTestFile(folder + QStringLiteral("/input-%1.bld").arg(v), CTestFile::EncodeFileText(damaged));
        const QString name = QStringLiteral("%1-%2-%3").arg(twoDirections ? "two" : "one").arg(fieldIndex).arg(v);
        const PdfPageWords pages = PrintCleanPages(input, folder, name, twoDirections);
        // The value's own words (those the usual certificate does not print) are printed
        // each whole, or none of them: a text is printed as written or not at all, never cut.
        const QSet<QString> printed = PrintedWords(pages);
        QStringList shown;
        QStringList missing;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &word : value.split(blanks, Qt::SkipEmptyParts)) {
            if (usual.contains(word))
                continue;
            (printed.contains(word) ? shown : missing) << word;
        }
        if (!shown.isEmpty()) {
            EXPECT_EQ(missing, QStringList()) << "printed: " << shown.join(u' ').toStdString();
        }
    }
}

// A design air permeability longer than a page (10,000 characters) carries on over the
// pages it takes, in both layouts: every word printed whole on clean, truly counted pages.
TEST(BuildingNumbersLayout, ADesignAirPermeabilityLongerThanAPageCarriesOn)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("tall-design"));
    const QString key = QStringLiteral("Design_Air_Permeability:");
    const QString value = LongWords(10000);
    for (bool twoDirections : {false, true}) {
        SCOPED_TRACE(twoDirections);
        QString text = CTestFile::DecodeFileBytes(ReadTestFile(CorpusFile(twoDirections)));
        ASSERT_TRUE(text.contains(key + QStringLiteral(" 200\n")));
        text.replace(key + QStringLiteral(" 200\n"), key + u' ' + value + u'\n');
        const QString input =
            WriteTestFile(folder + QStringLiteral("/tall-%1.bld").arg(twoDirections), CTestFile::EncodeFileText(text));
        const PdfPageWords pages = PrintCleanPages(input, folder, QStringLiteral("tall-%1").arg(twoDirections), twoDirections);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(MissingWords(pages, value), QStringList());
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<bool, int>> &info)
{
    static const char *const names[] = {"Volume",  "EnvelopeArea", "Footprint",
                                        "Storeys", "Penetrations", "DesignAirPermeability"};
    return std::string(std::get<0>(info.param) ? "TwoDirections" : "OneDirection") + names[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, BuildingNumbersOnTheCertificate,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, 6)), CaseName);

} // namespace
