/*
 * Prepares and draws the pages of a test report, a zone data report or a leakage graph report from
 * a snapshot of the session's test, taken under the run's data lock so the engine thread can keep
 * changing the live test. PrepareOnWindowThread recalculates results, rechecks deviations, copies
 * the test and loads the logos. Prepare then plans the pages and expands each planned page into
 * the printed pages its contents spill over. DrawPage maps a printed page number back to its
 * planned page and part, draws the head and then the body. Layout routines run with a null canvas
 * to count pages and with a real canvas to draw.
 */
#include "reports/ui/CTestReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "calc/CTestResults.h"
#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "reports/ReportNumbers.h"
#include "reports/ui/CMetafileLogo.h"
#include "reports/ui/CPageFlow.h"
#include "reports/ui/CReportTable.h"
#include "reports/ui/ReportTextLayout.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CBuildingInfo.h"
#include "testinfo/CClientInfo.h"
#include "testrun/CTestSession.h"
#include "testrun/LeakageGraph.h"
#include "testrun/LeakageGraphBuilder.h"
#include "testrun/ui/CLeakageGraphPainter.h"

namespace {

using ReportNumbers::Fmt;

// The business column of page 1 grows no wider: the page's title box keeps its room.
constexpr int kWidestBusinessColumn = 3600;

// Indexed by logo position: 0 is the page head, 1 to 3 the footer's left, centre and right; each
// name gets ".bmp" or ".emf" in the user folder.
const char *const kLogoNames[4] = {"ReportLogo-Header", "ReportLogo-FooterLeft", "ReportLogo-FooterCenter",
                                   "ReportLogo-FooterRight"};

} // namespace

CTestReport::CTestReport(CTestSession &session, ReportContext context)
    : m_Session(session), m_Context(std::move(context))
{
    // The snapshot is taken under the graph's data lock so data, results and deviations come from
    // one consistent state.
    const CRunDataLock::Guard held(m_Session.graph.DataLock());
    TakeCopyOfTest();
}

void CTestReport::TakeCopyOfTest()
{
    m_Copy.data = m_Session.graph.CopyData();
    m_Copy.results = m_Session.results;
    // The copied results are pointed at the copied graph data, so nothing the report reads refers
    // back to the live graph. Callers hold the data lock while this runs.
    m_Copy.results.m_pTestGraph = m_Copy.data.get();
    m_Copy.deviations = m_Session.pages.m_Deviations;
}

TestPages CTestReport::OneDirectionTestPages(int stationLength, bool deviationsApart)
{
    TestPages pages;
    pages.rowsOnOwnPage = kRowsOnTestPage;
    pages.rowsOnFurtherPage = kRowsOnContinuationPage;
    // The row count is clamped to [0, kMaxPoints], so a station length under 2 gives no rows. Rows
    // past the test page fill further pages by rounding up: with 20 rows on the test page and 8 on
    // each further page, 30 rows give (10 + 7) / 8 = 2 further pages.
    const int rows = std::clamp(stationLength - 2, 0, kMaxPoints);
    if (rows > kRowsOnTestPage)
        pages.rowPages = (rows - kRowsOnTestPage + kRowsOnContinuationPage - 1) / kRowsOnContinuationPage;
    pages.deviationsApart = deviationsApart;
    return pages;
}

bool CTestReport::TwoDirectionLayout() const
{
    return Data().GetTestsPresent() == 2;
}

int CTestReport::ShownDirection() const
{
    const int present = Data().GetTestsPresent();
    // With no tests present this gives 0 and with one it gives 1; with both present, only a
    // currentDirection of 1 selects direction 1, and any other value falls back to 0.
    if (present == 0 || present == 1)
        return present;
    return m_Context.currentDirection == 1 ? 1 : 0;
}

void CTestReport::PreparePages()
{
    // The flag is cleared so the preparation runs again in full. The step callback always returns
    // true, so this path cannot be cancelled.
    m_bPrepared = false;
    PrepareOnWindowThread();
    Prepare([](int, int) { return true; });
}

