#pragma once
// Driving windows from a test without a fixed wait: handle events until a condition holds,
// a left click at the middle of a widget as the mouse makes it, and a key as the keyboard
// sends it.
#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "tests/support/WaitFor.h"

// Handles events until the condition holds or the limit passes; whether it holds.
inline bool WaitUntil(const std::function<bool()> &condition, int limitMs)
{
    return WaitFor(condition, limitMs);
}

// A left click at a point of the widget, pressed and let go as the mouse does.
inline void ClickAt(QWidget *widget, QPointF p)
{
    QMouseEvent press(QEvent::MouseButtonPress, p, widget->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, widget->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

inline void ClickMiddle(QWidget *widget)
{
    ClickAt(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0));
}

// A key pressed and let go on the widget, with the text it types (none for a control key).
inline void PressKey(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}
