/*
 * Drives the real program through its windows while a simulated gauge and building stand behind
 * its serial port. CModalAnswerer polls about every kTickMs for the active modal window. It
 * answers the window by the first matching rule, in a later zero-time timer callback while the
 * window is marked busy, and records and closes any window no rule matches once its time limit
 * passes. CBuildingRig feeds the gauge's readings from a CSimBuilding under a mutex, with an
 * optional operator knob overriding the gauge's fan command. The ProgramDriver functions send real
 * clicks and keys, and each click they cannot make goes to a process-wide miss list and to the
 * waits. CProgramSession ties these together: its constructor starts the gauge and registers the
 * run's rules, StartProgram writes the port settings, starts the application and arms a watchdog,
 * and its destructor restores the wait hook and ends the program.
 */
#include "tests/app/program/CProgramDriver.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1App.h"
#include "app/ui/COstrun1View.h"
#include "common/ui/CFieldDialog.h"
#include "common/ui/CMessageDialog.h"
#include "common/ui/CPageWindow.h"
#include "tests/support/MenuItems.h"
#include "testinfo/ui/CCustomPressuresWindow.h"
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/ui/CChangeRingDialog.h"
#include "testrun/ui/CCruiseDialog.h"
#include "testrun/ui/CRingTypeDialog.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/ScreenShown.h"
#include "tests/support/StoredPortChoice.h"
#include "tests/support/WaitFor.h"

namespace {
// Poll interval of the answerer, so it looks about 25 times a second in whatever event loop is
// running.
constexpr int kTickMs = 40;
// What every box that has the fan covered says.
const QString kCoverBox = QStringLiteral("Cover fan inlet to measure");
} // namespace

// --- modal windows ----------------------------------------------------------------------------

CModalAnswerer::CModalAnswerer()
{
    // The miss list and its problems are function statics shared by the whole process, so each new
    // answerer starts without misses left over from an earlier session.
    ProgramDriver::ForgetMisses();
    m_Timer.setInterval(kTickMs);
    // The timer fires inside nested modal loops too, which is how a window is answered while its
    // own exec() blocks the caller.
    QObject::connect(&m_Timer, &QTimer::timeout, this, [this] { Tick(); });
    m_Timer.start();
}

QStringList CModalAnswerer::TakeUnexpected()
{
    // Forgetting the problems as well keeps the test's later waits from ending on windows already
    // taken here; exchange hands back the list and leaves it empty.
    m_Problems.Forget();
    return std::exchange(m_Unexpected, {});
}

void CModalAnswerer::On(const QString &text, Action action, bool once)
{
    // A null action makes matching windows be left alone for good; a rule with no button runs its
    // action as soon as the text matches.
    m_Rules.push_back({text, std::move(action), once, QString()});
}

void CModalAnswerer::OnClick(const QString &text, const QString &button, bool once)
{
    // The button is kept in the rule so Tick holds the answer until the window shows it; the
    // lambda captures the caption by value.
    m_Rules.push_back({text, [button](QWidget *window) { ProgramDriver::ClickButton(window, button); }, once, button});
}

void CModalAnswerer::Remove(const QString &text)
{
    // Every rule with this text goes, once-only or not.
    std::erase_if(m_Rules, [&](const Rule &r) { return r.text == text; });
}

QString CModalAnswerer::Describe(QWidget *window)
{
    return WindowShown(window);
}

bool CModalAnswerer::Busy(QWidget *window) const
{
    // A destroyed window leaves a null QPointer, which never equals a live window.
    return std::any_of(m_Busy.begin(), m_Busy.end(), [window](const QPointer<QWidget> &w) { return w == window; });
}