void CTestReport::PrepareOnWindowThread()
{
    // Prepared pages are kept until PreparePages clears the flag, so repeated calls recalculate
    // nothing.
    if (m_bPrepared)
        return;
    {
        // The results and the deviations worked out and the copy taken in one hold of the
        // run's lock: the engine's thread may change the test again once it is let go.
        CTestGraph1 &graph = m_Session.graph;
        const CRunDataLock::Guard held(graph.DataLock());
        // Completed counts are clamped to [0, kMaxTests] before they are used as loop bounds in
        // the deviation check.
        const std::array<int, 2> completed = {std::clamp(graph.m_nCompletedTests[0], 0, kMaxTests),
                                              std::clamp(graph.m_nCompletedTests[1], 0, kMaxTests)};
        // Only directions with at least one completed test get their results recalculated.
        for (int d = 0; d < kDirectionCount; ++d)
            if (completed[d] > 0)
                m_Session.runLink.RecalculateResults(d);
        m_Session.results.BuildResultTexts();
        // The answers on deviations of page 1 are current.
        if (m_Context.reportType == ReportType::TestReport)
            m_Session.pages.m_Deviations.RecheckDeviations(true, completed, [this](int dir, int test, bool current) {
                m_Session.runLink.CheckTestDeviations(dir, test, current);
            });
        // The copy is taken last, still under the lock, so it carries the results and deviations
        // just worked out.
        TakeCopyOfTest();
    }
    // Logos are loaded after the lock is released. LoadLogo caches each position, so later draws
    // reuse these.
    for (int position = 0; position < 4; ++position)
        LoadLogo(position);
}

std::array<int, 2> CTestReport::CompletedTests() const
{
    // Both directions' counts are clamped to [0, kMaxTests], the same way PrepareOnWindowThread
    // clamps them.
    return {std::clamp(Data().m_nCompletedTests[0], 0, kMaxTests),
            std::clamp(Data().m_nCompletedTests[1], 0, kMaxTests)};
}

bool CTestReport::Prepare(const std::function<bool(int, int)> &step)
{
    if (m_bPrepared)
        return true;
    // The steps: the building texts' flow, the plan, then each page of the plan; a cancel
    // stops the work at a step's end.
    int done = 0;
    // The counter numbers the calls 1, 2, 3 and so on. The first call reports 3 as the total,
    // before the plan is known; later calls report 2 plus the planned page count.
    const bool prepared = PrepareSteps([&](int steps) { return step(++done, steps); });
    // A cancelled run leaves the flag false, so the next call starts the whole preparation again.
    m_bPrepared = prepared;
    return prepared;
}

