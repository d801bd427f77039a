/*
 * Builds the controls that the test information pages share and converts picker values to and from
 * their stored text. Date pickers use 1900-01-01 as "no date", and time pickers use midnight as
 * "no time". Both make that lowest value show as a blank through the special value text. A time
 * picker also keeps the text it was loaded with, so a stored midnight comes back unchanged.
 * AttachNumericFilter rewrites a line edit's text after each user edit and warns once if a comma
 * was removed.
 */
#include "testinfo/ui/CPageWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QAbstractItemView>
#include <QTime>

#include "common/CNumberText.h"
#include "common/ui/CDateTyping.h"
#include "common/ui/CDrawPushButton.h"
#include "common/ui/CEditFilters.h"
#include "common/ui/CFieldText.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace PageUi {

namespace {
// Dates and times before these show as blank: the pickers' "no value" state.
const QDate kNoDate(1900, 1, 1);

// Entering a blank date picker puts today's date in it.
class CTodayOnEntry : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // This acts only when focus arrives and only on a blank picker; returning false still lets
        // the picker handle the focus event itself.
        if (event->type() == QEvent::FocusIn)
            if (auto *picker = qobject_cast<QDateEdit *>(watched); picker && picker->date() == kNoDate)
                picker->setDate(QDate::currentDate());
        return false;
    }
};
// Tab leaves a time field that shows no time yet: the editor would only move among the
// parts it does not show, and the user could not Tab past the empty field.
class CTimePicker : public QTimeEdit {
public:
    using QTimeEdit::QTimeEdit;

protected:
    bool focusNextPrevChild(bool next) override
    {
        // Blank means the special value text is set and the time is at its minimum, which is
        // exactly when the picker shows " ".
        const bool blank = !specialValueText().isEmpty() && time() == minimumTime();
        return blank ? QWidget::focusNextPrevChild(next) : QTimeEdit::focusNextPrevChild(next);
    }
};
} // namespace

int Ask(int stringId, zv::MessageIconId icon, zv::MessageButtonSet buttonSet, zv::HelpTopic helpTopic, const QString &text)
{
    // An empty text falls back to the string table text of stringId, and stringId is passed on to
    // the message service either way.
    return zv::CMessageService::Show(text.isEmpty() ? CStringTable::Get(stringId) : text, icon, buttonSet, helpTopic,
                                     stringId);
}

QString Text(int id)
{
    return CStringTable::Get(id);
}

QDateEdit *MakeDatePicker()
{
    auto *picker = new QDateEdit;
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The minimum equals kNoDate, so the special value text " " is shown exactly while the picker
    // holds kNoDate.
    picker->setMinimumDate(kNoDate);
    picker->setSpecialValueText(QStringLiteral(" "));
    picker->setCalendarPopup(true);
    picker->setDate(kNoDate);
    picker->installEventFilter(new CTodayOnEntry(picker));
    DateTyping::Attach(picker);
    return picker;
}

void SetDatePicker(QDateEdit *picker, const QString &stored)
{
    const QDate date = CNumberText::DateFromStoredText(stored);
    // Stored text that does not parse, or that gives 1900-01-01 or earlier, shows as blank.
    picker->setDate(date.isValid() && date > kNoDate ? date : kNoDate);
}

QString StoredDate(const QDateEdit *picker)
{
    // A blank picker stores an empty string rather than the 1900 date.
    return picker->date() == kNoDate ? QString() : CNumberText::DateToStoredText(picker->date());
}

QTimeEdit *MakeTimePicker()
{
    auto *picker = new CTimePicker;
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    picker->setMinimumTime(QTime(0, 0, 0));
    picker->setSpecialValueText(QStringLiteral(" "));
    picker->setTime(QTime(0, 0, 0));
    return picker;
}

void SetTimePicker(QTimeEdit *picker, const QString &stored)
{
    const QTime time = CNumberText::TimeFromStoredText(stored);
    picker->setTime(time.isValid() ? time : QTime(0, 0, 0));
    // StoredTime reads this back to tell a stored midnight apart from "no time".
    picker->setProperty("zvStoredTime", stored);
}

