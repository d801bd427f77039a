#pragma once
// Runs an upload under the wait cursor with a small progress box whose Cancel stops it;
// returns when the upload has finished, failed, timed out or been cancelled.
#include "reports/CLodgementUpload.h"

class QWidget;

CLodgementUpload::Result RunUploadWithProgress(CLodgementUpload &upload, const QUrl &address, QWidget *parent);