void CModalAnswerer::Tick()
{
    // Counted on every tick, even when no modal window is up.
    ++m_nLooks;
    QWidget *window = QApplication::activeModalWidget();
    // A busy window's answer is still running, perhaps in a nested loop of a window it opened, so
    // it must not be answered twice.
    if (!window || !window->isVisible() || Busy(window))
        return;
    const QString seen = Describe(window);
    QString lacking;
    // Rules are tried in the order they were added and the first whose text is contained in the
    // description wins. HoldAfterCover therefore removes the general cover rule and adds it again
    // after its own.
    for (auto rule = m_Rules.begin(); rule != m_Rules.end(); ++rule) {
        if (!seen.contains(rule->text))
            continue;
        // Returning here also keeps the window out of the unknown timing below, so it is never
        // recorded or closed.
        if (!rule->action)
            return; // a window that closes by itself
        // A window still being filled is answered once it shows the button.
        if (!rule->button.isEmpty() && !ProgramDriver::Button(window, rule->button)) {
            lacking = rule->button;
            // Break, not continue: later rules are not tried on a window whose matching rule lacks
            // its button, and the missing caption is kept for the record.
            break;
        }
        // Answered holds rule texts, not windows, which is what later checks such as
        // contains("QFileDialog") rely on.
        m_Answered << rule->text;
        // Copied first because erasing invalidates the iterator and the rule it points to.
        const Rule answer = *rule;
        if (rule->once)
            m_Rules.erase(rule);
        Answer(window, answer);
        return;
    }
    // A job's progress asks nothing: it goes when the job ends.
    if (lacking.isEmpty() && qobject_cast<QProgressDialog *>(window))
        return;
    // The clock starts on the first tick that sees this unknown window; another window in front
    // resets it. With the default 8000 ms limit and 40 ms ticks, that is roughly 200 looks.
    if (m_pUnknown != window) {
        m_pUnknown = window;
        m_UnknownSince = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - m_UnknownSince > m_UnknownLimit) {
        const QString recorded =
            lacking.isEmpty() ? seen : seen + QStringLiteral(" (without the button \"%1\" to answer it)").arg(lacking);
        m_Unexpected << recorded;
        const QString context = m_ProblemContext ? m_ProblemContext() : QString();
        // Telling the problem ends the test's current waits at once, with the run's state from the
        // context function when one is set.
        m_Problems.Tell(QStringLiteral("unexpected window [") + recorded + QLatin1Char(']') +
                        (context.isEmpty() ? QString() : QStringLiteral(", when ") + context));
        // Cleared so the next unknown window, even at the same address, starts a fresh clock.
        m_pUnknown = nullptr;
        // A dialog is rejected so its exec() returns Rejected; any other modal widget is closed.
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    }
}

void CModalAnswerer::Answer(QWidget *window, const Rule &rule)
{
    // The answer runs outside this tick: it may open the next window, whose own loop needs
    // this timer again. Its window stays its own until it returns, whatever the windows it
    // opened meanwhile, and however long their answers took.
    m_Busy.emplace_back(window);
    // The QPointer turns null if the window is deleted before the callback runs, and the action is
    // then skipped.
    QPointer<QWidget> target = window;
    // With this as context, Qt drops the callback if the answerer is destroyed first; the action
    // is captured by value, so removing its rule meanwhile does not matter.
    QTimer::singleShot(0, this, [this, action = rule.action, target] {
        if (target)
            action(target);
        // (a window the answer closed for good has left a null behind, dropped here too)
        std::erase_if(m_Busy, [&target](const QPointer<QWidget> &w) { return w == target; });
    });
}

// --- the building -----------------------------------------------------------------------------

CBuildingRig::CBuildingRig()
{
    m_Building.m_dLagMs = 0.0; // the program's own readings take the time
    m_Building.m_nReadMs = 100;
    m_Building.m_dNoise = 0.05;
    m_Building.m_dFanNoise = 0.002;
    // The gauge asks this callback for each channel it reports; the setters below run on the
    // test's thread, hence the lock.
    gauge.SetReadingSource([this](int channel, int fanSpeed) { return Reading(channel, fanSpeed); });
}

void CBuildingRig::SetRing(int ring)
{
    std::lock_guard lock(m_Lock);
    m_Building.m_nRing = ring;
}

void CBuildingRig::SetKnobFor(double deltaP)
{
    std::lock_guard lock(m_Lock);
    // From now on Reading ignores the gauge's fan command and holds the building's command for
    // deltaP at the ring fitted now.
    m_dKnob = m_Building.CommandFor(deltaP, m_Building.m_nRing);
}

