/*
 * Builds a QDateTimeEdit with a calendar popup that can look empty, and helpers that carry dates
 * and times between the stored text, the display text and the picker. A blank picker shows its
 * special text because its minimum is kept equal to the value it holds. SetFormat and SetValue
 * keep that pin, so the blank format must be set before the value.
 */
#include "common/ui/CDatePicker.h"

#include "common/CNumberText.h"
#include "common/ui/CDateTyping.h"

namespace {
// The value a blank date picker holds when it is not asked for today, and the date each time
// picker holds.
const QDateTime kPlainDefault(QDate(2000, 1, 1), QTime(0, 0, 0));
const QDateTime kEarliest(QDate(1900, 1, 1), QTime(0, 0, 0));
} // namespace

CDatePicker::CDatePicker(QWidget *parent) : QDateTimeEdit(kPlainDefault, parent)
{
    setCalendarPopup(true);
    SetFormat(kDateFormat);
    DateTyping::Attach(this);
}

void CDatePicker::SetFormat(const QString &format)
{
    m_strFormat = format;
    if (IsBlank()) {
        // The special text shows while the value stands at the minimum: pin the minimum
        // to the value held.
        setMinimumDateTime(dateTime());
        setSpecialValueText(kBlankFormat);
        return;
    }
    // Leaving blank: the special text is cleared and the minimum is lowered, so the held value no
    // longer shows as empty.
    setSpecialValueText(QString());
    setMinimumDateTime(kEarliest);
    setDisplayFormat(format);
}

void CDatePicker::SetValue(const QDateTime &value)
{
    if (IsBlank()) {
        // The minimum moves first, so the new value is never below it and clamped, and the picker
        // still shows the special text.
        setMinimumDateTime(value);
    }
    setDateTime(value);
}

namespace DatePickers {

void InitDatePicker(bool today, CDatePicker *picker, const QString &stored, QString *display)
{
    if (CNumberText::DateFromStoredText(stored).isValid()) {
        SetDatePickerFormat(picker);
        SetDatePickerFromText(picker, stored, display);
        return;
    }
    if (!picker)
        return;
    // Blank first, so that the held value becomes the pinned minimum.
    picker->SetFormat(CDatePicker::kBlankFormat);
    picker->SetValue(today ? QDateTime::currentDateTime() : kPlainDefault);
}

void SetDatePickerFormat(CDatePicker *picker)
{
    if (picker)
        picker->SetFormat(CDatePicker::kDateFormat);
}

void SetDatePickerFromText(CDatePicker *picker, const QString &stored, QString *display)
{
    const QDate date = CNumberText::DateFromStoredText(stored);
    if (!date.isValid())
        return;
    if (display)
        *display = CNumberText::DateTextToDisplay(stored);
    if (picker)
        picker->SetValue(QDateTime(date, QTime(0, 0, 0)));
}

int GetDatePickerDate(CDatePicker *picker, QString *stored, QString *display)
{
    // 1 marks failure, and stored and display keep what they held.
    if (!picker)
        return 1;
    const QDate date = picker->date();
    if (!date.isValid())
        return 1;
    const QString text = CNumberText::DateToStoredText(date);
    if (stored)
        *stored = text;
    if (display)
        *display = CNumberText::DateTextToDisplay(text);
    return 0;
}

void InitTimePicker(CDatePicker *picker, const QString &stored)
{
    if (!picker)
        return;
    const QTime time = CNumberText::TimeFromStoredText(stored);
    if (!time.isValid()) {
        picker->SetFormat(CDatePicker::kBlankFormat);
        return;
    }
    picker->SetFormat(CDatePicker::kTimeFormat);
    picker->SetValue(QDateTime(QDate(2000, 1, 1), time));
}

} // namespace DatePickers
