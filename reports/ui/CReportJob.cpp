#include "reports/ui/CReportJob.h"

#include <thread>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

CReportJob::CReportJob(int pages, const QString &label) : m_nMaximum(std::max(pages, 1))
{
    // Without widgets (a tool on a plain GUI application) there is no window to show it in.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_pProgress = std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, std::max(pages, 1));
        m_pProgress->setWindowModality(Qt::ApplicationModal);
        m_pProgress->setMinimumDuration(kShowProgressAfterMs);
        m_pProgress->setAutoClose(false);
        m_pProgress->setAutoReset(false);
        m_pProgress->setValue(0); // starts the progress window's clock
    }
    // Until the progress window shows (and blocks the others), the filter holds the input off.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

CReportJob::~CReportJob()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void CReportJob::Run(const std::function<void()> &work)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    QEventLoop loop;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        work();
        finished = true;
        // A plain quit event: nothing made on this thread crosses to the window's with it.
        QCoreApplication::postEvent(&loop, new QEvent(QEvent::Quit));
    });
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, &loop, [this] { ShowProgress(); });
    progress.start(kProgressEveryMs);
    if (!finished)
        loop.exec();
    worker.join();
    progress.stop();
    ShowProgress();
}

void CReportJob::ShowProgress()
{
    if (!m_pProgress)
        return;
    if (m_pProgress->wasCanceled())
        m_bCancelled = true;
    const int maximum = std::max(m_nMaximum.load(), 1);
    if (m_pProgress->maximum() != maximum)
        m_pProgress->setMaximum(maximum);
    const int value = std::min(m_nValue.load(), maximum);
    if (m_pProgress->value() != value)
        m_pProgress->setValue(value);
}

bool CReportJob::PageDone(int done)
{
    m_nValue = m_nStageStart + done;
    return !Cancelled();
}

bool CReportJob::StepDone(int done, int of)
{
    m_nMaximum = m_nStageStart + std::max(of, 1);
    return PageDone(done);
}

void CReportJob::NextStage(int steps)
{
    m_nStageStart = m_nValue;
    m_nMaximum = m_nStageStart + std::max(steps, 1);
}

bool CReportJob::Reachable(QObject *object) const
{
    if (!m_pProgress)
        return true; // no windows of ours to keep
    // The job's progress, or a question that came up meanwhile (modal, so on top of all).
    QWidget *top = QApplication::activeModalWidget();
    for (QWidget *allowed : {static_cast<QWidget *>(m_pProgress.get()), top}) {
        if (!allowed)
            continue;
        if (auto *widget = qobject_cast<QWidget *>(object); widget && (widget == allowed || allowed->isAncestorOf(widget)))
            return true;
        if (object == allowed->windowHandle())
            return true;
    }
    return false;
}

bool CReportJob::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return !Reachable(watched);
    case QEvent::Close:
        // The frame is not closed under the job; the progress window's close cancels it.
        if (Reachable(watched))
            return false;
        event->ignore();
        return true;
    default:
        return false;
    }
}
