/*
 * Builds the results page window and draws its summary. The constructor adds a hidden one-pixel
 * no-action button, gives it to each draw button, lays out Previous, Next and Help with their
 * captions below, and marks the page as having a window until the destructor clears the flag. It
 * then computes the results of whatever tests the page's test graph holds and has the page build
 * its display texts. Each paint draws the base window first, then the summary over it. All summary
 * positions derive from the client size and the font's line height h, so the layout scales with
 * both.
 */
#include "calc/ui/CTestResultsWindow.h"

#include <tuple>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "calc/CTestDataModel.h"
#include "calc/CTestResults.h"
#include "common/Globals.h"
#include "common/ui/CDrawPushButton.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "common/ui/CommandIds.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {

// Texts of the page that the string table does not hold.
const QString kAirflowCaption = QStringLiteral("Airflow at 50 Pascals");
const QString kLeakageAreaCaption = QStringLiteral("Leakage Area (TS1)");
const QString kFlowLabelTwoTests = QString::fromUtf8("Q\\sub50\\reg:  m\u00B3/h");
const QString kFlowLine = QStringLiteral("Q\\sub50\\reg:  ");
const QString kAirChangeLine = QStringLiteral("ACH50:  ");
const QString kAirPermeabilityLine = QStringLiteral("Air Permeability:  ");
const QString kFlowCoefficientLabel = QStringLiteral("Flow Coefficient (CL)");
const QString kExponentLabel = QStringLiteral("Exponent (n)");
const QString kCorrelationLabel = QStringLiteral("Correlation Coefficient (r\\super2\\reg)");

