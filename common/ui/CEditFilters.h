#pragma once
// Keeps numeric fields clean while the user types: the filter runs on every change of
// the field, removes what does not belong (commas with a warning, letters, a misplaced
// minus, a second point) and leaves the caret where the user was typing.
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace CEditFilters {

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

// Runs the filter (and the decimal limit) on every change of the field from now on.
void BindNumericFilter(QLineEdit *edit, NumericOptions options);
void BindNumericFilter(QPlainTextEdit *edit, NumericOptions options);

} // namespace CEditFilters