bool CTestReport::PrepareSteps(const std::function<bool(int)> &stepDone)
{
    const CTestDataModel &graph = Data();
    const bool two = TwoDirectionLayout();
    // Test reports pick their fonts by the two-direction layout. The other report types pick them
    // by whether both directions have completed tests.
    m_Fonts = ReportFonts::Make(m_Context.reportType == ReportType::TestReport
                                    ? two
                                    : graph.m_nCompletedTests[0] > 0 && graph.m_nCompletedTests[1] > 0);
    // The pages are planned with the marks they print (a long report number wraps).
    m_Marks = CPageMarks(TestDateShown(), m_Context.fileTitle, m_Fonts);
    if (m_Context.reportType == ReportType::TestReport) {
        m_Wrapped = {};
        const int deviationLines = two ? static_cast<int>(DeviationTextLines().size())
                                       : CountCommentLines(m_Session.pages.m_TestingConditions.m_strDeviations);
        // The building texts are only flowed in the one-direction layout. A null canvas with part
        // -1 counts their pages without drawing anything.
        const int textPages = two ? 0 : FlowBuildingTexts(nullptr, -1).pages;
        if (!stepDone(3))
            return false;
        // Whether a test's deviations need a page of their own is found by laying its page out.
        m_Plan = PlanTestReport(graph.m_nCompletedTests, [&](int d, int t) {
            const int length = graph.m_nStationLength[d][t];
            if (!two)
                return OneDirectionTestPages(length, DeviationsApart(d, t));
            // In the two-direction layout the test pages are sized from the deviation text lines,
            // this test's deviation count and the date line's further lines, so a wrapped report
            // number is accounted for.
            return TwoDirectionTestPages(length, deviationLines, m_Copy.deviations.CountDeviations(d, t),
                                         m_Marks.DateLine().FurtherLines());
        }, textPages);
        if (two) {
            // Every 48 lines of comments take a page of their own.
            const int lines = static_cast<int>(CommentPageLines().size());
            // The plan already counts one comments page, so only the extra ones are added. For
            // example, 100 lines at 48 per page take (100 + 47) / 48 = 3 pages, which adds 2. No
            // lines still leaves the one page.
            m_Plan.m_nReportPageCount += std::max(1, (lines + kCommentLinesPerPage - 1) / kCommentLinesPerPage) - 1;
        }
        // The total is the two steps already reported plus one for each planned page.
        const int steps = 2 + m_Plan.m_nReportPageCount;
        if (!stepDone(steps))
            return false;
        // Each page of the plan, and the further pages its grown contents carry on over.
        m_PrintedPages.clear();
        m_KeptPages.clear();
        for (int page = 1; page <= m_Plan.m_nReportPageCount; ++page) {
            // Laying out a planned page shows how many printed pages its grown contents need.
            // Every part gets its own entry, in order, which is what PageCount and PrintedPageOf
            // read.
            const int parts = PartsOfPlannedPage(page, ShownDirection());
            for (int part = 0; part < parts; ++part)
                m_PrintedPages.push_back({page, part});
            if (!stepDone(steps))
                return false;
        }
    } else if (m_Context.reportType == ReportType::ZoneDataReport) {
        // The readings and the zone tables, each direction's with its own zones, over the
        // pages they take.
        m_PrintedPages.clear();
        m_KeptPages.clear();
        m_Plan = ReportPagePlan();
        // The zone report keeps no printed page list, so PageCount falls back to this plan count.
        m_Plan.m_nReportPageCount = LayOutZoneReport(nullptr, -1);
    } else {
        m_PrintedPages.clear();
        m_KeptPages.clear();
        m_Plan = ReportPagePlan();
        m_Plan.m_nReportPageCount = LayOutGraphReport(nullptr, -1, false);
        // A footer narrows the room for the graph (its bottom becomes ZonePageEnd), so a report
        // that already needs more than one page is laid out again with the footer to get its true
        // count.
        if (m_Plan.m_nReportPageCount > 1)
            m_Plan.m_nReportPageCount = LayOutGraphReport(nullptr, -1, true);
    }
    // The marks learn the final count only after planning, because the marks were themselves used
    // during planning.
    m_Marks.SetPageCount(PageCount());
    return true;
}

int CTestReport::PageCount() const
{
    // Once printed pages are worked out they are counted; before that, the plan's count stands in.
    return m_PrintedPages.empty() ? m_Plan.m_nReportPageCount : static_cast<int>(m_PrintedPages.size());
}

int CTestReport::PrintedPageOf(int planned) const
{
    // This finds the first printed page of a planned page, counting from 1. With printed entries
    // {1,0}, {2,0}, {2,1}, {3,0}, planned page 3 is printed page 4.
    for (size_t k = 0; k < m_PrintedPages.size(); ++k)
        if (m_PrintedPages[k].planned == planned)
            return static_cast<int>(k) + 1;
    return planned; // not worked out yet: the plan's own number
}

// --- logos --------------------------------------------------------------------------------

const CTestReport::Logo &CTestReport::LoadLogo(int position)
{
    // Out-of-range positions fall back to the head logo, position 0.
    const int p = (position >= 0 && position < 4) ? position : 0;
    // Each position is read once. A failed read is cached as an empty logo, so the problem is
    // reported only once and never retried.
    auto found = m_Logos.find(p);
    if (found != m_Logos.end())
        return found->second;
    Logo logo;
    const QString base = m_Context.userFolder + QLatin1Char('/') + QString::fromLatin1(kLogoNames[p]);
    const QString bmp = base + QStringLiteral(".bmp");
    const QString emf = base + QStringLiteral(".emf");
    // A bitmap takes precedence over a metafile when both exist. With neither, an empty logo is
    // cached and nothing is reported.
    if (QFileInfo::exists(bmp)) {
        // Any picture Qt reads, under a size limit: a damaged or hostile file is refused.
        QImageReader reader(bmp);
        // Qt counts this limit in megabytes.
        reader.setAllocationLimit(256);
        if (!reader.read(&logo.image)) {
            logo.image = QImage();
            m_Problems << QStringLiteral("The report logo \"%1\" cannot be read (%2); the report is printed without it.")
                              .arg(QDir::toNativeSeparators(bmp), reader.errorString());
        }
    } else if (QFileInfo::exists(emf)) {
        auto metafile = std::make_shared<CMetafileLogo>();
        QString error;
        if (metafile->Load(emf, &error))
            logo.metafile = metafile;
        else
            m_Problems << QStringLiteral("The report logo \"%1\" cannot be shown (%2); the report is printed without it.")
                              .arg(QDir::toNativeSeparators(emf), error);
    }
    // The cache owns the logo, and the returned reference stays valid while m_Logos keeps the
    // entry.
    return m_Logos.emplace(p, std::move(logo)).first->second;
}

