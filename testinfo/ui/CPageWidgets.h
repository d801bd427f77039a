#pragma once
// Small pieces the test information windows share: labelled fields, date and time
// pickers that can show "no date", and the questions the pages ask.
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace PageUi {

constexpr int kButtonsOkOnly = 0;
constexpr int kButtonsYesNo = 4;

// Asks through the program's message service. text: shown instead of the id's text.
int Ask(int stringId, int icon, int buttonSet, int helpTopic, const QString &text = {});
// The string table's text of the id.
QString Text(int id);

// A date picker "dd/MM/yyyy" that shows blank while it holds no date. Entering a blank
// picker gives it today's date (so the field is filled just by stepping into it).
QDateEdit *MakeDatePicker();
void SetDatePicker(QDateEdit *picker, const QString &stored);
QString StoredDate(const QDateEdit *picker);
// A time picker "HH:mm:ss" that shows blank while it holds no time.
QDateTimeEdit *MakeTimePicker();
void SetTimePicker(QDateTimeEdit *picker, const QString &stored);
QString StoredTime(const QDateTimeEdit *picker);
void SetTimePickerNow(QDateTimeEdit *picker);

QPushButton *MakeButton(const QString &caption);
QLabel *MakeLabel(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
QLineEdit *MakeEdit(int maxLength = 0);

} // namespace PageUi
