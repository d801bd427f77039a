// The one-direction layout of the test report: the summary page, the graph and building
// page, a measurement page for every test (with further pages for long tests) and the
// closing page with the calculation method and the report information.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "calc/CTestResultsDialog.h"
#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "reports/ReportNumbers.h"
#include "reports/ui/CReportTable.h"
#include "reports/ui/CTestReport.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CBuildingInfoDialogUK.h"
#include "testinfo/CDwellingInfoDialog.h"
#include "testrun/CTestSession.h"

namespace {

const QColor kHeadingGrey(164, 164, 164);
const QColor kRed(255, 0, 0);
const QString kReportTitle = QStringLiteral("Building Airtightness Test Report");
const QString kBuildingTextTitles[2] = {QStringLiteral("Building Preparation"),
                                        QStringLiteral("Deviation From Standard - Building Preparation")};

using ReportNumbers::Fmt;
using ReportNumbers::FormatNumberText;

QString TrimLeading(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

QString Bold(const QString &user)
{
    return QStringLiteral("\\bold") + MarkupPlainText(user);
}

QString BoldNumber(const char *format, double value)
{
    return QStringLiteral("\\bold") + Fmt(format, value);
}

// A one-row, two-column cell of the summary: label right-aligned, value centred.
void DrawLabelCell(CReportCanvas &canvas, const TwipsRect &r, const QFont &font, double labelWidth,
                   const QString &label, const QString &value)
{
    CReportTable table;
    table.m_rcTable = r;
    table.m_nRows = 1;
    table.m_nColumns = 2;
    table.m_CellFont = font;
    table.Allocate();
    table.m_dColumnWidth = {labelWidth, 1.0 - labelWidth};
    table.m_nAlign[0] = {2, 1};
    table.Cell(0, 0) = label;
    table.Cell(0, 1) = value;
    table.Draw(canvas);
}

// Page 2: where the building information section starts, and the room its tables take in
// the section's body.
constexpr int kBuildingSectionTop = -6600;
TwipsRect BuildingInfoRect(const TwipsRect &body)
{
    return {body.left, body.top, body.right, -9000};
}

// The body of a content section whose top is top (its content decides the bottom).
TwipsRect ContentSectionBody(int top)
{
    return {864, top - 428, 10736, top - 428 - 400};
}

// A cell of a summary result box whose top is top: row 1 to 3, left or right column. The
// cells are laid out as if every box were 1400 high.
TwipsRect SummaryCell(int top, int row, bool rightColumn)
{
    const int cellTop = top - 80 - 430 * (row - 1);
    return TwipsRect{rightColumn ? 5840 : 880, cellTop, rightColumn ? 10720 : 5760, cellTop - 350};
}

// The tops of the four result boxes (1000, 1400, 1400 and 1750 high) below the client and
// building boxes, each g below the one before.
std::array<int, 4> SummaryResultBoxTops(int y0, int g)
{
    const int y1 = y0 - 3200 - g;
    const int y2 = y1 - 1000 - g;
    const int y3 = y2 - 1400 - g;
    const int y4 = y3 - 1400 - g;
    return {y1, y2, y3, y4};
}

} // namespace

// --- page 1 --------------------------------------------------------------------------------

QPoint CTestReport::DrawReportSummaryPage(CReportCanvas &canvas, int d, int x, int y, int L)
{
    // The deviation lists of every completed test are worked out anew, so that the answers
    // on deviations are current.
    const std::array<int, 2> counts = RecheckAllDeviations();
    const SummaryLayout s = MakeSummaryLayout(L);
    const int bottom = DrawSummaryHeaderBox(canvas, s, x, y);
    y = DrawSummaryReportNumber(canvas, s, bottom - s.g);

    // The client and building boxes stand side by side below the report number.
    const int y0 = y - (s.s11 - 100);
    DrawSummaryClientBox(canvas, s, y0);
    DrawSummaryBuildingBox(canvas, s, y0);

    // Four result boxes, each g below the one before: frames and headings first, then the cells.
    const std::array<int, 4> tops = SummaryResultBoxTops(y0, s.g);
    DrawSummaryResultBoxFrames(canvas, s, tops);
    DrawSummaryTestResults(canvas, s, tops[0]);
    DrawSummaryTestInformation(canvas, s, d, tops[1]);
    DrawSummaryLeakageCurve(canvas, s, d, tops[2]);
    DrawSummaryDeviationQuestions(canvas, s, d, counts, tops[3]);

    // Footer: rule, logos, note and page number.
    y = DrawSummaryFooter(canvas, s, tops[3] - 1750);
    return QPoint(800, y);
}

std::array<int, 2> CTestReport::RecheckAllDeviations()
{
    const std::array<int, 2> counts{std::clamp(m_Session.graph.m_nCompletedTests[0], 0, kMaxTests),
                                    std::clamp(m_Session.graph.m_nCompletedTests[1], 0, kMaxTests)};
    m_Session.pages.m_Deviations.RecheckDeviations(1, counts, [this](int dir, int test, bool current) {
        m_Session.runLink.CheckTestDeviations(dir, test, current);
    });
    return counts;
}

CTestReport::SummaryLayout CTestReport::MakeSummaryLayout(int L) const
{
    SummaryLayout s;
    s.L = L;
    s.s11 = static_cast<int>(L * 1.1);
    s.s12 = static_cast<int>(L * 1.2);
    s.g = (2 * L) / 3;
    s.normal = m_Fonts.normal;
    s.title = ReportFonts::Scaled(s.normal, 1.84, 700);
    s.emphasis = ReportFonts::Scaled(s.normal, 1.05, 700);
    s.label = ReportFonts::Scaled(s.normal, 0.92);
    s.value = ReportFonts::Scaled(s.normal, 1.0, 700);
    return s;
}

int CTestReport::DrawSummaryHeaderBox(CReportCanvas &canvas, const SummaryLayout &s, int x, int y)
{
    const int L = s.L;
    const QFont &normal = s.normal;
    const QFont &value = s.value;
    // Header box with the title and the six fields.
    const int right = std::min(x, 8000);
    const int bottom = std::min(y, -2800);
    canvas.Rectangle({800, -500, right, bottom}, false);
    const int titleTop = -500 - L / 2;
    canvas.SetFont(s.title);
    canvas.DrawText({800, titleTop, right, bottom}, TextFlag::Centre, kReportTitle);

    const CBuildingInfoDialogUK &client = m_Session.pages.m_ClientInfo;
    const int W = right - 800;
    const int H = bottom - titleTop;
    const int colW = static_cast<int>(W / 4.4);
    const int rowH = static_cast<int>(H / 4.2);
    // A value runs from 300 before its label box's end to the next column (or the box's
    // edge) and takes the row's height; a longer one is fitted to that room.
    auto field = [&](const TwipsRect &r, const QString &first, const QString &second, const QString &text,
                     int valueRight) {
        const int shift = static_cast<int>(2.05 * r.Height());
        canvas.SetFont(normal);
        if (!first.isEmpty())
            canvas.DrawText(r, TextFlag::Left, first);
        if (!second.isEmpty())
            canvas.DrawText(r.Moved(0, -shift), TextFlag::Left, second + QLatin1Char(' '));
        const int valueLeft = r.right - 300;
        CReportTable::DrawFitted(canvas, {valueLeft, r.top, valueRight, r.top + rowH + 60}, value,
                                 MarkupPlainText(text), 0);
    };
    const QString rows[3][6] = {
        {QStringLiteral("Date of"), QStringLiteral("Issue:"), DisplayDateFromStored(client.m_strIssueDate),
         QStringLiteral("Issued by:"), QString(), client.m_strTestIssuer},
        {QStringLiteral("Date of"), QStringLiteral("Test:"), DisplayDateFromStored(client.m_strTestDate),
         QStringLiteral("Test"), QStringLiteral("Engineer:"), client.m_strTechnician},
        {QStringLiteral("CPS"), QStringLiteral("Scheme:"), client.m_strAccreditationBody, QStringLiteral("Registration"),
         QStringLiteral("No.:"), client.m_strRegistrationNumber}};
    for (int k = 1; k <= 3; ++k) {
        const int tk = titleTop + k * rowH;
        const QString *row = rows[k - 1];
        field({1150, tk, 1000 + colW, tk - 100}, row[0], row[1], row[2], 850 + 2 * colW - 100);
        field({850 + 2 * colW, tk, 850 + 3 * colW, tk - 100}, row[3], row[4], row[5], right - 60);
    }
    return bottom;
}

int CTestReport::DrawSummaryReportNumber(CReportCanvas &canvas, const SummaryLayout &s, int y)
{
    canvas.SetFont(s.normal);
    CReportTable table;
    table.m_rcTable = {800, y, 10800, y - 400};
    table.m_nRows = 1;
    table.m_nColumns = 2;
    table.m_CellFont = s.normal;
    table.Allocate();
    table.m_dColumnWidth = {0.16, 0.84};
    table.m_nAlign[0] = {0, 1};
    table.Cell(0, 0) = QStringLiteral("Report Number");
    y = table.Draw(canvas);
    if (!m_Context.fileTitle.isEmpty()) {
        canvas.SetFont(s.emphasis);
        canvas.SetTextColour(kRed);
        canvas.DrawText({800 + 1600, table.m_rcTable.top, 10800, y},
                        TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine, m_Context.fileTitle);
        canvas.SetTextColour(Qt::black);
    }
    return y;
}

void CTestReport::DrawSummaryClientBox(CReportCanvas &canvas, const SummaryLayout &s, int y0)
{
    const int L = s.L;
    const int s11 = s.s11;
    const CBuildingInfoDialogUK &client = m_Session.pages.m_ClientInfo;
    canvas.Rectangle({800, y0, 5750, y0 - 3200}, false);
    TwipsRect labels{820, y0 - L / 2, 820 + (5750 - 820) / 4, y0 - L / 2 - 400};
    TwipsRect values{labels.right + 150, labels.top, labels.right + 550, labels.bottom};
    // A value has the room up to the box's right edge and down to the next row.
    auto pair = [&](const QString &l, const QString &v, int height) {
        canvas.SetFont(s.label);
        canvas.DrawText(labels, TextFlag::Right, l);
        CReportTable::DrawFitted(canvas, {values.left, values.top, 5750 - 60, values.top - height}, s.value,
                                 MarkupPlainText(v), 0);
    };
    auto down = [&](int step) {
        labels = labels.Moved(0, -step);
        values = values.Moved(0, -step);
    };
    pair(QStringLiteral("Client:"), client.m_strClientName, 2 * L);
    down(2 * L);
    pair(QStringLiteral("Region:"), client.m_strClientNameLine2, 2 * L);
    down(2 * L);
    pair(QStringLiteral("Address:"), QString(), s11);
    for (const QString &line : {client.m_strClientAddress, client.m_strClientAddressLine2, client.m_strClientCity,
                                client.m_strClientState, client.m_strClientZip})
        if (!line.isEmpty()) {
            pair(QString(), line, s11);
            down(s11);
        }
}

void CTestReport::DrawSummaryBuildingBox(CReportCanvas &canvas, const SummaryLayout &s, int y0)
{
    const int L = s.L;
    const int s11 = s.s11;
    const int s12 = s.s12;
    const CBuildingInfoDialogUK &client = m_Session.pages.m_ClientInfo;
    canvas.Rectangle({5850, y0, 10800, y0 - 3200}, false);
    const int bl = 5870;
    const int lr = bl + static_cast<int>((10800 - bl) * 0.26);
    TwipsRect labels{bl, y0 - L / 2, lr, y0 - L / 2 - s11};
    TwipsRect values{lr + 150, labels.top, lr + 550, labels.bottom};
    auto drawLabel = [&](const QString &l) {
        canvas.SetFont(s.label);
        canvas.DrawText(labels, TextFlag::Right, l);
    };
    auto drawValue = [&](const QString &v) {
        CReportTable::DrawFitted(canvas, {values.left, values.top, 10800 - 60, values.top - s11}, s.value,
                                 MarkupPlainText(v), 0);
    };
    drawLabel(QStringLiteral("Plot Number:"));
    drawValue(client.m_strBuildingPlot);
    labels = labels.Moved(0, -s12);
    values = values.Moved(0, -s12);
    const QString firsts[3] = {QStringLiteral("Developers "), QStringLiteral("Development "),
                               QStringLiteral("Development ")};
    const QString seconds[3] = {QStringLiteral("Type:"), QStringLiteral("Name:"), QStringLiteral("Address:")};
    const QString texts[2] = {client.m_strDevelopersType, client.m_strDevelopmentName};
    for (int k = 0; k < 3; ++k) {
        drawLabel(firsts[k]);
        labels = labels.Moved(0, -L);
        drawLabel(seconds[k]);
        labels = labels.Moved(0, -s12);
        values = values.Moved(0, -L / 2);
        if (k < 2) {
            drawValue(texts[k]);
            values = values.Moved(0, -(L / 2 + s12));
        } else {
            for (const QString &line : {client.m_strBuildingAddress, client.m_strBuildingAddressLine2,
                                        client.m_strBuildingCity, client.m_strBuildingState,
                                        client.m_strBuildingCountry, client.m_strBuildingZip})
                if (!line.isEmpty()) {
                    drawValue(line);
                    values = values.Moved(0, -s11);
                }
        }
    }
}

void CTestReport::DrawSummaryResultBoxFrames(CReportCanvas &canvas, const SummaryLayout &s,
                                             const std::array<int, 4> &tops)
{
    const struct {
        int height;
        const char *title;
    } boxes[4] = {{1000, "Test Results"}, {1400, "Test Information"}, {1400, "Building Leakage Curve"},
                  {1750, "Testing Deviations"}};
    for (int k = 0; k < 4; ++k) {
        canvas.Rectangle({800, tops[k], 10800, tops[k] - boxes[k].height}, false);
        canvas.SetFont(s.value);
        canvas.DrawFilledTextBox(QString::fromLatin1(boxes[k].title), SummaryCell(tops[k], 1, false), kHeadingGrey,
                                 Qt::white);
    }
    canvas.SetFont(s.normal);
}

void CTestReport::DrawSummaryTestResults(CReportCanvas &canvas, const SummaryLayout &s, int top)
{
    const CTestResultsDialog &results = m_Session.results;
    const QString flowUnit = CTestResultsDialog::FlowUnitLabel();
    const QString apUnit = CDwellingInfoDialog::GetAirPermeabilityUnit();
    DrawLabelCell(canvas, SummaryCell(top, 1, true), s.label, 0.84,
                  QStringLiteral("Q\\sub50\\reg: Airflow (%1):").arg(flowUnit),
                  QStringLiteral("\\bold") + results.m_strFlowValue);
    {
        const TwipsRect r = SummaryCell(top, 2, false);
        DrawLabelCell(canvas, r, s.label, 0.84,
                      QStringLiteral("Measured Air Permeability (") + apUnit + QStringLiteral(")@50Pa"), QString());
        const QString text = results.m_strAirPermeabilityText;
        const int blank = text.indexOf(u' ');
        const QString shown = blank >= 0 ? text.left(blank) : QString();
        canvas.SetFont(s.emphasis);
        canvas.SetTextColour(kRed);
        canvas.DrawText({r.left + static_cast<int>(r.Width() * 0.84), r.top, r.right, r.bottom},
                        TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine, shown);
        canvas.SetTextColour(Qt::black);
        canvas.SetFont(s.normal);
    }
    const QString design = m_Session.pages.m_DwellingInfo.m_strDesignAirPermeability;
    DrawLabelCell(canvas, SummaryCell(top, 2, true), s.label, 0.84,
                  QStringLiteral("Design Air Permeability (") + apUnit + QStringLiteral(")@50Pa"),
                  QStringLiteral("\\bold") + (design.isEmpty() ? QString() : FormatNumberText(design, 2)));
}

void CTestReport::DrawSummaryTestInformation(CReportCanvas &canvas, const SummaryLayout &s, int d, int top)
{
    const QFont &label = s.label;
    const CTestSettingsDialog &settings = m_Session.pages.m_TestSettings;
    DrawLabelCell(canvas, SummaryCell(top, 1, true), label, 0.6, QStringLiteral("Regulation complied with:"),
                  Bold(settings.m_strRegulationUK));
    DrawLabelCell(canvas, SummaryCell(top, 2, false), label, 0.84, QStringLiteral("Test Method:"),
                  Bold(settings.m_strTestMethodType));
    DrawLabelCell(canvas, SummaryCell(top, 2, true), label, 0.6, QStringLiteral("Test Standard:"),
                  Bold(settings.m_strTestStandardUK));
    DrawLabelCell(canvas, SummaryCell(top, 3, false), label, 0.84, QStringLiteral("ATTMA TS1 Leakage Area (m²):"),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_EquivalentLeakageArea, "%5.3f"));
    const QChar mode = settings.m_chTestMode[d == 1 ? 1 : 0];
    DrawLabelCell(canvas, SummaryCell(top, 3, true), label, 0.6, QStringLiteral("Type of Test:"),
                  QStringLiteral("\\bold") + (mode == u'P'   ? QStringLiteral("Pressurisation")
                                              : mode == u'D' ? QStringLiteral("Depressurisation")
                                                             : QString()));
}