QSize CTestReport::DrawReportLogos(CReportCanvas &canvas, const TwipsRect &box, int position)
{
    const Logo &logo = LoadLogo(position);
    double w = 0.0;
    double h = 0.0;
    if (logo.metafile) {
        w = logo.metafile->Size().width();
        h = logo.metafile->Size().height();
    } else if (!logo.image.isNull()) {
        w = logo.image.width();
        h = logo.image.height();
    }
    // The box height is taken as an absolute value because its top and bottom are given in the
    // report's downward-negative y.
    const int H = std::abs(box.Height());
    const int W = box.Width();
    // A missing or unreadable logo, or an empty box, draws nothing and returns a zero size, which
    // callers read as "no logo".
    if (w <= 0.0 || h <= 0.0 || H <= 0 || W <= 0)
        return QSize(0, 0);
    // The logo keeps its proportions and touches the box on two sides, at its top left.
    const double a = h / w;
    const double b = static_cast<double>(H) / W;
    // A logo proportionally taller than the box fills the height; otherwise it fills the width.
    // For a 200 by 100 logo in a 2560 by 1260 box, a = 0.5 is above b ≈ 0.49, so it is drawn 2520
    // by 1260.
    const QSize size = a > b ? QSize(static_cast<int>(H / a), H) : QSize(W, static_cast<int>(W * a));
    // The box's top is negated to give the painter's y.
    const QRect target(box.left, -box.top, size.width(), size.height());
    // The metafile and image are captured into the paint closure, so the drawing does not go back
    // to the cache.
    canvas.Paint([metafile = logo.metafile, image = logo.image, target](QPainter &painter) {
        if (metafile)
            metafile->Draw(painter, target);
        else
            painter.drawImage(target, image);
    });
    return size;
}

// --- page heads -----------------------------------------------------------------------------

