#include "testrun/ui/CTestScreenKeys.h"

#include <utility>

#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>

#include "testrun/CTestScreenState.h"

namespace {

// The arrows and Page Up/Down step the fan, as the run names them.
constexpr std::pair<int, int> kFanKeys[] = {{Qt::Key_Right, kKeyRight},   {Qt::Key_Left, kKeyLeft},
                                            {Qt::Key_Up, kKeyUp},         {Qt::Key_Down, kKeyDown},
                                            {Qt::Key_PageUp, kKeyPageUp}, {Qt::Key_PageDown, kKeyPageDown}};

} // namespace

CTestScreenKeys::CTestScreenKeys(QWidget &screen, QComboBox &ringList, QComboBox &directionList, Actions actions)
    : m_Screen(screen), m_RingList(ringList), m_DirectionList(directionList), m_Actions(std::move(actions))
{
    Watch(&m_Screen);
}

void CTestScreenKeys::Watch(QWidget *widget)
{
    // A box opened over the screen and the ring list's popup keep their own keys.
    if (widget != &m_Screen && widget->isWindow())
        return;
    widget->installEventFilter(this);
    for (QObject *child : widget->children())
        if (child->isWidgetType())
            Watch(static_cast<QWidget *>(child));
}

bool CTestScreenKeys::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // A box opened over the screen (made as the screen's child) keeps its keys, Enter too.
    if (!widget || widget->window() != m_Screen.window())
        return false;
    if (event->type() == QEvent::ChildAdded) {
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            Watch(static_cast<QWidget *>(child));
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return TakeKey(widget, static_cast<QKeyEvent *>(event));
    return false;
}

bool CTestScreenKeys::TakeKey(QWidget *receiver, QKeyEvent *key)
{
    // A key the focused control let pass on to its parents was seen as that control's.
    if (QWidget *holder = m_Screen.focusWidget(); holder && holder != receiver && receiver->isAncestorOf(holder))
        return false;
    // Alt hands the keyboard to the view, so that the menus work and no key meant for them
    // reaches the fan; the view gives the focus back to the control that had it.
    QWidget *focus = QApplication::focusWidget();
    if (key->type() == QEvent::KeyPress && (key->key() == Qt::Key_Alt || (key->modifiers() & Qt::AltModifier)) &&
        focus && m_Screen.isAncestorOf(focus) && focus->isVisible() && m_Screen.parentWidget()) {
        m_Screen.parentWidget()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false; // the menus' keys
    return HandleKey(key, key->type() == QEvent::KeyPress);
}

bool CTestScreenKeys::HandleKey(QKeyEvent *key, bool press)
{
    if (!m_Actions.takesKeys())
        return false;
    const int k = key->key();
    int fanKey = 0;
    for (const auto &[qtKey, runKey] : kFanKeys)
        if (k == qtKey)
            fanKey = runKey;
    const bool onRingList = QApplication::focusWidget() == &m_RingList;
    // The arrows on the direction list choose the direction, as on any list; never the fan.
    if (fanKey && QApplication::focusWidget() == &m_DirectionList)
        return false;
    if (!press) {
        if (fanKey && !key->isAutoRepeat())
            m_Actions.send(OperatorEvent::kFanKeyUp, 0);
        return fanKey != 0 && !onRingList;
    }
    // Esc, Enter and S go to the engine, which takes them in a run and refuses them between
    // runs. Esc on the ring list only leaves the list; it never pauses or ends the run.
    if (k == Qt::Key_Escape) {
        if (!onRingList)
            m_Actions.send(OperatorEvent::kEscape, 0);
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (onRingList)
            m_Actions.pickRing(m_RingList.currentIndex());
        else
            m_Actions.send(OperatorEvent::kEnter, 0);
        return true;
    }
    if (k == Qt::Key_F) {
        m_Actions.fanValueKey();
        return true;
    }
    if (k == Qt::Key_S) {
        m_Actions.send(OperatorEvent::kSampleKey, 0);
        return true;
    }
    if (!key->text().isEmpty()) {
        const int ring = TestScreenState::RingForKey(key->text().at(0), m_Actions.fanCode());
        if (ring >= 0) {
            if (ring < m_RingList.count()) {
                QSignalBlocker block(&m_RingList);
                m_RingList.setCurrentIndex(ring);
            }
            m_Actions.pickRing(ring);
            return true;
        }
    }
    if (fanKey && !onRingList) {
        m_Actions.send(OperatorEvent::kFanKeyDown, fanKey);
        return true;
    }
    return false;
}
