#pragma once
// How long a window went without handling its events: a timer posts an event to the window
// every few milliseconds, and the longest time between two deliveries is the longest the
// window could not have answered a click or a key. A timer that cannot fire (a thread busy
// in one go) posts nothing, so that time shows as one long gap.
#include <algorithm>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

class CEventGapMeter : public QObject {
public:
    static constexpr QEvent::Type kTick = QEvent::Type(QEvent::User + 27);

    explicit CEventGapMeter(QObject *window, int intervalMs = 5) : m_pWindow(window)
    {
        window->installEventFilter(this);
        QObject::connect(&m_Poster, &QTimer::timeout, this, [this] {
            if (m_pWindow)
                QCoreApplication::postEvent(m_pWindow, new QEvent(kTick));
        });
        m_Poster.start(intervalMs);
        Restart();
    }
    ~CEventGapMeter() override
    {
        if (m_pWindow)
            m_pWindow->removeEventFilter(this);
    }
    // A new measure from now: no gap and no delivery yet.
    void Restart()
    {
        m_Clock.start();
        m_nLast = 0;
        m_nLongest = 0;
        m_nDelivered = 0;
    }
    // The longest gap so far, the one still open included.
    qint64 LongestGapMs() const { return std::max(m_nLongest, m_Clock.elapsed() - m_nLast); }
    // Milliseconds since the measure began.
    qint64 ElapsedMs() const { return m_Clock.elapsed(); }
    int Delivered() const { return m_nDelivered; }
    // Called with each delivery, inside whatever loop delivers it.
    std::function<void()> m_OnTick;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_pWindow || event->type() != kTick)
            return false;
        const qint64 now = m_Clock.elapsed();
        m_nLongest = std::max(m_nLongest, now - m_nLast);
        m_nLast = now;
        ++m_nDelivered;
        if (m_OnTick)
            m_OnTick();
        return true;
    }

private:
    QPointer<QObject> m_pWindow;
    QTimer m_Poster;
    QElapsedTimer m_Clock;
    qint64 m_nLast = 0;
    qint64 m_nLongest = 0;
    int m_nDelivered = 0;
};
