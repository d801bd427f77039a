#pragma once

#include <QMimeData>
#include <QString>

// A multi-line text field (a QTextEdit or QPlainTextEdit) whose pasted or dropped text goes
// in as Map makes it; what is not text goes in as the field itself takes it.
template <class Field, QString (*Map)(const QString &)>
class CMappedPaste : public Field {
protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || !source->hasText()) {
            Field::insertFromMimeData(source);
            return;
        }
        QMimeData mapped;
        mapped.setText(Map(source->text()));
        Field::insertFromMimeData(&mapped);
    }
};
