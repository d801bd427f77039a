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

#include "reports/ui/IReportPages.h"

class QDialog;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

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
    // the reason when it was not written: why the file could not be written, in the words of
    // a failed save ("There is no space left on the device."), or that the pages were not
    // drawn (cancelled, when given, says the user stopped it).
    static bool WritePdf(const QString &path, IReportPages &pages, QString *error, bool *cancelled = nullptr);
    // The pages worked out, the print dialog, then the chosen range of pages to the chosen
    // printer. False when the user cancelled (the dialog or a job; cancelled, when given,
    // says so) or the pages could not be printed.
    static bool Print(QPrinter &printer, IReportPages &pages, const RunModal &runModal, bool *cancelled = nullptr);
    // The pages worked out, then the print preview on the printer's paper; true when the
    // user asked there to print (false too when the user cancelled the pages' preparation).
    static bool Preview(QPrinter &printer, IReportPages &pages, const RunModal &runModal);
};
