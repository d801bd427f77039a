#pragma once
// The one page loop of the reports: the same pages go to a printer (QPrinter, the system's
// print dialog first), to the print preview and to a PDF file (QPdfWriter, A4, 1440 dpi,
// written without any dialog). Each page is drawn on a twips canvas (reports/ui/CReportCanvas.h).
// The pages are worked out first, then a printer or a PDF gets them one at a time, in a job
// whose work runs beside the window (reports/ui/CReportJob.h); the preview draws only the
// pages it shows.
#include <functional>

#include <QSize>
#include <QString>

class CReportCanvas;
class QDialog;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

// The pages of one report job.
class IReportPages {
public:
    virtual ~IReportPages() = default;
    // The full page count of the job ("Page 2 of 5" says 5 even when two pages print).
    virtual int PageCount() const = 0;
    // Draws page (from 1); the canvas holds the page size in twips.
    virtual void DrawPage(CReportCanvas &canvas, int page) = 0;
    // Brings what the pages read up to date (what the test's own objects work out): on the
    // window's thread, before a job works the pages out beside it.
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

class CReportPrinter {
public:
    // Runs a modal dialog (the print dialog, the preview); tests answer in place of the user.
    using RunModal = std::function<int(QDialog &)>;

    // Draws one page (from 1) on the painter, whose coordinates are device units: unitsPerTwip
    // across and down, and the printable area pageTwips.
    static void DrawPage(QPainter &painter, double unitsPerTwipX, double unitsPerTwipY, QSize pageTwips,
                         IReportPages &pages, int page);
    // Draws pages first to last (from 1; last 0: to the end) on the device, a new sheet for
    // each, as a job of its own (label: what its progress says) that first works the pages
    // out where that is still to do. False when the device failed or the user cancelled
    // (cancelled, when given, tells which).
    static bool PaintPages(QPagedPaintDevice &device, IReportPages &pages, int first, int last,
                           const QString &label = {}, bool *cancelled = nullptr);
    // Works the pages out as a job of its own, its progress shown when it takes long; false
    // when the user cancelled it. drawnOn: the page size in twips they are then drawn on, laid
    // out for it in the same job (the preview's, whose pages are drawn on the window's thread).
    static bool PreparePages(IReportPages &pages, const QString &label, QSize drawnOn = {});
    // Writes the whole report as a PDF; the file appears only when it is complete (an
    // existing file is replaced only then, never by a cancelled or failed one). False with
    // the reason when it was not written (cancelled, when given, says the user stopped it).
    static bool WritePdf(const QString &path, IReportPages &pages, QString *error, bool *cancelled = nullptr);
    // The pages worked out, the print dialog, then the chosen range of pages to the chosen
    // printer. False when the user cancelled (the dialog or a job; cancelled, when given,
    // says so) or the pages could not be printed.
    static bool Print(QPrinter &printer, IReportPages &pages, const RunModal &runModal, bool *cancelled = nullptr);
    // The pages worked out, then the print preview on the printer's paper; true when the
    // user asked there to print (false too when the user cancelled the pages' preparation).
    static bool Preview(QPrinter &printer, IReportPages &pages, const RunModal &runModal);
};
