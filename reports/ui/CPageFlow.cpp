/*
 * Lays out a page's blocks in one of three modes: counting parts (no target), drawing one part on
 * the target, or recording every part. Canvas() picks the canvas: the recording canvas when
 * recording, the target while its part is laid out, otherwise a measure-only scratch canvas. Block
 * measures on the scratch canvas, lets Need move to the next part when the block would pass End(),
 * then draws. When drawing one part, NextPart throws PartDrawn on leaving it and Run catches it,
 * so the layout stops there.
 */
#include "reports/ui/CPageFlow.h"

CPageFlow::CPageFlow(CReportCanvas *target, int targetPart, int y, int continuedTop, int end, RecordedParts *record)
    : m_nY(y), m_pTarget(target), m_nTargetPart(targetPart), m_nFirstTop(y), m_nContinuedTop(continuedTop),
      m_nEnd(end), m_Scratch(8, 8, QImage::Format_ARGB32), m_ScratchPainter(&m_Scratch),
      m_ScratchCanvas(m_ScratchPainter, target ? target->PageWidth() : 11900, target ? target->PageHeight() : 16840),
      m_pRecord(target ? record : nullptr), m_RecordCanvas(m_ScratchPainter, m_ScratchCanvas.PageWidth(),
                                                             m_ScratchCanvas.PageHeight())
{
    // The scratch canvas never paints; without a target it takes an 11900 by 16840 page.
    m_ScratchCanvas.SetMeasureOnly(true);
    if (target)
        m_ScratchCanvas.SetFont(target->Font());
    if (m_pRecord) {
        m_RecordColour = target->TextColour();
        m_pRecord->clear();
        StartRecordedPart(target->Font());
    }
}

CPageFlow::~CPageFlow()
{
    if (m_pRecord)
        EndRecordedPart();
}

void CPageFlow::StartRecordedPart(const QFont &font)
{
    m_pRecord->emplace_back();
    m_RecordCanvas.SetRecording(&m_pRecord->back().steps);
    m_RecordCanvas.SetFont(font);
    m_RecordCanvas.SetTextColour(m_RecordColour);
}

void CPageFlow::EndRecordedPart()
{
    RecordedPart &part = m_pRecord->back();
    part.font = m_RecordCanvas.Font();
    part.textColour = m_RecordCanvas.TextColour();
    m_RecordCanvas.SetRecording(nullptr);
}

void DrawRecordedPart(CReportCanvas &canvas, const RecordedPart &part)
{
    for (const PaintStep &step : part.steps)
        canvas.Paint(step);
    canvas.SetFont(part.font);
    canvas.SetTextColour(part.textColour);
}

CReportCanvas &CPageFlow::Canvas()
{
    if (m_pRecord)
        return m_RecordCanvas;
    return Drawing() ? *m_pTarget : m_ScratchCanvas;
}

void CPageFlow::Need(int height)
{
    // y falls down the page: from y -1000, a block 14500 high reaches -15500, below an end of
    // -15200, so a part starts. At the top it stays, however tall.
    if (m_nY - height < End() && !AtTop())
        NextPart();
}

void CPageFlow::NextPart()
{
    // The font in use carries over to the canvas of the next part.
    const QFont font = Canvas().Font();
    // Runs before the part count moves, so the callback gets the first part's canvas, and before
    // the throw that ends drawing.
    if (m_nPart == 0 && m_OnLeaveFirstPart)
        m_OnLeaveFirstPart(Canvas());
    if (m_pRecord) {
        EndRecordedPart();
        StartRecordedPart(font);
    } else if (Drawing()) {
        throw PartDrawn{};
    }
    ++m_nPart;
    Canvas().SetFont(font);
    m_nY = m_nContinuedTop;
}

int CPageFlow::Measure(const std::function<int(CReportCanvas &, int)> &draw)
{
    // Measured in the font the real canvas has now. From y -2000, a draw returning -2400 gives
    // 400.
    m_ScratchCanvas.SetFont(Canvas().Font());
    return m_nY - draw(m_ScratchCanvas, m_nY);
}

void CPageFlow::Block(const std::function<int(CReportCanvas &, int)> &draw)
{
    Need(Measure(draw));
    // m_nY may have moved to the next part's top in Need, so the block is drawn there.
    m_nY = draw(Canvas(), m_nY);
}

void CPageFlow::Run(const std::function<void()> &layout)
{
    try {
        layout();
    } catch (const PartDrawn &) {
        // The part drawn is complete.
    }
}
