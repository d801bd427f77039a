// Typed texts whose words are joined by tabs, separators or unusual spaces, in every group of
// typed fields the reports print, both layouts and the graph and zone reports: every word is
// printed as often as when the words are joined by blanks, none over another, none across a
// frame or off the page, and the texts the test keeps are as typed after it; a design air
// permeability of blanks prints as an empty one.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QRegularExpression>
#include <QSet>

#include "common/Globals.h"
#include "reports/ui/CTestReport.h"
#include "testrun/CTestSession.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportFrames.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/TypedFields.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;
using namespace ReportFrames;

struct Spacing {
    const char *name;
    const char16_t *text;
};

// What joins the words; the first, a blank, is the reference the others are held to.
const Spacing kSpacings[] = {
    {"Blank", u" "},
    {"Tab", u"\t"},
    {"TwoTabs", u"\t\t"},
    {"FormFeed", u"\f"},
    {"VerticalTab", u"\v"},
    {"NextLine", u"\u0085"},
    {"LineSeparator", u"\u2028"},
    {"ParagraphSeparator", u"\u2029"},
    {"NoBreakSpace", u"\u00a0"},
    {"WideSpaces", u"\u2003\u2009"},
    {"IdeographicSpace", u"\u3000"},
};

// A group of typed fields (by their names in TypedFields) and how many words each of its
// fields holds; the design air permeability and the zone names are texts typed into fields
// of their own.
struct FieldGroup {
    const char *code;
    int words;
    std::vector<const char *> names;
    std::function<std::vector<QString *>(CTestSession &)> others = {};
    std::vector<QString *> fields(CTestSession &s) const
    {
        std::vector<QString *> texts;
        for (const char *name : names)
            texts.push_back(TypedFieldNamed(s.pages, name));
        if (others)
            for (QString *text : others(s))
                texts.push_back(text);
        return texts;
    }
};

const std::vector<FieldGroup> &Groups()
{
    static const std::vector<FieldGroup> groups = {
        {"Bh", 3, {"business", "business2", "office", "officecity"}},
        {"Ca", 3, {"client", "address", "address2", "city", "technician"}},
        {"Ba", 3, {"plot", "development", "building", "town"}},
        {"Bt", 3, {"type", "heating", "ventilation", "mastic"}},
        {"Pb", 8, {"comments", "deviations"}},
        {"Dp",
         3,
         {},
         [](CTestSession &s) { return std::vector<QString *>{&s.pages.m_DwellingInfo.m_strDesignAirPermeability}; }},
        {"Eq", 2, {"bmaker", "tmodel", "aid", "method"}},
        {"Zn",
         2,
         {},
         [](CTestSession &s) {
             CTestSettings &t = s.pages.m_TestSettings;
             return std::vector<QString *>{&t.m_strZoneName[0][3], &t.m_strZoneName[0][4], &t.m_strZoneName[0][5]};
         }},
    };
    return groups;
}

// The words of field f of a group, each of the report's words found nowhere else.
QStringList FieldWords(const FieldGroup &group, int f)
{
    static const char *const roots[] = {"Alder", "Birch", "Cedar", "Damson", "Elder", "Fennel", "Gorse", "Hazel"};
    QStringList words;
    for (int k = 0; k < group.words; ++k)
        words << QString::fromLatin1(group.code) + QChar(u'a' + f) + QString::fromLatin1(roots[k]);
    return words;
}

// Every typed word of the groups, for one spacing, put into the session.
QStringList FillTypedFields(CTestSession &s, const QString &spacing)
{
    QStringList all;
    for (const FieldGroup &group : Groups()) {
        const std::vector<QString *> fields = group.fields(s);
        for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
            const QStringList words = FieldWords(group, f);
            *fields[static_cast<size_t>(f)] = words.join(spacing);
            all << words;
        }
    }
    // The zones are named alike in both directions.
    for (int z = 3; z <= 5; ++z)
        s.pages.m_TestSettings.m_strZoneName[1][z] = s.pages.m_TestSettings.m_strZoneName[0][z];
    return all;
}

// What the session keeps of every typed field of the groups.
QStringList StoredTexts(CTestSession &s)
{
    QStringList texts;
    for (const FieldGroup &group : Groups())
        for (const QString *field : group.fields(s))
            texts << *field;
    for (int z = 3; z <= 5; ++z)
        texts << s.pages.m_TestSettings.m_strZoneName[1][z];
    return texts;
}

