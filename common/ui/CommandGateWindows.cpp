/*
 * Builds the command gate's surroundings for a windowed program. While a modal window is active,
 * kept commands are held back, and a watch object on that window calls the gate's release once the
 * window hides or is destroyed. The busy cursor is pushed while commands are kept and restored
 * when they are not.
 */
#include "common/ui/CommandGateWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

const char *const kWatchName = "zvCommandGateCloseWatch";

// Tells the gate once its window has hidden or gone.
class CCloseWatch : public QObject {
public:
    // As the window's child, the watch dies with the window at the latest. Its object name lets
    // heldBack find it and add no second watch, so a later call keeps the first release.
    CCloseWatch(QWidget *window, std::function<void()> release) : QObject(window), m_Release(std::move(release))
    {
        setObjectName(QLatin1String(kWatchName));
        window->installEventFilter(this);
    }
    ~CCloseWatch() override { Release(); } // the window is destroyed without hiding first

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            setObjectName(QString()); // the window shown again gets a watch of its own
            Release();
            deleteLater();
        }
        return false;
    }

private:
    // Moves the callback out before calling it, so a release reached twice (the hide, then the
    // destructor run by deleteLater) calls it only once.
    void Release()
    {
        if (!m_Release)
            return;
        const std::function<void()> release = std::move(m_Release);
        m_Release = nullptr;
        release();
    }

    std::function<void()> m_Release;
};

} // namespace

namespace zv {

CCommandGate::Surroundings WindowGateSurroundings(std::function<bool()> waiting)
{
    CCommandGate::Surroundings surroundings;
    surroundings.waiting = std::move(waiting);
    surroundings.heldBack = [](const std::function<void()> &release) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        if (!modal->findChild<QObject *>(QLatin1String(kWatchName), Qt::FindDirectChildrenOnly))
            new CCloseWatch(modal, release);
        return true;
    };
    surroundings.showKept = [](bool kept) {
        // Override cursors need a QApplication; under a bare core application this does nothing.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        if (kept)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    return surroundings;
}

} // namespace zv
