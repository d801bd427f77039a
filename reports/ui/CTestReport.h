#pragma once
// The pages of the printed reports of a test: the test report (one-direction layout: a
// summary page, the graph and building page, a measurement page per test and a closing
// page; two-direction layout: summary, building, test and comments pages) and the leakage
// graph report. It refreshes the results and the deviation lists of the test it is given, as
// the test screen would, and draws from a copy of the test's data, results and deviations
// taken under the run's lock as its first job starts: the engine's thread may clear or change
// the live test meanwhile, and the report still shows the test as it stood.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include "calc/CTestDataModel.h"
#include "calc/CTestResults.h"
#include "calc/CZonePressures.h"
#include "reports/ui/CPageFlow.h"
#include "reports/ui/CPageMarks.h"
#include "reports/ui/CReportCanvas.h"
#include "reports/ReportPagePlan.h"
#include "reports/ui/IReportPages.h"
#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CReportTable.h"
#include "reports/ui/ReportTextLayout.h"
#include "testinfo/CDeviationsFromStandard.h"

class CMetafileLogo;
class CTestSession;

// What the report needs of the view besides the test itself.
struct ReportContext {
    int reportType = ReportType::TestReport;
    QString fileTitle;   // the report number
    QString userFolder;  // where the report logos are
    QString versionText; // the program's version
    int currentDirection = 0;
    // The open file came from the logging product (its port settings are held back): its
    // fan pressures and fan configurations are not the program's to print.
    bool pendingPortSettings = false;
};

class CTestReport : public IReportPages {
public:
    CTestReport(CTestSession &session, ReportContext context);

    // Brings the results and deviations up to date and works out the pages, in one go.
    void PreparePages();
    // The results and every completed test's deviation list worked out anew (the test run's
    // link does it) and the copy of the test the pages are drawn from taken, in one hold of
    // the run's lock, and the logos read: on the window's thread, once until the pages are
    // worked out again.
    void PrepareOnWindowThread() override;
    // The pages worked out in steps (a page of the plan each), once: the report job does it
    // so on its thread. It reads the test and changes nothing of it.
    bool Prepare(const std::function<bool(int done, int of)> &step) override;
    // The pages printed: the pages of the plan, each with the further pages its contents
    // carry on over.
    int PageCount() const override;
    // The test report's pages of the plan laid out (a step each) for drawing on pages of pageTwips.
    bool LayOutForDrawing(QSize pageTwips, const std::function<bool(int done, int of)> &step) override;
    void DrawPage(CReportCanvas &canvas, int page) override;
    const ReportPagePlan &Plan() const { return m_Plan; }
    // The printed page where a page of the plan starts (a page whose contents carry on over
    // further printed pages moves the pages after it).
    int PrintedPageOf(int planned) const;

    // The direction the one-direction layout shows.
    int ShownDirection() const;
    bool TwoDirectionLayout() const;
    // Logo files that could not be shown, each named once.
    const QStringList &Problems() const { return m_Problems; }

    // Data rows of a test's measurement table on its own page and on each further page.
    static constexpr int kRowsOnTestPage = 26;
    static constexpr int kRowsOnContinuationPage = 56;
    // How a test of the one-direction layout is spread over pages: its data rows carry on
    // over further pages, and its deviation list takes a page after them when it is apart.
    static TestPages OneDirectionTestPages(int stationLength, bool deviationsApart);
    // Two-direction layout: readings on a test's first page and on each further page, and
    // comment lines on each comments page.
    static constexpr int kReadingsOnTestPage = 44;
    static constexpr int kReadingsOnContinuationPage = 54;
    static constexpr int kCommentLinesPerPage = 48;
    // How a test of the two-direction layout is spread over pages: the readings continue on
    // further pages, and the deviations part moves to a page of its own when the test's
    // lines (testing-conditions deviation lines, readings, deviation entries) exceed 30.
    // extraHeadLines: the lines the date and number line takes above the readings beyond its
    // first, each a reading fewer on every page.
    static TestPages TwoDirectionTestPages(int stationLength, int deviationLines, int deviationEntries,
                                           int extraHeadLines = 0);

