// Answers of any length in every typed field of a test: the report prints every word of
// them somewhere on its pages, no word over another or off the page, nothing shortened, and
// "Page N of M" counting the pages printed, in both layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "reports/ui/IReportPages.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/TypedFields.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WaitsSince.h"
#include "tests/support/WindowEcho.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

// The typed text fields that the report prints (the numbers are read as numbers elsewhere).
std::vector<QString *> TypedPrintedFields(CTestInfoPages &p)
{
    std::vector<QString *> printed;
    for (const TypedField &field : TypedFields(p))
        if (field.printed != TypedPrint::NotPrinted)
            printed.push_back(field.text);
    return printed;
}

// The typed fields that only the one-direction layout prints.
std::vector<QString *> OneDirectionFields(CTestInfoPages &p)
{
    std::vector<QString *> printed;
    for (const TypedField &field : TypedFields(p))
        if (field.printed == TypedPrint::OneDirectionOnly)
            printed.push_back(field.text);
    return printed;
}

// An answer of about length characters for field k: everyday words, each marked at its
// front with the field so that a word found (or the first piece of a broken one) is the
// field's own. length 0: one word of 40 characters, with
// a hyphen and a slash as serials have them.
QString Answer(int k, int length)
{
    if (length == 0)
        return QStringLiteral("UKAS%1-0742/M/").arg(k, 2, 10, QLatin1Char('0')).leftJustified(40, u'X');
    static const char *const words[] = {"Semi-detached", "house", "with", "integral", "garage", "and",
                                        "timber", "frame", "walls", "rendered", "block", "gable"};
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("%1%2 ").arg(k).arg(QString::fromLatin1(words[i % 12]));
    return text.left(length).trimmed();
}

// Every typed field filled with an answer of about length characters.
void FillAnswers(CTestInfoPages &p, int length)
{
    const std::vector<QString *> fields = TypedPrintedFields(p);
    for (size_t k = 0; k < fields.size(); ++k)
        *fields[k] = Answer(static_cast<int>(k), length);
}

// Every page says which it is of how many: "N of M", M the pages printed.
void ExpectPageNumbers(const PdfPageWords &pages, bool firstPageToo)
{
    const int count = static_cast<int>(pages.size());
    for (int page = firstPageToo ? 1 : 2; page <= count; ++page) {
        const QStringList words = WordsOf(pages[static_cast<size_t>(page) - 1]);
        EXPECT_TRUE(words.join(u' ').contains(QStringLiteral("%1 of %2").arg(page).arg(count)))
            << "page " << page << " of " << count;
    }
}

// The checks of a written report: the pages counted are the pages printed, none with a word
// over another, off the page or shortened, each saying which it is of how many (page 1 too
// when firstPageToo), and every word of texts on one of them.
void ExpectEveryWordOnCleanCountedPages(const CTestReport &report, const QString &path, const QStringList &texts,
                                        bool firstPageToo)
{
    const PdfPageWords pages = PdfPages(path);
    ASSERT_EQ(static_cast<int>(pages.size()), report.PageCount());
    for (size_t page = 0; page < pages.size(); ++page) {
        EXPECT_EQ(OverlappingWords(pages[page]), QStringList()) << "page " << page + 1;
        EXPECT_EQ(WordsOutsideBody(pages[page]), QStringList()) << "page " << page + 1;
    }
    EXPECT_EQ(ShortenedWords(pages), QStringList());
    for (qsizetype k = 0; k < texts.size(); ++k)
        EXPECT_EQ(MissingWords(pages, texts[k]), QStringList()) << "text " << k;
    ExpectPageNumbers(pages, firstPageToo);
}

// The fields a layout prints.
QStringList PrintedAnswers(CTestInfoPages &p, bool twoDirections)
{
    const std::vector<QString *> onlyOneDirection = OneDirectionFields(p);
    QStringList texts;
    for (QString *field : TypedPrintedFields(p))
        if (!twoDirections || std::find(onlyOneDirection.begin(), onlyOneDirection.end(), field) == onlyOneDirection.end())
            texts << *field;
    return texts;
}