void CTestReport::DrawSummaryLeakageCurve(CReportCanvas &canvas, const SummaryLayout &s, int d, int top)
{
    const QFont &label = s.label;
    const CTestResultsDialog &results = m_Session.results;
    const QString perPressure = CTestResultsDialog::FlowPerPressureUnitLabel();
    DrawLabelCell(canvas, SummaryCell(top, 2, false), label, 0.84,
                  QStringLiteral("Air Flow Coefficient (C\\subenv\\reg) (%1):").arg(perPressure),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_EnvelopeFlowCoefficient, "%5.1f"));
    DrawLabelCell(canvas, SummaryCell(top, 2, true), label, 0.84,
                  QStringLiteral("Air Leakage Coefficient (C\\subL\\reg) (%1):").arg(perPressure),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_LeakageCoefficient, "%5.1f"));
    DrawLabelCell(canvas, SummaryCell(top, 3, false), label, 0.84, QStringLiteral("Exponent(n):"),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_FlowExponent, "%5.3f"));
    QString r2 = QStringLiteral("-");
    if (results.IsValid(d, RQ_Correlation)) {
        const double r = results.Value(d, RQ_Correlation);
        r2 = Fmt("%5.4f", r * r);
    }
    DrawLabelCell(canvas, SummaryCell(top, 3, true), label, 0.84, QStringLiteral("Coefficient of Determination (r²):"),
                  QStringLiteral("\\bold") + r2);
}