    // --- drawing services (public for the tests) -----------------------------------------
    // Fits the logo of a position (0 header, 1 to 3 footer left, centre, right) into box at
    // its top left; the size taken, (0, 0) when there is none.
    QSize DrawReportLogos(CReportCanvas &canvas, const TwipsRect &box, int position);
    // flow: page 1's head laid out through the page's flow (its business lines carry on).
    QPoint DrawReportHeader(CReportCanvas &canvas, int page, const QString &title, const QFont &titleFont,
                            const QFont &normalFont, int x, int y, CPageFlow *flow = nullptr);
    // flow: the business lines laid out through it (a long head carries on).
    QPoint DrawGraphHeader(CReportCanvas &canvas, const QString &title, const QFont &titleFont,
                           const QFont &normalFont, int x, int y, CPageFlow *flow = nullptr);
    void DrawReportGraph(CReportCanvas &canvas, const TwipsRect &box);
    // Body of a section: a frame with a grey heading bar; returns the body rectangle.
    TwipsRect DrawSectionHeading(CReportCanvas &canvas, const QString &title, const QColor &fill,
                                 const QColor &textColour, bool frameBody, const TwipsRect &section);

private:
    // The date of the test as the client page shows it.
    QString TestDateShown() const;
    // The graph report laid out (the part drawn when a canvas is given); the pages it takes.
    // footer: its pages numbered above a footer.
    // record: every part recorded there instead.
    int LayOutGraphReport(CReportCanvas *canvas, int part, bool footer, RecordedParts *record = nullptr);
    // The work of Prepare; stepDone(steps) after each step (steps: how many there are as
    // far as is known) says whether to go on.
    bool PrepareSteps(const std::function<bool(int)> &stepDone);

