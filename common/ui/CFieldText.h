#pragma once
// A record's text shown in a field and taken back from it. A field may not hold the whole
// text (a line edit keeps at most its maximum length, 32,767 characters unless set lower;
// a list without an edit field shows none of a text it does not offer): while the field
// still shows what it was given, the record's own text is taken back whole. A page thus
// changes only the texts the user changes.
#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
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

} // namespace FieldText
