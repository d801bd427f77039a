#pragma once
// Date and time pickers that can look empty. A picker always holds a date (and time);
// with the format " " it shows nothing, so a page can tell "no date entered" apart
// while the picker already holds the date it will offer (today, or 1 January 2000).
#include <QDateTimeEdit>

class CDatePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    static inline const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
    static inline const QString kTimeFormat = QStringLiteral("HH:mm:ss");
    static inline const QString kBlankFormat = QStringLiteral(" ");

    explicit CDatePicker(QWidget *parent = nullptr);

    // " " makes the field look empty; any other text is a display format.
    void SetFormat(const QString &format);
    const QString &Format() const { return m_strFormat; }
    bool IsBlank() const { return m_strFormat == kBlankFormat; }
    // The value the picker holds, shown or not.
    void SetValue(const QDateTime &value);
    QDateTime Value() const { return dateTime(); }

private:
    QString m_strFormat;
};

namespace DatePickers {
// A stored date ("%Y%m%d") shows as "dd/MM/yyyy"; an empty (or unreadable) one shows
// an empty field holding 1 January 2000, or now with `today`. The display text (the
// short date) is set from the stored date; the picker may be absent.
void InitDatePicker(bool today, CDatePicker *picker, const QString &stored, QString *display);
void SetDatePickerFormat(CDatePicker *picker);
// Nothing for an empty or unreadable stored date.
void SetDatePickerFromText(CDatePicker *picker, const QString &stored, QString *display);
// 0 and the stored and display forms of the picker's date; non-zero and nothing
// changed when there is no picker or it holds no valid date.
int GetDatePickerDate(CDatePicker *picker, QString *stored, QString *display);
// An empty stored time shows an empty field; otherwise "HH:mm:ss" on 1 January 2000.
void InitTimePicker(CDatePicker *picker, const QString &stored);
} // namespace DatePickers
