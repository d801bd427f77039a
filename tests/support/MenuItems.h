#pragma once
// A menu item of a window's menu bar found by its text as a user reads it (ampersands and
// dots ignored), optionally inside the submenu of that title, and chosen.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTimer>

// The text without its ampersands, dots and shortcut ("Retrieve &Existing Test...\tCtrl+O"
// reads "Retrieve Existing Test").
inline QString PlainMenuText(const QString &text)
{
    return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).remove(QStringLiteral("...")).trimmed();
}

// The menus that lead to the action, outermost first.
inline QList<QMenu *> MenusOf(QAction *action)
{
    QList<QMenu *> path;
    for (auto *menu = qobject_cast<QMenu *>(action->parent()); menu; menu = qobject_cast<QMenu *>(menu->parent()))
        path.prepend(menu);
    return path;
}

// Opens the menus down to the item as a user does (each brings its items up to date as it
// opens) and chooses the item when it is enabled; false when it is not there or greyed.
// The choice is queued: the command may open windows whose own loops answer them.
inline bool ChooseMenuItem(QMenuBar *bar, const QString &item, const QString &submenu = {})
{
    QList<QAction *> actions;
    if (submenu.isEmpty()) {
        actions = bar->findChildren<QAction *>();
    } else {
        for (QMenu *menu : bar->findChildren<QMenu *>())
            if (PlainMenuText(menu->title()) == submenu)
                actions += menu->actions();
    }
    for (QAction *action : actions) {
        if (action->menu() || PlainMenuText(action->text()) != item)
            continue;
        const QList<QMenu *> path = MenusOf(action);
        for (QMenu *menu : path)
            menu->popup(bar->mapToGlobal(QPoint(0, bar->height())));
        const bool enabled = action->isEnabled();
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            (*it)->hide();
        if (!enabled)
            continue;
        QTimer::singleShot(0, action, [action] { action->trigger(); });
        return true;
    }
    return false;
}