QPoint CTestReport::DrawReportHeader(CReportCanvas &canvas, int page, const QString &title, const QFont &titleFont,
                                     const QFont &normalFont, int x, int y, CPageFlow *flow)
{
    const QFont entry = canvas.Font();
    const int LH = CReportCanvas::LineHeight(normalFont);
    canvas.SetFont(titleFont);
    QPoint result(x, y);
    if (page == 1) {
        // The page-1 head puts the logo at the right end of the line. When a logo is drawn, the
        // business column sits under it; otherwise it starts higher, in a slightly wider slot.
        const TwipsRect logoBox{x + 10080 - 2560, -500, x + 10080, -1760};
        const QSize logo = DrawReportLogos(canvas, logoBox, 0);
        int left = logo.width() > 0 ? logoBox.left : x + 10080 - 2760;
        int right = x + 10080;
        const int top = logo.width() > 0 ? -1760 : -520;

        const CBusinessInfo &b = m_Session.pages.m_BusinessInfo;
        const QString city = b.m_strBusinessCity + QStringLiteral(", ") + b.m_strBusinessState + QLatin1Char(' ') +
                             b.m_strBusinessZip;
        const QString phone = CStringTable::Get(Str::PhoneLabel) + QLatin1Char(' ') + b.m_strBusinessPhone;
        const QString fax = CStringTable::Get(Str::FaxLabel) + QLatin1Char(' ') + b.m_strBusinessFax;
        const QString email = CStringTable::Get(Str::EmailLabel) + QLatin1Char(' ') + b.m_strBusinessEmail;
        const QString web = CStringTable::Get(Str::WebsiteLabel) + QLatin1Char(' ') + b.m_strBusinessWebsite;
        // The column widens for its widest line, equally on both sides, but stays on the
        // page and leaves the page's title its room; a longer line is fitted to it.
        int widest = 0;
        for (const QString &line : {b.m_strBusinessName, b.m_strBusinessNameLine2, b.m_strBusinessAddress,
                                    b.m_strBusinessAddressLine2, city, phone, fax, email, web})
            widest = std::max(widest, CReportCanvas::TextExtent(titleFont, WidthProbe(line)).width());
        // The column is resized by half the difference from its widest line (capped at
        // kWidestBusinessColumn), so it can also narrow. For example, a widest line of 3000 in a
        // 2560 column gives grow = 221.
        const int grow = (std::min(widest, kWidestBusinessColumn) - (right - left)) / 2 + 1;
        left -= grow;
        right += grow;
        // A column pushed past the right edge slides back left by the overshoot. In the 3000
        // example, the column ends up 3002 wide, ending at the edge.
        if (right > x + 10080) {
            left -= right - (x + 10080);
            right = x + 10080;
        }

        canvas.SetFont(normalFont);
        int line = top;
        // Each entry wraps in the column; one that takes more lines moves the rest down, and
        // (laid out through a flow) what reaches the page's end carries on on the next.
        auto draw = [&](const QString &text) {
            // Markup is stripped to plain text and wrapped to the column's width. The step between
            // wrapped lines comes from the font the layout chose, which can be smaller than
            // normalFont.
            const LaidOutText laid = LayOutReportText(MarkupPlainText(text), normalFont, right - left, 0.9);
            const int step = QFontMetrics(laid.font).height();
            for (int k = 0; k < laid.LineCount(); ++k) {
                // When the next line would cross the flow's end, the current y is recorded,
                // drawing moves to the next part, and it carries on at that part's top.
                if (flow && line - step < flow->End()) {
                    flow->m_nY = line;
                    flow->NextPart();
                    line = flow->ContinuedTop();
                }
                CReportCanvas &c = flow ? flow->Canvas() : canvas;
                c.SetFont(normalFont);
                c.DrawLaidOut({left, line, right, line - LH}, LaidOutText{laid.font, {laid.lines[k]}},
                              CMarkupTextDrawer::kAlignCentre);
                // Only lines after the first move down by step here; the caller's LH step moves
                // past the entry's last line.
                if (k + 1 < laid.LineCount())
                    line -= step;
            }
        };
        if (!b.m_strBusinessName.isEmpty()) {
            draw(b.m_strBusinessName);
            // Each entry has a fixed slot. The phone, fax, email and website slots take a line
            // even when empty, so the entries below keep their places.
            line -= LH;
            if (!b.m_strBusinessNameLine2.isEmpty()) {
                draw(b.m_strBusinessNameLine2);
                line -= LH;
            }
            draw(b.m_strBusinessAddress);
            if (!b.m_strBusinessAddressLine2.isEmpty()) {
                line -= LH;
                draw(b.m_strBusinessAddressLine2);
            }
            line -= LH;
            // An empty city still draws a blank, which keeps its slot.
            draw(b.m_strBusinessCity.isEmpty() ? QStringLiteral(" ") : city);
            line -= LH;
            if (!b.m_strBusinessPhone.isEmpty())
                draw(phone);
            line -= LH;
            if (!b.m_strBusinessFax.isEmpty())
                draw(fax);
            line -= LH;
            if (!b.m_strBusinessEmail.isEmpty())
                draw(email);
            line -= LH;
            if (!b.m_strBusinessWebsite.isEmpty())
                draw(web);
        }
        // The body starts one line left of the column and one line below its last entry. Through a
        // flow, that y is also handed back as the flow's position.
        result = QPoint(left - LH, line - LH);
        if (flow)
            flow->m_nY = result.y();
    } else if (TwoDirectionLayout()) {
        // On later pages of the two-direction layout, the marks draw the title line and the body
        // starts one line below it. On other later pages the start point stays at (x, y).
        result = QPoint(x, y - m_Marks.DrawTitleLine(canvas, title, x, y, m_nPage) - LH);
    }
    (flow ? flow->Canvas() : canvas).SetFont(entry);
    return result;
}

