#pragma once
// A report job worked out step by step and drawn page by page on the window's thread, with
// the window's events handled between steps and pages, so the window answers while a long
// report is prepared and goes to a PDF, a printer or the preview.
// Meanwhile no click, key, shortcut or close reaches any window but the job's own progress
// window (or a question that comes up on top): the test cannot be changed or closed under
// the pages. A job that runs longer than a second shows its progress, with a Cancel button.
// (A tool without widgets only has its events handled between pages.)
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

    // After each page: shows the progress, lets the windows handle their events, and says
    // whether the job goes on (false once the user cancelled).
    bool PageDone(int done);
    // The same after each step of a stage of the job (the pages' preparation) whose count
    // of steps may still grow.
    bool StepDone(int done, int of);
    // A further stage of steps steps (the pages drawn after their preparation): the
    // progress goes on from where it stands, and PageDone counts from there.
    void NextStage(int steps);
    bool Cancelled() const;

    // When a job that takes longer shows its progress.
    static constexpr int kShowProgressAfterMs = 1000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the user's input may reach the object meanwhile.
    bool Reachable(QObject *object) const;

    std::unique_ptr<QProgressDialog> m_pProgress;
    int m_nStageStart = 0; // the progress before the stage running
};
