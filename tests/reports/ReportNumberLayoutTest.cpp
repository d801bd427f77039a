// The report number is the test file's name, printed on every page of every report: saved
// under names of every length a file's name can have, each of its words is printed on each
// page, inside the page, over no other word and across no frame.
#include <gtest/gtest.h>

#include <QSet>

#include "common/Globals.h"
#include "reports/ui/CTestReport.h"
#include "testrun/CTestSession.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportFrames.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;
using namespace ReportFrames;

// The name's words printed over another word of the page: their boxes, each a point inside
// its edges, meet.
QStringList WordsOverOthers(const std::vector<PdfWord> &words, const QSet<QString> &own)
{
    QStringList over;
    for (size_t i = 0; i < words.size(); ++i) {
        if (!own.contains(words[i].text))
            continue;
        const QRectF a = words[i].box.adjusted(1, 1, -1, -1);
        for (size_t j = 0; j < words.size(); ++j)
            if (j != i && a.intersects(words[j].box.adjusted(1, 1, -1, -1)))
                over << words[i].text + QStringLiteral(" / ") + words[j].text;
    }
    return over;
}

QString CorpusFile(const char *name)
{
    return CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/") + QString::fromLatin1(name);
}

// The golden test files' reports; and, for the longest names, tests of many readings, whose
// pages hold rows to a fixed count (the one-direction page of more than 18 readings has its
// foot lower).
struct ReportCase {
    const char *name;
    const char *file; // none: the realistic test of ReportFixture.h with both directions or one
    int type;
    bool longestNamesOnly = false;
    int depressurisationTests = 0;
};
const ReportCase kReports[] = {
    {"one-direction", "manual-test.bld", ReportType::TestReport},
    {"graph", "manual-test.bld", ReportType::GraphReport},
    {"two-directions", "two-directions-zonal.bld", ReportType::TestReport},
    {"zones", "two-directions-zonal.bld", ReportType::ZoneDataReport},
    {"one-direction-60-readings", nullptr, ReportType::TestReport, true, 0},
    {"two-directions-60-readings", nullptr, ReportType::TestReport, true, 1},
};

// The test files saved under names of 60, 85, 115 and 160 characters, of 251 (the longest a
// ".bld" file's name can be) and of 251 of the widest letter, every report written to PDF:
// on every page each word of the name is printed, inside the page, over no other word and
// across no frame; every other word of the page stays clean too.
TEST(ReportNumber, PrintsWholeOnEveryPageAtEveryLengthOfAFileName)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("report-number"));
    const QString names[] = {SurveyorsName(60),  SurveyorsName(85),  SurveyorsName(115),
                             SurveyorsName(160), SurveyorsName(251), QString(251, u'W')};
    for (const QString &name : names) {
        SCOPED_TRACE(QStringLiteral("%1 characters: %2").arg(name.size()).arg(name).toStdString());
        QSet<QString> own;
        for (const QString &word : name.split(u' '))
            if (word != QStringLiteral("-"))
                own.insert(word);
        for (const ReportCase &r : kReports) {
            if (r.longestNamesOnly && name.size() < 251)
                continue;
            SCOPED_TRACE(r.name);
            CTestSession s;
            if (r.file)
                ASSERT_EQ(s.file.OpenTestFile(CorpusFile(r.file)), CTestFile::OpenResult::Loaded);
            else
                FillSession(s, 1, r.depressurisationTests, 60);
            ReportContext context = Context(r.type, folder);
            context.fileTitle = name;
            CTestReport report(s, context);
            const QString pdf =
                WriteReport(report, folder, QStringLiteral("%1-%2-%3").arg(r.name).arg(name.size()).arg(name.front()));
            const PdfPageWords pages = PdfPages(pdf);
            EXPECT_EQ(static_cast<int>(pages.size()), report.PageCount());
            const std::vector<PdfEdges> edges = PdfPageEdges(pdf, folder);
            for (size_t page = 0; page < pages.size(); ++page) {
                SCOPED_TRACE(QStringLiteral("page %1").arg(page + 1).toStdString());
                const std::vector<PdfWord> &words = pages[page];
                EXPECT_EQ(MissingWords(PdfPageWords{words}, name), QStringList());
                EXPECT_EQ(WordsOutsideBody(words), QStringList());
                EXPECT_EQ(OverlappingWords(words), QStringList());
                EXPECT_EQ(WordsOverOthers(words, own), QStringList());
                std::vector<PdfWord> named;
                for (const PdfWord &word : words)
                    if (own.contains(word.text))
                        named.push_back(word);
                if (page < edges.size()) {
                    EXPECT_EQ(WordsAcrossFrames(named, edges[page]), QStringList());
                }
            }
        }
    }
}

} // namespace
