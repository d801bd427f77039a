#pragma once
// Drives the program as a user does: the frame started by the application's start-up
// function, menu items triggered by their texts, keys typed and buttons clicked on the real
// windows, and every modal window (message boxes included) answered by a rule that clicks
// its buttons. Behind the serial port sits a simulated gauge whose channels follow a
// simulated building. Nothing inside the program is set by hand.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "common/ui/CPageWindow.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/WaitFor.h"
#include "tests/testrun/sim/CSimBuilding.h"

class COstrun1App;
class CMainFrame;
class CTestScreenWindow;
class QAbstractButton;

// Answers modal windows as they come up, in whatever event loop runs, by the first rule
// whose name is in the window's title or texts. A window no rule knows is recorded and
// closed after a while, so that a test fails instead of hanging; it is told to the test's
// waits as a problem (tests/support/WaitFor.h), which end at once: a box such as
// "Communication lost." has ended the run they wait on.
// A window whose answer runs is left to it, however long the answer takes and whatever
// windows it opens and has answered on the way (a file dialog, a question). A progress window
// asks nothing: it goes when its job ends, however slow the machine, unless a rule of the
// test takes it.
class CModalAnswerer : public QObject {
public:
    using Action = std::function<void(QWidget *)>;
    // How long a window no rule knows stays up before it is recorded and closed.
    static constexpr int kUnknownLimitMs = 8000;
    CModalAnswerer();
    // What a problem told of a window no rule knew says besides the window (the run's state
    // then), read as the window is recorded.
    void SetProblemContext(std::function<QString()> context) { m_ProblemContext = std::move(context); }
    // For the answerer's own tests: a shorter time before a window no rule knows is recorded.
    void SetUnknownLimit(int ms) { m_UnknownLimit = std::chrono::milliseconds(ms); }
    // text: found in the window's title, class name or any of its labels.
    void On(const QString &text, Action action, bool once = false);
    // Clicks the button with this caption once the window shows it; a window that never
    // does is recorded as no rule knew it, with the button it lacked.
    void OnClick(const QString &text, const QString &button, bool once = false);
    void Remove(const QString &text);
    QStringList Answered() const { return m_Answered; }
    QStringList Unexpected() const { return m_Unexpected; }
    // How many times it has looked for a modal window so far.
    int Looks() const { return m_nLooks; }
    // For a test whose own case is a window no rule knows: the windows recorded, forgotten
    // here and by the waits.
    QStringList TakeUnexpected();
    static QString Describe(QWidget *window);

private:
    struct Rule {
        QString text;
        Action action;
        bool once;
        QString button; // the action's button, which the window must show first; empty: none
    };
    void Tick();
    void Answer(QWidget *window, const Rule &rule);
    bool Busy(QWidget *window) const;
    QTimer m_Timer;
    std::vector<Rule> m_Rules;
    // The windows whose answers run, outermost first: an answer's own windows are answered in
    // loops that run inside it.
    std::vector<QPointer<QWidget>> m_Busy;
    QPointer<QWidget> m_pUnknown;
    std::chrono::steady_clock::time_point m_UnknownSince;
    std::chrono::milliseconds m_UnknownLimit{kUnknownLimitMs};
    int m_nLooks = 0;
    QStringList m_Answered;
    QStringList m_Unexpected;
    std::function<QString()> m_ProblemContext;
    CWaitProblems m_Problems; // the windows no rule knew
};

// The building behind the gauge, on the gauge's thread; the test sets the operator's hands.
class CBuildingRig {
public:
    CBuildingRig();
    CSimGauge gauge;
    // The ring fitted and, for the semi-automatic method, the fan command of the operator's
    // knob (negative: the fan follows the gauge's fan command).
    void SetRing(int ring);
    void SetKnobFor(double deltaP);
    void ReleaseKnob();
    void SetFanCode(QChar code);
    void SetDepressurise(bool on);
    // What the fan pressure channel shows while the building is held at deltaP.
    double FanPressureAt(double deltaP);
    double LeakageC() const { return m_Building.m_dLeakageC; }
    double LeakageN() const { return m_Building.m_dLeakageN; }

private:
    double Reading(int channel, int fanSpeed);
    mutable std::mutex m_Lock;
    CSimBuilding m_Building;
    double m_dKnob = -1.0;
    double m_dFan = 0.0;
};

