#pragma once
// A shown view area with the page host, for driving page windows as a user would.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include "app/ui/CPageHost.h"
#include "tests/support/CTestEnvironment.h"

struct PageArea {
    QWidget area;
    int relabel = 0;
    CPageHost host{&area, relabel};

    explicit PageArea(QSize size = QSize(1180, 760))
    {
        area.resize(size);
        area.show();
        area.activateWindow();
        QApplication::setActiveWindow(&area);
    }
    template <class W> W *Show(int code)
    {
        host.ShowPage(code);
        return static_cast<W *>(host.Window(code));
    }
};

inline void PressKey(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

inline void TypeText(QWidget *target, const QString &text)
{
    for (QChar c : text)
        PressKey(target, c.unicode() >= 'a' && c.unicode() <= 'z' ? Qt::Key_A + (c.unicode() - 'a') : c.unicode(), QString(c));
}

// Grabs the window as a user would see it: into the test's temporary folder and, for the
// coordinator, into /work/screens when that folder exists.
inline QString SaveScreenshot(QWidget *window, const QString &name)
{
    const QImage image = window->grab().toImage();
    static const QString folder = CTestEnvironment::NewFolder(QStringLiteral("screens"));
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    if (QDir(QStringLiteral("/work/screens")).exists())
        image.save(QStringLiteral("/work/screens/") + name + QStringLiteral(".png"));
    return path;
}
