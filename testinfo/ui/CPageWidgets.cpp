#include "testinfo/ui/CPageWidgets.h"

#include <QEvent>
#include <QTime>

#include "app/CNumberText.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"

namespace PageUi {

namespace {
// Dates and times before these show as blank: the pickers' "no value" state.
const QDate kNoDate(1900, 1, 1);
const QDateTime kNoTime(QDate(1999, 12, 31), QTime(23, 59, 59));
const QDate kTimeDay(2000, 1, 1);

// Entering a blank date picker puts today's date in it.
class CTodayOnEntry : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto *picker = qobject_cast<QDateEdit *>(watched); picker && picker->date() == kNoDate)
                picker->setDate(QDate::currentDate());
        return false;
    }
};
} // namespace

int Ask(int stringId, int icon, int buttonSet, int helpTopic, const QString &text)
{
    zv::MessageRequest request;
    request.stringId = stringId;
    request.text = text.isEmpty() ? CStringTable::Get(stringId) : text;
    request.icon = icon;
    request.buttonSet = buttonSet;
    request.helpTopic = helpTopic;
    return zv::CMessageService::Ask(request).result;
}

QString Text(int id)
{
    return CStringTable::Get(id);
}

QDateEdit *MakeDatePicker()
{
    auto *picker = new QDateEdit;
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setMinimumDate(kNoDate);
    picker->setSpecialValueText(QStringLiteral(" "));
    picker->setCalendarPopup(true);
    picker->setDate(kNoDate);
    picker->installEventFilter(new CTodayOnEntry(picker));
    return picker;
}

void SetDatePicker(QDateEdit *picker, const QString &stored)
{
    const QDate date = CNumberText::DateFromStoredText(stored);
    picker->setDate(date.isValid() && date > kNoDate ? date : kNoDate);
}

QString StoredDate(const QDateEdit *picker)
{
    return picker->date() == kNoDate ? QString() : CNumberText::DateToStoredText(picker->date());
}

QDateTimeEdit *MakeTimePicker()
{
    auto *picker = new QDateTimeEdit;
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    picker->setDateTimeRange(kNoTime, QDateTime(kTimeDay, QTime(23, 59, 59)));
    picker->setSpecialValueText(QStringLiteral(" "));
    picker->setDateTime(kNoTime);
    return picker;
}

void SetTimePicker(QDateTimeEdit *picker, const QString &stored)
{
    const QTime time = CNumberText::TimeFromStoredText(stored);
    picker->setDateTime(time.isValid() ? QDateTime(kTimeDay, time) : kNoTime);
}

QString StoredTime(const QDateTimeEdit *picker)
{
    return picker->dateTime() == kNoTime ? QString() : picker->time().toString(QStringLiteral("HH:mm:ss"));
}

void SetTimePickerNow(QDateTimeEdit *picker)
{
    const QTime now = QTime::currentTime();
    picker->setDateTime(QDateTime(kTimeDay, QTime(now.hour(), now.minute(), now.second())));
}

QPushButton *MakeButton(const QString &caption)
{
    return new QPushButton(caption);
}

QLabel *MakeLabel(const QString &text, Qt::Alignment align)
{
    auto *label = new QLabel(text);
    label->setAlignment(align);
    return label;
}

QLineEdit *MakeEdit(int maxLength)
{
    auto *edit = new QLineEdit;
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

} // namespace PageUi
