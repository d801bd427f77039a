/*
 * Checks CEditFilters numeric filters on single-line and multi-line edits: typed keys and set or
 * pasted text lose every character the field's options forbid, the caret stays in place, and at
 * most one warning is raised per change. CScriptedMessages records each message that would be
 * shown, so the tests can count and inspect them. The option aggregate passed to BindNumericFilter
 * is positional; the cases show a first flag that decides whether a comma warns, a third that
 * forbids the minus and the point, and a last value that limits decimal places, with -1 for no
 * limit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "common/ui/CEditFilters.h"
#include "resources/StringIds.h"
#include "tests/support/CScriptedMessages.h"

namespace {

// The key code is 0, so the filter has to act on the event's text, one character per press.
void Type(QWidget *edit, const QString &keys)
{
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

} // namespace

TEST(EditFilters, TypedLetterGoesAndCaretStaysAfterTheDigits)
{
    // The script is created first so that any warning raised is recorded; the empty list at the
    // end shows a dropped letter raises none.
    CScriptedMessages script;
    QLineEdit edit;
    CEditFilters::BindNumericFilter(&edit, {true, false, false, -1});
    Type(&edit, "12a");
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(edit.cursorPosition(), 2);
    // A minus after the digits is dropped, but at caret position 0 it is kept, so only a leading
    // minus is allowed.
    Type(&edit, "-");
    EXPECT_EQ(edit.text(), "12");
    edit.setCursorPosition(0);
    Type(&edit, "-");
    EXPECT_EQ(edit.text(), "-12");
    EXPECT_TRUE(script.Asked().empty());
}

TEST(EditFilters, CommaIsRemovedWithAWarningUnlessTheFieldAskedForNone)
{
    CScriptedMessages script;
    script.AnswerAllWith(1);
    QLineEdit warned;
    CEditFilters::BindNumericFilter(&warned, {true, true, false, -1});
    // Setting the text acts as a paste: the comma, the second comma and the x all go, and only one
    // warning is expected for the whole change.
    warned.setText("1,5,0x"); // a paste: every bad character goes, one warning
    EXPECT_EQ(warned.text(), "150");
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].stringId, Str::WarnCommaInNumericField);
    EXPECT_EQ(script.Asked()[0].buttonSet, 0);
    EXPECT_EQ(script.Asked()[0].icon, 175);
    // Only the ending of the warning text is checked, not the whole text.
    EXPECT_TRUE(script.Asked()[0].text.endsWith("decimal points. "));

    QLineEdit silent;
    // With the first flag false, the comma is still removed, but no new message is recorded and
    // the count stays at 1.
    CEditFilters::BindNumericFilter(&silent, {false, true, false, -1});
    Type(&silent, "2,");
    EXPECT_EQ(silent.text(), "2");
    EXPECT_EQ(script.Asked().size(), 1u);
}

TEST(EditFilters, PastedTextIsCleanedInOneChange)
{
    CScriptedMessages script;
    QLineEdit edit;
    CEditFilters::BindNumericFilter(&edit, {true, false, false, 2});
    // Traced: the second minus, a, the second point and b are dropped, giving -12.3456, and then
    // two decimal places leave -12.34.
    edit.setText("-1-2a.3.456b");
    EXPECT_EQ(edit.text(), "-12.34");
}

TEST(EditFilters, DigitsOnlyAndNoPointFields)
{
    CScriptedMessages script;
    QLineEdit count;
    // The third flag drops both the minus and the point, so -1.0 becomes 10.
    CEditFilters::BindNumericFilter(&count, {true, true, true, -1});
    Type(&count, "-1.0");
    EXPECT_EQ(count.text(), "10");
}

TEST(EditFilters, MultiLineFieldKeepsItsLineBreaks)
{
    CScriptedMessages script;
    QPlainTextEdit list;
    CEditFilters::BindNumericFilter(&list, {true, false, false, -1});
    // The rules apply line by line: "3-" loses its trailing minus, "4..5" keeps one point, and the
    // line breaks stay.
    list.setPlainText("1.5\n-2.0\n3-\n4..5");
    EXPECT_EQ(list.toPlainText(), "1.5\n-2.0\n3\n4.5");
}

TEST(EditFilters, LimitDecimalPlacesCutsToTwo)
{
    QLineEdit edit;
    edit.setText("12.3456");
    edit.setCursorPosition(7);
    // Returns 1 when it cut digits, and the caret moves from 7 to the new end at 5; a second call
    // finds nothing to cut and returns 0.
    EXPECT_EQ(CEditFilters::LimitDecimalPlaces(&edit, 2), 1);
    EXPECT_EQ(edit.text(), "12.34");
    EXPECT_EQ(edit.cursorPosition(), 5);
    EXPECT_EQ(CEditFilters::LimitDecimalPlaces(&edit, 2), 0);
}

TEST(EditFilters, OnlyTheFocusedFieldOfTheDialogIsFiltered)
{
    CScriptedMessages script;
    QDialog dialog;
    auto *first = new QLineEdit("1x", &dialog);
    auto *second = new QLineEdit("2y", &dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    second->setFocus();
    ASSERT_TRUE(second->hasFocus());
    // Only the focused second field changes, and the call returns 1; a repeat returns 0, as does a
    // dialog with no focused field.
    EXPECT_EQ(CEditFilters::FilterFocusedEdit(&dialog, true, true, false), 1);
    EXPECT_EQ(second->text(), "2");
    EXPECT_EQ(first->text(), "1x");
    EXPECT_EQ(CEditFilters::FilterFocusedEdit(&dialog, true, true, false), 0);
    QDialog other;
    EXPECT_EQ(CEditFilters::FilterFocusedEdit(&other, true, true, false), 0);
}