QPoint CTestReport::DrawGraphHeader(CReportCanvas &canvas, const QString &title, const QFont &titleFont,
                                    const QFont &normalFont, int x, int y, CPageFlow *flow)
{
    const QFont entry = canvas.Font();
    const int L = CReportCanvas::LineHeight(normalFont);
    const int W = canvas.PageWidth();
    canvas.SetFont(titleFont);
    // The logo box's top is a twentieth of the page width down. The title is moved right, clear of
    // the box, only when a logo was drawn.
    const TwipsRect logoBox{720, -W / 20, 3960, -W / 20 - 1980};
    const QSize logo = DrawReportLogos(canvas, logoBox, 0);
    int left = x;
    const int right = x + 10080;
    if (logo.width() > 0)
        left += 3240;
    y = -W / 20;
    // The title may take up to 15 lines. The body starts below its actual height plus half a line.
    const int h = canvas.DrawText({left, y, right, y - 15 * L}, TextFlag::Centre, title);
    y -= h + L / 2;

    canvas.SetFont(normalFont);
    const CBusinessInfo &b = m_Session.pages.m_BusinessInfo;
    // Each line centred over the head's width, wrapped when it is wider; laid out through a
    // flow, a head longer than the page carries on line by line at the top of the next.
    auto line = [&](const QString &text) {
        const LaidOutText laid = LayOutReportText(MarkupPlainText(text), normalFont, right - left, 0.9);
        const int step = QFontMetrics(laid.font).height();
        for (const QString &piece : laid.lines) {
            if (flow && y - step < flow->End()) {
                flow->m_nY = y;
                flow->NextPart();
                y = flow->ContinuedTop();
            }
            CReportCanvas &c = flow ? flow->Canvas() : canvas;
            c.SetFont(normalFont);
            c.DrawLaidOut({left, y, right, y - L}, LaidOutText{laid.font, {piece}}, CMarkupTextDrawer::kAlignCentre);
            y -= step;
        }
        // Text shorter than a line is padded out to a full line, so short entries still keep an
        // even spacing.
        y -= std::max(0, L - laid.Height());
    };
    if (!b.m_strBusinessName.isEmpty()) {
        line(b.m_strBusinessName);
        if (!b.m_strBusinessNameLine2.isEmpty())
            line(b.m_strBusinessNameLine2);
        line(b.m_strBusinessAddress);
        if (!b.m_strBusinessAddressLine2.isEmpty())
            line(b.m_strBusinessAddressLine2);
        line(b.m_strBusinessCity.isEmpty() ? QStringLiteral(" ")
                                           : b.m_strBusinessCity + QStringLiteral(", ") + b.m_strBusinessState +
                                                 QLatin1Char(' ') + b.m_strBusinessZip);
        // Phone and fax share one line, and email and website share another. Either line is left
        // out when both of its parts are empty.
        QString phone;
        if (!b.m_strBusinessPhone.isEmpty())
            phone = CStringTable::Get(Str::PhoneLabel) + QLatin1Char(' ') + b.m_strBusinessPhone;
        if (!b.m_strBusinessFax.isEmpty())
            phone += QLatin1Char(' ') + CStringTable::Get(Str::FaxLabel) + QLatin1Char(' ') + b.m_strBusinessFax;
        if (!phone.isEmpty())
            line(phone);
        QString net;
        if (!b.m_strBusinessEmail.isEmpty())
            net = CStringTable::Get(Str::EmailLabel) + QLatin1Char(' ') + b.m_strBusinessEmail;
        if (!b.m_strBusinessWebsite.isEmpty())
            net += QStringLiteral("   ") + CStringTable::Get(Str::WebsiteLabel) + QLatin1Char(' ') +
                   b.m_strBusinessWebsite;
        if (!net.isEmpty())
            line(net);
    }
    // Only the first part keeps the rule clear of the logo box, since later parts carry no logo.
    if (!flow || flow->Part() == 0)
        y = std::min(y, logoBox.bottom - 180);
    CReportCanvas &last = flow ? flow->Canvas() : canvas;
    last.DrawRule(L, 720, y);
    y -= L;
    last.SetFont(entry);
    if (flow)
        flow->m_nY = y;
    return QPoint(720, y);
}

// --- the graph -------------------------------------------------------------------------------

