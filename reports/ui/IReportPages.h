#pragma once
// The pages of a report as the page loop (CReportPrinter) and the preview draw them.
#include <functional>

#include <QSize>

class CReportCanvas;

// The pages of one report job.
class IReportPages {
public:
    virtual ~IReportPages() = default;
    // The full page count of the job ("Page 2 of 5" says 5 even when two pages print).
    virtual int PageCount() const = 0;
    // Draws page (from 1); the canvas holds the page size in twips.
    virtual void DrawPage(CReportCanvas &canvas, int page) = 0;
    // Brings what the pages read up to date (what the test's own objects work out) and takes
    // what they read from then on, so that the job reads nothing that changes under it: on
    // the window's thread, before a job works the pages out beside it.
    virtual void PrepareOnWindowThread() = 0;
    // Works out the pages before they are counted or drawn, which for long answers takes a
    // while, on the job's thread: step(done, of) after each part of the work shows how far it
    // is and says whether to go on. False when stopped there. Pages worked out already are
    // not worked out again.
    virtual bool Prepare(const std::function<bool(int done, int of)> &step) = 0;
    // After Prepare, on the job's thread: the pages laid out for drawing on a canvas of
    // pageTwips (the preview's paper), so that drawing one of them then only paints it. False
    // when stopped there. Pages that lay themselves out as they are drawn need nothing.
    virtual bool LayOutForDrawing(QSize pageTwips, const std::function<bool(int done, int of)> &step)
    {
        (void)pageTwips;
        (void)step;
        return true;
    }
};
