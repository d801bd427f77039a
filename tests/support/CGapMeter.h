#pragma once
// How long a window could not answer: events posted to it every few milliseconds are
// timestamped as they are delivered, and the longest time between two deliveries is the
// longest its thread was held. Only the time the caller spends waiting for the event loop
// counts: measure across a wait (WaitFor), not across the caller's own work.
#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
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
    ~CGapMeter() override { m_pWindow->removeEventFilter(this); }
    void Post()
    {
        ++m_nPending;
        QCoreApplication::postEvent(m_pWindow, new QEvent(kTick));
    }
    int Pending() const { return m_nPending; }
    qint64 LongestGapMs() const { return m_nLongest; }
    // Forgets the gaps so far: the next delivery starts a new measurement.
    void Restart()
    {
        m_nLast = -1;
        m_nLongest = 0;
    }
    // Stops posting and waits until every event posted has been delivered.
    bool Finish(int limitMs = kGenerousWaitMs)
    {
        m_Poster.stop();
        return WaitFor([this] { return m_nPending == 0; }, limitMs);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_pWindow && event->type() == kTick) {
            const qint64 now = m_Clock.elapsed();
            if (m_nLast >= 0)
                m_nLongest = std::max(m_nLongest, now - m_nLast);
            m_nLast = now;
            --m_nPending;
            return true;
        }
        return false;
    }

private:
    QObject *m_pWindow;
    QElapsedTimer m_Clock;
    QTimer m_Poster;
    qint64 m_nLast = -1;
    qint64 m_nLongest = 0;
    int m_nPending = 0;
};