TEST(ReportLongAnswers, EveryWordOfEveryFieldIsPrintedOnCleanCountedPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-answers"));
    for (int depressurisation : {0, 1}) {
        for (int length : {80, 120, 150, 500, 1000, 0}) {
            const QString name = QStringLiteral("answers-%1-%2").arg(depressurisation ? "two" : "one").arg(length);
            SCOPED_TRACE(name.toStdString());
            auto s = MakeSession(1, depressurisation);
            FillAnswers(s->pages, length);
            CTestReport report(*s, Context(ReportType::TestReport, folder));
            const QString path = WriteReport(report, folder, name);
            ExpectEveryWordOnCleanCountedPages(report, path, PrintedAnswers(s->pages, depressurisation == 1),
                                               depressurisation == 0);
            // A table carried on to a further page shows its heading row there again.
            const PdfPageWords pages = PdfPages(path);
            for (size_t page = 0; page < pages.size(); ++page) {
                const QStringList words = WordsOf(pages[page]);
                const QString text = words.join(u' ');
                if (text.contains(QStringLiteral("Equipment Information (Continued)"))) {
                    EXPECT_TRUE(words.contains(QStringLiteral("Instrument")) &&
                                words.contains(QStringLiteral("Manufacturer")))
                        << "page " << page + 1;
                }
            }
        }
    }
}

// An entry or a table row taller than a page (10,000 characters in one narrow cell, an
// address, a head's value) carries on line by line over the pages it takes, in both layouts;
// a carried-on table row shows the table's heading row above it on each page.
TEST(ReportLongAnswers, AnEntryTallerThanAPageCarriesOnLineByLine)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("tall-entries"));
    for (int depressurisation : {0, 1}) {
        const QString name = QStringLiteral("tall-%1").arg(depressurisation ? "two" : "one");
        SCOPED_TRACE(name.toStdString());
        auto s = MakeSession(1, depressurisation);
        FillAnswers(s->pages, 150);
        CClientInfo &c = s->pages.m_ClientInfo;
        CEquipmentInfo &e = s->pages.m_EquipmentInfo;
        // A narrow table cell, the summary's head and its address box.
        const std::vector<QString *> tall = {&e.m_strMicromanometerIdentifier, &c.m_strTechnician,
                                             &c.m_strClientAddress};
        for (size_t k = 0; k < tall.size(); ++k)
            *tall[k] = Answer(70 + static_cast<int>(k), 10000);
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString path = WriteReport(report, folder, name);
        ExpectEveryWordOnCleanCountedPages(report, path, PrintedAnswers(s->pages, depressurisation == 1),
                                           depressurisation == 0);
        const PdfPageWords pages = PdfPages(path);
        int identifierPages = 0;
        for (const auto &page : pages) {
            const QStringList words = WordsOf(page);
            static const QRegularExpression identifierWord(QStringLiteral("^70[A-Za-z]"));
            if (!std::any_of(words.begin(), words.end(),
                             [](const QString &w) { return identifierWord.match(w).hasMatch(); }))
                continue;
            ++identifierPages;
            EXPECT_TRUE(words.contains(QStringLiteral("Identifier")) || words.contains(QStringLiteral("Manufacturer")));
        }
        EXPECT_GE(identifierPages, 2);
    }
}