std::array<QString, 2> CTestReport::SummaryDeviationAnswers(int d, const std::array<int, 2> &counts)
{
    CTestInfoPages &pages = m_Session.pages;
    QString measured = pages.m_Deviations.ComposeDeviationText(counts);
    QString marker;
    if (counts[0] > 0 && d == 0)
        marker = QStringLiteral("Pressurization Test 1:");
    else if (counts[1] > 0 && d == 1)
        marker = QStringLiteral("Depressurization Test 1:");
    if (!marker.isEmpty()) {
        const int at = measured.indexOf(marker);
        if (at >= 0)
            measured = measured.mid(at + marker.size());
    }
    return {measured.left(14).toLower().contains(QStringLiteral("none")) ? QStringLiteral("NO") : QStringLiteral("YES"),
            pages.m_TestingConditions.m_strDeviations.toLower().left(12).contains(QStringLiteral("none"))
                ? QStringLiteral("NO")
                : QStringLiteral("YES")};
}

void CTestReport::DrawSummaryDeviationQuestions(CReportCanvas &canvas, const SummaryLayout &s, int d,
                                                const std::array<int, 2> &counts, int top)
{
    // Two questions answered from the texts.
    const std::array<QString, 2> answers = SummaryDeviationAnswers(d, counts);
    const QString questions[2] = {
        QStringLiteral("\\italHave any deviations from the 'measurement and equipment' protocol been recorded?"),
        QStringLiteral("\\italHave any deviations from the 'building preparation' protocol been recorded?")};
    for (int k = 0; k < 2; ++k) {
        const TwipsRect left = SummaryCell(top, 2 + k, false);
        const TwipsRect row{880, left.top, 10720, left.bottom};
        DrawLabelCell(canvas, row, s.normal, 0.925, questions[k], QString());
        canvas.SetFont(s.emphasis);
        canvas.SetTextColour(kRed);
        canvas.DrawText({row.left + static_cast<int>(row.Width() * 0.925), row.top, row.right, row.bottom},
                        TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine, answers[k]);
        canvas.SetTextColour(Qt::black);
    }
    canvas.SetFont(s.emphasis);
    canvas.DrawText({800, top - 1400, 10800, top - 1750}, TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine,
                    QStringLiteral("DEVIATIONS MUST BE CONSIDERED WHEN DETERMINING COMPLIANCE"));
}

