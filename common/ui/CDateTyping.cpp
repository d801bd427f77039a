#include "common/ui/CDateTyping.h"

#include <algorithm>

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringList>

#include "platform/CMessageService.h"
#include "common/CNumberText.h"

namespace {

bool IsSeparator(const QKeyEvent &key)
{
    const QString text = key.text();
    return text == QLatin1String("/") || text == QLatin1String(".") || text == QLatin1String("-");
}

bool IsDigit(const QKeyEvent &key)
{
    return key.text().size() == 1 && key.text()[0] >= u'0' && key.text()[0] <= u'9' &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

class CDateTyping : public QObject {
public:
    explicit CDateTyping(QDateTimeEdit *field) : QObject(field), m_pField(field)
    {
        field->setKeyboardTracking(false);
        field->installEventFilter(this);
        // Clicks land on the field's text, not on the field.
        m_pText = field->findChild<QLineEdit *>();
        if (m_pText)
            m_pText->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A field being destroyed still loses the focus, when it is no date field any more.
        if (!qobject_cast<QDateTimeEdit *>(m_pField))
            return false;
        if (m_pText && watched == m_pText)
            return OnTextMouse(event);
        if (watched != m_pField)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return OnKey(static_cast<QKeyEvent *>(event));
        case QEvent::FocusOut:
            Judge();
            return false;
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress: // the arrows or the calendar's button
            Cancel();
            return false;
        default:
            return false;
        }
    }

private:
    enum Part { Day, Month, Year, PartCount };
    static constexpr int kWidth[PartCount] = {2, 2, 4};

    bool OnKey(QKeyEvent *key)
    {
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        if (tab)
            return back ? OnBackTab() : OnTab();
        if (IsSeparator(*key))
            return OnSeparator();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Judge();
            return false;
        }
        if (IsDigit(*key))
            return OnDigit(key->text()[0]);
        // Arrows, Backspace and the rest are the editor's own keys until a digit is typed.
        return m_bTyping && OnEditKey(*key);
    }

    // Tab closes the part typed and moves on to the next; it leaves the field from the year,
    // and as soon as the keys hold a whole date.
    bool OnTab()
    {
        if (!m_bTyping) {
            if (AtLastPart())
                return false;
            SelectEditorPart(m_pField->currentSectionIndex() + 1);
            return true;
        }
        int day = 0, month = 0, year = 0;
        if (!WholeDateTyped() && !WholeDateInKeys(&day, &month, &year)) {
            m_strKeys += QLatin1Char('/');
            // The part just typed has already made way for the next: this Tab only closes it.
            if (std::exchange(m_bMovedOnByItself, false))
                return true;
            if (m_nPart != LastPart()) {
                MoveTo(NextPart());
                return true;
            }
        }
        Judge();
        LeaveThrough(m_pField->sectionCount() - 1);
        return false;
    }

    bool OnBackTab()
    {
        if (!m_bTyping)
            return false; // the editor goes back a part, or leaves from the first
        m_bMovedOnByItself = false;
        m_bKeysEdited = true;
        if (m_nPart != FirstPart()) {
            MoveTo(PreviousPart());
            return true;
        }
        Judge();
        LeaveThrough(0);
        return false;
    }

    // "/" closes the part typed; before any digit it moves on to the next part.
    bool OnSeparator()
    {
        if (!m_bTyping) {
            if (m_pField->currentSectionIndex() + 1 < m_pField->sectionCount())
                SelectEditorPart(m_pField->currentSectionIndex() + 1);
            return true;
        }
        m_strKeys += QLatin1Char('/');
        if (!std::exchange(m_bMovedOnByItself, false) && m_nPart != LastPart())
            MoveTo(NextPart());
        return true;
    }