// The zone data report and the graph report carry their long answers as the test report
// does: zone names and business lines of 150 to 10,000 characters on clean, counted
// pages; the graph keeps at least half its usual height below a long head, which takes a
// page before it when it needs more room.
TEST(ReportLongAnswers, TheZoneAndGraphReportsCarryOnTheirLongAnswers)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("zone-graph-answers"));
    double usualGraph = 0.0;
    for (int type : {ReportType::ZoneDataReport, ReportType::GraphReport}) {
        for (int length : {150, 500, 1000, 10000}) {
            const QString name = QStringLiteral("report-%1-%2").arg(type).arg(length);
            SCOPED_TRACE(name.toStdString());
            auto s = MakeSession(2, 0);
            CTestSettings &settings = s->pages.m_TestSettings;
            settings.m_bZonalPressures = true;
            QStringList texts;
            for (int z = 3; z <= 8; ++z) {
                settings.m_bZoneActive[0][z] = true;
                // The longest answers in one zone's name: the tables carry it on like any other.
                const bool longName = type == ReportType::ZoneDataReport && (length < 10000 || z == 3);
                settings.m_strZoneName[0][z] = Answer(z, longName ? length : 20);
                for (int i = 0; i < s->graph.m_nPointCount[0]; ++i)
                    s->graph.m_dZonePressure[0][z][i] = 0.1 * z * s->graph.m_dBuildingPressure[0][i];
                if (type == ReportType::ZoneDataReport)
                    texts << settings.m_strZoneName[0][z];
            }
            CBusinessInfo &b = s->pages.m_BusinessInfo;
            for (QString *line : {&b.m_strBusinessName, &b.m_strBusinessAddress, &b.m_strBusinessCity,
                                  &b.m_strBusinessPhone, &b.m_strBusinessEmail, &b.m_strBusinessWebsite}) {
                // 10,000 characters in the business name alone; the other lines at 150.
                const bool first = line == &b.m_strBusinessName;
                *line = Answer(20 + static_cast<int>(texts.size()), length < 10000 || first ? length : 150);
                texts << *line;
            }
            CTestReport report(*s, Context(type, folder));
            const QString path = WriteReport(report, folder, name);
            // A graph report of one page has no page number, as it always had.
            ExpectEveryWordOnCleanCountedPages(report, path, texts,
                                               type == ReportType::ZoneDataReport || report.PageCount() > 1);
            if (type == ReportType::ZoneDataReport) {
                // The tables at 50 Pa close the report.
                EXPECT_TRUE(PdfPageText(path, report.PageCount()).contains(QStringLiteral("Zone Pressure Spread")));
                continue;
            }
            // The graph's height on its page: from the date line above it to its pressure axis's
            // label; below the head of the shortest answers it has its usual height.
            const std::vector<PdfWord> words = PdfWords(path, report.PageCount());
            const auto find = [&](const char *text) {
                return std::find_if(words.begin(), words.end(),
                                    [&](const PdfWord &w) { return w.text == QString::fromLatin1(text); });
            };
            ASSERT_NE(find("Date"), words.end());
            ASSERT_NE(find("Pressure"), words.end());
            const double height = find("Pressure")->box.top() - find("Date")->box.bottom();
            if (length == 150)
                usualGraph = height;
            EXPECT_GE(height, usualGraph / 2) << "the graph keeps half its height";
        }
    }
}

// A deviations text of 200 lines on a two-direction test page carries on over further pages
// instead of being cut at its box.
TEST(ReportLongAnswers, TwoHundredDeviationLinesCarryOnOverTheTestPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("deviation-lines"));
    auto s = MakeSession(1, 1);
    QString deviations;
    for (int line = 1; line <= 200; ++line)
        deviations += QStringLiteral("Line%1 door-closer-removed\r\n").arg(line);
    s->pages.m_TestingConditions.m_strDeviations = deviations;
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("deviation-lines"));
    ExpectEveryWordOnCleanCountedPages(report, path, {deviations}, false);
    // Each test's pages print the text whole.
    int lastLines = 0;
    for (const auto &page : PdfPages(path))
        lastLines += static_cast<int>(WordsOf(page).count(QStringLiteral("Line200")));
    EXPECT_EQ(lastLines, 2);
}

// The typed answers that the graph and zone data reports print: the business lines of their
// head.
std::vector<QString *> BusinessFields(CTestInfoPages &p)
{
    CBusinessInfo &b = p.m_BusinessInfo;
    return {&b.m_strBusinessName, &b.m_strBusinessNameLine2, &b.m_strBusinessAddress, &b.m_strBusinessAddressLine2,
            &b.m_strBusinessCity, &b.m_strBusinessState, &b.m_strBusinessZip, &b.m_strBusinessPhone,
            &b.m_strBusinessFax, &b.m_strBusinessEmail, &b.m_strBusinessWebsite};
}

// Words of a page that stand on or below its footer ("Report Number: ... Page N of M" at the
// foot of the page) without being part of it: text run into the footer or past it.
QStringList WordsOverTheFooter(const std::vector<PdfWord> &words)
{
    const auto footer = std::find_if(words.begin(), words.end(),
                                     [](const PdfWord &w) { return w.text == QStringLiteral("Number:"); });
    if (footer == words.end() || footer->box.top() < 600.0)
        return {}; // no footer at the foot of this page
    QStringList over;
    for (const PdfWord &word : words) {
        const bool onFooterLine = std::abs(word.box.center().y() - footer->box.center().y()) < footer->box.height() / 2;
        if (!onFooterLine && word.box.bottom() > footer->box.top() - 8.0)
            over << QStringLiteral("%1 at %2").arg(word.text).arg(word.box.top());
    }
    return over;
}