int CTestReport::DrawSummaryFooter(CReportCanvas &canvas, const SummaryLayout &s, int top)
{
    const int L = s.L;
    canvas.SetFont(s.normal);
    int y = top - L / 4;
    canvas.DrawRule(L, 800, y);
    y -= (3 * L) / 2;
    TwipsRect box{800, y + 100, 2000, std::max(y + 100 - 1600, -15000)};
    for (int position = 1; position <= 3; ++position) {
        const QSize size = DrawReportLogos(canvas, box, position);
        box = box.Moved(size.width() + 600, 0);
    }
    TwipsRect note{box.right - 500, box.top - 50, box.right + 1000, box.bottom};
    canvas.SetFont(s.label);
    canvas.DrawText(note, TextFlag::Centre,
                    QStringLiteral("This test report shall not be\nreproduced except in full, without\nwritten "
                                   "approval of the testing body"));
    note.right = 10800;
    canvas.SetFont(s.value);
    canvas.DrawText(note, TextFlag::Right | TextFlag::VCentre | TextFlag::SingleLine,
                    QStringLiteral("Page %1 of %2").arg(m_nPage).arg(m_Plan.m_nReportPageCount));
    canvas.SetFont(s.normal);
    return y;
}

// --- the frame of the later pages ----------------------------------------------------------------

void CTestReport::DrawFixedPage(CReportCanvas &canvas, int page, int d, int L)
{
    const QFont heading = ReportFonts::Scaled(m_Fonts.normal, 1.24, 700);
    const QFont footer = ReportFonts::Scaled(m_Fonts.normal, 1.0, 700);
    canvas.SetFont(heading);
    canvas.DrawText({800, -400, 10800, -700}, TextFlag::Centre, kReportTitle);
    canvas.DrawRule(L, 800, -700);
    canvas.SetFont(m_Fonts.normal);
    int y = -700 - L - L / 2;

    // Pages: 2 graph and building, then each test's pages, last the closing page.
    bool longPage = false;
    int direction = 0;
    int test = 0;
    int part = 0;
    if (page == 2) {
        DrawGraphAndBuildingPage(canvas, d, y);
    } else if (page >= ReportPagePlan::kFirstTestPage && page < m_Plan.FirstTestPage()) {
        FlowBuildingTexts(&canvas, page - ReportPagePlan::kFirstTestPage);
    } else if (page == m_Plan.m_nReportPageCount && page >= 3) {
        DrawCalculationMethodPage(canvas, y);
    } else if (m_Plan.TestOfPage(page, &direction, &test, &part)) {
        if (part == 0) {
            longPage = m_Session.graph.m_nStationLength[direction][test] > 18;
            DrawMeasurementDataPage(canvas, direction, test, longPage ? y + 200 : y);
        } else {
            DrawMeasurementContinuation(canvas, direction, test, part, y);
        }
    }

    const int rule = longPage ? -14500 : -14200;
    canvas.DrawRule(L, 800, rule);
    const TwipsRect box = longPage ? TwipsRect{1100, -14700, 10800, -14800} : TwipsRect{1100, -14400, 10800, -14500};
    canvas.SetFont(footer);
    canvas.DrawText(box, TextFlag::Left, QStringLiteral("Report Number:  ") + m_Context.fileTitle);
    canvas.DrawText(box, TextFlag::Right, QStringLiteral("Page %1 of %2").arg(page).arg(m_Plan.m_nReportPageCount));
    canvas.SetFont(m_Fonts.normal);
}

TwipsRect CTestReport::DrawSectionHeading(CReportCanvas &canvas, const QString &title, const QColor &fill,
                                          const QColor &textColour, bool frameBody, const TwipsRect &rc)
{
    canvas.Rectangle(rc, false);
    canvas.DrawFilledTextBox(title, {rc.left + 64, rc.top - 64, rc.right - 64, rc.top - 364}, fill, textColour);
    const TwipsRect body{rc.left + 64, rc.top - 428, rc.right - 64, rc.bottom + 64};
    if (frameBody)
        canvas.Rectangle(body, true);
    return body;
}

int CTestReport::DrawContentSection(CReportCanvas &canvas, const QString &title, int top,
                                    const std::function<int(const TwipsRect &)> &content)
{
    const int contentBottom = content(ContentSectionBody(top));
    const int bottom = contentBottom - 64;
    DrawSectionHeading(canvas, title, kHeadingGrey, Qt::white, false, {800, top, 10800, bottom});
    return bottom;
}

// --- page 2 --------------------------------------------------------------------------------------

void CTestReport::DrawGraphAndBuildingPage(CReportCanvas &canvas, int d, int y)
{
    const TwipsRect graphBody =
        DrawSectionHeading(canvas, QStringLiteral("Air Leakage Graph"), kHeadingGrey, Qt::white, true,
                           {800, y, 10800, -6400});
    DrawReportGraph(canvas, graphBody);

    DrawContentSection(canvas, QStringLiteral("Building Information"), kBuildingSectionTop,
                       [&](const TwipsRect &body) { return DrawBuildingInfoTable(canvas, BuildingInfoRect(body)); });
    const std::array<QStringList, 2> lines = BuildingTextLines();
    const std::array<int, 2> capacity = Page2TextCapacity();
    const TextFlow flow = FlowBuildingTexts(nullptr, -1);
    const QFont font = TextFont();
    const int step = QFontMetrics(font).height();
    for (int k = 0; k < 2; ++k) {
        const TwipsRect body = DrawSectionHeading(canvas, kBuildingTextTitles[k], kHeadingGrey, Qt::white, false,
                                                  Page2TextSection(k));
        canvas.SetFont(font);
        canvas.SetTextColour(k == 1 ? kRed : QColor(Qt::black));
        const int shown = std::min(static_cast<int>(lines[k].size()), capacity[k]);
        const int lineTop = canvas.DrawLines(body.left + 200, body.right - 200, body.top, step, lines[k].mid(0, shown));
        if (shown < lines[k].size()) {
            canvas.SetFont(SmallFont());
            canvas.SetTextColour(Qt::black);
            canvas.DrawText({body.left + 200, lineTop, body.right - 200, lineTop - step}, TextFlag::Right,
                            QStringLiteral("Continued on page %1").arg(flow.firstPage[k]));
        }
        canvas.SetTextColour(Qt::black);
    }
    canvas.SetFont(m_Fonts.normal);
}