void CBuildingRig::ReleaseKnob()
{
    std::lock_guard lock(m_Lock);
    // Any negative value means no knob.
    m_dKnob = -1.0;
}

void CBuildingRig::SetFanCode(QChar code)
{
    std::lock_guard lock(m_Lock);
    m_Building.m_chFanCode = code;
}

void CBuildingRig::SetDepressurise(bool on)
{
    std::lock_guard lock(m_Lock);
    m_Building.m_bDepressurise = on;
}

double CBuildingRig::FanPressureAt(double deltaP)
{
    std::lock_guard lock(m_Lock);
    const int ring = m_Building.m_nRing;
    // Worked out without touching the knob or the building's fan command; the ring is read once
    // under the lock.
    return m_Building.FanPressure(m_Building.CommandFor(deltaP, ring), ring);
}

double CBuildingRig::Reading(int channel, int fanSpeed)
{
    std::lock_guard lock(m_Lock);
    // The gauge's lowest fan speed leaves the fan standing.
    const double command = m_dKnob >= 0.0 ? m_dKnob : (fanSpeed <= 40 ? 0.0 : fanSpeed);
    m_Building.SetFanSpeedControl(static_cast<int>(command));
    // The fan channel returns the fan pressure sampled together with the last building reading
    // (0.0 before any), yet the command above is applied first even on this path.
    if (channel == 2)
        return m_dFan;
    double building = 0.0;
    m_Building.Sample(&building, &m_dFan);
    return building;
}

// --- keys, clicks, windows --------------------------------------------------------------------