QString StoredTime(const QTimeEdit *picker)
{
    if (picker->time() != QTime(0, 0, 0))
        return picker->time().toString(QStringLiteral("HH:mm:ss"));
    // The lowest value: no time, or the midnight that was stored before.
    const QString stored = picker->property("zvStoredTime").toString();
    // If "00:00:00" was stored and the picker is still at midnight, that text is returned
    // unchanged; a stored text that does not parse to midnight gives an empty string.
    return CNumberText::TimeFromStoredText(stored) == QTime(0, 0, 0) ? stored : QString();
}

void SetTimePickerNow(QTimeEdit *picker)
{
    const QTime now = QTime::currentTime();
    // Milliseconds are dropped so the picker holds whole seconds, matching the "HH:mm:ss" stored
    // form.
    picker->setTime(QTime(now.hour(), now.minute(), now.second()));
}

QPushButton *MakeButton(const QString &caption)
{
    // Drawn as the message box's buttons are; Enter presses the button that has the focus.
    auto *button = new CDrawPushButton(caption);
    button->setAutoDefault(true);
    return button;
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
    // A length of 0 or less keeps Qt's default maximum length.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QComboBox *MakeEditableCombo(const QStringList &entries)
{
    auto *combo = new QComboBox;
    combo->setEditable(true);
    // Typed text is not added to the list, and index -1 starts the field empty with no entry
    // chosen.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(entries);
    combo->setCurrentIndex(-1);
    combo->setMaxVisibleItems(21);
    // Long entries stay readable in the open list.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 24);
    return combo;
}

QComboBox *MakeDropList(const QStringList &entries)
{
    auto *combo = new QComboBox;
    combo->addItems(entries);
    combo->setCurrentIndex(-1);
    return combo;
}

void SetComboText(QComboBox *combo, const QString &text)
{
    FieldText::Show(combo, text);
}

void FocusNextEnabled(const QList<QWidget *> &order)
{
    const qsizetype count = order.size();
    // If the focus is outside the list, indexOf gives -1, so the first step tries order[0]. For
    // example, with 4 controls and the focus on index 3, the steps try 0, 1, 2 and finally 3
    // itself. If none is enabled the focus stays where it is, and an empty list does nothing.
    const qsizetype at = order.indexOf(QApplication::focusWidget());
    for (qsizetype step = 1; step <= count; ++step) {
        QWidget *next = order[(at + step + count) % count];
        if (next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void AttachNumericFilter(QLineEdit *edit, bool noSign, bool noDecimalPoint, int decimals)
{
    CEditFilters::TakeFirstCell(edit);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, noSign, noDecimalPoint, decimals](const QString &text) {
        // Each pass takes out one misfit; a pasted text may hold several, and none stays.
        QString result = text;
        int caret = edit->cursorPosition();
        bool commaRemoved = false;
        // The pass count is bounded by the text length plus one, so a filter that keeps reporting
        // changes cannot loop for ever.
        for (qsizetype pass = 0; pass <= text.size(); ++pass) {
            const CNumberText::FilterResult filtered = CNumberText::FilterNumericText(result, noSign, noDecimalPoint);
            if (!filtered.changed)
                break;
            result = filtered.text;
            caret = filtered.caret;
            commaRemoved = commaRemoved || filtered.commaRemoved;
        }
        // A negative decimals value skips the decimal-place limit.
        if (decimals >= 0) {
            const CNumberText::LimitResult limited = CNumberText::LimitDecimalPlaces(result, decimals, caret);
            if (limited.changed) {
                result = limited.text;
                caret = limited.caret;
            }
        }
        // setText does not emit textEdited, so writing the filtered text back does not run this
        // lambda again.
        if (result != text) {
            edit->setText(result);
            // The caret is clamped to the new length because filtering can shorten the text past
            // it.
            edit->setCursorPosition(std::min<int>(caret, result.size()));
        }
        // The warning comes after the field already shows the corrected text.
        if (commaRemoved)
            Ask(Str::WarnCommaInNumericField, zv::kIconCaution, kButtonsOkOnly, zv::kNoHelpTopic);
    });
}

} // namespace PageUi
