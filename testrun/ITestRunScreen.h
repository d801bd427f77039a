#pragma once
// What the test screen's window has of the run: the snapshot the engine publishes, the
// queue its commands go into, and the session's test data and test settings it shows. The
// window reads and sends nothing else.
#include "calc/CTestDataModel.h"
#include "calc/ITestPages.h"
#include "testrun/COperatorInput.h"
#include "testrun/CRunDataLock.h"
#include "testrun/TestRunSnapshot.h"

class ITestRunScreen {
public:
    virtual ~ITestRunScreen() = default;
    // The run as last published.
    virtual TestRunSnapshot Snapshot() const = 0;
    // A command for the engine, judged once: taken by the step that runs, or refused. The
    // number the queue gave it (TestRunSnapshot::judgedSeq tells when it has been judged); 0
    // when it went into no queue.
    virtual unsigned Send(const OperatorEvent &command) = 0;
    // The number the queue gave the last Start Test (kStartStop) or Cruise pressed against the
    // idle screen; 0 before the first.
    virtual unsigned LastStartSent(OperatorEvent::Kind kind) const = 0;
    // A Start Test (or Cruise) pressed on the idle screen that the run as read (run) has not
    // judged yet: the screen is the start's from the press, and the program is not idle. The
    // test screen's buttons and the main window's menus both read it here, each against the
    // snapshot it shows, so that it survives the screen's window.
    bool StartPending(const TestRunSnapshot &run, OperatorEvent::Kind kind) const
    {
        return LastStartSent(kind) > run.judgedSeq;
    }
    bool StartPending(const TestRunSnapshot &run) const
    {
        return StartPending(run, OperatorEvent::kStartStop) || StartPending(run, OperatorEvent::kCruise);
    }
    // The measured data of both directions, for the graph's points; read only, and only while
    // the window holds the run's lock (for the moment of the read, never across a dialog).
    virtual const CTestDataModel &TestData() const = 0;
    virtual CRunDataLock &DataLock() = 0;
    // The test settings (method, mode, zones); null while the session has none.
    virtual const ITestPages *Pages() const = 0;
};

// A press given against the run the screen shows: the engine judges it by that run.
inline OperatorEvent PressOn(const TestRunSnapshot &shown, OperatorEvent::Kind kind, int value = 0, int detail = 0)
{
    return {kind, value, detail, shown.run, shown.Busy(), shown.step};
}