    // Zone data report: the directions shown, the zones worked out from the readings and
    // the active zones (3 to 8) of a direction.
    std::vector<int> ZoneDirections() const;
    CZonePressures Zones() const;
    std::vector<int> ActiveZones(int d) const;
    static QString ZoneConventionText();
    static QString ZoneBeyondNoteText();
    // The zone data report laid out over its pages (the part drawn when a canvas is given);
    // the pages it takes.
    int LayOutZoneReport(CReportCanvas *canvas, int part, RecordedParts *record = nullptr);
    void DrawZoneDataPage(CReportCanvas &canvas, int page);
    // A head no lower than this is repeated on every page of the zone data report; a longer
    // one is printed once and the title alone heads the further pages (its y below).
    static constexpr int kLowestRepeatedHead = -4800;
    bool ZoneHeadOnEveryPage();
    int ZoneHeadBottom();
    int DrawZoneTitle(CReportCanvas &canvas);
    struct ZoneReading {
        int d;
        int i;
    };
    // The readings of every direction shown, in the order they are printed.
    std::vector<ZoneReading> ZoneReadings() const;
    // The active zones of any direction shown, in order.
    std::vector<int> ZonesOfAllDirections() const;
    // The readings table and a direction's zone table at 50 Pa from the flow's y, over the
    // pages they take.
    void DrawZoneReadingsTable(CPageFlow &flow, int L);
    void FillZoneReadingRow(CReportTable &table, int tableRow, const ZoneReading &row,
                            const std::vector<int> &zonesOfAll) const;
    void DrawZoneTableAt50(CPageFlow &flow, int d, int L);
    void DrawTestReportPage(CReportCanvas &canvas, int page, int part, int x, int y);
    // One-direction layout.
    QPoint DrawReportSummaryPage(CPageFlow &flow, int d, int x, int y, int L);
    // A page of the plan laid out, and drawn when a canvas is given (its part part, or every
    // part recorded into record); the parts it takes.
    int LayOutPlannedPage(CReportCanvas *canvas, int part, int page, int d, int L, RecordedParts *record = nullptr);
    // A part of a page of the plan drawn from the page's layout, which runs once for all its parts.
    void DrawPlannedPart(CReportCanvas &canvas, int part, int page, int d, int L);
    // A part of a page painted from what layOut(record) recorded of every part of it, laid
    // out the first time a part of it is drawn (again for a canvas of another size). key:
    // the page of the plan, or one of the reports of a single flow below.
    void DrawKeptPart(CReportCanvas &canvas, int key, int part, const std::function<void(RecordedParts &)> &layOut);
    static constexpr int kGraphReportKey = -1;
    static constexpr int kZoneReportKey = -2;
    struct KeptPage {
        QSize size; // the page size it was laid out for
        RecordedParts parts;
    };
    int PartsOfPlannedPage(int page, int d);
    // A printed page: which page of the plan it shows, and which part of it.
    struct PrintedPage {
        int planned = 1;
        int part = 0;
    };
    static int FixedPageTop(int L);
    // The blocks of the summary page, top to bottom.
    struct SummaryLayout {
        int L = 0;         // the line height
        int s11 = 0;       // 1.1 lines
        int s12 = 0;       // 1.2 lines
        int g = 0;         // the gap between boxes, 2/3 of a line
        QFont normal;
        QFont title;       // the report title
        QFont emphasis;    // report number, measured air permeability, the answers
        QFont label;       // box labels, result cells, the footer note
        QFont value;       // header and box values, box headings, the page number
    };
    SummaryLayout MakeSummaryLayout(int L) const;
    // The completed tests of each direction.
    std::array<int, 2> CompletedTests() const;
    // The header box with the title and the six fields; its bottom.
    int DrawSummaryHeaderBox(CPageFlow &flow, const SummaryLayout &s, int x, int y);
    // A line of the client box (0) or the building box (1): its label and value wrapped in
    // their columns, and the step to the next at the least.
    struct SummaryBoxEntry {
        LaidOutText label;
        LaidOutText value;
        int step;
    };
    std::vector<SummaryBoxEntry> SummaryBoxEntries(const SummaryLayout &s, int box, int labelWidth,
                                                   int valueWidth) const;
    // The client and building boxes side by side from y0, grown to hold their values; what
    // reaches page 1's footer carries on at the top of the next page. The y of the boxes'
    // bottom on the flow's part.
    int DrawSummaryAddressBoxes(CPageFlow &flow, const SummaryLayout &s, int y0);
    // The steps of DrawSummaryAddressBoxes: the columns of each box (frame, labels, values).
    struct SummaryBoxColumns {
        int frameLeft, frameRight, labelLeft, labelRight, valueLeft, valueRight;
    };
    static std::array<SummaryBoxColumns, 2> SummaryAddressColumns();
    // The y0 of the boxes: the top of the next part when their first lines have no room here.
    int StartSummaryAddressBoxes(CPageFlow &flow, const SummaryLayout &s,
                                 const std::array<std::vector<SummaryBoxEntry>, 2> &entries, int y0);
    // The pieces of each box's entries (an entry taller than a part in several), each with its
    // part (counted from the boxes' first) and y, and the lowest y reached on each part.
    struct SummaryBoxPlace {
        int part;
        int y;
    };
    struct SummaryBoxPlacement {
        int startPart = 0;
        std::array<std::vector<SummaryBoxEntry>, 2> pieces;
        std::array<std::vector<SummaryBoxPlace>, 2> at;
        std::map<int, int> lowest;
        int lastPart = 0;
    };
    void PlaceSummaryBoxEntries(const CPageFlow &flow, const SummaryLayout &s,
                                const std::vector<SummaryBoxEntry> &entries, int y0, SummaryBoxPlacement &placement,
                                int box) const;
    // Draws the placed pieces and the frames part by part; the boxes' bottom on the last.
    int DrawPlacedSummaryBoxes(CPageFlow &flow, const SummaryLayout &s, const std::array<SummaryBoxColumns, 2> &columns,
                               const SummaryBoxPlacement &placement, int y0);
    void DrawSummaryResultBoxFrame(CReportCanvas &canvas, const SummaryLayout &s, int k, int top, int height);
    // A cell of a result box: row 1 to 3, the right column or the left.
    struct SummaryCellText {
        int row;
        bool right;
        double labelWidth;
        QString label;
        QString value;
    };
    // The cells of the test results box; the measured air permeability's value is drawn over
    // its empty value cell (MeasuredSummaryValue).
    std::vector<SummaryCellText> SummaryTestResultsCells() const;
    QString MeasuredSummaryValue() const;
    std::vector<SummaryCellText> SummaryTestInformationCells(int d) const;
    // The cells with the columns of a cell whose value is long given to the value.
    static std::vector<SummaryCellText> FitSummaryCells(const SummaryLayout &s, std::vector<SummaryCellText> cells);
    // How much each of a box's rows grows to hold the typed texts in it.
    static std::array<int, 3> SummaryCellRows(const SummaryLayout &s, const std::vector<SummaryCellText> &cells);
    // The cells of a box whose top is top, its rows grown as given.
    static void DrawSummaryCells(CReportCanvas &canvas, const SummaryLayout &s, int top,
                                 const std::vector<SummaryCellText> &cells, const std::array<int, 3> &grown);
    void DrawSummaryTestResults(CReportCanvas &canvas, const SummaryLayout &s, int top,
                                const std::vector<SummaryCellText> &cells, const std::array<int, 3> &grown);
    // A box's cells as a table of their own from the flow's y, for answers too long for the box.
    void DrawSummaryCellsTable(CPageFlow &flow, const SummaryLayout &s, const QString &title,
                               const std::vector<SummaryCellText> &cells);
    void DrawSummaryLeakageCurve(CReportCanvas &canvas, const SummaryLayout &s, int d, int top);
    // "YES" or "NO" to the two questions on deviations (measurement and equipment, building preparation).
    std::array<QString, 2> SummaryDeviationAnswers(int d, const std::array<int, 2> &counts);
    void DrawSummaryDeviationQuestions(CReportCanvas &canvas, const SummaryLayout &s, int d,
                                       const std::array<int, 2> &counts, int top);
    // The rule, the logos, the note and the page number below top; the y below the rule.
    int DrawSummaryFooter(CReportCanvas &canvas, const SummaryLayout &s, int top);
    void DrawFixedPage(CReportCanvas &canvas, int page, int part, int d, int L);
    void DrawGraphAndBuildingPage(CPageFlow &flow, int d);
    // The building preparation texts of page 2 (0 the comments, 1 the deviations), wrapped
    // to their sections; what page 2 has no room for carries on over the text pages.
    const std::array<QStringList, 2> &BuildingTextLines() const;
    // Lines of each text that page 2 shows.
    std::array<int, 2> Page2TextCapacity() const;
    TwipsRect Page2TextSection(int k) const;
    struct TextFlow {
        int pages = 0;                  // text pages after page 2
        std::array<int, 2> firstPage{}; // where each text carries on (0: it fits on page 2)
    };
    // Lays the rest of the texts out over the text pages; draws text page drawPage (from 0)
    // when a canvas is given.
    TextFlow FlowBuildingTexts(CReportCanvas *canvas, int drawPage);
    QFont SmallFont() const { return ReportFonts::Scaled(m_Fonts.normal, 0.92); }
    QFont TextFont() const { return ReportFonts::Scaled(m_Fonts.normal, 0.92, 700); }
    // A test's own page filled as pages gives it; returns the body of its deviation section,
    // which holds the list unless the list is apart.
    TwipsRect DrawMeasurementDataPage(CPageFlow &flow, int d, int t, const TestPages &pages);
    void DrawTestDeviationList(CReportCanvas &canvas, const TwipsRect &body, int d, int t);
    // A test's deviation entries as printed ("- " and the text; "None" for an empty list).
    QStringList TestDeviationEntries(int d, int t) const;
    struct DeviationListLayout {
        QFont font;
        QStringList lines;
        bool fits = false;
    };
    DeviationListLayout LayoutDeviationList(const TwipsRect &body, int d, int t) const;
    // True when a test's deviation list has no room on its page and takes a page of its own
    // (for the plan).
    bool DeviationsApart(int d, int t);
    // Further page k of a test: rows of its table, or its deviation list.
    void DrawMeasurementContinuation(CPageFlow &flow, int d, int t, int k);
    void DrawCalculationMethodPage(CReportCanvas &canvas, int y);
    int DrawZeroFlowTable(CReportCanvas &canvas, const TwipsRect &rc, int d, int t);
    CReportTable MeasurementTable(const TwipsRect &rc, int d, int t, int firstRow, int rowCount) const;
    CReportTable EquipmentTable(const TwipsRect &rc) const;
    // The fan model the equipment tables print: the first model for a fan index out of range.
    QString ReportedFanModel() const;
    CReportTable EnvironmentalTable(const TwipsRect &rc, int d, int t) const;
    int DrawBuildingInfoTable(CReportCanvas &canvas, const TwipsRect &rc);
    // The three building information tables of page 2 in rc, and where they end.
    std::array<CReportTable, 3> BuildingInfoTables(const TwipsRect &rc) const;
    int BuildingInfoBottom(const TwipsRect &rc) const;
    // A section whose content is drawn first (content returns its bottom).
    int DrawContentSection(CReportCanvas &canvas, const QString &title, int top,
                           const std::function<int(const TwipsRect &)> &content);
    // A section holding one table, from the flow's y: the rows that do not fit carry on in a
    // section of the same title "(Continued)" at the top of the next part, the first
    // headingRows repeated.
    void DrawTableSection(CPageFlow &flow, const QString &title, CReportTable &table, int headingRows);
    // A table from the flow's y in as many parts as it takes (its title on the first, its
    // heading rows on each), above and below it the room of what around(canvas, top, bottom,
    // first part) draws about each part.
    void DrawFlowingTable(CPageFlow &flow, CReportTable &table, int headingRows, int above, int below,
                          const std::function<void(CReportCanvas &, int, int, bool)> &around);
    // A section whose content (height high with its frame) is drawn whole, on the next part
    // when it does not fit; returns its bottom.
    int DrawFlowingSection(CPageFlow &flow, const QString &title, int height,
                           const std::function<int(CReportCanvas &, const TwipsRect &)> &content);
    // Two-direction layout.
    QPoint DrawTwoDirectionSummary(CPageFlow &flow, int x);
    void DrawTwoDirectionBuildingPage(CPageFlow &flow);
    // The blocks of the two-direction summary and building pages, top to bottom; each
    // returns the y it reaches (the addresses: the height they take).
    int TwoDirectionValueColumn(int L1) const; // where the engineer and the building values stand
    // From the flow's y, to where the addresses start.
    void DrawTwoDirectionHeadLines(CPageFlow &flow, int L1, int V);
    QString TwoDirectionClientBlock() const;
    QStringList TwoDirectionBuildingLabels() const;
    QStringList TwoDirectionBuildingValues() const;
    // From the flow's y, to the y below the longer column.
    void DrawTwoDirectionAddresses(CPageFlow &flow, int L1, int V);
    // The results rows and the design air permeability below them, with its SAP question:
    // from the flow's y, whole where it fits on a page; a design text longer than a page
    // carries on line by line at the top of the next.
    void DrawTwoDirectionResultsBlock(CPageFlow &flow, int L1, int W);
    // The design air permeability's lines and where they start: in the average column up to
    // the margin, or, where they would take more than three lines there, across the row's
    // three result columns.
    struct DesignLines {
        int left;
        LaidOutText text;
    };
    DesignLines TwoDirectionDesignLines() const;
    // The rows down to the design air permeability with its first designLines lines; the y
    // of the last line drawn.
    int DrawTwoDirectionResults(CReportCanvas &canvas, int y, int L1, int W, int designLines);
    int DrawDesignPermeabilityQuestion(CReportCanvas &canvas, int y, int L1);
    int DrawTwoDirectionLeakageAreas(CReportCanvas &canvas, int y, int L1);
    int DrawTwoDirectionLeakageCurve(CReportCanvas &canvas, int y, int L1, int W);
    void DrawTwoDirectionSettings(CPageFlow &flow, int L1);
    void DrawTwoDirectionBuildingTables(CPageFlow &flow);
    CReportTable TwoDirectionEquipmentTable(int y) const;
    int DrawBuildingPreparationComments(CReportCanvas &canvas, int y, int L);
    // A test page (its parts: the deviations carry on over further pages when they are long).
    void DrawTestPage(CPageFlow &flow, int page, int L);
    // The comments as the comments pages print them, and the building preparation deviations
    // as the test pages print them: wrapped to the page's width.
    const QStringList &CommentPageLines() const;
    const QStringList &DeviationTextLines() const;
    QPoint DrawCommentsPage(CReportCanvas &canvas, int page, int y, int L);
    QPoint DrawTestEnvironmentTable(CReportCanvas &canvas, int y, int L, int d, int t);
    QPoint DrawTestMeasurementTable(CReportCanvas &canvas, int y, int L, int d, int t, int firstRow, int rowCount);
    int DrawMeasurementRows(CReportCanvas &canvas, int x, int y, int L, const int columns[7]);
    // The heading and the test's deviation list from the flow's y; room(height) makes room
    // for each line, on a further page when need be.
    void DrawTestDeviationsTable(CPageFlow &flow, int L, int d, int t, const std::function<void(int)> &room);