QString CorpusFile(const char *name)
{
    return CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/") + QString::fromLatin1(name);
}

// The reports a typed text reaches: both layouts of the test report, and the graph report
// and zone data report heads.
struct ReportCase {
    const char *name;
    const char *file;
    int type;
};
const ReportCase kReports[] = {
    {"one-direction", "manual-test.bld", ReportType::TestReport},
    {"graph", "manual-test.bld", ReportType::GraphReport},
    {"two-directions", "two-directions-zonal.bld", ReportType::TestReport},
    {"zones", "two-directions-zonal.bld", ReportType::ZoneDataReport},
};

// How often each of words is printed, over all pages (a city line's comma aside).
std::map<QString, int> WordCounts(const PdfPageWords &pages, const QStringList &words)
{
    std::map<QString, int> counts;
    for (const QString &word : words)
        counts[word] = 0;
    for (const auto &page : pages)
        for (const PdfWord &word : page) {
            const QString text = word.text.endsWith(u',') ? word.text.chopped(1) : word.text;
            if (auto it = counts.find(text); it != counts.end())
                ++it->second;
        }
    return counts;
}

struct PrintedReport {
    PdfPageWords pages;
    std::map<QString, int> counts;
};

// The report printed from the file with every group of typed fields joined by spacing; with
// checkPages, the pages clean (no word over another or off the page, no typed word across a
// frame).
PrintedReport PrintTyped(const ReportCase &r, const Spacing &spacing, const QString &folder, bool checkPages)
{
    CTestSession s;
    if (s.file.OpenTestFile(CorpusFile(r.file)) != CTestFile::OpenResult::Loaded) {
        ADD_FAILURE() << "not opened: " << r.file;
        return {};
    }
    const QStringList typed = FillTypedFields(s, QString::fromUtf16(spacing.text));
    const QStringList stored = StoredTexts(s);
    CTestReport report(s, Context(r.type, folder));
    const QString name = QStringLiteral("%1-%2").arg(QString::fromLatin1(r.name), QString::fromLatin1(spacing.name));
    const QString pdf = WriteReport(report, folder, name);
    // The report is laid out from the texts; what the test keeps is still what was typed.
    EXPECT_EQ(StoredTexts(s), stored) << r.name;
    PrintedReport printed{PdfPages(pdf), {}};
    EXPECT_EQ(static_cast<int>(printed.pages.size()), report.PageCount()) << r.name;
    printed.counts = WordCounts(printed.pages, typed);
    if (!checkPages)
        return printed;
    const std::vector<PdfEdges> edges = PdfPageEdges(pdf, folder);
    const QSet<QString> typedWords(typed.begin(), typed.end());
    for (size_t page = 0; page < printed.pages.size(); ++page) {
        const std::vector<PdfWord> &words = printed.pages[page];
        EXPECT_EQ(OverlappingWords(words), QStringList()) << r.name << " page " << page + 1;
        EXPECT_EQ(WordsOutsideBody(words), QStringList()) << r.name << " page " << page + 1;
        std::vector<PdfWord> own;
        for (const PdfWord &word : words)
            if (typedWords.contains(word.text))
                own.push_back(word);
        if (page < edges.size()) {
            EXPECT_EQ(WordsAcrossFrames(own, edges[page]), QStringList()) << r.name << " page " << page + 1;
        }
    }
    return printed;
}

class TypedSpacingOnTheReports : public ::testing::TestWithParam<int> {};

// One spacing in every group at once, each report printed: each typed word as often as the
// same words joined by blanks print it, every group printed somewhere in each layout, and
// every field still holding what was typed into it.
TEST_P(TypedSpacingOnTheReports, EveryWordPrintedAsWithBlanks)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const Spacing &spacing = kSpacings[GetParam()];
    const QString folder =
        CTestEnvironment::NewFolder(QStringLiteral("typed-spacing-%1").arg(QString::fromLatin1(spacing.name)));
    std::map<QString, int> printedAnywhere;
    for (const ReportCase &r : kReports) {
        SCOPED_TRACE(r.name);
        // (The blank's own case checks the reference's pages.)
        const PrintedReport reference = PrintTyped(r, kSpacings[0], folder, GetParam() == 0);
        const PrintedReport typed = GetParam() == 0 ? reference : PrintTyped(r, spacing, folder, true);
        QStringList differing;
        for (const auto &[word, count] : reference.counts) {
            const int got = typed.counts.count(word) ? typed.counts.at(word) : 0;
            if (got != count)
                differing << QStringLiteral("%1 printed %2 times, not %3").arg(word).arg(got).arg(count);
            printedAnywhere[word] += got;
        }
        EXPECT_EQ(differing, QStringList());
    }
    // Each group reaches some report: the table holds no field the reports never print.
    QStringList never;
    for (const auto &[word, count] : printedAnywhere)
        if (count == 0)
            never << word;
    EXPECT_EQ(never, QStringList());
}

