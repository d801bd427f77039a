#pragma once
// A report page in twips: 1440 units per inch, x to the right and y upward from the top
// left of the printable area, so everything on the page has y <= 0 (the positions of the
// report pages are given that way). The canvas draws through a QPainter whose transform
// maps twips to the device with a positive scale (text stays upright); y is turned in one
// place, ToPainter, and nowhere else.
#include <functional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;
struct LaidOutText;

// A rectangle in page twips: top above bottom (top > bottom on the page).
struct TwipsRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return top - bottom; } // positive for a rectangle the right way up
    TwipsRect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

// The four fonts of every report page: Arial (Liberation Sans here) in twips.
struct ReportFonts {
    QFont title;      // 11 pt bold
    QFont bold;       // body height, bold
    QFont normal;     // body height
    QFont underlined; // body height, underlined
    // Body height 200 twips (10 pt), 180 (9 pt) when both test directions have tests.
    static ReportFonts Make(bool bothDirections);
    // A font of the report face: height in twips (em height), weight 400 or 700.
    static QFont MakeFont(int height, int weight, bool underline = false);
    // The font with its height multiplied by factor (truncated) and, when weight > 0, that weight.
    static QFont Scaled(const QFont &font, double factor, int weight = 0);
};

// Text placement flags of DrawText (the report's subset of the usual ones).
namespace TextFlag {
constexpr int Left = 0x0;
constexpr int Centre = 0x1;
constexpr int Right = 0x2;
constexpr int VCentre = 0x4;
constexpr int SingleLine = 0x20;
} // namespace TextFlag

// One step of painting a page, in the painter's own coordinates (ToPainter).
using PaintStep = std::function<void(QPainter &)>;

class CReportCanvas {
public:
    // pageWidth and pageHeight: the printable area in twips.
    CReportCanvas(QPainter &painter, int pageWidth, int pageHeight);

    // Everything the canvas paints goes through here: painted at once, nothing when it only
    // measures, or kept in the steps it records (SetRecording).
    void Paint(PaintStep step);
    // A canvas that keeps what it paints, in order, to be painted later on another (a part of
    // a page laid out once and drawn on its printed page); none: it paints again.
    void SetRecording(std::vector<PaintStep> *steps) { m_pRecording = steps; }
    int PageWidth() const { return m_nPageWidth; }
    int PageHeight() const { return m_nPageHeight; }

    // The page rectangle in the painter's own coordinates (twips, y downward).
    static QRect ToPainter(const TwipsRect &r);

    void SetFont(const QFont &font);
    const QFont &Font() const { return m_Font; }
    // Character height plus external leading of the font (the report's line step).
    static int LineHeight(const QFont &font);
    int LineHeight() const { return LineHeight(m_Font); }
    // Width and height of text as one line in the font.
    static QSize TextExtent(const QFont &font, const QString &text);
    // The lines of plain text as printed in a box width wide (WrapPlainText): broken at its
    // own line ends and then at its blanks; a word wider than the box is broken where it
    // reaches the edge. An empty text gives no lines.
    static QStringList WrapText(const QFont &font, const QString &text, int width);

    void SetTextColour(const QColor &colour) { m_TextColour = colour; }
    const QColor &TextColour() const { return m_TextColour; }

    // Plain text (no markup) in the rectangle; lines break at "\n" only. Returns the height
    // of the drawn text (positive).
    int DrawText(const TwipsRect &r, int flags, const QString &text);
    // A canvas that only measures: the layout runs as on a page, nothing is painted (the
    // parts of a page that are not being printed).
    void SetMeasureOnly(bool measureOnly) { m_bMeasureOnly = measureOnly; }
    bool MeasureOnly() const { return m_bMeasureOnly; }

    // Lines laid out by LayOutReportText drawn from the rectangle's top (0, 1, 2: left,
    // centred, right); returns the height taken.
    int DrawLaidOut(const TwipsRect &r, const LaidOutText &text, int align);
    // Report markup wrapped to the rectangle's width (LayOutReportText) and drawn from its
    // top, left, centred or right (0, 1, 2); nothing is cut, the lines run on below the
    // rectangle when they need to. Returns the height taken.
    int DrawWrapped(const TwipsRect &r, const QFont &font, const QString &markup, int align,
                    double smallestScale = 1.0);
    // Lines one below the other from top, each left-aligned in a box step high from left to
    // right; returns the y below the last.
    int DrawLines(int left, int right, int top, int step, const QStringList &lines);
    // Text with its top left at (x, y), left-aligned, unclipped; its extent as one line.
    QSize DrawTextAt(int width, int x, int y, const QString &text);
    // A horizontal rule 10000 long from x, centred half a thickness below y.
    void DrawRule(int thickness, int x, int y);
    // A solid black line with the pen width (int)(width / 10.0 + 0.5), at least 1.
    void DrawLine(int width, int x1, int y1, int x2, int y2);
    // Outline with the thin pen; filled white when fillWhite, else left as it is.
    void Rectangle(const TwipsRect &r, bool fillWhite);
    void FillRect(const TwipsRect &r, const QColor &colour);
    // A filled rectangle outlined with the thin pen, the text centred on one line in it.
    void DrawFilledTextBox(const QString &text, const TwipsRect &r, const QColor &fill, const QColor &textColour);

    // The pen of frames and rules of tables: thin but visible on paper.
    static constexpr int kThinPen = 8;

private:
    QPainter &m_Painter;
    int m_nPageWidth;
    int m_nPageHeight;
    QFont m_Font;
    QColor m_TextColour = Qt::black;
    bool m_bMeasureOnly = false;
    std::vector<PaintStep> *m_pRecording = nullptr;
};