namespace ProgramDriver {

namespace {

QStringList &MissList()
{
    // Shared by every session in the process; ForgetMisses clears it.
    static QStringList misses; // the window's thread's
    return misses;
}

// The waits end on a miss: a click that found nothing to click has failed the test already.
CWaitProblems &MissProblems()
{
    static CWaitProblems problems;
    return problems;
}

void Miss(const QString &what)
{
    MissList() << what;
    // Written to stderr at once, so the miss shows even if the watchdog later ends the process.
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
    MissProblems().Tell(what);
}

} // namespace

QStringList Misses()
{
    // A copy: later misses do not change the list returned here.
    return MissList();
}

void ForgetMisses()
{
    MissList().clear();
    MissProblems().Forget();
}

void Click(QWidget *widget)
{
    if (!widget) {
        QWidget *front = QApplication::activeModalWidget();
        // The description of the window in front tells which window lacked the control.
        Miss(QStringLiteral("a click on a control that is not there") +
             (front ? QStringLiteral(", with [") + WindowShown(front) + QStringLiteral("] in front") : QString()));
        return;
    }
    // A check box or radio button takes a click on its box.
    const bool box = qobject_cast<QRadioButton *>(widget) || qobject_cast<QCheckBox *>(widget);
    // For example, a 100 by 20 check box is clicked at (8, 10), a 10-pixel-wide one at (5, 10);
    // any other widget is clicked at its centre.
    const QPoint at = box ? QPoint(std::min(8, widget->width() / 2), widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

bool ClickButton(QWidget *window, const QString &caption)
{
    // Button walks the window's children, so a null window goes straight to the miss.
    QAbstractButton *button = window ? Button(window, caption) : nullptr;
    if (!button) {
        Miss(QStringLiteral("no button \"%1\" to click on [%2]")
                 .arg(caption, window ? WindowShown(window) : QStringLiteral("no window")));
        return false;
    }
    Click(button);
    return true;
}

bool PressWhenOffered(const std::function<QWidget *()> &control, int limitMs)
{
    QWidget *offered = nullptr;
    // The window enables a button at its refresh after the run has moved on.
    if (!WaitFor(
            [&] {
                offered = control();
                // control() is asked again on each poll because the widget it finds may change
                // between refreshes; any modal window open anywhere keeps the press waiting.
                return offered && offered->isVisible() && offered->isEnabled() && !QApplication::activeModalWidget();
            },
            limitMs))
        return false;
    // The click goes to the widget from the last successful poll.
    Click(offered);
    return true;
}

void Type(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::MouseFocusReason);
    // Ctrl+A then Delete empties the field first, so the typed text replaces what was there
    // instead of adding to it.
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    QTest::keyClicks(widget, text);
}

void Paste(QWidget *field, const QString &text)
{
    // An editable combo box takes the paste in its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(field))
        field = combo->lineEdit();
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // The system clipboard is overwritten, after the select-all and before the paste.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

void Key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    // The int is passed on as a Qt::Key unchanged.
    QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
}

QAbstractButton *Button(QWidget *window, const QString &caption)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisible() && PlainMenuText(b->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')) == caption)
            return b;
    return nullptr;
}

bool Trigger(CMainFrame *frame, const QString &item)
{
    // "Submenu/Item" names an item of that submenu only.
    const QString submenu = item.contains(u'/') ? item.section(u'/', 0, 0) : QString();
    return ChooseMenuItem(frame->menuBar(), item.section(u'/', -1), submenu);
}

CPageWindow *OpenPage(CMainFrame *frame)
{
    // The first visible page that is not a dialog; null between pages, when none is shown.
    for (CPageWindow *page : frame->View()->findChildren<CPageWindow *>())
        if (page->isVisible() && !qobject_cast<QDialog *>(page))
            return page;
    return nullptr;
}

QString Texts(QWidget *window)
{
    QStringList texts;
    // Labels come in findChildren order, and FillPage's startsWith tests rely on the page title
    // being the first non-empty one.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

} // namespace ProgramDriver

// --- a session of the program -----------------------------------------------------------------

namespace {

using namespace ProgramDriver;

// Every empty field of a window filled as an engineer would.
void FillEmptyEdits(QWidget *window, const QString &text)
{
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() && edit->text().isEmpty()
            && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            Type(edit, text);
}

} // namespace

CProgramSession::CProgramSession()
{
    rig.gauge.SetBatteryByte(212); // 9 V
    // A gauge that fails to start is only recorded as a failure; construction goes on.
    rig.gauge.Start();
    if (!rig.gauge.Ok())
        Fail(QStringLiteral("the simulated gauge did not start"));
    answers.On(QStringLiteral("CWelcomePanel"), nullptr); // closes by itself
    // A report's PDF notice goes when its job ends, however long a busy machine takes.
    answers.On(QStringLiteral("The PDF file is being generated and saved."), nullptr);
    // These rules come first in the list, so a test's later rule with the same text never wins
    // unless Remove drops them.
    AnswerEquipment();
    AnswerRunPrompts();
    answers.SetProblemContext([this] { return RunShown(); });
    // A wait that gives up also tells the run as the screen shows it and the last windows
    // answered.
    m_ScreenBefore = g_WaitForScreen;
    g_WaitForScreen = [this] {
        const QStringList answered = answers.Answered();
        // Only the last five, e.g. items 7 to 11 of 12 answered, or all of them when there are
        // fewer.
        const QStringList last = answered.mid(std::max<qsizetype>(answered.size() - 5, 0));
        return RunShown() + QStringLiteral("; ") + ScreenShown() + QStringLiteral("; last answered: ") +
               last.join(QStringLiteral(", "));
    };
}

CProgramSession::~CProgramSession()
{
    // Restored before the program ends, so no wait after the session calls into its members.
    g_WaitForScreen = m_ScreenBefore;
    EndProgram();
}

bool CProgramSession::StartProgram(const std::vector<std::pair<int, const CSimGauge *>> &ports,
                                   std::array<int, 4> portNumbers)
{
    QSettings settings;
    // Ports left by an earlier session are cleared before the new ones are written.
    settings.remove(QStringLiteral("SerialPorts"));
    // The rig's gauge always goes on COM3 first; an entry of ports for port 3 overwrites it.
    settings.setValue(QStringLiteral("SerialPorts/COM3"), QString::fromStdString(rig.gauge.DevicePath()));
    for (const auto &[com, gauge] : ports)
        settings.setValue(QStringLiteral("SerialPorts/COM%1").arg(com), QString::fromStdString(gauge->DevicePath()));
    StorePortChoice(settings, portNumbers);
    // Unless a test is about how long a device may take over a byte, the rig's: a gauge that
    // goes silent ends the run at the rig's time-out as it would at the protocol's.
    StoreByteTimeout(settings, byteTimeoutMs);
    settings.sync();
    // s_pApp must be set before this is called; a failed InitInstance is reported as false.
    if (!CProgramDriver::s_pApp || !CProgramDriver::s_pApp->InitInstance())
        return false;
    frame = CProgramDriver::s_pApp->Frame();
    if (!frame)
        return false;
    // A program that never comes back from a window fails here instead of hanging.
    m_Watchdog.setSingleShot(true);
    QObject::connect(&m_Watchdog, &QTimer::timeout, [this] {
        std::fprintf(stderr, "The program did not come back; status: %s\nwindows answered: %s\nunknown: %s\n",
                     Status().toUtf8().constData(), answers.Answered().join(QStringLiteral(", ")).toUtf8().constData(),
                     answers.Unexpected().join(QStringLiteral(" / ")).toUtf8().constData());
        // _Exit skips destructors and exit handlers, so the process ends even when stuck inside a
        // modal loop; the state is printed first.
        std::_Exit(1);
    });
    // Armed only once the program has started; EndProgram stops it.
    m_Watchdog.start(kWatchdogMs);
    return true;
}

void CProgramSession::EndProgram()
{
    m_Watchdog.stop();
    // Only a started program is exited, and nulling frame makes the destructor's second call do
    // nothing.
    if (frame)
        CProgramDriver::s_pApp->ExitInstance(0);
    frame = nullptr;
}

void CProgramSession::AnswerEquipment()
{
    answers.On(QStringLiteral("CEquipmentInfoWindow"), [this](QWidget *w) {
        FillEmptyEdits(w, QStringLiteral("E2E-1"));
        auto *dialog = static_cast<CFieldDialog *>(w);
        // The fan on the list is the fan the building has.
        const int fan = static_cast<QComboBox *>(dialog->Control(CEquipmentInfoWindow::FanModel))->currentIndex();
        const char codes[] = {'3', '5', '4', 'A', 'B'};
        // The fan list's index picks the rig's fan code: index -1, when nothing is chosen, clamps
        // to 0, and any index above 4 clamps to 4.
        rig.SetFanCode(QLatin1Char(codes[std::clamp(fan, 0, 4)]));
        for (int id : {CEquipmentInfoWindow::FanExpiry, CEquipmentInfoWindow::MicroExpiry,
                       CEquipmentInfoWindow::BaroExpiry, CEquipmentInfoWindow::ThermoExpiry}) {
            auto *picker = static_cast<QDateEdit *>(dialog->Control(id));
            // A picker that shows a date after the year 2000 keeps it; FillEmptyEdits left these
            // spin-box editors alone.
            if (!picker->text().trimmed().isEmpty() && picker->date().year() > 2000)
                continue;
            picker->setFocus(Qt::MouseFocusReason);
            Key(picker, Qt::Key_Up); // a date to start from
            for (int k = 0; k < 2; ++k)
                Key(picker, Qt::Key_Tab);
            for (int k = 0; k < 3; ++k)
                Key(picker, Qt::Key_Up); // three years on
        }
        if (m_TakePicture)
            m_TakePicture(w, QStringLiteral("program-equipment"));
        // A missing OK button is recorded as a miss rather than crashing the answer.
        Click(Button(w, QStringLiteral("OK")));
    });
}

void CProgramSession::CoverTheFan(QWidget *box)
{
    // Before the fan is covered the operator's hand lets the fan go (semi-automatic).
    rig.ReleaseKnob();
    Click(Button(box, QStringLiteral("OK")));
}

void CProgramSession::HoldAfterCover(const QString &cover, Held what)
{
    // This box's rule goes before the one every cover box has.
    answers.Remove(kCoverBox);
    answers.On(
        cover,
        [this, what](QWidget *w) {
            // The hold is set before the fan is covered and OK is clicked, so it is in place
            // before the run moves on.
            if (what == Held::ZeroFlowReading)
                rig.gauge.HoldOnce(CSimGauge::kReadChannelA);
            else
                rig.gauge.HoldOnce(CSimGauge::kAutoZero, 1);
            CoverTheFan(w);
        },
        true);
    answers.On(kCoverBox, [this](QWidget *w) { CoverTheFan(w); });
}

void CProgramSession::AnswerRunPrompts()
{
    answers.On(kCoverBox, [this](QWidget *w) { CoverTheFan(w); });
    for (const char *notice : {"Zero Flow Pressure (Pa):", "Remove fan inlet cover"})
        answers.OnClick(QString::fromLatin1(notice), QStringLiteral("OK"));
    answers.On(QStringLiteral("CEnvironmentalConditionsWindow"), [](QWidget *w) {
        auto *d = static_cast<CFieldDialog *>(w);
        using E = CEnvironmentalConditionsWindow;
        const std::pair<int, const char *> fields[] = {
            {E::PretestIndoor, "20"},      {E::PretestOutdoor, "20"},       {E::PosttestIndoor, "20"},
            {E::PosttestOutdoor, "20"},    {E::PretestBarometric, "1013"},  {E::PosttestBarometric, "1013"},
            {E::PretestWind, "2"},         {E::PosttestWind, "2"}};
        for (auto [id, text] : fields)
            if (QWidget *edit = d->Control(id); edit && edit->isVisible())
                Type(edit, QString::fromLatin1(text));
        Click(Button(w, QStringLiteral("OK")));
    });
    answers.On(QStringLiteral("CRingTypeDialog"), [this](QWidget *w) {
        auto *dialog = static_cast<CRingTypeDialog *>(w);
        Click(dialog->Radio(kStartRing));
        // The click is checked, so a radio button that ignores it is reported instead of going on
        // with the wrong ring.
        if (!dialog->Radio(kStartRing)->isChecked())
            Fail(QStringLiteral("the ring fitted could not be chosen"));
        rig.SetRing(kStartRing);
        Click(dialog->Button(CRingTypeDialog::Proceed));
    });
    answers.On(QStringLiteral("CChangeRingDialog"), [this](QWidget *w) {
        auto *dialog = static_cast<CChangeRingDialog *>(w);
        QAbstractButton *proceed = dialog->Button(CChangeRingDialog::Continue);
        const QString caption = proceed->text();
        const int at = caption.indexOf(QStringLiteral("Ring "));
        // The letter after "Ring " becomes the ring number, e.g. "Ring C" gives 3; a caption
        // without it leaves the rig's ring as it was.
        if (at >= 0)
            rig.SetRing(caption.at(at + 5).unicode() - 'A' + 1);
        Click(proceed);
    });
}

CTestScreenWindow *CProgramSession::NewTestToScreen(int methodRadio, const std::function<void()> &beforeNext)
{
    if (!Trigger(frame, QStringLiteral("New Test")))
        Fail(QStringLiteral("New Test could not be chosen"));
    if (!WaitFor([&] { return OpenPage(frame) != nullptr; }, 20000))
        Fail(QStringLiteral("New Test showed no page"));
    // At most eight pages are filled; the loop stops at the test screen or when no page shows.
    // Failures are recorded and the walk goes on.
    for (int i = 0; i < 8; ++i) {
        CPageWindow *page = OpenPage(frame);
        if (!page || qobject_cast<CTestScreenWindow *>(page))
            break;
        FillPage(page, methodRadio);
        if (beforeNext)
            beforeNext();
        NextPage(page);
    }
    return Screen();
}

bool CProgramSession::NextPage(CPageWindow *page)
{
    QAbstractButton *next = page ? Button(page, QStringLiteral("Next")) : nullptr;
    if (!next)
        return false;
    Click(next);
    // The wait's outcome is ignored: the result only says whether Next was clicked.
    WaitFor([&] { return OpenPage(frame) != page; }, 10000);
    return true;
}

void CProgramSession::FillPage(CPageWindow *page, int methodRadio)
{
    // Pages are told apart by their first label's text or by their type.
    const QString title = Texts(page);
    if (title.startsWith(QStringLiteral("Building Information"))) {
        FillEmptyEdits(page, QStringLiteral("200")); // volume, areas, storeys...
    } else if (title.startsWith(QStringLiteral("Testing Conditions"))) {
        for (QTextEdit *edit : page->findChildren<QTextEdit *>())
            if (edit->isVisible() && edit->toPlainText().isEmpty())
                Type(edit, QStringLiteral("None"));
        FillEmptyEdits(page, QStringLiteral("None"));
    } else if (qobject_cast<CTestSettingsWindow *>(page)) {
        // The direction is always clicked to depressurize here, then the caller's method radio
        // button.
        Click(page->Control(CTestSettingsWindow::Depressurize));
        Click(page->Control(methodRadio));
        // Few samples per station keep the run short, and few stations where the caller
        // names its own.
        Type(page->Control(CTestSettingsWindow::Samples), samplesPerPoint);
        if (!customTargets.empty()) {
            Click(page->Control(CTestSettingsWindow::CustomSet));
            // Registered before the click that opens the window, so its modal loop finds the rule.
            answers.On(QStringLiteral("CCustomPressuresWindow"), [this](QWidget *w) {
                auto *dialog = static_cast<CCustomPressuresWindow *>(w);
                for (int k = 0; k < 20; ++k) // the dialog's twenty entries
                    Type(dialog->Edit(k), k < int(customTargets.size()) ? QString::number(customTargets[k])
                                                                         : QString());
                Click(dialog->Control(CCustomPressuresWindow::Ok));
            }, true);
            Click(page->Control(CTestSettingsWindow::EditCustom));
            // Checked right after the click, relying on the window's modal loop running and its
            // answer being given before the click returns.
            if (!answers.Answered().contains(QStringLiteral("CCustomPressuresWindow")))
                Fail(QStringLiteral("the custom target pressures were not entered"));
        }
    }
}

void CProgramSession::AnswerCruiseDialog(bool zeroFlowFirst, const QString &pressure)
{
    // A once-only rule: it answers the next cruise window and is then erased; the values are
    // captured by value.
    answers.On(
        QStringLiteral("CCruiseDialog"),
        [zeroFlowFirst, pressure](QWidget *w) {
            auto *dialog = static_cast<CCruiseDialog *>(w);
            Click(dialog->ZeroFlowRadio(zeroFlowFirst));
            Type(dialog->PressureEdit(), pressure);
            Click(dialog->Button(CCruiseDialog::Ok));
        },
        true);
}

bool CProgramSession::StartTest(bool depressurise)
{
    // Waits up to 30 s for the screen to show and monitor before anything is set.
    if (!WaitFor([&] { return Screen() && Status() == QStringLiteral("Idle - Monitoring"); }, 30000))
        return false;
    // The building's direction is set before Start Test is pressed, so the first readings already
    // follow it.
    rig.SetDepressurise(depressurise);
    // Idle shows before the window offers Start Test (the gauge's check may still be going on).
    return PressWhenOffered([this]() -> QWidget * {
        CTestScreenWindow *screen = Screen();
        auto *start = screen ? qobject_cast<QAbstractButton *>(screen->Control(CTestScreenWindow::StartStop)) : nullptr;
        // Only a button whose caption reads "Start Test" is offered, so a button that now stops a
        // run is never pressed.
        return start && PlainMenuText(start->text()) == QStringLiteral("Start Test") ? start : nullptr;
    });
}

WaitResult CProgramSession::RunsToItsEnd(int completed)
{
    // Both must hold together: the exact count of completed tests and the idle status, for up to
    // kRunLimitMs.
    return WaitFor([&] { return CompletedTests() == completed && Status() == QStringLiteral("Idle - Monitoring"); },
                   kRunLimitMs);
}

int CProgramSession::CompletedTests() const
{
    CTestScreenWindow *s = Screen();
    // -1 when no test screen shows; a label that is not a number reads as 0.
    return s ? static_cast<QLabel *>(s->Control(CTestScreenWindow::Completed))->text().toInt() : -1;
}

QString CProgramSession::SaveAs(const QString &name)
{
    // A new folder for each save.
    return SaveAsPath(CTestEnvironment::NewFolder(QStringLiteral("saved")) + QLatin1Char('/') + name);
}

QString CProgramSession::SaveAsPath(const QString &path)
{
    // The rule is registered before the menu opens the dialog, so the dialog's own loop answers
    // it.
    AnswerFileDialogWith(path);
    if (!Trigger(frame, QStringLiteral("Save Current Test File")))
        Fail(QStringLiteral("Save Current Test File could not be chosen"));
    if (!WaitFor([&] { return QFile::exists(path); }, 20000))
        Fail(QStringLiteral("nothing saved at ") + path);
    return TestFileText(path);
}

void CProgramSession::AnswerFileDialogWith(const QString &path)
{
    // The dialog's name field is found by its object name; the path typed and Return accept the
    // dialog.
    answers.On(QStringLiteral("QFileDialog"), [path](QWidget *w) {
        QLineEdit *edit = w->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        Type(edit, path);
        Key(edit, Qt::Key_Return);
    }, true);
}

void CProgramSession::OpenFile(const QString &path)
{
    AnswerFileDialogWith(path);
    if (!Trigger(frame, QStringLiteral("Retrieve Existing Test")))
        Fail(QStringLiteral("Retrieve Existing Test could not be chosen"));
    // Done only once the file dialog's rule has fired and a page shows.
    if (!WaitFor([&] { return answers.Answered().contains(QStringLiteral("QFileDialog")) && OpenPage(frame); }, 20000))
        Fail(QStringLiteral("nothing opened from ") + path);
}

QString TestFileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Only text after the FF FE byte-order mark, read as UTF-16 little-endian, is taken; anything
    // else gives an empty string.
    if (bytes.size() < 2 || bytes[0] != char(0xFF) || bytes[1] != char(0xFE))
        return {};
    // An odd trailing byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

QString FileValue(const QString &text, const QString &key)
{
    // The key must start a line after a newline, so the first line of the text never matches, and
    // the key matches as a prefix, e.g. "Vol" finds "Volume".
    const qsizetype at = text.indexOf(QLatin1Char('\n') + key);
    if (at < 0)
        return {};
    const qsizetype start = at + 1 + key.size();
    // For "\nVolume  200\n" and key "Volume", the text between the key and the next newline is
    // trimmed to "200".
    return text.mid(start, text.indexOf(QLatin1Char('\n'), start) - start).trimmed();
}

CTestScreenWindow *CProgramSession::Screen() const
{
    if (!frame)
        return nullptr;
    // Null unless the open page is the test screen.
    return qobject_cast<CTestScreenWindow *>(OpenPage(frame));
}

QString CProgramSession::RunShown() const
{
    // Stays "no test screen" when no screen shows.
    QString phase = QStringLiteral("no test screen");
    if (const CTestScreenWindow *s = Screen()) {
        switch (s->Shown().phase) {
        case RunPhase::Idle:
            phase = QStringLiteral("idle");
            break;
        case RunPhase::Starting:
            phase = QStringLiteral("starting");
            break;
        case RunPhase::ZeroFlow:
            phase = QStringLiteral("zero flow");
            break;
        case RunPhase::Adjusting:
            phase = QStringLiteral("adjusting");
            break;
        case RunPhase::Sampling:
            phase = QStringLiteral("sampling");
            break;
        case RunPhase::Cruising:
            phase = QStringLiteral("cruising");
            break;
        }
    }
    return QStringLiteral("status \"") + Status() + QStringLiteral("\", phase ") + phase +
           QStringLiteral(", the gauge's last exchange ") + QString::fromStdString(rig.gauge.LastExchange());
}

QString CProgramSession::Status() const
{
    CTestScreenWindow *s = Screen();
    // Empty when no test screen shows.
    return s ? static_cast<QLabel *>(s->Control(CTestScreenWindow::Status))->text() : QString();
}
