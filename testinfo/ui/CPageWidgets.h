#pragma once
// Small pieces the test information windows share: labelled fields, date and time
// pickers that can show "no date", and the questions the pages ask.
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "platform/CMessageService.h"

namespace PageUi {

constexpr zv::MessageButtonSet kButtonsOkOnly = zv::kButtonSetOk;
constexpr zv::MessageButtonSet kButtonsYesNo = zv::kButtonSetYesNo;

// Asks through the program's message service. text: shown instead of the id's text.
int Ask(int stringId, zv::MessageIconId icon, zv::MessageButtonSet buttonSet, zv::HelpTopic helpTopic,
        const QString &text = {});
// The string table's text of the id.
QString Text(int id);

// A date picker "dd/MM/yyyy" that shows blank while it holds no date. Entering a blank
// picker gives it today's date (so the field is filled just by stepping into it).
QDateEdit *MakeDatePicker();
void SetDatePicker(QDateEdit *picker, const QString &stored);
QString StoredDate(const QDateEdit *picker);
// A time picker "HH:mm:ss" that shows blank while it holds no time. Its lowest value
// stands for "no time"; a stored midnight is kept as it was while the picker is not
// changed.
QTimeEdit *MakeTimePicker();
void SetTimePicker(QTimeEdit *picker, const QString &stored);
QString StoredTime(const QTimeEdit *picker);
void SetTimePickerNow(QTimeEdit *picker);

QPushButton *MakeButton(const QString &caption);
QLabel *MakeLabel(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A one-line field (it takes the one-line rule as the page or dialog adds it).
QLineEdit *MakeEdit(int maxLength = 0);
// An editable drop-down list: the user picks an entry or types any text, on one line.
QComboBox *MakeEditableCombo(const QStringList &entries);
QComboBox *MakeDropList(const QStringList &entries);
void SetComboText(QComboBox *combo, const QString &text);

// Moves the focus to the first enabled control after the focused one in order, wrapping
// round; from the first when none of them has the focus.
void FocusNextEnabled(const QList<QWidget *> &order);

// Filters a numeric edit on every change: digits, and a point and a minus where allowed,
// at most `decimals` digits after the point (-1: no limit). A comma is removed with
// message 4641. A paste of several cells keeps its first (CEditFilters::TakeFirstCell).
void AttachNumericFilter(QLineEdit *edit, bool noSign, bool noDecimalPoint, int decimals = -1);

} // namespace PageUi
