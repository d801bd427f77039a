/*
 * Runs one upload under a wait cursor and a window-modal progress box, blocking in a local event
 * loop that the upload's Finished signal quits. The box's Cancel calls the upload's Cancel, and
 * the upload's last result is returned.
 */
#include "reports/ui/CUploadProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>

#include "reports/LodgementTexts.h"

namespace {
class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

CLodgementUpload::Result RunUploadWithProgress(CLodgementUpload &upload, const QUrl &address, QWidget *parent)
{
    CWaitCursor wait;
    QProgressDialog progress(LodgementText::kUploading, QStringLiteral("Cancel"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("ATTMA Web Service"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QEventLoop loop;
    QObject::connect(&upload, &CLodgementUpload::Finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &upload, &CLodgementUpload::Cancel);
    upload.Start(address);
    // Skipped when Start has already ended the upload, because a quit sent before exec would leave
    // the loop waiting for good.
    if (upload.IsRunning()) {
        progress.show();
        loop.exec();
    }
    return upload.LastResult();
}
