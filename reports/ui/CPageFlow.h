#pragma once
// A page whose blocks are laid out top to bottom and carry on at the top of a further page
// (a part) when they do not fit above the page's end. The same layout runs to count the parts,
// to draw one of them, and to record every part at once: a part that is not drawn goes to a
// scratch canvas, so every part is laid out exactly as it is counted. A page of many parts is
// recorded in one run and each printed page paints its part from the record, instead of
// laying the parts before it out again for each of them.
#include <functional>
#include <vector>

#include <QImage>
#include <QPainter>

#include "reports/ui/CReportCanvas.h"

// What a page's layout painted on one of its parts, and the canvas's font and text colour
// where the part ended (what the page draws after its layout goes on with them).
struct RecordedPart {
    std::vector<PaintStep> steps;
    QFont font;
    QColor textColour;
};
using RecordedParts = std::vector<RecordedPart>;
// Paints a recorded part on the canvas as its layout painted it.
void DrawRecordedPart(CReportCanvas &canvas, const RecordedPart &part);

class CPageFlow {
public:
    // target: the page's canvas, or none to count; targetPart: the part drawn on it.
    // y: where the first part starts; continuedTop: where every further part starts; end: the
    // lowest y a block may reach. record: every part recorded there instead (emptied first),
    // each part starting with the target's font (then the one in use) and text colour.
    CPageFlow(CReportCanvas *target, int targetPart, int y, int continuedTop, int end,
              RecordedParts *record = nullptr);
    // The first part ends higher (a footer of its own below it).
    void SetFirstEnd(int end) { m_nFirstEnd = end; }
    // Called with the first part's canvas when the layout leaves it for the second.
    std::function<void(CReportCanvas &)> m_OnLeaveFirstPart;
    ~CPageFlow();
    CPageFlow(const CPageFlow &) = delete;
    CPageFlow &operator=(const CPageFlow &) = delete;

    // Runs the layout of the page. Drawing a part, the layout stops as it leaves that part:
    // nothing after it reaches the page, and a page of many parts is not laid out whole for
    // each of them.
    void Run(const std::function<void()> &layout);

    // The canvas of the part being laid out.
    CReportCanvas &Canvas();
    // Draws a block whose draw(canvas, top) returns the y below it: measured first, then drawn
    // where it fits (Need).
    void Block(const std::function<int(CReportCanvas &, int)> &draw);
    // The height such a block takes, measured without drawing it.
    int Measure(const std::function<int(CReportCanvas &, int)> &draw);
    int Part() const { return m_nPart; }
    int Parts() const { return m_nPart + 1; }
    bool Drawing() const { return m_pRecord || (m_pTarget && m_nPart == m_nTargetPart); }
    int End() const { return EndOfPart(m_nPart); }
    // The lowest y a block may reach on a part (counted from the first).
    int EndOfPart(int part) const { return part == 0 && m_nFirstEnd ? m_nFirstEnd : m_nEnd; }
    int ContinuedTop() const { return m_nContinuedTop; }

    // The y where the next block starts.
    int m_nY;
    // Room below m_nY.
    int Room() const { return m_nY - End(); }
    bool AtTop() const { return m_nY == (m_nPart == 0 ? m_nFirstTop : m_nContinuedTop); }
    // Makes room for a block of height: a further part when it does not fit here (a block
    // taller than a whole page starts at the top of one all the same).
    void Need(int height);
    // Starts the next part.
    void NextPart();

private:
    // Recording: the part that starts, and the part that ends (its font and colour kept).
    void StartRecordedPart(const QFont &font);
    void EndRecordedPart();
    // Thrown by NextPart when the part being drawn is done; caught by Run.
    struct PartDrawn {};
    CReportCanvas *m_pTarget;
    int m_nTargetPart;
    int m_nFirstTop;
    int m_nContinuedTop;
    int m_nEnd;
    int m_nFirstEnd = 0;
    int m_nPart = 0;
    QImage m_Scratch;
    QPainter m_ScratchPainter;
    CReportCanvas m_ScratchCanvas;
    RecordedParts *m_pRecord = nullptr;
    QColor m_RecordColour;
    CReportCanvas m_RecordCanvas;
};
