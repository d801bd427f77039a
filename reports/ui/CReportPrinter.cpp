/*
 * Sends the report's pages to a paged device through one loop that runs as a progress job. The
 * pages first do their window-thread preparation. The job's work then opens a painter on the
 * device, works the pages out as a first stage, and draws each page on a twips canvas scaled to
 * the device's dpi, with a new sheet between pages and a cancel check after each. The PDF path
 * wraps that loop in an atomic file committed only when the pages were drawn; print and preview
 * work the pages out before their dialog.
 */
#include "reports/ui/CReportPrinter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/AtomicFile.h"
#include "reports/ui/CReportCanvas.h"
#include "reports/ui/CReportJob.h"
#include "reports/ui/CReportPreview.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {
constexpr int kTwipsPerInch = 1440;

// What the progress of the pages' preparation says before a print dialog or the preview.
QString PreparingLabel()
{
    return QStringLiteral("Preparing the report...");
}

// The pages worked out as the job's first stage, on its thread.
bool PrepareInJob(CReportJob &job, IReportPages &pages)
{
    return pages.Prepare([&job](int done, int of) { return job.StepDone(done, of); });
}
} // namespace

void CReportPrinter::DrawPage(QPainter &painter, double unitsPerTwipX, double unitsPerTwipY, QSize pageTwips,
                              IReportPages &pages, int page)
{
    painter.save();
    // The scale turns the canvas's twips into device units: 1 on the 1440-dpi PDF writer, and
    // 600/1440 (about 0.42) on a 600-dpi printer. Save and restore keep it off the next page.
    painter.scale(unitsPerTwipX, unitsPerTwipY);
    CReportCanvas canvas(painter, pageTwips.width(), pageTwips.height());
    pages.DrawPage(canvas, page);
    painter.restore();
}

bool CReportPrinter::PaintPages(QPagedPaintDevice &device, IReportPages &pages, int first, int last,
                                const QString &label, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    pages.PrepareOnWindowThread();
    // With last 0 the count is not yet known, so the job starts at 1; NextStage sets the real
    // count after the preparation.
    CReportJob job(last > 0 ? last - first + 1 : 1, label);
    bool painted = false;
    bool stopped = false;
    // The printer's set-up, the pages' preparation and every page on the job's thread: the
    // window answers from the start.
    job.Run([&] {
        QPainter painter;
        if (!painter.begin(&device))
            return;
        // The twips are device pixels times 1440 over the dpi, in 64 bits: 4960 pixels at 600 dpi
        // are 11904 twips.
        const int dpiX = device.logicalDpiX();
        const int dpiY = device.logicalDpiY();
        // The printable area in twips.
        const QSize twips(static_cast<int>(static_cast<long long>(device.width()) * kTwipsPerInch / dpiX),
                          static_cast<int>(static_cast<long long>(device.height()) * kTwipsPerInch / dpiY));
        bool goingOn = PrepareInJob(job, pages);
        // The end is resolved only after the preparation, whose work can settle the page count.
        int end = last > 0 ? last : std::max(pages.PageCount(), 1);
        job.NextStage(end - first + 1);
        for (int page = first; goingOn && page <= end; ++page) {
            // Each page after the first needs a new sheet. If the device refuses, painted and
            // stopped both stay false, which the caller reads as a device failure.
            if (page > first && !device.newPage()) {
                painter.end();
                return;
            }
            DrawPage(painter, static_cast<double>(dpiX) / kTwipsPerInch, static_cast<double>(dpiY) / kTwipsPerInch,
                     twips, pages, page);
            goingOn = job.PageDone(page - first + 1);
        }
        if (!goingOn) {
            stopped = true;
            // Only a printer is aborted; WritePdf does not commit a PDF writer's output.
            if (auto *printer = dynamic_cast<QPrinter *>(&device))
                printer->abort(); // nothing of the job reaches the printer
            painter.end();
            return;
        }
        painted = painter.end();
    });
    if (cancelled)
        *cancelled = stopped;
    return painted;
}

bool CReportPrinter::PreparePages(IReportPages &pages, const QString &label, QSize drawnOn)
{
    pages.PrepareOnWindowThread();
    CReportJob job(1, label);
    bool prepared = false;
    job.Run([&] {
        prepared = PrepareInJob(job, pages);
        // The empty default size skips the layout, as Print calls it.
        if (prepared && !drawnOn.isEmpty()) {
            job.NextStage(1);
            prepared = pages.LayOutForDrawing(drawnOn, [&job](int done, int of) { return job.StepDone(done, of); });
        }
    });
    return prepared;
}

bool CReportPrinter::WritePdf(const QString &path, IReportPages &pages, QString *error, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    zv::CAtomicFile file(path);
    if (const zv::FileWrite begun = file.Begin(); !begun) {
        if (error)
            *error = zv::WriteFailureReason(begun);
        return false;
    }
    bool painted = false;
    bool stopped = false;
    {
        QPdfWriter writer(&file);
        // At 1440 dots per inch one device unit is one twip, and A4 without margins makes the
        // printable area the whole sheet.
        writer.setResolution(kTwipsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setCreator(QStringLiteral("ZELVORN Vovedor UK"));
        writer.setTitle(QFileInfo(path).completeBaseName());
        painted = PaintPages(writer, pages, 1, 0, CStringTable::Get(Str::PdfBeingGenerated), &stopped);
    }
    // The writer's scope has ended here, so it is destroyed before the file is committed or
    // dropped.
    if (!painted) {
        // (the file, dropped uncommitted, leaves the old one as it was)
        if (cancelled)
            *cancelled = stopped;
        if (error)
            *error = stopped ? QStringLiteral("The PDF Print job was canceled")
                             : QStringLiteral("The pages could not be drawn.");
        return false;
    }
    if (const zv::FileWrite written = file.Commit(); !written) {
        if (error)
            *error = zv::WriteFailureReason(written);
        return false;
    }
    return true;
}

bool CReportPrinter::Print(QPrinter &printer, IReportPages &pages, const RunModal &runModal, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    // A cancelled preparation counts as the user's cancel.
    if (!PreparePages(pages, PreparingLabel())) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    const int count = std::max(pages.PageCount(), 1);
    QPrintDialog dialog(&printer);
    dialog.setMinMax(1, count);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (runModal(dialog) != QDialog::Accepted) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    int first = 1;
    int last = count;
    // A range is used only when the user chose one with a from page. A to page of 0 means the end,
    // and both are clamped: with 10 pages, 12 to 3 gives 10 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, count);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, first, count);
    }
    return PaintPages(printer, pages, first, last, QStringLiteral("Printing..."), cancelled);
}

bool CReportPrinter::Preview(QPrinter &printer, IReportPages &pages, const RunModal &runModal)
{
    // The pages are laid out for the printer's printable area, the size on which DrawPaper draws
    // each page.
    if (!PreparePages(pages, PreparingLabel(), CReportPreview::PageTwips(printer)))
        return false;
    CReportPreview preview(printer, pages);
    runModal(preview);
    return preview.PrintChosen();
}
