// A whole date typed into a date field, key by key as a user types it: the field ends with
// that date, told to the page once; a date that does not exist is refused with a message
// and the field keeps the date it had.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/ui/CDatePicker.h"
#include "common/ui/CDateTyping.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/WaitFor.h"

namespace {

// Keys as a user types them into the focused field; "\t" is Tab (to the next part, or out
// of the field from the year).
void Type(QWidget *field, const QString &keys)
{
    for (QChar c : keys) {
        const int key = c == QLatin1Char('\t') ? int(Qt::Key_Tab) : c == QLatin1Char('/') ? int(Qt::Key_Slash) : c.unicode();
        const QString text = c == QLatin1Char('\t') ? QString() : QString(c);
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : field;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
}

struct Field {
    QWidget window;
    QDateTimeEdit *edit;
    QLineEdit *next = new QLineEdit(&window);
    int changes = 0;

    explicit Field(QDateTimeEdit *field, QDate held) : edit(field)
    {
        edit->setParent(&window);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setDate(held);
        edit->move(0, 30);
        QObject::connect(edit, &QDateTimeEdit::dateChanged, [this] { ++changes; });
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus(Qt::TabFocusReason);
        WaitFor([this] { return QApplication::focusWidget() == edit; });
    }
};

} // namespace

TEST(DateTyping, AWholeDateTypedGivesThatDateOrIsRefused)
{
    struct Case {
        const char *keys;
        QDate expected; // invalid: refused, the held date stays
    } cases[] = {
        {"15/06/2027", QDate(2027, 6, 15)},
        {"15062027", QDate(2027, 6, 15)},
        {"3/6/2027", QDate(2027, 6, 3)},
        {"01/01/2030", QDate(2030, 1, 1)},
        {"29/02/2028", QDate(2028, 2, 29)}, // the year typed last allows the day
        {"31/12/2026\t", QDate(2026, 12, 31)},
        {"17\t\t\t", QDate(2026, 3, 17)},    // the day alone, Tab out: month and year stay
        {"5\t7\t2027", QDate(2027, 7, 5)},  // Tab between the parts, as "/"
        {"30\t06\t27\t", QDate(2027, 6, 30)},
        {"31/02/2027", QDate()},
        {"29/02/2027", QDate()},
        {"31/04\t\t", QDate()}, // Tab on to the year, Tab out: the held year has no 31 April
        {"00/05/2027", QDate()},
    };
    const QDate held(2026, 3, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        CScriptedMessages messages;
        messages.AnswerAllWith(zv::kIdOk);
        auto *edit = new QDateEdit;
        DateTyping::Attach(edit);
        Field f(edit, held);
        Type(edit, QString::fromLatin1(c.keys));
        if (c.expected.isValid()) {
            EXPECT_EQ(edit->date(), c.expected);
            EXPECT_EQ(f.changes, 1) << "the page hears the whole date once";
            EXPECT_TRUE(messages.Asked().empty());
        } else {
            EXPECT_EQ(edit->date(), held);
            ASSERT_EQ(messages.Asked().size(), 1u);
            EXPECT_TRUE(messages.Asked()[0].text.endsWith(QStringLiteral(" is not a valid date.")))
                << messages.Asked()[0].text.toStdString();
        }
    }
}

// The program's own date picker types the same way.
TEST(DateTyping, TheDatePickerTakesAWholeDate)
{
    CScriptedMessages messages;
    auto *picker = new CDatePicker;
    Field f(picker, QDate(2026, 3, 4));
    Type(picker, QStringLiteral("15/06/2027"));
    EXPECT_EQ(picker->date(), QDate(2027, 6, 15));
    EXPECT_TRUE(messages.Asked().empty());
}

// A picker that shows no date yet takes a whole date typed into it, with a short year too.
TEST(DateTyping, ABlankPickerTakesAWholeDate)
{
    for (const char *keys : {"01/02/26\t", "01022026", "01\t02\t26\t", "010226\t"}) {
        SCOPED_TRACE(keys);
        CScriptedMessages messages;
        messages.AnswerAllWith(zv::kIdOk);
        auto *picker = new CDatePicker;
        Field f(picker, QDate(2000, 1, 1));
        DatePickers::InitDatePicker(false, picker, QString(), nullptr);
        picker->setFocus(Qt::TabFocusReason);
        Type(picker, QString::fromLatin1(keys));
        EXPECT_EQ(picker->date(), QDate(2026, 2, 1)) << picker->text().toStdString();
        EXPECT_TRUE(messages.Asked().empty());
    }
}