std::array<QStringList, 2> CTestReport::BuildingTextLines() const
{
    const CCommentsDialog &conditions = m_Session.pages.m_TestingConditions;
    const int width = Page2TextSection(0).Width() - 2 * 64 - 400;
    return {CReportCanvas::WrapText(TextFont(), conditions.m_strComments, width),
            CReportCanvas::WrapText(TextFont(), conditions.m_strDeviations, width)};
}

TwipsRect CTestReport::Page2TextSection(int k) const
{
    // The building information above ends where its three tables end, grown as their texts need.
    const TwipsRect body = ContentSectionBody(kBuildingSectionTop);
    const int buildingBottom = BuildingInfoBottom(BuildingInfoRect(body)) - 64;
    const int top = buildingBottom - 200;
    const int F = std::abs(top + 14400);
    const int height = (F - 200) / 2 - 500;
    const int sectionTop = top - k * (height + 200);
    return {800, sectionTop, 10800, sectionTop - height};
}

std::array<int, 2> CTestReport::Page2TextCapacity() const
{
    const std::array<QStringList, 2> lines = BuildingTextLines();
    const int step = QFontMetrics(TextFont()).height();
    std::array<int, 2> capacity{};
    for (int k = 0; k < 2; ++k) {
        const TwipsRect section = Page2TextSection(k);
        const int room = std::max(0, (section.Height() - 428 - 64) / step);
        // A text that does not fit gives its last line to the note where it carries on.
        capacity[k] = lines[k].size() <= room ? room : std::max(0, room - 1);
    }
    return capacity;
}

CTestReport::TextFlow CTestReport::FlowBuildingTexts(CReportCanvas *canvas, int drawPage)
{
    const std::array<QStringList, 2> lines = BuildingTextLines();
    const std::array<int, 2> capacity = Page2TextCapacity();
    const QFont font = TextFont();
    const int step = QFontMetrics(font).height();
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    const int pageTop = -700 - L - L / 2;
    const int pageBottom = -14000;
    TextFlow flow;
    int page = -1;
    int y = pageBottom; // no page open yet
    for (int k = 0; k < 2; ++k) {
        int next = std::min(static_cast<int>(lines[k].size()), capacity[k]);
        while (next < lines[k].size()) {
            int room = (y - 428 - 64 - pageBottom) / step;
            if (room < 1) {
                ++page;
                y = pageTop;
                room = (y - 428 - 64 - pageBottom) / step;
            }
            if (flow.firstPage[k] == 0)
                flow.firstPage[k] = ReportPagePlan::kFirstTestPage + page;
            const int count = std::min(room, static_cast<int>(lines[k].size()) - next);
            const int bottom = y - 428 - count * step - 64 - 64;
            if (canvas && page == drawPage) {
                const TwipsRect body =
                    DrawSectionHeading(*canvas, kBuildingTextTitles[k] + QStringLiteral(" (Continued)"), kHeadingGrey,
                                       Qt::white, false, {800, y, 10800, bottom});
                canvas->SetFont(font);
                canvas->SetTextColour(k == 1 ? kRed : QColor(Qt::black));
                canvas->DrawLines(body.left + 200, body.right - 200, body.top, step, lines[k].mid(next, count));
                canvas->SetTextColour(Qt::black);
                canvas->SetFont(m_Fonts.normal);
            }
            next += count;
            y = bottom - 200;
        }
    }
    flow.pages = page + 1;
    return flow;
}

std::array<CReportTable, 3> CTestReport::BuildingInfoTables(const TwipsRect &rect) const
{
    const CDwellingInfoDialog &b = m_Session.pages.m_DwellingInfo;
    const int W = rect.Width();
    const int H = rect.bottom - rect.top;
    auto table = [&](const TwipsRect &r, double firstWidth, const std::vector<std::pair<QString, QString>> &rows) {
        CReportTable t;
        t.m_rcTable = r;
        t.m_nRows = static_cast<int>(rows.size());
        t.m_nColumns = 2;
        t.m_TitleFont = SmallFont();
        t.m_CellFont = SmallFont();
        t.m_bRowsGrow = true; // the engineer's answers are printed whole
        t.Allocate();
        t.m_dColumnWidth = {firstWidth, 1.0 - firstWidth};
        t.SetColumnAlignment(0, 0, 0);
        for (int i = 0; i < t.m_nRows; ++i) {
            t.Cell(i, 0) = rows[static_cast<size_t>(i)].first;
            t.Cell(i, 1) = rows[static_cast<size_t>(i)].second;
        }
        return t;
    };
    const QString penetrations =
        b.m_strPenetrations == QStringLiteral("0") ? QStringLiteral("Not Required")
                                                   : TrimLeading(FormatNumberText(b.m_strPenetrations, 0));
    const TwipsRect first{rect.left, rect.top, rect.right - (W + 64) / 2, rect.bottom};
    return {table(first, 0.52,
                  {{QStringLiteral("Building Type"), Bold(b.m_strBuildingType)},
                   {QStringLiteral("Envelope Area"), Bold(TrimLeading(FormatNumberText(b.m_strEnvelopeArea, 2)))},
                   {QStringLiteral("Footprint"), Bold(TrimLeading(FormatNumberText(b.m_strFootprint, 2)))},
                   {QStringLiteral("No. Storeys"), Bold(b.m_strStoreys)},
                   {QStringLiteral("Adjacency to Unheated Space"), Bold(b.m_strNonStandardAdjacency)},
                   {QStringLiteral("Warm Roof Construction"),
                    b.m_bWarmRoof > 0 ? QStringLiteral("\\boldYes") : QStringLiteral("\\boldNo")},
                   {QStringLiteral("No. Significant Penetrations"), Bold(penetrations)}}),
            table(first.Moved(first.Width() + 64, 0), 0.5,
                  {{QStringLiteral("Building Classification"), Bold(b.m_strBuildingClassification)},
                   {QStringLiteral("Primary Construction"), Bold(b.m_strConstructionType)},
                   {QStringLiteral("Primary Heating"), Bold(b.m_strHeating)},
                   {QStringLiteral("Primary Air Conditioning"), Bold(b.m_strAirConditioning)},
                   {QStringLiteral("Envelope Area Verified"),
                    b.m_bEnvelopeAreaVerified > 0 ? QStringLiteral("\\boldYes") : QStringLiteral("\\boldNo")},
                   {QStringLiteral("Year of Construction"), Bold(b.m_strYearOfConstruction)},
                   {QStringLiteral("Area Under Test"), Bold(b.m_strTestType)}}),
            // Its top follows the lower of the two tables above it.
            table({rect.left, rect.top, rect.right, rect.top + H / 16}, 0.26,
                  {{QStringLiteral("Primary Ventilation"), Bold(b.m_strVentilation)},
                   {QStringLiteral("Mastic Sealing Status"),
                    Bold(m_Session.pages.m_TestingConditions.m_strMasticSealingStatus)}})};
}

