#include "reports/ui/CReportPrinter.h"

#include <QAction>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

#include "reports/CReportCanvas.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {
constexpr int kTwipsPerInch = 1440;
}

bool CReportPrinter::PaintPages(QPagedPaintDevice &device, IReportPages &pages, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int dpi = device.logicalDpiX();
    const double scale = static_cast<double>(dpi) / kTwipsPerInch;
    // The printable area in twips.
    const int width = static_cast<int>(static_cast<long long>(device.width()) * kTwipsPerInch / dpi);
    const int height = static_cast<int>(static_cast<long long>(device.height()) * kTwipsPerInch / device.logicalDpiY());
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            return false;
        painter.save();
        painter.scale(scale, static_cast<double>(device.logicalDpiY()) / kTwipsPerInch);
        CReportCanvas canvas(painter, width, height);
        pages.DrawPage(canvas, page);
        painter.restore();
    }
    return painter.end();
}

bool CReportPrinter::WritePdf(const QString &path, IReportPages &pages, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kTwipsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setCreator(QStringLiteral("ZELVORN Vovedor UK"));
        writer.setTitle(QFileInfo(path).completeBaseName());
        painted = PaintPages(writer, pages, 1, std::max(pages.PageCount(), 1));
    }
    if (!painted) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("The pages could not be drawn.");
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool CReportPrinter::Print(QPrinter &printer, IReportPages &pages, const RunModal &runModal)
{
    const int count = std::max(pages.PageCount(), 1);
    QPrintDialog dialog(&printer);
    dialog.setMinMax(1, count);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (runModal(dialog) != QDialog::Accepted)
        return false;
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, count);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, first, count);
    }
    return PaintPages(printer, pages, first, last);
}

void CReportPrinter::Preview(QPrinter &printer, IReportPages &pages, const RunModal &runModal)
{
    QPrintPreviewDialog dialog(&printer);
    // The toolbar's buttons say what the program's own preview says.
    const struct {
        const char *qtText;
        int stringId;
    } captions[] = {{"Print", Str::PreviewPrint},       {"Next page", Str::PreviewNextPage},
                    {"Previous page", Str::PreviewPrevPage}, {"Show single page", Str::PreviewOnePage},
                    {"Show facing pages", Str::PreviewTwoPage}, {"Zoom in", Str::PreviewZoomIn},
                    {"Zoom out", Str::PreviewZoomOut}};
    for (QAction *action : dialog.findChildren<QAction *>())
        for (const auto &caption : captions)
            if (action->text() == QLatin1String(caption.qtText)) {
                const QString text = CStringTable::Get(caption.stringId);
                action->setText(text);
                action->setToolTip(QString(text).remove(u'&'));
            }
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&pages](QPrinter *target) {
        PaintPages(*target, pages, 1, std::max(pages.PageCount(), 1));
    });
    runModal(dialog);
}
