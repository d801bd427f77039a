#pragma once
// What the window's thread does each time the program has written to a simulated gauge (a
// byte received there), for as long as this lives: a test acts while the program talks to
// its gauge, as the event comes, not when a timer happens to land.
#include <functional>

#include <QObject>

#include "tests/devices/sim/CPtyInstrument.h"

class WhenTheGaugeHears : public QObject {
public:
    WhenTheGaugeHears(CPtyInstrument &gauge, std::function<void()> act) : m_Gauge(gauge), m_Act(std::move(act))
    {
        m_Gauge.SetOnReceived([this] {
            QMetaObject::invokeMethod(
                this, [this] { m_Act(); }, Qt::QueuedConnection);
        });
    }
    // No call comes from the gauge after this, and the calls posted before it go with the object.
    ~WhenTheGaugeHears() override { m_Gauge.SetOnReceived(nullptr); }
    WhenTheGaugeHears(const WhenTheGaugeHears &) = delete;
    WhenTheGaugeHears &operator=(const WhenTheGaugeHears &) = delete;

private:
    CPtyInstrument &m_Gauge;
    std::function<void()> m_Act;
};