    QString ResultNumber(int d, int quantity, const char *format) const;
    // A measured air permeability as printed: "-" for none where the envelope area is a
    // text the file held as no number.
    QString MeasuredAirPermeabilityShown(const QString &value) const;
    // A logo file as read: a picture, a metafile, or nothing.
    struct Logo {
        QImage image;
        std::shared_ptr<CMetafileLogo> metafile;
    };
    const Logo &LoadLogo(int position);

    CTestSession &m_Session;
    ReportContext m_Context;
    // The test the pages show, copied from the session (with the run's lock held).
    struct TestCopy {
        std::unique_ptr<CTestDataModel> data;
        CTestResults results;
        CDeviationsFromStandard deviations;
    };
    TestCopy m_Copy;
    void TakeCopyOfTest();
    const CTestDataModel &Data() const { return *m_Copy.data; }
    ReportPagePlan m_Plan;
    // Every printed page of the test report in order (empty for the other reports).
    std::vector<PrintedPage> m_PrintedPages;
    // What the pages painted, by DrawKeptPart's key.
    std::map<int, KeptPage> m_KeptPages;
    ReportFonts m_Fonts;
    // The testing conditions' texts wrapped to their columns in the report's fonts, once for
    // all the pages that show them (the texts and fonts stay as they are while the pages are
    // worked out; new fonts wrap them again).
    struct WrappedTexts {
        std::optional<std::array<QStringList, 2>> building; // one direction: comments, deviations
        std::optional<QStringList> comments;                // two directions: the comments pages
        std::optional<QStringList> deviations;              // two directions: each test page
    };
    mutable WrappedTexts m_Wrapped;
    // The printed page being drawn.
    int m_nPage = 1;
    bool m_bPrepared = false;
    // The marks of every page, laid out as the pages are worked out.
    CPageMarks m_Marks;
    std::map<int, Logo> m_Logos;
    QStringList m_Problems;
};
