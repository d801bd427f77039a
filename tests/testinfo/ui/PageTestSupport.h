/*
 * Provides a shown, active top-level widget with a page host built on it, and a helper that types
 * text key by key into a widget.
 */
#pragma once
// A shown view area with the page host, for driving page windows as a user would.
#include <QApplication>
#include <QWidget>

#include "app/ui/CPageHost.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/Screenshot.h"

struct PageArea {
    QWidget area;
    bool relabel = false;
    // Members are built in declaration order, so area and relabel exist before host is constructed
    // from them.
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
        // The cast is unchecked, so W must be the type of the window that this page code opens.
        return static_cast<W *>(host.Window(code));
    }
};

inline void TypeText(QWidget *target, const QString &text)
{
    // Lowercase letters become Qt::Key_A onward ('c' gives Key_A + 2); any other character is sent
    // with its own code as the key.
    for (QChar c : text)
        PressKey(target, c.unicode() >= 'a' && c.unicode() <= 'z' ? Qt::Key_A + (c.unicode() - 'a') : c.unicode(), QString(c));
}
