#pragma once
// How long a window could not answer: events posted to it every few milliseconds are
// timestamped as they are delivered, and the longest time between two deliveries is the
// longest its thread was held. A timer that cannot fire (a thread busy in one go) posts
// nothing, so that time shows as one long gap.
// Two ways to measure: Restart() counts only the time between deliveries (measure across a
// wait such as WaitFor, not across the caller's own work); StartNow() also counts the time
// until the first delivery and the gap still open.
#include <algorithm>
#include <atomic>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "tests/support/WaitFor.h"

class CGapMeter : public QObject {
public:
    static constexpr QEvent::Type kTick = QEvent::Type(QEvent::User + 26);
    // postEveryMs 0: the caller posts (Post) from a timer of its own.
    explicit CGapMeter(QObject *window, int postEveryMs = 0) : m_pWindow(window)
    {
        window->installEventFilter(this);
        m_Clock.start();
        if (postEveryMs > 0) {
            QObject::connect(&m_Poster, &QTimer::timeout, this, [this] { Post(); });
            m_Poster.start(postEveryMs);
        }
    }
    ~CGapMeter() override
    {
        if (m_pWindow)
            m_pWindow->removeEventFilter(this);
    }
    void Post()
    {
        if (!m_pWindow)
            return;
        ++m_nPending;
        QCoreApplication::postEvent(m_pWindow, new QEvent(kTick));
    }
    int Pending() const { return m_nPending; }
    int Delivered() const { return m_nDelivered; }
    // The longest gap so far (after StartNow, the one still open included).
    qint64 LongestGapMs() const
    {
        return m_bFromNow ? std::max(m_nLongest, m_Clock.elapsed() - m_nLast) : m_nLongest;
    }
    // Milliseconds since StartNow.
    qint64 ElapsedMs() const { return m_Clock.elapsed() - m_nStart; }
    // Forgets the gaps so far: the next delivery starts a new measurement.
    void Restart()
    {
        m_bFromNow = false;
        m_nLast = -1;
        m_nLongest = 0;
    }
    // A new measure from now: no gap and no delivery yet, and the wait for the first counts.
    void StartNow()
    {
        m_bFromNow = true;
        m_nStart = m_nLast = m_Clock.elapsed();
        m_nLongest = 0;
        m_nDelivered = 0;
    }
    // Stops posting and waits until every event posted has been delivered.
    bool Finish(int limitMs = kGenerousWaitMs)
    {
        m_Poster.stop();
        return WaitFor([this] { return m_nPending == 0; }, limitMs);
    }
    // Called with each delivery, inside whatever loop delivers it.
    std::function<void()> m_OnTick;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_pWindow || event->type() != kTick)
            return false;
        const qint64 now = m_Clock.elapsed();
        if (m_nLast >= 0)
            m_nLongest = std::max(m_nLongest, now - m_nLast);
        m_nLast = now;
        --m_nPending;
        ++m_nDelivered;
        if (m_OnTick)
            m_OnTick();
        return true;
    }

private:
    QPointer<QObject> m_pWindow;
    QElapsedTimer m_Clock;
    QTimer m_Poster;
    bool m_bFromNow = false;
    qint64 m_nStart = 0;
    qint64 m_nLast = -1;
    qint64 m_nLongest = 0;
    int m_nPending = 0;
    // Read by pages drawn on a report job's thread as well.
    std::atomic<int> m_nDelivered = 0;
};
