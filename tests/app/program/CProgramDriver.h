#pragma once
// Drives the program as a user does: the frame started by the application's start-up
// function, menu items triggered by their texts, keys typed and buttons clicked on the real
// windows, and every modal window (message boxes included) answered by a rule that clicks
// its buttons. Behind the serial port sits a simulated gauge whose channels follow a
// simulated building. Nothing inside the program is set by hand.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "tests/devices/sim/CSimGauge.h"
#include "tests/testrun/sim/CSimBuilding.h"

class COstrun1App;
class CMainFrame;
class CPageWindow;
class QAbstractButton;

// Answers modal windows as they come up, in whatever event loop runs, by the first rule
// whose name is in the window's title or texts. A window no rule knows is recorded and
// closed after a while, so that a test fails instead of hanging.
class CModalAnswerer : public QObject {
public:
    using Action = std::function<void(QWidget *)>;
    CModalAnswerer();
    // text: found in the window's title, class name or any of its labels.
    void On(const QString &text, Action action, bool once = false);
    // Clicks the button with this caption.
    void OnClick(const QString &text, const QString &button, bool once = false);
    void Remove(const QString &text);
    QStringList Answered() const { return m_Answered; }
    QStringList Unexpected() const { return m_Unexpected; }
    static QString Describe(QWidget *window);

private:
    struct Rule {
        QString text;
        Action action;
        bool once;
    };
    void Tick();
    QTimer m_Timer;
    std::vector<Rule> m_Rules;
    QPointer<QWidget> m_pBusy;
    QPointer<QWidget> m_pUnknown;
    qint64 m_nUnknownSince = 0;
    QStringList m_Answered;
    QStringList m_Unexpected;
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
void Click(QWidget *widget);
void Type(QWidget *widget, const QString &text);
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

namespace CProgramDriver {
inline COstrun1App *s_pApp = nullptr;
}
