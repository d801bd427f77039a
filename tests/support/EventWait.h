#pragma once
// Runs the event loop until a condition holds, with a generous limit: the test machines
// are busy, so a test waits for what must follow and never for a fixed time.
#include <functional>

#include <QApplication>
#include <QElapsedTimer>

// True as soon as done() holds; false when the limit passed first.
inline bool WaitForCondition(const std::function<bool()> &done, int limitMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
