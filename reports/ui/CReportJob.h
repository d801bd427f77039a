#pragma once
// A report job: its work (the pages worked out and drawn) runs on a thread of its own while
// the job's own event loop keeps the window answering on the window's thread, so a long report
// never holds the window. Meanwhile no click, key, shortcut or close reaches any window but
// the job's own progress window (or a question that comes up on top): the test cannot be
// changed or closed under the pages. A job that runs longer than a second shows its progress,
// with a Cancel button that the work sees between its steps and pages.
// The work reads what the pages took before the job started, on the window's thread (a
// report: a copy of the test, taken under the run's lock), and draws; the live test may change
// meanwhile. Without an application object the work runs at once where it is asked.
#include <atomic>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QProgressDialog;

class CReportJob : public QObject {
public:
    // pages: how many pages the job draws; label: what the progress window says.
    CReportJob(int pages, const QString &label);
    ~CReportJob() override;
    CReportJob(const CReportJob &) = delete;
    CReportJob &operator=(const CReportJob &) = delete;

    // Runs work on the job's thread and returns when it has ended, the window's events
    // handled all the while.
    void Run(const std::function<void()> &work);

    // Called by the work, on the job's thread. After each page: the progress, and whether the
    // job goes on (false once the user cancelled).
    bool PageDone(int done);
    // The same after each step of a stage of the job (the pages' preparation) whose count
    // of steps may still grow.
    bool StepDone(int done, int of);
    // A further stage of steps steps (the pages drawn after their preparation): the
    // progress goes on from where it stands, and PageDone counts from there.
    void NextStage(int steps);
    // Any thread.
    bool Cancelled() const { return m_bCancelled.load(); }

    // When a job that takes longer shows its progress.
    static constexpr int kShowProgressAfterMs = 1000;
    // How often the window's thread looks at the job's progress. Each change of the bar
    // paints the progress window at once, and that painting waits on the font and
    // drawing resources the work's pages use as well: ten times a second is smooth enough.
    static constexpr int kProgressEveryMs = 100;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the user's input may reach the object meanwhile.
    bool Reachable(QObject *object) const;
    // On the window's thread: the progress shown as the work has told it, and a cancel passed on.
    void ShowProgress();

    std::unique_ptr<QProgressDialog> m_pProgress;
    // Written by the work, read by the window's thread.
    std::atomic<int> m_nValue = 0;
    std::atomic<int> m_nMaximum = 1;
    std::atomic<bool> m_bCancelled = false;
    int m_nStageStart = 0; // the work's own: the progress before the stage running
};