// A rectangle from its left, top and the exclusive right and bottom edges.
QRect Edges(int left, int top, int right, int bottom)
{
    // Example: Edges(10, 20, 110, 50) is the rectangle at (10, 20) with width 100 and height 30.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

CTestResultsWindow::CTestResultsWindow(CTestResults &page, int currentDirection, QWidget *parent)
    : CPageWindow(PageCode::TestResults, QSize(590, 380), parent), m_Page(page)
{
    QPushButton *noAction = MakeNoActionButton(this);
    AddControl(ResultsCtl::NoAction, noAction, QRect(0, 0, 1, 1), {});
    noAction->hide();

    // Each button shares the one hidden no-action button made above, so it must exist before any
    // button is added.
    auto addButton = [this, noAction](int id, const QRect &rect) {
        auto *button = new CDrawPushButton(QString(), this);
        button->SetNoActionButton(noAction);
        AddControl(id, button, rect, {});
        return button;
    };
    auto addLabel = [this](int id, const QRect &rect) {
        auto *label = new QLabel(this);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        AddControl(id, label, rect, {});
    };
    QPushButton *previous = addButton(ResultsCtl::Previous, QRect(357, 330, 118, 24));
    QPushButton *next = addButton(ResultsCtl::Next, QRect(478, 330, 104, 24));
    QPushButton *help = addButton(ResultsCtl::Help, QRect(535, 5, 47, 24));
    addLabel(ResultsCtl::PreviousLabel, QRect(350, 356, 122, 18));
    addLabel(ResultsCtl::NextLabel, QRect(472, 356, 116, 18));
    connect(previous, &QPushButton::clicked, this, [this] { Navigate(NavKind::Previous); });
    connect(next, &QPushButton::clicked, this, [this] { Navigate(NavKind::Next); });
    SetHelpButton(help, [] { return kResultsHelpTopic; });

    m_Page.m_bWindowExists = true;
    // The results are computed afresh each time the page opens.
    if (CTestDataModel *data = m_Page.m_pTestGraph) {
        // Two tests present computes both directions, 0 then 1. A count of 0 or 1 is used as the
        // test index itself. A negative count means no test is complete, so the caller's
        // currentDirection is used: present -1 with currentDirection 1 computes test 1.
        const int present = data->GetTestsPresent();
        if (present == 2) {
            m_Page.ComputeTestResults(0);
            m_Page.ComputeTestResults(1);
        } else {
            m_Page.ComputeTestResults(present >= 0 ? present : currentDirection);
        }
    }
    // Runs even when the page has no test graph, so the texts are built from whatever results the
    // page already holds.
    m_Page.BuildResultTexts();
}

CTestResultsWindow::~CTestResultsWindow()
{
    m_Page.m_bWindowExists = false;
}

void CTestResultsWindow::Relabel()
{
    setWindowTitle(CStringTable::Get(Str::TestResults));
    const std::pair<int, int> captions[] = {
        {ResultsCtl::Help, Str::Help},
        {ResultsCtl::Next, Str::Next},
        {ResultsCtl::Previous, Str::Previous},
        {ResultsCtl::PreviousLabel, Str::ToTestGraph},
        {ResultsCtl::NextLabel, Str::ToDeviationsFromStd},
    };
    // Every caption goes through SubstituteReferencePressure before it is shown.
    for (const auto &[id, stringId] : captions)
        SetCaption(id, m_Page.SubstituteReferencePressure(CStringTable::Get(stringId)));
}

void CTestResultsWindow::paintEvent(QPaintEvent *event)
{
    CPageWindow::paintEvent(event);
    QPainter painter(this);
    DrawUkResultsSummary(painter, size());
}

std::vector<CTestResultsWindow::DrawnText> CTestResultsWindow::DrawUkResultsSummary(QPainter &painter,
                                                                                     QSize client) const
{
    std::vector<DrawnText> drawn;
    const QFont font = this->font();
    const QColor face = palette().color(QPalette::Window);
    // h is the line height measured on the painter's own device; every offset and frame size below
    // is a multiple or fraction of it.
    const int h = QFontMetrics(font, painter.device()).height();
    CMarkupTextDrawer drawer;

    // Each text's rectangle runs from (x, y) to the bottom-right corner of its frame, and the text
    // is recorded as it was drawn. Example: frame (50, 60, 440 by 60) with x 90 and y 70 gives the
    // rectangle (90, 70, 400 by 50).
    auto text = [&](int x, int y, const QRect &frame, const QString &markup, int align = 0) {
        const QRect rect = Edges(x, y, frame.x() + frame.width(), frame.y() + frame.height());
        drawer.DrawTextBlock(&painter, rect, font, markup, align);
        drawn.push_back({rect, markup});
    };
    auto captionedFrame = [&](const QRect &rect, const QString &caption) {
        painter.save();
        painter.setPen(QColor(0, 0, 0));
        painter.setBrush(face);
        // Shrunk by one pixel so that the one-pixel outline stays inside the frame's rectangle.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        // The caption sits on the top edge; its background hides the line behind it.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(face);
        // The caption starts h/4 in from the left edge and h/2 above the top edge, so it straddles
        // the line; the padding spaces clear the line on either side.
        text(rect.x() + h / 4, rect.y() - h / 2, rect, QStringLiteral(" ") + caption + QStringLiteral(" "));
        painter.restore();
    };

    const CTestDataModel *data = m_Page.m_pTestGraph;
    // A missing test graph counts as one test, so the single-column layout is used.
    const bool both = data && data->GetTestsPresent() == 2;
    const int W = client.width();
    const int H = client.height();
    // Two tests get narrower margins to make room for three columns. Example with W 590: two tests
    // give left 49, right 541 and width 492; one test gives left 59.
    const int left = both ? W / 12 : W / 10;
    const int right = W - left;
    const int top = H / 10;
    const int width = right - left;
    // The three column positions are used only by the two-test layout. Example with width 492,
    // left 49 and h 16: x1 279, x3 479, x2 (279 + 479) / 2 + 16 = 395.
    int x1 = left + width / 2 - h;
    int x3 = left + 7 * width / 8;
    int x2 = (x1 + x3) / 2 + h;

    // Airflow and air permeability.
    const QRect frame1 = Edges(left, top + h, right, top + 7 * h);
    captionedFrame(frame1, kAirflowCaption);
    if (both) {
        // Headings sit 5h/4 above the frame's top edge, above its caption, each in a box 20h wide
        // centred on its column.
        const int headTop = frame1.y() - 5 * h / 4;
        const std::pair<int, int> heads[] = {{x1, Str::Depressurization}, {x2, Str::Pressurization}, {x3, Str::Average}};
        for (const auto &[x, id] : heads) {
            const QRect box = Edges(x - 10 * h, headTop, x + 10 * h, frame1.y() + frame1.height());
            text(box.x(), box.y(), box, CStringTable::Get(id), 1);
        }
        // After the headings are drawn, the values start h left of each heading's centre. With the
        // example above the columns become 263, 379 and 463.
        x1 -= h;
        x2 -= h;
        x3 -= h;
        const int labelX = frame1.x() + 3 * h / 2;
        int y = frame1.y() + h;
        text(labelX, y, frame1, kFlowLabelTwoTests);
        text(x1, y, frame1, m_Page.m_strFlowD);
        text(x2, y, frame1, m_Page.m_strFlowP);
        text(x3, y, frame1, m_Page.m_strFlowAverage);
        y += 2 * h;
        text(labelX, y, frame1, m_Page.m_strAirPermeabilityLabel);
        text(x1, y, frame1, m_Page.m_strAirPermeabilityD);
        text(x2, y, frame1, m_Page.m_strAirPermeabilityP);
        text(x3, y, frame1, m_Page.m_strAirPermeabilityAverage);
    } else {
        // One test shows three lines, indented 2h and 3h/2 apart.
        const int x = frame1.x() + 2 * h;
        const int y = frame1.y() + h;
        text(x, y, frame1, kFlowLine + m_Page.m_strFlowText);
        text(x, y + 3 * h / 2, frame1, kAirChangeLine + m_Page.m_strAirChangeText);
        text(x, y + 3 * h, frame1, kAirPermeabilityLine + m_Page.m_strAirPermeabilityText);
    }

    // Equivalent leakage area.
    const int top2 = frame1.y() + frame1.height() + 3 * h / 2;
    const QRect frame2 = Edges(left, top2, right, top2 + 3 * h);
    captionedFrame(frame2, kLeakageAreaCaption);
    if (both) {
        const int y = frame2.y() + h;
        text(x1, y, frame2, m_Page.m_strLeakageAreaD);
        text(x2, y, frame2, m_Page.m_strLeakageAreaP);
        text(x3, y, frame2, m_Page.m_strLeakageAreaAverage);
    } else {
        text(frame2.x() + 2 * h, frame2.y() + h, frame2, m_Page.m_strLeakageAreaText);
    }

    // Leakage curve.
    const int top3 = frame2.y() + frame2.height() + 3 * h / 2;
    // Six lines high for three rows that start at h and are 3h/2 apart.
    const QRect frame3 = Edges(left, top3, right, top3 + 6 * h);
    captionedFrame(frame3, CStringTable::Get(Str::BuildingLeakageCurve));
    if (both) {
        const int labelX = frame3.x() + 3 * h / 2;
        int y = frame3.y() + h;
        // The leakage curve rows have no average column, only the two directions.
        const std::tuple<QString, QString, QString> rows[] = {
            {kFlowCoefficientLabel, m_Page.m_strLeakageCoefficientD, m_Page.m_strLeakageCoefficientP},
            {kExponentLabel, m_Page.m_strExponentD, m_Page.m_strExponentP},
            {kCorrelationLabel, m_Page.m_strCorrelationD, m_Page.m_strCorrelationP},
        };
        for (const auto &[label, d, p] : rows) {
            text(labelX, y, frame3, label);
            text(x1, y, frame3, d);
            text(x2, y, frame3, p);
            y += 3 * h / 2;
        }
    } else {
        const int x = frame3.x() + 2 * h;
        int y = frame3.y() + h;
        for (const QString &line : {m_Page.m_strLeakageCoefficientText, m_Page.m_strExponentText, m_Page.m_strCorrelationText}) {
            text(x, y, frame3, line);
            y += 3 * h / 2;
        }
    }
    // paintEvent ignores the returned list; it only records where each text went.
    return drawn;
}
