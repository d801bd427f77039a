#pragma once
// Every way a text reaches a field or a box, as the user's hands and other programs bring it:
// keys typed, a paste with Ctrl+V from the real clipboard, a drop and an input method's commit.
#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>

namespace TextInput {

inline void Key(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

// One key a character, Enter for a line feed.
inline void Type(QWidget *target, const QString &keys)
{
    for (QChar c : keys)
        Key(target, c == u'\n' ? Qt::Key_Return : 0, Qt::NoModifier, QString(c));
}

inline void PasteWithKeys(QWidget *target, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    Key(target, Qt::Key_V, Qt::ControlModifier);
}

// Dropped near the right end of the widget's middle line.
inline void Drop(QWidget *target, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPoint at(target->width() - 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// What an input method commits, sent to the target as the input method sends it.
inline void Commit(QWidget *target, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(target, &commit);
}

} // namespace TextInput