    bool OnDigit(QChar digit)
    {
        if (!m_bTyping)
            Begin();
        m_bMovedOnByItself = false;
        m_strKeys += digit;
        if (std::exchange(m_bFresh, false))
            m_strTyped[m_nPart].clear();
        if (m_strTyped[m_nPart].size() >= kWidth[m_nPart]) {
            // The last part is full: digits typed in one run from a later part are a whole
            // date from its day ("01022026" typed from the month), else no more are taken.
            if (!PlainRun())
                return true;
            LayFromFirstPart();
        } else {
            m_strTyped[m_nPart] += digit;
        }
        int day = 0, month = 0, year = 0;
        const bool wholeYear = m_strTyped[m_nPart].size() == kWidth[m_nPart] && m_nPart == Year;
        if ((WholeDateInKeys(&day, &month, &year) && KeysEndInWholeYear()) ||
            (wholeYear && !m_strTyped[Day].isEmpty() && !m_strTyped[Month].isEmpty())) {
            // The date is complete: a whole year after a day and a month.
            Judge();
            SelectEditorPart(SectionIndexOf(Year));
            return true;
        }
        if (m_strTyped[m_nPart].size() == kWidth[m_nPart] && m_nPart != LastPart()) {
            MoveTo(NextPart());
            m_bMovedOnByItself = true;
            return true;
        }
        Show();
        return true;
    }

    // The keys end in a year of four digits: nothing more can follow.
    bool KeysEndInWholeYear() const
    {
        const qsizetype slash = m_strKeys.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? m_strKeys.size() == 8 : m_strKeys.size() - slash - 1 == 4;
    }

    // Only digits typed, none taken back, no part closed by hand.
    bool PlainRun() const
    {
        return !m_bKeysEdited && !m_strKeys.contains(QLatin1Char('/'));
    }

    // The digits typed so far laid out from the first part: two for the day, two for the
    // month and the rest for the year.
    void LayFromFirstPart()
    {
        for (QString &text : m_strTyped)
            text.clear();
        m_strTyped[Day] = m_strKeys.left(2);
        m_strTyped[Month] = m_strKeys.mid(2, 2);
        m_strTyped[Year] = m_strKeys.mid(4, 4);
        m_nPart = m_strKeys.size() > 4 ? Year : m_strKeys.size() > 2 ? Month : Day;
        m_bFresh = false;
    }

    // Keys other than digits, separators and Tab while a date is being typed.
    bool OnEditKey(const QKeyEvent &key)
    {
        m_bMovedOnByItself = false;
        m_bKeysEdited = true;
        switch (key.key()) {
        case Qt::Key_Backspace:
            // A digit back; from a part not yet begun, the last digit of the part before.
            if ((m_bFresh || m_strTyped[m_nPart].isEmpty()) && m_nPart != FirstPart()) {
                m_nPart = PreviousPart();
                m_bFresh = false;
            }
            if (!m_bFresh)
                m_strTyped[m_nPart].chop(1);
            Show();
            return true;
        case Qt::Key_Delete:
            m_strTyped[m_nPart].clear();
            MoveTo(m_nPart);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Home:
            MoveTo(key.key() == Qt::Key_Home || m_nPart == FirstPart() ? FirstPart() : PreviousPart());
            return true;
        case Qt::Key_Right:
        case Qt::Key_End:
            MoveTo(key.key() == Qt::Key_End || m_nPart == LastPart() ? LastPart() : NextPart());
            return true;
        case Qt::Key_Escape:
            Cancel();
            return true;
        default:
            return true; // the digits typed are not the editor's to step or edit
        }
    }