void CTestReport::DrawReportGraph(CReportCanvas &canvas, const TwipsRect &rc)
{
    const int w = rc.Width() / 20;
    const int h = rc.Height() / 20;
    // The graph is inset from rc in twentieths of its size: four on the left, one on the right,
    // 1.4 at the top and four at the bottom. For a width of 10000, that is 2000 on the left and
    // 500 on the right.
    const TwipsRect area{rc.left + 4 * w, rc.top - static_cast<int>(1.4 * h), rc.right - w, rc.bottom + 4 * h};
    const QChar method = m_Session.pages.m_TestSettings.m_chTestMethod[ShownDirection()];
    const LeakageGraph graph = LeakageGraphBuilder::BuildReportGraph(
        Data(), m_Context.currentDirection, CTestResults::FlowUnitLabel(), method == u'A' || method == u'S');
    // The graph is captured by value, but the session's math object is captured by reference, so
    // it must outlive the paint.
    canvas.Paint([graph, rect = CReportCanvas::ToPainter(area), &math = m_Session.math](QPainter &painter) {
        CLeakageGraphPainter().Draw(painter, rect, graph, math);
    });
}

int CTestReport::LayOutGraphReport(CReportCanvas *canvas, int part, bool footer, RecordedParts *record)
{
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    // With no canvas, the layout only counts parts, so it uses fixed page dimensions.
    const int width = canvas ? canvas->PageWidth() : 11900;
    const int height = canvas ? canvas->PageHeight() : 16840;
    // With a footer, the graph ends where the page marks need room; without one, it ends at
    // fifteen sixteenths of the page height.
    const int graphBottom = footer ? m_Marks.ZonePageEnd() : -(height * 15 / 16);
    CPageFlow flow(canvas, part, -720, -720, graphBottom, record);
    const QString title = CStringTable::Get(Str::BuildingLeakageCurve);
    // The graph keeps at least half the height it has below a head without business lines;
    // a head that leaves it less takes the page before it.
    const int usual = [&] {
        // The head of a business of one line: the title, the line, the rule below the logo's box.
        int y = -width / 20 - CReportCanvas::TextExtent(m_Fonts.title, title).height() - L / 2 - L;
        y = std::min(y, -width / 20 - 1980 - 180) - L;
        // This is the height a graph would have below the shortest business head, measured the
        // same way DrawGraphHeader places the rule and the lines under it.
        return (y - 2 * L) - (-(height * 15 / 16));
    }();
    flow.Run([&] {
        flow.Canvas().SetFont(m_Fonts.bold);
        DrawGraphHeader(flow.Canvas(), title, m_Fonts.title, m_Fonts.normal, 720, -720, &flow);
        flow.m_nY -= L;
        // The date and number line, wrapped across the page when the number is long: the
        // graph below keeps the room it is given.
        flow.Need(m_Marks.DateLine().Height() + usual / 2);
        CReportCanvas &c = flow.Canvas();
        c.SetFont(m_Fonts.normal);
        flow.m_nY -= m_Marks.DateLine().Draw(c, flow.m_nY, CMarkupTextDrawer::kAlignCentre);
        // During a counting pass nothing is drawn, but the flow still advances, so the part count
        // matches the drawing pass.
        if (flow.Drawing())
            DrawReportGraph(c, {720, flow.m_nY, width * 15 / 16, graphBottom});
    });
    return flow.Parts();
}

// --- dispatch ----------------------------------------------------------------------------------

QString CTestReport::TestDateShown() const
{
    const CClientInfo &client = m_Session.pages.m_ClientInfo;
    return client.m_strTestDateDisplay.isEmpty() ? DisplayDateFromStored(client.m_strTestDate)
                                                 : client.m_strTestDateDisplay;
}