namespace ProgramDriver {
// A click on the control. A control that is not there (a button the window does not show)
// gets none: the test is told, by Misses and by its waits, which end at once, never a crash.
void Click(QWidget *widget);
// Clicks the window's visible button with this caption; false, and told as Click tells, with
// the caption and the window, when the window shows none.
bool ClickButton(QWidget *window, const QString &caption);
// The clicks the driver could not make since the last Forget, one line each.
QStringList Misses();
void ForgetMisses();
// Clicks the control control() finds once the window shows it enabled, with no box open over
// it, as an engineer presses only what the window offers; false when it was not offered
// within limitMs.
bool PressWhenOffered(const std::function<QWidget *()> &control, int limitMs = 30000);
void Type(QWidget *widget, const QString &text);
// Ctrl+A, then Ctrl+V with the text on the real clipboard, as the engineer replaces a field's
// text (an editable list's too) with one copied from another program.
void Paste(QWidget *field, const QString &text);
void Key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A visible button of the window with this caption (ampersands ignored).
QAbstractButton *Button(QWidget *window, const QString &caption);
// Triggers the menu item with this text (ampersands and dots ignored) of the frame; an item
// of a submenu may be named "Submenu/Item".
bool Trigger(CMainFrame *frame, const QString &item);
// The page shown in the view.
CPageWindow *OpenPage(CMainFrame *frame);
// Everything the window shows in labels, joined by new lines.
QString Texts(QWidget *window);
} // namespace ProgramDriver

// The text of a test file (wide text after its byte-order mark); empty when it is not one.
QString TestFileText(const QString &path);
// The value of a line "key value" of a saved file's text; empty when it has none.
QString FileValue(const QString &text, const QString &key);

namespace CProgramDriver {
inline COstrun1App *s_pApp = nullptr;
}

// The program started as main() starts it, against the simulated building, and the user's
// ways through it: a new test walked to its test screen, a test started and run to its end,
// saved. The windows of a run are answered as an engineer would. What went wrong is kept
// for the caller (a test, a benchmark) to report.
class CProgramSession {
public:
    static constexpr int kStartRing = 2;
    static constexpr int kWatchdogMs = 570000; // below a test's own time limit (ctest's TIMEOUT)
    // What a wait on a run's progress allows: a whole run (its zero flows take their half
    // minutes of real time whatever the machine) on a slow, busy machine. A run that can no
    // longer give what a wait waits for ends it sooner, with the box that ended the run.
    static constexpr int kRunLimitMs = 240000;

    // The gauge started with a full battery, and the answers to the windows of a run.
    CProgramSession();
    virtual ~CProgramSession();
    CModalAnswerer answers;
    CBuildingRig rig;
    CMainFrame *frame = nullptr;
    std::vector<int> customTargets; // the target pressures of a custom set, if any
    // The samples a point takes, as typed on the Test Settings page: few keep a run short.
    QString samplesPerPoint = QStringLiteral("3");
    // How long the program's serial devices wait for a byte, as its settings give it at start.
    int byteTimeoutMs = kRigByteTimeoutMs;

