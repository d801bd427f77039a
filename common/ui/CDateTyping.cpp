#include "common/ui/CDateTyping.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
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
    return key.text().size() == 1 && key.text()[0].isDigit();
}

class CDateTyping : public QObject {
public:
    explicit CDateTyping(QDateTimeEdit *field) : QObject(field), m_pField(field)
    {
        field->setKeyboardTracking(false);
        field->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_pField || m_bForwarding)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return OnKey(static_cast<QKeyEvent *>(event));
        case QEvent::FocusOut:
            Judge();
            Forget();
            return false;
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
            Forget();
            return false;
        default:
            return false;
        }
    }

private:
    enum Part { Day, Month, Year, PartCount };

    bool OnKey(QKeyEvent *key)
    {
        // Tab moves on to the next part of the date, as a "/" does, and leaves the field
        // only from the last part; Shift+Tab goes back a part, and leaves from the first.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        // The editor has already moved on from the part just typed: this Tab only closes it,
        // whichever part the editor now stands in.
        if (tab && !back && m_bMovedOnByItself)
            return NextPart();
        const bool leaves = tab && (back ? m_pField->currentSectionIndex() <= 0 : AtLastPart());
        if (IsSeparator(*key) || (tab && !back && !leaves))
            return NextPart();
        // Enter, and Tab out of the field: the typing is over.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || leaves) {
            Judge();
            Forget();
            return false;
        }
        if (!IsDigit(*key)) {
            // Arrows, Shift+Tab back a part, Backspace: the next digit starts its part
            // afresh, and the keys no longer spell the date alone.
            m_bKeysEdited = m_bTyping;
            m_bMovedOnByItself = false;
            m_nLastPart = -1;
            return false;
        }
        const int part = PartOf(m_pField->currentSection());
        if (part < 0)
            return false;
        if (!m_bTyping) {
            m_bTyping = true;
            m_Before = m_pField->date();
        }
        m_strKeys += key->text();
        if (part != m_nLastPart)
            m_strTyped[part].clear();
        m_strTyped[part] += key->text();
        m_nLastPart = part;
        // Let the editor show the digit, then see whether it moved on by itself.
        m_bForwarding = true;
        QCoreApplication::sendEvent(m_pField, key);
        m_bForwarding = false;
        m_bMovedOnByItself = PartOf(m_pField->currentSection()) != part;
        if (m_bMovedOnByItself)
            m_nLastPart = -1;
        if (WholeDateWithFullYear() ||
            (m_strTyped[Day].size() && m_strTyped[Month].size() && m_strTyped[Year].size() == 4)) {
            Judge();
            Forget();
        }
        return true;
    }

    // Whether the typing stands in the date's last part, from which Tab leaves the field.
    // A field that shows no date yet (its blank text) keeps its editor in the first part
    // whatever is typed: there the keys tell, the last part being reached once they hold a
    // whole date or two parts already closed (or nothing was typed).
    bool AtLastPart() const
    {
        const bool blank =
            !m_pField->specialValueText().isEmpty() && m_pField->dateTime() == m_pField->minimumDateTime();
        if (!blank)
            return m_pField->currentSectionIndex() + 1 >= m_pField->sectionCount();
        int day = 0, month = 0, year = 0;
        return !m_bTyping || m_strKeys.count(QLatin1Char('/')) >= 2 || WholeDateTyped(&day, &month, &year);
    }

    // A "/" or a Tab inside the date: the part typed is closed and the next one begins.
    bool NextPart()
    {
        if (m_bTyping)
            m_strKeys += QLatin1Char('/');
        // The editor has already moved on from a part that filled up: this key only closes
        // it. Otherwise it moves on to the next part here, quietly: the editor's own move
        // would tell the page a date only half typed.
        const int index = m_pField->currentSectionIndex();
        if (!m_bMovedOnByItself && index + 1 < m_pField->sectionCount()) {
            const QSignalBlocker quiet(m_pField);
            m_pField->setCurrentSectionIndex(index + 1);
        }
        m_bMovedOnByItself = false;
        m_nLastPart = -1;
        return true;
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

    // A year typed with one or two digits is this century's: "26" is 2026.
    static int YearOf(const QString &typed)
    {
        const int year = CNumberText::ParseInt(typed);
        return typed.size() <= 2 ? 2000 + year : year;
    }

    // A whole date in the keys typed, wherever the field's editor put them: day, month and
    // year between separators ("1/2/26"), or the digits alone, "ddMMyy" or "ddMMyyyy". False
    // for anything less.
    bool WholeDateTyped(int *day, int *month, int *year) const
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

    // The keys hold a whole date whose year has its four digits: nothing more can follow.
    bool WholeDateWithFullYear() const
    {
        int day = 0, month = 0, year = 0;
        if (!WholeDateTyped(&day, &month, &year))
            return false;
        const qsizetype slash = m_strKeys.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? m_strKeys.size() == 8 : m_strKeys.size() - slash - 1 == 4;
    }

    // The date typed: a whole date as the keys give it, else the typed parts with the parts
    // not typed taken from the date held before the typing began.
    void Judge()
    {
        if (!m_bTyping)
            return;
        int day = 0, month = 0, year = 0;
        if (!WholeDateTyped(&day, &month, &year)) {
            day = m_strTyped[Day].isEmpty() ? m_Before.day() : CNumberText::ParseInt(m_strTyped[Day]);
            month = m_strTyped[Month].isEmpty() ? m_Before.month() : CNumberText::ParseInt(m_strTyped[Month]);
            year = m_strTyped[Year].isEmpty() ? m_Before.year() : YearOf(m_strTyped[Year]);
        }
        const QDate typed(year, month, day);
        if (!typed.isValid() || typed < m_pField->minimumDate() || typed > m_pField->maximumDate()) {
            const QString shown = QStringLiteral("%1/%2/%3")
                                      .arg(day, 2, 10, QLatin1Char('0'))
                                      .arg(month, 2, 10, QLatin1Char('0'))
                                      .arg(year, 4, 10, QLatin1Char('0'));
            m_pField->setDate(m_Before);
            Forget();
            zv::CMessageService::Show(shown + QStringLiteral(" is not a valid date."), zv::kIconCaution);
            return;
        }
        // A quiet move between the parts may have let the editor take the date already,
        // unheard: the page hears it now, once.
        if (m_pField->date() == typed && typed != m_Before) {
            const QSignalBlocker quiet(m_pField);
            m_pField->setDate(m_Before);
        }
        m_pField->setDate(typed);
    }

    void Forget()
    {
        m_bTyping = false;
        m_bMovedOnByItself = false;
        m_nLastPart = -1;
        m_strKeys.clear();
        m_bKeysEdited = false;
        for (QString &text : m_strTyped)
            text.clear();
    }

    QDateTimeEdit *m_pField;
    bool m_bForwarding = false;
    bool m_bTyping = false;
    bool m_bMovedOnByItself = false;
    int m_nLastPart = -1;
    QString m_strTyped[PartCount];
    QString m_strKeys; // the digits typed, each separator as a slash
    bool m_bKeysEdited = false;
    QDate m_Before;
};

} // namespace

namespace DateTyping {

void Attach(QDateTimeEdit *field)
{
    if (field)
        new CDateTyping(field);
}

} // namespace DateTyping