int CTestReport::DrawBuildingInfoTable(CReportCanvas &canvas, const TwipsRect &rect)
{
    std::array<CReportTable, 3> tables = BuildingInfoTables(rect);
    canvas.SetFont(SmallFont());
    const int B = std::min(tables[0].Draw(canvas), tables[1].Draw(canvas));
    tables[2].m_rcTable = tables[2].m_rcTable.Moved(0, B - 64 - rect.top);
    const int bottom = tables[2].Draw(canvas);
    canvas.SetFont(m_Fonts.normal);
    return bottom;
}

int CTestReport::BuildingInfoBottom(const TwipsRect &rect) const
{
    const std::array<CReportTable, 3> tables = BuildingInfoTables(rect);
    const QFont small = SmallFont();
    return rect.top - std::max(tables[0].Height(small), tables[1].Height(small)) - 64 - tables[2].Height(small);
}

// --- a test's measurement page ----------------------------------------------------------------------

TwipsRect CTestReport::DrawMeasurementDataPage(CReportCanvas &canvas, int d, int t, int y)
{
    const int f = std::clamp(m_Session.graph.m_nStationLength[d][t], 0, kMaxPoints);
    const int n = std::min(f, kRowsOnTestPage + 2);
    const int gap = 200 - 10 * (n - 8);
    int bottom = DrawContentSection(canvas, QStringLiteral("Environmental Data"), y, [&](const TwipsRect &body) {
        return DrawEnvironmentalTable(canvas, body, d, t);
    });
    bottom = DrawContentSection(canvas, QStringLiteral("Zero Flow Pressure Data"), bottom - gap,
                                [&](const TwipsRect &body) { return DrawZeroFlowTable(canvas, body, d, t); });
    const QString title = m_Plan.m_nCompletedTests[d] > 1
                              ? QStringLiteral("Measurement Data - Test %1").arg(t + 1)
                              : QStringLiteral("Measurement Data");
    bottom = DrawContentSection(canvas, title, bottom - gap, [&](const TwipsRect &body) {
        return DrawMeasurementTable(canvas, body, d, t, 0, kRowsOnTestPage);
    });
    bottom = DrawContentSection(canvas, QStringLiteral("Equipment Information"), bottom - gap,
                                [&](const TwipsRect &body) { return DrawEquipmentTable(canvas, body); });
    const int top = bottom - gap;
    const int end = f > 18 ? -14560 : -14100;
    const TwipsRect body =
        DrawSectionHeading(canvas, QStringLiteral("Deviation From Standard - Measurement Data & Equipment"),
                           kHeadingGrey, Qt::white, false, {800, top, 10800, std::min(end, top - 700)});
    if (LayoutDeviationList(body, d, t).fits) {
        DrawTestDeviationList(canvas, body, d, t);
        return body;
    }
    // The list takes a page of its own after the test's further pages of readings.
    const int page = m_Plan.FirstPageOfTest(d, t) + OneDirectionExtraPages(f) + 1;
    canvas.SetFont(SmallFont());
    canvas.DrawText({body.left + 200, body.top - 40, body.right - 200, body.top - 400}, TextFlag::Left,
                    CStringTable::Get(d == 0 ? Str::PressurizationTest : Str::DepressurizationTest) +
                        QStringLiteral(" %1: continued on page %2").arg(t + 1).arg(page));
    canvas.SetFont(m_Fonts.normal);
    return body;
}

