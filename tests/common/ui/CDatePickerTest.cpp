/*
 * Exercises the DatePickers helpers that move dates between the program's stored text (yyyyMMdd
 * for dates, HH:mm:ss for times) and a CDatePicker. InitDatePicker loads stored text into a picker
 * and may fill a display string. GetDatePickerDate reads the picker back, returning 0 when it has
 * a picker. An empty or impossible stored date leaves the picker blank, showing no text, while it
 * still holds a default date that is read back and shown once SetDatePickerFormat runs.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/CNumberText.h"
#include "common/ui/CDatePicker.h"

using namespace DatePickers;

TEST(DatePicker, StoredDateShowsAsDayMonthYear)
{
    CDatePicker picker;
    QString display;
    // The first argument is the today flag; a valid stored date is shown as given.
    InitDatePicker(true, &picker, "20210315", &display);
    EXPECT_FALSE(picker.IsBlank());
    EXPECT_EQ(picker.text(), "15/03/2021");
    EXPECT_EQ(display, CNumberText::DateTextToDisplay("20210315"));
    EXPECT_FALSE(display.isEmpty());
    QString stored;
    EXPECT_EQ(GetDatePickerDate(&picker, &stored, &display), 0);
    EXPECT_EQ(stored, "20210315");
}

TEST(DatePicker, EmptyDateLooksEmptyAndHoldsItsDefault)
{
    struct Case {
        const char *name;
        QString stored;
        bool today;
        QDate held;
    };
    // "20211399" has month 13, so it is treated like an empty text.
    const Case cases[] = {
        {"plain", "", false, QDate(2000, 1, 1)},
        {"today", "", true, QDate::currentDate()},
        {"damaged", "20211399", false, QDate(2000, 1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CDatePicker picker;
        QString display = "unchanged";
        InitDatePicker(c.today, &picker, c.stored, &display);
        EXPECT_TRUE(picker.IsBlank());
        EXPECT_TRUE(picker.text().trimmed().isEmpty());
        // A blank result leaves the display string as it was instead of clearing it.
        EXPECT_EQ(display, "unchanged");
        QString stored;
        EXPECT_EQ(GetDatePickerDate(&picker, &stored, &display), 0);
        EXPECT_EQ(stored, CNumberText::DateToStoredText(c.held));
        // Entering the field shows the date it holds.
        SetDatePickerFormat(&picker);
        EXPECT_EQ(picker.text(), c.held.toString("dd/MM/yyyy"));
    }
}

TEST(DatePicker, BlankPickerFollowsANewValueAndCanBeClearedAgain)
{
    CDatePicker picker;
    InitDatePicker(false, &picker, "20210315", nullptr);
    InitDatePicker(false, &picker, "", nullptr); // Clear Data
    EXPECT_TRUE(picker.text().trimmed().isEmpty());
    // Cleared, the picker holds 2000-01-01 behind its empty text.
    EXPECT_EQ(picker.date(), QDate(2000, 1, 1));
    // Going back to a stored date lifts the pinned minimum: earlier dates are allowed.
    InitDatePicker(false, &picker, "19991231", nullptr);
    EXPECT_EQ(picker.text(), "31/12/1999");
}

TEST(DatePicker, NoPickerChangesNothing)
{
    QString stored = "keep";
    QString display = "keep";
    // With no picker the call reports failure with a nonzero result and touches neither output.
    EXPECT_NE(GetDatePickerDate(nullptr, &stored, &display), 0);
    EXPECT_EQ(stored, "keep");
    EXPECT_EQ(display, "keep");
    SetDatePickerFromText(nullptr, "", &display);
    EXPECT_EQ(display, "keep");
    // Even with no picker, a non-empty text still fills the display the way DateTextToDisplay
    // does; an empty one changes nothing.
    SetDatePickerFromText(nullptr, "20200229", &display);
    EXPECT_EQ(display, CNumberText::DateTextToDisplay("20200229"));
}

TEST(TimePicker, StoredTimeOrEmpty)
{
    CDatePicker picker;
    InitTimePicker(&picker, "13:45:09");
    EXPECT_EQ(picker.text(), "13:45:09");
    // A time picker keeps its date part at 2000-01-01.
    EXPECT_EQ(picker.date(), QDate(2000, 1, 1));
    InitTimePicker(&picker, "");
    EXPECT_TRUE(picker.text().trimmed().isEmpty());
    CDatePicker damaged;
    // Hour 27 and minute 99 are out of range, so the picker stays blank.
    InitTimePicker(&damaged, "27:99:00");
    EXPECT_TRUE(damaged.IsBlank());
}
