#pragma once
// What the screen shows, in a line, for a test that failed to see what it waited for: the open
// question (the modal window on top: its class, title, labels and a message box's own text)
// and the active window. WatchScreenInFailedWaits makes every wait that gives up print it.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "common/ui/CMessageBoxBase.h"
#include "tests/support/WaitFor.h"

// A window as the tests name it: "class|title|labels", and "|text" for a message box (it paints
// its text), line breaks as new lines.
inline QString WindowShown(QWidget *window)
{
    QStringList labels;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            labels << label->text();
    QString text = QString::fromLatin1(window->metaObject()->className()) + QLatin1Char('|') + window->windowTitle() +
                   QLatin1Char('|') + labels.join(QLatin1Char('\n'));
    if (auto *box = qobject_cast<CMessageBoxBase *>(window))
        text += QLatin1Char('|') + QString(box->Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

inline QString ScreenShown()
{
    QWidget *question = QApplication::activeModalWidget();
    QString shown = question && question->isVisible()
                        ? QStringLiteral("open question [") + WindowShown(question) + QLatin1Char(']')
                        : QStringLiteral("no question open");
    if (QWidget *active = QApplication::activeWindow(); active && active != question)
        shown += QStringLiteral("; active window ") + QString::fromLatin1(active->metaObject()->className()) +
                 QStringLiteral(" \"") + active->windowTitle() + QLatin1Char('"');
    return shown;
}

// Once, in a test main that shows windows.
inline void WatchScreenInFailedWaits()
{
    g_WaitForScreen = [] { return ScreenShown(); };
}