    bool OnTextMouse(QEvent *event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!m_bTyping)
                return false;
            // While typing, a click moves the typing to the part under the pointer.
            m_bKeysEdited = true;
            MoveTo(PartAtIndex(SectionIndexAtTextPosition(
                m_pText->cursorPositionAt(static_cast<QMouseEvent *>(event)->position().toPoint()))));
            return true;
        case QEvent::MouseButtonRelease:
            if (m_bTyping)
                return true;
            SelectPartUnderPointer();
            return false;
        case QEvent::MouseMove:
            return m_bTyping;
        default:
            return false;
        }
    }

    // A click shows the part under the pointer selected, so that the digits typed next
    // replace that part (the editor would only place its caret there). A part the user has
    // dragged over stays as selected.
    void SelectPartUnderPointer()
    {
        if (m_pText->hasSelectedText() || PartOf(m_pField->currentSection()) < 0)
            return;
        m_pField->setSelectedSection(m_pField->currentSection());
    }

    // Whether Tab, before any digit, leaves the field: from the last part, and at once from
    // a field that shows no date (its editor keeps to its first part there).
    bool AtLastPart() const
    {
        const bool blank =
            !m_pField->specialValueText().isEmpty() && m_pField->dateTime() == m_pField->minimumDateTime();
        return blank || m_pField->currentSectionIndex() + 1 >= m_pField->sectionCount();
    }

    // The editor's own part, selected, as the next key would find it.
    void SelectEditorPart(int index)
    {
        if (index < 0 || index >= m_pField->sectionCount())
            return;
        const QSignalBlocker quiet(m_pField);
        m_pField->setCurrentSectionIndex(index);
        m_pField->setSelectedSection(m_pField->sectionAt(index));
    }

    // The Tab that follows leaves the field: the editor takes Tab to its next part unless it
    // stands in the last one (Shift+Tab: the first).
    void LeaveThrough(int index)
    {
        const QSignalBlocker quiet(m_pField);
        m_pField->setCurrentSectionIndex(std::clamp(index, 0, std::max(0, m_pField->sectionCount() - 1)));
    }

    static int PartOf(QDateTimeEdit::Section section)
    {
        switch (section) {
        case QDateTimeEdit::DaySection:
            return Day;
        case QDateTimeEdit::MonthSection:
            return Month;
        case QDateTimeEdit::YearSection:
            return Year;
        default:
            return -1;
        }
    }

    // The field's parts in the order it shows them ("dd/MM/yyyy": day, month, year).
    int PartAtIndex(int index) const
    {
        const int part = PartOf(m_pField->sectionAt(std::clamp(index, 0, m_pField->sectionCount() - 1)));
        return part < 0 ? Day : part;
    }
    int SectionIndexOf(int part) const
    {
        for (int i = 0; i < m_pField->sectionCount(); ++i)
            if (PartOf(m_pField->sectionAt(i)) == part)
                return i;
        return 0;
    }
    int FirstPart() const { return PartAtIndex(0); }
    int LastPart() const { return PartAtIndex(m_pField->sectionCount() - 1); }
    int NextPart() const { return PartAtIndex(SectionIndexOf(m_nPart) + 1); }
    int PreviousPart() const { return PartAtIndex(SectionIndexOf(m_nPart) - 1); }
    int SectionIndexAtTextPosition(int position) const
    {
        return int(m_pText->text().left(position).count(QLatin1Char('/')));
    }

    // A year typed with one or two digits is this century's: "26" is 2026.
    static int YearOf(const QString &typed)
    {
        const int year = CNumberText::ParseInt(typed);
        return typed.size() <= 2 ? 2000 + year : year;
    }

    // Every part has digits typed.
    bool WholeDateTyped() const
    {
        return std::all_of(std::begin(m_strTyped), std::end(m_strTyped), [](const QString &t) { return !t.isEmpty(); });
    }

    // A whole date in the keys themselves, whichever part the typing began in: day, month
    // and year between separators ("1/2/26"), or the digits alone, ddmmyy or ddmmyyyy. Six
    // digits in a row are always ddmmyy (never dMyyyy): "150627" is 15/06/2027, its two-digit
    // year taken as 20yy like every two-digit year typed into the field. False for anything
    // less, and once keys were taken back or the typing moved by hand.
    bool WholeDateInKeys(int *day, int *month, int *year) const
    {
        if (m_bKeysEdited)
            return false;
        const QStringList parts = m_strKeys.split(QLatin1Char('/'));
        if (parts.size() == 3 && !parts[0].isEmpty() && !parts[1].isEmpty() && !parts[2].isEmpty()) {
            *day = CNumberText::ParseInt(parts[0]);
            *month = CNumberText::ParseInt(parts[1]);
            *year = YearOf(parts[2]);
            return true;
        }
        if (parts.size() == 1 && (m_strKeys.size() == 6 || m_strKeys.size() == 8)) {
            *day = CNumberText::ParseInt(m_strKeys.left(2));
            *month = CNumberText::ParseInt(m_strKeys.mid(2, 2));
            *year = YearOf(m_strKeys.mid(4));
            return true;
        }
        return false;
    }

    void Begin()
    {
        m_bTyping = true;
        m_Before = m_pField->date();
        const int part = PartOf(m_pField->currentSection());
        m_nPart = part < 0 ? FirstPart() : part;
        m_bFresh = true;
        m_bMovedOnByItself = false;
        m_bKeysEdited = false;
        m_strKeys.clear();
        for (QString &text : m_strTyped)
            text.clear();
    }

    // The digits go to this part next, replacing what it shows.
    void MoveTo(int part)
    {
        m_nPart = part;
        m_bFresh = true;
        Show();
    }

    // The date as typed so far, the parts not typed as held: shown in the field's text
    // without the editor reading it, which would take the date halfway. The part the digits
    // go to next is selected; within a part the caret follows the digits.
    void Show()
    {
        QString text;
        int start = 0;
        int length = 0;
        for (int i = 0; i < m_pField->sectionCount(); ++i) {
            const int part = PartAtIndex(i);
            QString shown = m_strTyped[part];
            if (shown.isEmpty()) {
                const int held = part == Day ? m_Before.day() : part == Month ? m_Before.month() : m_Before.year();
                shown = QStringLiteral("%1").arg(held, kWidth[part], 10, QLatin1Char('0'));
            }
            if (i > 0)
                text += QLatin1Char('/');
            if (part == m_nPart) {
                start = int(text.size());
                length = m_bFresh ? int(shown.size()) : int(m_strTyped[part].size());
            }
            text += shown;
        }
        const QSignalBlocker quiet(m_pText);
        const QValidator *validator = m_pText->validator();
        m_pText->setValidator(nullptr);
        m_pText->setText(text);
        m_pText->setValidator(validator);
        if (m_bFresh)
            m_pText->setSelection(start, length);
        else
            m_pText->setCursorPosition(start + length);
    }

    // The date typed: the typed parts, the parts not typed taken from the date held before
    // the typing began.
    void Judge()
    {
        if (!m_bTyping)
            return;
        int day = 0, month = 0, year = 0;
        if (!WholeDateInKeys(&day, &month, &year)) {
            day = m_strTyped[Day].isEmpty() ? m_Before.day() : CNumberText::ParseInt(m_strTyped[Day]);
            month = m_strTyped[Month].isEmpty() ? m_Before.month() : CNumberText::ParseInt(m_strTyped[Month]);
            year = m_strTyped[Year].isEmpty() ? m_Before.year() : YearOf(m_strTyped[Year]);
        }
        m_bTyping = false;
        const QDate typed(year, month, day);
        if (!typed.isValid() || typed < m_pField->minimumDate() || typed > m_pField->maximumDate()) {
            const QString shown = QStringLiteral("%1/%2/%3")
                                      .arg(day, 2, 10, QLatin1Char('0'))
                                      .arg(month, 2, 10, QLatin1Char('0'))
                                      .arg(year, 4, 10, QLatin1Char('0'));
            ShowHeld();
            zv::CMessageService::Show(shown + QStringLiteral(" is not a valid date."), zv::kIconCaution);
            return;
        }
        // The page hears the date here, once (the held date again: nothing to hear).
        m_pField->setDate(typed);
        ShowHeld();
    }

    // The typing given up: the field shows its date again.
    void Cancel()
    {
        if (std::exchange(m_bTyping, false))
            ShowHeld();
    }

    void ShowHeld()
    {
        const QSignalBlocker quiet(m_pField);
        m_pField->setDate(m_pField->date());
    }

    QDateTimeEdit *m_pField;
    QLineEdit *m_pText = nullptr;
    bool m_bTyping = false;
    QDate m_Before;
    int m_nPart = Day;
    bool m_bFresh = true;            // the next digit replaces what the part shows
    bool m_bMovedOnByItself = false; // the last digit filled its part: a "/" or Tab only closes it
    QString m_strTyped[PartCount];
    QString m_strKeys; // the digits typed, each separator or Tab within the date as a slash
    bool m_bKeysEdited = false;
};

} // namespace

namespace DateTyping {

void Attach(QDateTimeEdit *field)
{
    if (field)
        new CDateTyping(field);
}

} // namespace DateTyping