std::string SpacingName(const ::testing::TestParamInfo<int> &info)
{
    return kSpacings[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(AllSpacings, TypedSpacingOnTheReports,
                         ::testing::Range(0, static_cast<int>(std::size(kSpacings))), SpacingName);

// A design air permeability of blanks, tabs or a no-break space is no design: both layouts
// print it as they print an empty one (no "0.00", no answer to the design question).
TEST(TypedSpacing, ADesignAirPermeabilityOfBlanksPrintsAsAnEmptyOne)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("blank-design"));
    for (const char *file : {"manual-test.bld", "two-directions-automatic.bld"}) {
        SCOPED_TRACE(file);
        QStringList pages[2];
        const QString designs[2] = {QString(), QStringLiteral("   \t\u00a0 ")};
        for (int k = 0; k < 2; ++k) {
            CTestSession s;
            ASSERT_EQ(s.file.OpenTestFile(CorpusFile(file)), CTestFile::OpenResult::Loaded);
            s.pages.m_DwellingInfo.m_strDesignAirPermeability = designs[k];
            CTestReport report(s, Context(ReportType::TestReport, folder));
            const QString pdf = WriteReport(report, folder, QStringLiteral("design-%1-%2").arg(file).arg(k));
            pages[k] << PdfPageText(pdf, 1);
        }
        EXPECT_EQ(pages[1], pages[0]);
    }
}

// A line break in a client field of the two-direction summary (a pasted row) is one character
// of a one-line cell like any other: LF, CR, CR LF, a vertical tab and a line separator each
// print the page as blanks print it, every word in its place, none over another.
TEST(TypedSpacing, LineBreaksInTheTwoDirectionClientBlockPrintAsBlanks)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("client-breaks"));
    const Spacing breaks[] = {
        {"Blank", u" "},        {"LineFeed", u"\n"},          {"Return", u"\r"}, {"ReturnLineFeed", u"\r\n"},
        {"VerticalTab", u"\v"}, {"LineSeparator", u"\u2028"},
    };
    const auto placed = [](const std::vector<PdfWord> &words) {
        QStringList out;
        for (const PdfWord &w : words)
            out << QStringLiteral("%1 @%2,%3").arg(w.text).arg(w.box.left(), 0, 'f', 1).arg(w.box.top(), 0, 'f', 1);
        return out;
    };
    QStringList reference;
    for (const Spacing &b : breaks) {
        SCOPED_TRACE(b.name);
        const QString join = QString::fromUtf16(b.text);
        CTestSession s;
        ASSERT_EQ(s.file.OpenTestFile(CorpusFile("two-directions-zonal.bld")), CTestFile::OpenResult::Loaded);
        CClientInfo &c = s.pages.m_ClientInfo;
        c.m_strClientName = QStringList{"Ivy", "Juniper", "Larch"}.join(join);
        c.m_strClientNameLine2 = QStringList{"Maple", "Nettle"}.join(join);
        c.m_strClientAddress = QStringList{"Orchard", "Poplar"}.join(join);
        c.m_strClientCity = QStringList{"Quince", "Rowan"}.join(join);
        c.m_strClientZip = QStringList{"S1", "2TT"}.join(join);
        CTestReport report(s, Context(ReportType::TestReport, folder));
        const QString pdf = WriteReport(report, folder, QStringLiteral("client-%1").arg(QString::fromLatin1(b.name)));
        const std::vector<PdfWord> page = PdfWords(pdf, 1);
        if (reference.isEmpty()) {
            reference = placed(page);
            EXPECT_EQ(OverlappingWords(page), QStringList());
            for (const char *word : {"Ivy", "Larch", "Nettle", "Poplar", "Rowan,", "2TT"})
                EXPECT_TRUE(WordsOf(page).contains(QString::fromLatin1(word))) << word;
            continue;
        }
        EXPECT_EQ(placed(page), reference);
    }
}

} // namespace
