#pragma once
// A multi-line box (a QTextEdit or QPlainTextEdit) that takes every text put into it by the
// rule of its kind, whatever brings it: a typed key, a paste, a drop or an input method's
// commit. A text put in at once is first made what the kind makes of it (rows apart, cells one
// a line); every text then keeps only the characters the kind keeps, and the user is told of
// the others where the kind says so. A text the program sets is the program's own.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QTextCursor>

class QWidget;

struct BoxRule {
    // A text pasted, dropped or committed at once, as the box takes it; endsRow: nothing
    // follows on the row where it goes in.
    QString (*mapInserted)(const QString &text, bool endsRow);
    // Whether the box keeps the character at i of a text put into it.
    bool (*keepsCharAt)(QStringView text, qsizetype i);
    // Tells the user the names of the characters no file holds that were left out; none for
    // a kind that leaves them out without a word.
    void (*tellLeftOut)(QWidget *box, const QStringList &names);
};

namespace BoxInput {
// The characters of the text that the rule keeps, in order; the names of those left out that no
// file holds are added to leftOut.
QString Kept(const BoxRule &rule, const QString &text, QStringList &leftOut);
// Whether the key types its text into a box (a printable text without a command modifier), as
// opposed to a command or an editing key.
bool TypesText(const QKeyEvent *event);
} // namespace BoxInput

template <class Field>
class CBoxInput : public Field {
public:
    explicit CBoxInput(const BoxRule &rule) : m_Rule(rule) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QStringList leftOut;
        const QString kept =
            BoxInput::TypesText(event) ? BoxInput::Kept(m_Rule, event->text(), leftOut) : event->text();
        if (kept == event->text()) {
            Field::keyPressEvent(event);
            return;
        }
        if (!kept.isEmpty()) {
            QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                            event->nativeVirtualKey(), event->nativeModifiers(), kept, event->isAutoRepeat(),
                            event->count());
            Field::keyPressEvent(&typed);
        }
        event->accept();
        Tell(leftOut);
    }
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        QStringList leftOut;
        const QString commit = event->commitString();
        const QString kept = commit.isEmpty() ? commit : Taken(commit, leftOut);
        if (kept == commit) {
            Field::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent committed(event->preeditString(), event->attributes());
        committed.setCommitString(kept, event->replacementStart(), event->replacementLength());
        Field::inputMethodEvent(&committed);
        event->setAccepted(committed.isAccepted());
        Tell(leftOut);
    }
    // A paste (keys, menu, middle button) and a drop both come in here; a drop has put the
    // cursor where it lands.
    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || !source->hasText()) {
            Field::insertFromMimeData(source);
            return;
        }
        QStringList leftOut;
        QMimeData taken;
        taken.setText(Taken(source->text(), leftOut));
        Field::insertFromMimeData(&taken);
        Tell(leftOut);
    }

private:
    QString Taken(const QString &text, QStringList &leftOut) const
    {
        QTextCursor at = this->textCursor();
        at.setPosition(at.selectionEnd());
        return BoxInput::Kept(m_Rule, m_Rule.mapInserted(text, at.atBlockEnd()), leftOut);
    }
    void Tell(const QStringList &leftOut)
    {
        if (m_Rule.tellLeftOut && !leftOut.isEmpty())
            m_Rule.tellLeftOut(this, leftOut);
    }

    BoxRule m_Rule;
};