bool CTestReport::LayOutForDrawing(QSize pageTwips, const std::function<bool(int, int)> &step)
{
    if (m_Context.reportType != ReportType::TestReport)
        return true;
    // The scratch image provides a painter with real font metrics, so the layout can run without
    // any visible output.
    QImage scratch(8, 8, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    CReportCanvas canvas(painter, pageTwips.width(), pageTwips.height());
    const int pages = m_Plan.m_nReportPageCount;
    for (int page = 1; page <= pages; ++page) {
        // As DrawTestReportPage comes to the page's layout; the comments pages lay themselves out.
        if (!TwoDirectionLayout() || page < m_Plan.m_nFirstCommentsPage) {
            canvas.SetFont(m_Fonts.normal);
            canvas.SetTextColour(Qt::black);
            // Part -1 lays out the whole planned page rather than drawing one of its printed
            // parts.
            DrawPlannedPart(canvas, -1, page, ShownDirection(), canvas.LineHeight());
        }
        // A false return from step cancels the pass after the page just laid out.
        if (!step(page, pages))
            return false;
    }
    return true;
}

void CTestReport::DrawPage(CReportCanvas &canvas, int page)
{
    // The page number is kept for DrawTitleLine, which reads m_nPage.
    m_nPage = page;
    canvas.SetFont(m_Fonts.bold);
    canvas.SetTextColour(Qt::black);

    if (m_Context.reportType == ReportType::GraphReport) {
        // A report of more than one page (a long head before the graph) numbers its pages.
        DrawKeptPart(canvas, kGraphReportKey, page - 1,
                     [&](RecordedParts &record) { LayOutGraphReport(&canvas, -1, PageCount() > 1, &record); });
        if (PageCount() > 1)
            m_Marks.DrawZonePageFoot(canvas, page);
    } else if (m_Context.reportType == ReportType::ZoneDataReport) {
        DrawZoneDataPage(canvas, page);
    } else if (m_Context.reportType == ReportType::TestReport) {
        // A page outside the printed list is treated as its own planned page, part 0.
        const PrintedPage printed = page >= 1 && page <= static_cast<int>(m_PrintedPages.size())
                                        ? m_PrintedPages[static_cast<size_t>(page) - 1]
                                        : PrintedPage{page, 0};
        // The page head belongs to the first printed page of a page of the plan; page 1's
        // (the business lines, which may carry on) is laid out with the page.
        QPoint p(720, -720);
        // Every printed page except planned page 1's first part gets its head here. Later parts
        // pass 0 as the page, so they never draw the business block.
        if (printed.planned != 1 || printed.part > 0)
            p = DrawReportHeader(canvas, printed.part == 0 ? printed.planned : 0,
                                 CStringTable::Get(Str::DwellingAirtightnessTestingReport), m_Fonts.title,
                                 m_Fonts.normal, 720, -720);
        DrawTestReportPage(canvas, printed.planned, printed.part, p.x(), p.y());
    }
}

void CTestReport::DrawTestReportPage(CReportCanvas &canvas, int page, int part, int x, int y)
{
    canvas.SetFont(m_Fonts.normal);
    canvas.SetTextColour(Qt::black);
    const int L = canvas.LineHeight();
    if (TwoDirectionLayout()) {
        // Planned pages before the first comments page are drawn from their laid-out parts; the
        // rest are comments pages.
        if (page < m_Plan.m_nFirstCommentsPage)
            DrawPlannedPart(canvas, part, page, ShownDirection(), L); // page 1 with its head
        else
            DrawCommentsPage(canvas, page, y, L);
        return;
    }
    const int d = ShownDirection();
    // Page 1's first part draws its head through the planned layout. Every other page and part of
    // the one-direction layout is drawn as a fixed page.
    if (page == 1 && part == 0)
        DrawPlannedPart(canvas, 0, 1, d, L); // the head with the page
    else
        DrawFixedPage(canvas, page, part, d, L);
}

QString CTestReport::ResultNumber(int d, int quantity, const char *format) const
{
    const CTestResults &results = m_Copy.results;
    // A direction outside [0, kDirectionCount) or a quantity without a valid result prints "-".
    if (d < 0 || d >= kDirectionCount || !results.IsValid(d, quantity))
        return QStringLiteral("-");
    return Fmt(format, results.Value(d, quantity));
}

QString CTestReport::MeasuredAirPermeabilityShown(const QString &value) const
{
    const bool unread = m_Session.pages.m_DwellingInfo.IsUnread(CBuildingInfo::NumberField::EnvelopeArea);
    // "-" appears only when the envelope area is unread and the value is blank; any value that is
    // given is shown as it stands.
    return unread && value.trimmed().isEmpty() ? QStringLiteral("-") : value;
}

QString CTestReport::ReportedFanModel() const
{
    const QString model = CEquipmentInfo::FanModelText(m_Session.pages.m_EquipmentInfo.m_nFanIndex);
    // An empty model text falls back to the text for fan index 0.
    return model.isEmpty() ? CEquipmentInfo::FanModelText(0) : model;
}
