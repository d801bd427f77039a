#pragma once
// The one page loop of the reports: the same pages go to a printer (QPrinter, the system's
// print dialog first), to the print preview and to a PDF file (QPdfWriter, A4, 1440 dpi,
// written without any dialog). Each page is drawn on a twips canvas (reports/CReportCanvas.h).
#include <functional>

#include <QString>

class CReportCanvas;
class QDialog;
class QPagedPaintDevice;
class QPrinter;

// The pages of one report job.
class IReportPages {
public:
    virtual ~IReportPages() = default;
    // The full page count of the job ("Page 2 of 5" says 5 even when two pages print).
    virtual int PageCount() const = 0;
    // Draws page (from 1); the canvas holds the page size in twips.
    virtual void DrawPage(CReportCanvas &canvas, int page) = 0;
};

class CReportPrinter {
public:
    // Runs a modal dialog (the print dialog, the preview); tests answer in place of the user.
    using RunModal = std::function<int(QDialog &)>;

    // Draws pages first to last (from 1) on the device, a new sheet for each.
    static bool PaintPages(QPagedPaintDevice &device, IReportPages &pages, int first, int last);
    // Writes the whole report as a PDF; the file appears only when it is complete (an
    // existing file is replaced only then). False with the reason when it cannot be written.
    static bool WritePdf(const QString &path, IReportPages &pages, QString *error);
    // The print dialog, then the chosen range of pages to the chosen printer. False when the
    // user cancelled.
    static bool Print(QPrinter &printer, IReportPages &pages, const RunModal &runModal);
    // The print preview of every page.
    static void Preview(QPrinter &printer, IReportPages &pages, const RunModal &runModal);
};