bool CTestReport::DeviationsApart(int d, int t)
{
    // Lays the test's page out on a scratch picture to find the room its list has.
    QImage scratch(8, 8, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    CReportCanvas canvas(painter, 11900, 16840);
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    const int y = -700 - L - L / 2;
    const TwipsRect body =
        DrawMeasurementDataPage(canvas, d, t, m_Session.graph.m_nStationLength[d][t] > 18 ? y + 200 : y);
    return !LayoutDeviationList(body, d, t).fits;
}

QStringList CTestReport::TestDeviationEntries(int d, int t) const
{
    const CDeviationsFromStandard &deviations = m_Session.pages.m_Deviations;
    QStringList entries;
    for (int slot = 0; slot < CDeviationsFromStandard::kSlotCount; ++slot) {
        const QString text = deviations.GetDeviation(slot, d, t);
        if (!text.isEmpty())
            entries << QStringLiteral("- ") + text;
    }
    if (entries.isEmpty())
        entries << CStringTable::Get(Str::NoneLabel);
    return entries;
}

CTestReport::DeviationListLayout CTestReport::LayoutDeviationList(const TwipsRect &body, int d, int t) const
{
    // The test's own list under its heading; a list longer than the room takes a smaller
    // font, down to 70 %.
    const QStringList entries = TestDeviationEntries(d, t);
    const TwipsRect inner{body.left + 200, body.top - 40, body.right - 200, body.bottom + 40};
    const QFont small = SmallFont();
    DeviationListLayout layout;
    layout.font = small;
    for (int px = small.pixelSize();; px = static_cast<int>(px * 0.95)) {
        layout.font.setPixelSize(std::max(px, static_cast<int>(small.pixelSize() * 0.7)));
        layout.lines.clear();
        for (const QString &entry : entries)
            layout.lines << CReportCanvas::WrapText(layout.font, entry, inner.Width() - 200);
        const int needed = (static_cast<int>(layout.lines.size()) + 1) * QFontMetrics(layout.font).height();
        layout.fits = needed <= inner.Height();
        if (layout.fits || px <= small.pixelSize() * 0.7)
            break;
    }
    return layout;
}

void CTestReport::DrawTestDeviationList(CReportCanvas &canvas, const TwipsRect &body, int d, int t)
{
    const QString heading = CStringTable::Get(d == 0 ? Str::PressurizationTest : Str::DepressurizationTest) +
                            QStringLiteral(" %1:").arg(t + 1);
    const TwipsRect inner{body.left + 200, body.top - 40, body.right - 200, body.bottom + 40};
    const DeviationListLayout layout = LayoutDeviationList(body, d, t);
    const QFont font = layout.font;
    const QStringList &lines = layout.lines;
    const int step = QFontMetrics(font).height();
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    canvas.SetFont(bold);
    canvas.DrawText({inner.left, inner.top, inner.right, inner.top - step}, TextFlag::Left, heading);
    canvas.SetFont(font);
    canvas.SetTextColour(kRed);
    canvas.Painter().save();
    canvas.Painter().setClipRect(CReportCanvas::ToPainter(body));
    canvas.DrawLines(inner.left + 200, inner.right, inner.top - step, step, lines);
    canvas.Painter().restore();
    canvas.SetTextColour(Qt::black);
    canvas.SetFont(m_Fonts.normal);
}

void CTestReport::DrawMeasurementContinuation(CReportCanvas &canvas, int d, int t, int part, int y)
{
    if (part > OneDirectionExtraPages(m_Session.graph.m_nStationLength[d][t])) {
        const TwipsRect body = DrawSectionHeading(
            canvas, QStringLiteral("Deviation From Standard - Measurement Data & Equipment (Continued)"), kHeadingGrey,
            Qt::white, false, {800, y, 10800, -14000});
        DrawTestDeviationList(canvas, body, d, t);
        return;
    }
    const int first = kRowsOnTestPage + (part - 1) * kRowsOnContinuationPage;
    const QString title = QStringLiteral("Measurement Data - Test %1 (continued)").arg(t + 1);
    DrawContentSection(canvas, title, y, [&](const TwipsRect &body) {
        return DrawMeasurementTable(canvas, body, d, t, first, kRowsOnContinuationPage);
    });
}

int CTestReport::DrawEnvironmentalTable(CReportCanvas &canvas, const TwipsRect &rc, int d, int t)
{
    const CTestGraph1 &g = m_Session.graph;
    CReportTable table;
    table.m_rcTable = rc;
    table.m_nRows = 4;
    table.m_nColumns = 5;
    table.m_TitleFont = SmallFont();
    table.m_CellFont = SmallFont();
    table.Allocate();
    table.m_dColumnWidth = {0.12, 0.22, 0.22, 0.22, 0.22};
    table.m_dRowHeight[0] = 1.8;
    const QStringList head = {QStringLiteral(" \\nTime"), QStringLiteral("Internal Temperature\\n(°C)"),
                              QStringLiteral("External Temperature\\n(°C)"), QStringLiteral("Barometric Pressure\\n(mbar)"),
                              QStringLiteral("Wind Speed\\n(m.s⁻¹)")};
    for (int c = 0; c < 5; ++c)
        table.Cell(0, c) = head[c];
    const double pre[4] = {g.m_dIndoorTempPre[d][t], g.m_dOutdoorTempPre[d][t], g.m_dBaroPressurePre[d][t] / 100.0,
                           g.m_dWindSpeedPre[d][t]};
    const double post[4] = {g.m_dIndoorTempPost[d][t], g.m_dOutdoorTempPost[d][t], g.m_dBaroPressurePost[d][t] / 100.0,
                            g.m_dWindSpeedPost[d][t]};
    table.Cell(1, 0) = QStringLiteral("Pre-Test");
    table.Cell(2, 0) = QStringLiteral("Post-Test");
    table.Cell(3, 0) = QStringLiteral("Average");
    for (int c = 0; c < 4; ++c) {
        table.Cell(1, c + 1) = BoldNumber("%0.1f", pre[c]);
        table.Cell(2, c + 1) = BoldNumber("%0.1f", post[c]);
        table.Cell(3, c + 1) = BoldNumber(c == 3 ? "%0.1f" : "%0.2f", (pre[c] + post[c]) / 2.0);
    }
    return table.Draw(canvas);
}

int CTestReport::DrawZeroFlowTable(CReportCanvas &canvas, const TwipsRect &rc, int d, int t)
{
    const CTestGraph1 &g = m_Session.graph;
    TwipsRect left = rc;
    left.right -= (rc.Width() + 64) / 2;
    left = left.Moved(0, -280);
    const TwipsRect right = left.Moved(left.Width() + 64, 0);
    const double values[2][3] = {{g.m_dZeroFlowMinusPre[d][t], g.m_dZeroFlowPlusPre[d][t], g.m_dZeroFlowAvgPre[d][t]},
                                 {g.m_dZeroFlowMinusPost[d][t], g.m_dZeroFlowPlusPost[d][t], g.m_dZeroFlowAvgPost[d][t]}};
    int bottom = 0;
    for (int k = 0; k < 2; ++k) {
        const TwipsRect r = k == 0 ? left : right;
        canvas.SetFont(SmallFont());
        canvas.DrawText({r.left, r.top + 280, r.right, r.top}, TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine,
                        k == 0 ? QStringLiteral("Pre-Test") : QStringLiteral("Post-Test"));
        CReportTable table;
        table.m_rcTable = r;
        table.m_nRows = 2;
        table.m_nColumns = 3;
        table.m_TitleFont = SmallFont();
        table.m_CellFont = SmallFont();
        table.Allocate();
        const QString sub = k == 0 ? QStringLiteral("0,1") : QStringLiteral("0,2");
        table.Cell(0, 0) = QStringLiteral("Δp\\sub%1\\reg-").arg(sub);
        table.Cell(0, 1) = QStringLiteral("Δp\\sub%1\\reg+").arg(sub);
        table.Cell(0, 2) = QStringLiteral("Δp\\sub%1\\reg").arg(sub);
        for (int c = 0; c < 3; ++c)
            table.Cell(1, c) = BoldNumber("%0.1f", values[k][c]);
        bottom = table.Draw(canvas);
    }
    canvas.SetFont(m_Fonts.normal);
    return bottom;
}

int CTestReport::DrawMeasurementTable(CReportCanvas &canvas, const TwipsRect &rc, int d, int t, int firstRow,
                                      int rowCount)
{
    const CTestGraph1 &g = m_Session.graph;
    const int f = std::clamp(g.m_nStationLength[d][t], 0, kMaxPoints);
    const int start = std::clamp(g.m_nStationStart[d][t], 0, kMaxPoints);
    const int dataRows = std::max(0, std::min(f, kMaxPoints - start) - 2);
    const int shown = std::clamp(dataRows - firstRow, 0, rowCount);
    CReportTable table;
    table.m_rcTable = rc;
    table.m_nRows = shown + 1;
    table.m_nColumns = 6;
    table.m_TitleFont = SmallFont();
    table.m_CellFont = SmallFont();
    table.Allocate();
    table.m_dColumnWidth = {0.166, 0.167, 0.167, 0.167, 0.167, 0.166};
    table.m_dRowHeight[0] = 1.6;
    for (int r = 1; r < table.m_nRows; ++r)
        table.m_dRowHeight[static_cast<size_t>(r)] = f >= 17 ? 0.82 : 1.0;
    const QString unit = CTestResultsDialog::FlowUnitLabel();
    const QStringList head = {QStringLiteral("Building Pressure\\n(Pa)"), QStringLiteral("Fan Pressure\\n(Pa)"),
                              QStringLiteral("Uncorrected Flow\\n(%1)").arg(unit),
                              QStringLiteral("Corrected Flow\\n(%1)").arg(unit), QStringLiteral("Error\\n(%)"),
                              QStringLiteral("Fan\\nConfiguration")};
    for (int c = 0; c < 6; ++c)
        table.Cell(0, c) = head[c];
    if (f >= 2 && start + f <= kMaxPoints) {
        const double z = (g.m_dBuildingPressure[d][start] + g.m_dBuildingPressure[d][start + f - 1]) * 0.5;
        const bool fitted = m_Session.results.IsValid(d, RQ_LeakageCoefficient) &&
                            m_Session.results.IsValid(d, RQ_FlowExponent);
        const double C = m_Session.results.Value(d, RQ_LeakageCoefficient);
        const double n = m_Session.results.Value(d, RQ_FlowExponent);
        const QChar fan = m_Session.pages.m_EquipmentInfo.m_chFanCode;
        for (int k = 0; k < shown; ++k) {
            const int i = start + 1 + firstRow + k;
            const int row = k + 1;
            const double qc = g.m_dFlow[d][i] * g.m_dFlowFactor[d][t];
            table.Cell(row, 0) = BoldNumber("%7.1f", g.m_dBuildingPressure[d][i]);
            table.Cell(row, 1) = BoldNumber("%7.1f", g.m_dFanPressure[d][i]);
            table.Cell(row, 2) = BoldNumber("%6.0f", g.m_dFlow[d][i]);
            table.Cell(row, 3) = BoldNumber("%6.0f", qc);
            const double qfit = C * std::pow(std::fabs(g.m_dBuildingPressure[d][i] - z), n);
            table.Cell(row, 4) = fitted && qfit != 0.0 ? BoldNumber("%5.1f", (qc - qfit) * 100.0 / qfit)
                                                       : QStringLiteral("\\bold-");
            const int ring = g.m_nRingCode[d][i];
            QString config;
            if (ring <= 0) {
                config = CStringTable::Get(Str::Open);
            } else {
                const bool letters = fan == u'3' || fan == u'5' || fan == u'4';
                config = CStringTable::Get(Str::Ring) + QLatin1Char(' ') +
                         QChar(static_cast<char16_t>((letters ? u'A' : u'1') + ring - 1));
            }
            table.Cell(row, 5) = QStringLiteral("\\bold") + config;
        }
    }
    return table.Draw(canvas);
}

int CTestReport::DrawEquipmentTable(CReportCanvas &canvas, const TwipsRect &rc)
{
    const CEquipmentInfoDialogUK &e = m_Session.pages.m_EquipmentInfo;
    const int fanIndex = e.m_nFanIndex >= 0 && e.m_nFanIndex < 5 ? e.m_nFanIndex : 0;
    const QString fanModel = CEquipmentInfoDialogUK::FanModelText(fanIndex);
    const QString rows[6][6] = {
        {QStringLiteral(" \\nInstrument"), QStringLiteral(" \\nManufacturer"), QStringLiteral(" \\nModel"),
         QStringLiteral(" \\nIdentifier"), QStringLiteral("UKAS Calibration\\nIdentifier"),
         QStringLiteral("UKAS Calibration\\nExpiry")},
        {QStringLiteral("Fan"), QStringLiteral("\\boldBrimwold"), Bold(fanModel), Bold(e.GetSelectedFanSerial()),
         Bold(e.m_strFanCalibrationIdentifier), Bold(DisplayDateFromStored(e.m_strFanExpiryUniv))},
        {QStringLiteral("Micromanometer"), QStringLiteral("\\boldBrimwold"), Bold(e.m_strMicromanometerModel),
         Bold(e.m_strMicromanometerIdentifier), Bold(e.m_strMicromanometerCalibrationIdentifier),
         Bold(DisplayDateFromStored(e.m_strMicromanometerExpiryUniv))},
        {QStringLiteral("Barometer"), Bold(e.m_strBarometerManufacturer), Bold(e.m_strBarometerModel),
         Bold(e.m_strBarometerIdentifier), Bold(e.m_strBarometerCalibrationIdentifier),
         Bold(DisplayDateFromStored(e.m_strBarometerExpiryUniv))},
        {QStringLiteral("Thermometer"), Bold(e.m_strThermometerManufacturer), Bold(e.m_strThermometerModel),
         Bold(e.m_strThermometerIdentifier), Bold(e.m_strThermometerCalibrationIdentifier),
         Bold(DisplayDateFromStored(e.m_strThermometerExpiryUniv))},
        {QStringLiteral("Anemometer"), Bold(e.m_strAnemometerManufacturer), Bold(e.m_strAnemometerModel),
         Bold(e.m_strAnemometerIdentifier), QStringLiteral("\\boldFor Indication Only"),
         QStringLiteral("\\boldFor Indication Only")}};
    CReportTable table;
    table.m_rcTable = rc;
    table.m_nRows = 6;
    table.m_nColumns = 6;
    table.m_CellFont = SmallFont();
    table.m_bRowsGrow = true; // identifiers and models as the engineer typed them
    table.Allocate();
    table.m_dColumnWidth = {0.17, 0.23, 0.15, 0.11, 0.17, 0.17};
    table.m_dRowHeight[0] = 1.8;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            table.Cell(r, c) = rows[r][c];
    return table.Draw(canvas);
}

// --- the closing page ----------------------------------------------------------------------------------

void CTestReport::DrawCalculationMethodPage(CReportCanvas &canvas, int y)
{
    TwipsRect body = DrawSectionHeading(canvas, QStringLiteral("Measurement Calculations as Specified in the Test Standard"),
                                        kHeadingGrey, Qt::white, true, {800, y, 10800, -3000});
    canvas.DrawText({body.left + 200, body.top - 200, body.right - 200, body.bottom + 200}, TextFlag::Left,
                    QStringLiteral("The test calculation method can be found in the ATTMA test standards, which can be "
                                   "downloaded\nfrom www.attma.org."));
    body = DrawSectionHeading(canvas, QStringLiteral("Report Information"), kHeadingGrey, Qt::white, true,
                              {800, -3200, 10800, -5200});
    canvas.DrawText({body.left + 200, body.top - 200, body.right - 200, body.bottom + 200}, TextFlag::Left,
                    QStringLiteral("This report has been generated using ZELVORN Vovedor UK Version %1")
                        .arg(m_Context.versionText));
    const QString dashes(40, u'-');
    DrawSectionHeading(canvas, dashes + QStringLiteral(" END OF DATA ") + dashes, Qt::black, Qt::white, false,
                       {800, -5400, 10800, -5820});
}