// Each report the program prints, with one of its typed answers 10,000 characters long (or
// the deviations text 200 lines long) among answers of 150 in every other field: every word
// of the answers the report prints on clean, counted pages, and nothing run into a footer.
TEST(ReportLongAnswers, EveryReportCarriesOnATenThousandCharacterAnswer)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("ten-thousand"));
    using Field = QString *(*)(CTestInfoPages &);
    constexpr int kLines = -1; // the answer is 200 lines, not one long paragraph
    const struct {
        const char *name;
        int type;
        int directions;
        Field field;
        int length;
    } cases[] = {
        {"one-comments", ReportType::TestReport, 1, [](CTestInfoPages &p) { return &p.m_TestingConditions.m_strComments; }, 10000},
        {"one-deviations", ReportType::TestReport, 1, [](CTestInfoPages &p) { return &p.m_TestingConditions.m_strDeviations; }, kLines},
        {"one-building-type", ReportType::TestReport, 1, [](CTestInfoPages &p) { return &p.m_DwellingInfo.m_strBuildingType; }, 10000},
        {"one-regulation", ReportType::TestReport, 1, [](CTestInfoPages &p) { return &p.m_TestSettings.m_strRegulationUK; }, 10000},
        {"two-comments", ReportType::TestReport, 2, [](CTestInfoPages &p) { return &p.m_TestingConditions.m_strComments; }, 10000},
        {"two-building-type", ReportType::TestReport, 2, [](CTestInfoPages &p) { return &p.m_DwellingInfo.m_strBuildingType; }, 10000},
        {"two-regulation", ReportType::TestReport, 2, [](CTestInfoPages &p) { return &p.m_TestSettings.m_strRegulationUK; }, 10000},
        {"graph-website", ReportType::GraphReport, 1, [](CTestInfoPages &p) { return &p.m_BusinessInfo.m_strBusinessWebsite; }, 10000},
        {"zone-city", ReportType::ZoneDataReport, 1, [](CTestInfoPages &p) { return &p.m_BusinessInfo.m_strBusinessCity; }, 10000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool twoDirections = c.directions == 2;
        auto s = MakeSession(1, twoDirections ? 1 : 0);
        FillAnswers(s->pages, 150);
        QString &answer = *c.field(s->pages);
        if (c.length == kLines) {
            answer.clear();
            for (int line = 1; line <= 200; ++line)
                answer += QStringLiteral("Line%1 door-closer-removed\r\n").arg(line);
        } else {
            answer = Answer(90, c.length);
        }
        QStringList printed;
        if (c.type == ReportType::TestReport) {
            printed = PrintedAnswers(s->pages, twoDirections);
        } else {
            s->pages.m_TestSettings.m_bZonalPressures = true;
            for (QString *field : BusinessFields(s->pages))
                printed << *field;
        }
        CTestReport report(*s, Context(c.type, folder));
        const QString path = WriteReport(report, folder, QString::fromLatin1(c.name));
        // A graph report of one page has no page number, as it always had.
        const bool firstPageNumbered =
            c.type == ReportType::ZoneDataReport || (c.type == ReportType::TestReport && !twoDirections) ||
            (c.type == ReportType::GraphReport && report.PageCount() > 1);
        ExpectEveryWordOnCleanCountedPages(report, path, printed, firstPageNumbered);
        const PdfPageWords pages = PdfPages(path);
        for (size_t page = 0; page < pages.size(); ++page)
            EXPECT_EQ(WordsOverTheFooter(pages[page]), QStringList()) << "page " << page + 1;
    }
}

// A report whose every typed field holds 10,000 characters is written at once: the text
// layout costs a few measures a line (once it took minutes for one such field).
TEST(ReportLongAnswers, TenThousandCharactersInEveryFieldAreWrittenAtOnce)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("huge-answers"));
    auto s = MakeSession(1, 0);
    FillAnswers(s->pages, 10000);
    QElapsedTimer timer;
    timer.start();
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    report.PreparePages();
    const qint64 prepared = timer.elapsed();
    QString error;
    ASSERT_TRUE(CReportPrinter::WritePdf(folder + QStringLiteral("/huge.pdf"), report, &error)) << error.toStdString();
    const qint64 written = timer.elapsed();
    RecordProperty("prepare_ms", static_cast<int>(prepared));
    RecordProperty("write_ms", static_cast<int>(written));
    std::cout << "pages " << report.PageCount() << ", prepared in " << prepared << " ms, written in " << written
              << " ms\n";
    // How long it takes is the machine's (bench/report.cpp: BM_LongFieldsOneDirectionReportToPdf);
    // a report that never ends is caught by the test's own time limit (ctest's TIMEOUT).
    EXPECT_EQ(PdfPageCount(folder + QStringLiteral("/huge.pdf")), report.PageCount());
}

