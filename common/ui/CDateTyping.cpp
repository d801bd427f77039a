#include "common/ui/CDateTyping.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "platform/CMessageService.h"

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
        if (IsSeparator(*key)) {
            // The editor has already moved on from a part that filled up: this "/" only
            // closes it. Otherwise it moves on to the next part here, quietly: the
            // editor's own move would tell the page a date only half typed.
            const int index = m_pField->currentSectionIndex();
            if (!m_bMovedOnByItself && index + 1 < m_pField->sectionCount()) {
                const QSignalBlocker quiet(m_pField);
                m_pField->setCurrentSectionIndex(index + 1);
            }
            m_bMovedOnByItself = false;
            m_nLastPart = -1;
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Judge();
            Forget();
            return false;
        }
        if (!IsDigit(*key)) {
            // Arrows, Tab, Backspace: the next digit starts its part afresh.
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
        if (m_strTyped[Day].size() && m_strTyped[Month].size() && m_strTyped[Year].size() == 4) {
            Judge();
            Forget();
        }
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

    // The date the typed parts make, with the parts not typed taken from the date held
    // before the typing began.
    void Judge()
    {
        if (!m_bTyping)
            return;
        const int day = m_strTyped[Day].isEmpty() ? m_Before.day() : m_strTyped[Day].toInt();
        const int month = m_strTyped[Month].isEmpty() ? m_Before.month() : m_strTyped[Month].toInt();
        const int year = m_strTyped[Year].isEmpty() ? m_Before.year() : m_strTyped[Year].toInt();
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
        m_pField->setDate(typed);
    }

    void Forget()
    {
        m_bTyping = false;
        m_bMovedOnByItself = false;
        m_nLastPart = -1;
        for (QString &text : m_strTyped)
            text.clear();
    }

    QDateTimeEdit *m_pField;
    bool m_bForwarding = false;
    bool m_bTyping = false;
    bool m_bMovedOnByItself = false;
    int m_nLastPart = -1;
    QString m_strTyped[PartCount];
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
