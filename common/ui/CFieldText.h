#pragma once
// A record's text shown in a field and taken back from it. A field may not hold the whole
// text (a line edit keeps at most its maximum length, 32,767 characters unless set lower;
// a list without an edit field shows none of a text it does not offer): while the field
// still shows what it was given, the record's own text is taken back whole. A page thus
// changes only the texts the user changes.
#include <functional>

#include <QList>
#include <QSet>
#include <QString>

class QComboBox;
class QLineEdit;
class QObject;
class QWidget;

namespace FieldText {

void Show(QLineEdit *edit, const QString &stored);
// An editable list shows any text; a list without an edit field selects the entry.
void Show(QComboBox *combo, const QString &stored);
// The text the record keeps: its own while the field shows what Show gave it, else what
// the field shows. A field never shown through Show gives what it shows.
QString Taken(const QLineEdit *edit);
QString Taken(const QComboBox *combo);
// Whether the field shows something other than what Show gave it (or was never shown
// through Show): the text is then the user's.
bool Changed(const QLineEdit *edit);
bool Changed(const QComboBox *combo);

// A text longer than its field holds: the field shows its start.
struct CutText {
    const QWidget *field = nullptr;
    QString text;
    int holds = 0;
};
// The fields of the window (line edits and editable lists) that were given such a text.
QList<CutText> CutTexts(const QWidget *window);
// Where the fields stand, for the message.
enum class CutPlace { Page, Dialog };
// What the user is told of them, each quoted by its start with its length.
QString CutTextsMessage(const QList<CutText> &cut, CutPlace place = CutPlace::Page);
// Tells the cut texts of the window that `told` does not hold yet (a text is known by
// `fieldName` of its field and the text itself) and adds them to it. The message is shown
// over `context` once the event loop runs again: a field may be shown from inside a list's
// change, a resize or a key press, which a message box must not interrupt.
void TellNewCutTexts(QObject *context, const QWidget *window, QSet<QString> &told,
                     const std::function<QString(const QWidget *field)> &fieldName, CutPlace place);

} // namespace FieldText