// Working out the pages of such a report takes seconds in a slow build: the PDF job does it
// on its own thread step by step, not before the job starts, so the window answers all
// along; a report worked out already is not worked out again.
TEST(ReportLongAnswers, TenThousandCharactersInEveryFieldArePreparedWhileTheWindowAnswers)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("huge-prepared"));
    for (int depressurisation : {0, 1}) {
        SCOPED_TRACE(depressurisation);
        auto s = MakeSession(1, depressurisation);
        FillAnswers(s->pages, 10000);
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        QWidget window;
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(WaitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        // The report's own steps, each begun with an echo of the window's thread
        // (tests/support/WindowEcho.h), and the pages drawn.
        struct CWatchedPages : IReportPages {
            CWatchedPages(CTestReport &report, CWindowEcho &echo) : m_Report(report), m_Echo(echo) {}
            int PageCount() const override { return m_Report.PageCount(); }
            void PrepareOnWindowThread() override { m_Report.PrepareOnWindowThread(); }
            bool Prepare(const std::function<bool(int, int)> &step) override
            {
                return m_Report.Prepare([&](int done, int of) {
                    ++steps;
                    m_Echo.Ask();
                    return step(done, of);
                });
            }
            void DrawPage(CReportCanvas &canvas, int page) override
            {
                if (QThread::currentThread() == qApp->thread())
                    ++pagesOnWindowThread;
                m_Report.DrawPage(canvas, page);
            }
            CTestReport &m_Report;
            CWindowEcho &m_Echo;
            int steps = 0; // the job's thread's until it is joined
            int pagesOnWindowThread = 0;
        };
        CWindowEcho echo;
        CWatchedPages pages(report, echo);
        QString error;
        const QString path = folder + QStringLiteral("/huge-%1.pdf").arg(depressurisation);
        const CWaitsSince waits;
        ASSERT_TRUE(CReportPrinter::WritePdf(path, pages, &error)) << error.toStdString();
        std::cout << report.PageCount() << " pages, " << pages.steps << " preparation steps\n";
        // A step for each page of the plan at the least, every one worked out beside the window
        // as it handled its events (prepared before the job, on the window's thread, they would
        // have held it); the window's thread waited on nothing meanwhile. How long it goes
        // without its events is bench/reportresponsiveness.cpp's figure.
        EXPECT_GT(pages.steps, report.Plan().m_nReportPageCount);
        EXPECT_EQ(echo.OnWindowThread(), 0) << "steps worked out on the window's thread";
        EXPECT_EQ(echo.Missed(), 0) << "the window handled no event while a step was worked out";
        EXPECT_EQ(echo.Answered(), pages.steps);
        EXPECT_EQ(pages.pagesOnWindowThread, 0);
        EXPECT_EQ(waits.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait";
        EXPECT_EQ(PdfPageCount(path), report.PageCount());

        // Asked again, the pages are not worked out again.
        pages.steps = 0;
        ASSERT_TRUE(CReportPrinter::PreparePages(pages, QStringLiteral("Preparing")));
        EXPECT_EQ(pages.steps, 0);
    }
}

// The heads of the graph and zone data pages centre each business line: a long one wraps
// over the head's width instead of running off both edges of the page.
TEST(ReportLongAnswers, GraphAndZonePageHeadsWrapLongBusinessLines)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-heads"));
    for (int type : {ReportType::GraphReport, ReportType::ZoneDataReport}) {
        SCOPED_TRACE(type);
        auto s = MakeSession(1, 0);
        CBusinessInfo &b = s->pages.m_BusinessInfo;
        const std::vector<QString *> lines = {&b.m_strBusinessName, &b.m_strBusinessAddress, &b.m_strBusinessCity,
                                              &b.m_strBusinessPhone, &b.m_strBusinessEmail, &b.m_strBusinessWebsite};
        for (size_t k = 0; k < lines.size(); ++k)
            *lines[k] = Answer(static_cast<int>(k), 80);
        s->pages.m_TestSettings.m_bZonalPressures = true;
        CTestReport report(*s, Context(type, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("head-%1").arg(type));
        const PdfPageWords pages = PdfPages(path);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(WordsOutsideBody(pages[0]), QStringList());
        EXPECT_EQ(OverlappingWords(pages[0]), QStringList());
        for (const QString *line : lines)
            EXPECT_EQ(MissingWords({pages[0]}, *line), QStringList());
    }
}

// A word of the business head: its answers' words (fields 0 to 10, each word marked at its
// front with its field: "3house", "10Semi-detached"; not a postcode's "5AB") and the labels
// of its lines.
bool IsHeadWord(const QString &word)
{
    static const QRegularExpression answer(QStringLiteral("^(10|[0-9])(S|[a-z])"));
    return answer.match(word).hasMatch() || word == QStringLiteral("Phone:") || word == QStringLiteral("Fax:") ||
           word == QStringLiteral("Email:") || word == QStringLiteral("Website:");
}

// The summary's words of a page that stand over the business head on it. The summary starts
// below where the head ends; only the header box of the one-direction layout stands beside
// the head, left of its column (besideAllowed), and its report number row, where the boxes
// that span the page begin, clears the head by their frames' room. The page's own heading
// above the head and its footer below are not the summary's.
QStringList SummaryWordsOverTheHead(const std::vector<PdfWord> &words, bool besideAllowed)
{
    constexpr double kTouch = 0.5;     // lines set one below the other may touch
    constexpr double kFrameRoom = 4.0; // a box's frame stands that far above its first words
    double headTop = 1e9;
    double headBottom = -1e9;
    double headLeft = 1e9;
    for (const PdfWord &word : words)
        if (IsHeadWord(word.text)) {
            headTop = std::min(headTop, word.box.top());
            headBottom = std::max(headBottom, word.box.bottom());
            headLeft = std::min(headLeft, word.box.left());
        }
    QStringList over;
    if (headBottom < headTop)
        return over; // no head on this page
    for (size_t k = 0; k < words.size(); ++k) {
        const PdfWord &word = words[k];
        if (IsHeadWord(word.text) || word.box.bottom() <= headTop + kTouch || word.box.top() >= headBottom - kTouch)
            continue;
        const bool reportRow = word.text == QStringLiteral("Report") && k + 1 < words.size() &&
                               words[k + 1].text == QStringLiteral("Number");
        if (besideAllowed && !reportRow && word.box.right() <= headLeft)
            continue;
        over << QStringLiteral("%1 at %2,%3").arg(word.text).arg(word.box.left()).arg(word.box.top());
    }
    for (size_t k = 0; k + 1 < words.size(); ++k)
        if (words[k].text == QStringLiteral("Report") && words[k + 1].text == QStringLiteral("Number") &&
            words[k].box.top() < headBottom + kFrameRoom)
            over << QStringLiteral("the report number row at %1, the head down to %2")
                        .arg(words[k].box.top())
                        .arg(headBottom);
    return over;
}

// A business head of 300 to 3,000 characters in each of its eleven fields (or in its name,
// the others short) runs over pages before the summary: every part of the summary starts below where
// the head ended, on whichever page that is, nothing of it over the head, no word over
// another, every word printed and every page counted, in both layouts. A head that ends on
// its first page (100 characters) keeps the one-direction header box beside it.
TEST(ReportLongAnswers, ALongBusinessHeadEndsBeforeTheSummaryStarts)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-heads-summary"));
    const struct {
        int depressurisation;
        int length;
        bool nameAlone;
        bool headEndsOnPageOne;
    } cases[] = {{0, 100, false, true},  {0, 300, false, false}, {0, 1000, false, false}, {0, 3000, false, false},
                 {0, 3000, true, false}, {1, 300, false, false}, {1, 1000, false, false}, {1, 3000, false, false}};
    for (const auto &c : cases) {
        const QString name = QStringLiteral("head-%1-%2%3")
                                 .arg(c.depressurisation ? "two" : "one")
                                 .arg(c.length)
                                 .arg(c.nameAlone ? "-name" : "");
        SCOPED_TRACE(name.toStdString());
        auto s = MakeSession(1, c.depressurisation);
        const std::vector<QString *> fields = BusinessFields(s->pages);
        QStringList texts;
        for (size_t k = 0; k < fields.size(); ++k) {
            *fields[k] = Answer(static_cast<int>(k), c.nameAlone && k > 0 ? 20 : c.length);
            texts << *fields[k];
        }
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString path = WriteReport(report, folder, name);
        ExpectEveryWordOnCleanCountedPages(report, path, texts, c.depressurisation == 0);
        const PdfPageWords pages = PdfPages(path);
        for (size_t page = 0; page < pages.size(); ++page)
            EXPECT_EQ(SummaryWordsOverTheHead(pages[page], c.depressurisation == 0), QStringList())
                << "page " << page + 1;
        // The summary (its engineer's line) starts on page 1 only where the head ends there.
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(WordsOf(pages[0]).contains(QStringLiteral("Engineer:")), c.headEndsOnPageOne);
    }
}

} // namespace
