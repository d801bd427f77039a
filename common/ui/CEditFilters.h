#pragma once
// Keeps fields clean while the user types. Every one-line field holds one line, however a
// text reaches it; numeric fields are filtered on every change of the field, which removes
// what does not belong (commas with a warning, letters, a misplaced minus, a second point)
// and leaves the caret where the user was typing.
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace CEditFilters {

// The one rule of a one-line field: a line break typed, pasted, dropped, given by an input
// method or set by the program that ends what was put in goes (a cell copied with its line
// end is the cell), every other becomes a blank (InsertedOneLineText), the caret after it; a
// character no file holds (FileCannotHoldCharAt) is left out, and the user is told of it once
// the key or the paste has been handled. A validator the field had before still judges the
// text. The page window and the field dialog give it to every control they add: a line edit,
// or an editable list's field (also one made editable later); any other control is left as
// it is.
void KeepOneLine(QWidget *field);
// What the user is told of the characters no file holds that were left out of a text put into
// a field or a box, named (FileCannotHoldCharName).
QString LeftOutMessage(const QStringList &names);
// Tells it over the field once the event loop runs again: after the key, the paste or the drop
// has been handled, never inside it. Nothing when no name is given.
void TellLeftOut(QWidget *field, const QStringList &names);

// A number field or a grid cell: a paste of several cells (a spreadsheet row or column)
// keeps its first cell (FirstCellText), never the cells' digits run together; a character no
// file holds goes without a word, as a letter does. The numeric filters below give it to the
// fields they filter.
void TakeFirstCell(QLineEdit *edit);
// A box of numbers one a line (a readings list): pasted, dropped or committed cells, side by
// side or one below the other, each go on a line of their own (CellsOnLinesText); it keeps the
// characters of a number and line breaks alone (IsAllowedNumberChar), however they come, and
// leaves the rest out without a word, as a number field does a letter.
QPlainTextEdit *MakeNumberListEdit();
// A box of text rows (comments): each line break pasted, dropped or committed one row end, as
// Enter gives, the line breaks that end such a text dropped where nothing follows on its row; a
// character no file holds is left out and told (LeftOutMessage), however it comes.
QTextEdit *MakeRowsBox();

struct NumericOptions {
    bool warnComma = true;
    bool noSign = true;
    bool noDecimalPoint = false;
    int decimals = -1; // at most this many digits after the point; -1 for no limit
};

// One filtering of a field, as its change notification runs it; 1 when the text changed.
// A removed comma shows message 4641 unless the field asked for no warning.
int FilterLineEdit(QLineEdit *edit, bool warnComma, bool noSign, bool noDecimalPoint);
int FilterTextEdit(QPlainTextEdit *edit, bool warnComma, bool noSign, bool noDecimalPoint);
// Cuts the text `decimals` characters after its first point; 1 when it did.
int LimitDecimalPlaces(QLineEdit *edit, int decimals);

// The field of `dialog` that has the keyboard focus, filtered; 0 when none has it.
int FilterFocusedEdit(QWidget *dialog, bool warnComma, bool noSign, bool noDecimalPoint);
int LimitFocusedDecimalPlaces(QWidget *dialog, int decimals);

// Runs the filter (and the decimal limit) on every change of the field from now on; a
// line edit also takes its first cell of a paste (TakeFirstCell).
void BindNumericFilter(QLineEdit *edit, NumericOptions options);
void BindNumericFilter(QPlainTextEdit *edit, NumericOptions options);

} // namespace CEditFilters