    // The engineer's port settings from an earlier session (the gauge of the building on
    // COM3 as the primary device unless said otherwise), then the program started as main()
    // starts it. False when it did not start.
    bool StartProgram(const std::vector<std::pair<int, const CSimGauge *>> &ports = {},
                      std::array<int, 4> portNumbers = {3, 0, 0, 0});
    // Ends the program, as its last window closing does.
    void EndProgram();
    // New Test, and the pages filled on the way to the test screen with the method chosen.
    // beforeNext, when given, is called just before each click on Next (the last opens the
    // screen).
    CTestScreenWindow *NewTestToScreen(int methodRadio, const std::function<void()> &beforeNext = {});
    // Start Test pressed once the screen monitors the gauge, the building set for the direction.
    bool StartTest(bool depressurise);
    // Every cruise box from now on answered: its zero flow measured first or not, this
    // building pressure typed, OK.
    void AnswerCruiseDialog(bool zeroFlowFirst, const QString &pressure);
    // The texts of the boxes that have the fan covered: before the zero flow that opens a test
    // or a cruise, and before the one that closes a test.
    static constexpr const char *kCoverAtStart = "starting building Zero Flow Pressure";
    static constexpr const char *kCoverAtEnd = "ending building Pressure";
    // What the gauge holds after a cover box: the zero flow's first reading, or the report of
    // the auto-zero before it (its echo goes at once).
    enum class Held { ZeroFlowReading, AutoZeroReport };
    // The next cover box whose text holds `cover` is answered as ever, and from then on the
    // gauge holds its answer to the first exchange of that kind until rig.gauge.Release(): the
    // run stays in it, its zero flow not yet measured (between the box and that exchange the
    // gauge hears no other command of its kind). A zero flow looks at the operator's commands
    // before each of its readings and not after its last, and it takes several (a test's
    // thirty one-second averages, a cruise's the samples of a point); a command given while its
    // first reading, or the auto-zero before it, is held is therefore judged there, however
    // slow the machine. The test releases the gauge once it has given what it gives, never on
    // a clock. A hold that outlasts the program's byte time-out (a window's thread kept from
    // its events that long) costs that exchange a try, which the run survives; the order stays
    // the same. One that outlasts all its tries (some ten seconds here) loses the gauge, and
    // "Communication lost." ends the test's waits: a failure, never a press judged elsewhere.
    void HoldAfterCover(const QString &cover, Held what);
    // The run has ended with this many completed tests and the screen monitors again.
    WaitResult RunsToItsEnd(int completed);
    int CompletedTests() const;
    // Saves through the menu and its file dialog; the file's text.
    QString SaveAs(const QString &name);
    QString SaveAsPath(const QString &path);
    // The next file dialog gets the path typed into its name field and Enter.
    void AnswerFileDialogWith(const QString &path);
    // Opens a test file through File > Retrieve Existing Test and its file dialog.
    void OpenFile(const QString &path);
    CTestScreenWindow *Screen() const;
    QString Status() const;
    // The run as the screen shows it, for a failure's message: the status, the phase, and the
    // last bytes between the program and the gauge.
    QString RunShown() const;
    // Next on the open page until the page of this kind shows.
    template <typename Page> Page *NextTo(int limit = 8)
    {
        for (int i = 0; i < limit; ++i) {
            CPageWindow *page = ProgramDriver::OpenPage(frame);
            if (auto *wanted = qobject_cast<Page *>(page))
                return wanted;
            if (!NextPage(page))
                return nullptr;
        }
        return nullptr;
    }
    // What went wrong on the way, one line each.
    QStringList Failures() const { return m_Failures; }
    // The failures, the clicks that could not be made and every window no rule knew, one
    // line each.
    QStringList Problems() const
    {
        QStringList problems = m_Failures + ProgramDriver::Misses();
        for (const QString &u : answers.Unexpected())
            problems << QStringLiteral("unexpected window: ") + u;
        return problems;
    }
    // Takes a picture of a window worth a look (the equipment dialog as filled).
    std::function<void(QWidget *, const QString &)> m_TakePicture;

protected:
    void Fail(const QString &what) { m_Failures << what; }

private:
    void AnswerEquipment();
    void AnswerRunPrompts();
    // The cover box answered: the operator's hand lets the fan go (semi-automatic), OK.
    void CoverTheFan(QWidget *box);
    void FillPage(CPageWindow *page, int methodRadio);
    // Next pressed on the page; false when it has none.
    bool NextPage(CPageWindow *page);
    QTimer m_Watchdog;
    QStringList m_Failures;
    std::function<QString()> m_ScreenBefore; // what failed waits printed before the session
};
