#pragma once
// The keys of the test screen, wherever the focus sits on it: a filter on the screen and on
// every widget inside it, those made later too, turns the keys of the screen's table into
// presses for the run (the fan keys, the ring keys, Esc, Enter, S) and the F key into the fan's
// value shown. The menus' keys pass (Alt hands the keyboard to the view behind the screen); a
// box opened over the screen and the ring list's popup keep their own keys. The screen carries
// out what a key means.
#include <functional>

#include <QChar>
#include <QObject>

#include "testrun/COperatorInput.h"

class QComboBox;
class QKeyEvent;
class QWidget;

class CTestScreenKeys : public QObject {
public:
    // What the keys do on the screen.
    struct Actions {
        // The screen takes the keys of its table (the manual method takes none).
        std::function<bool()> takesKeys;
        // The fan whose rings the ring keys name.
        std::function<QChar()> fanCode;
        // A press for the run.
        std::function<void(OperatorEvent::Kind kind, int value)> send;
        // A ring picked: Enter on the ring list, or a ring's key.
        std::function<void(int ring)> pickRing;
        // F: the fan's value shown or hidden, and the fitted curves of a direction tested.
        std::function<void()> fanValueKey;
    };

    // Watches the screen and everything in it from now on.
    CTestScreenKeys(QWidget &screen, QComboBox &ringList, QComboBox &directionList, Actions actions);
    CTestScreenKeys(const CTestScreenKeys &) = delete;
    CTestScreenKeys &operator=(const CTestScreenKeys &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The widget and every widget inside it pass their keys here.
    void Watch(QWidget *widget);
    // A key given to the screen or to a widget inside it: the menus' keys pass, the table's
    // keys go to HandleKey. True when taken.
    bool TakeKey(QWidget *receiver, QKeyEvent *key);
    bool HandleKey(QKeyEvent *key, bool press);

    QWidget &m_Screen;
    QComboBox &m_RingList;
    QComboBox &m_DirectionList;
    Actions m_Actions;
};
