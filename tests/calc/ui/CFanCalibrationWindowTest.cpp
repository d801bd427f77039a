// The fan calibration dialog over the coefficient store: rows per fan, typed values
// going straight into the store with their custom mark and colour, the field filter,
// Set to Defaults, the calibration date and the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calc/ui/CFanCalibrationWindow.h"
#include "common/IHelpService.h"
#include "common/CNumberText.h"
#include "resources/StringIds.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/Screenshot.h"

namespace {

// Sends the press and the release straight to the widget with sendEvent, so each key is handled
// before the call returns and no event loop is needed. The text argument carries the typed
// character.
void Key(QWidget *target, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Replaces the edit's text by typing, as an operator would.
void Type(QLineEdit *edit, const QString &text)
{
    // Select-all followed by Backspace empties the edit through its own key handling. Each
    // character is then sent with key code 0 and its text, so the dialog's filter and store update
    // run per keystroke.
    edit->selectAll();
    Key(edit, Qt::Key_Backspace);
    for (QChar c : text)
        Key(edit, 0, QString(c));
}

// Custom values are shown in pure red text; any other colour counts as not custom.
bool IsRed(QLineEdit *edit)
{
    return edit->palette().color(QPalette::Text) == QColor(255, 0, 0);
}

// Returns an empty string for any control that is not a label, so checking a non-label against a
// label text fails instead of crashing.
QString Text(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    return {};
}

// Resets every fan's calibration before choosing the fan, so each dialog starts from the default
// coefficients with no custom marks.
struct Fixture {
    CFanCoefficients store;
    Fixture(int fan)
    {
        store.ResetAllFanCalibrations();
        store.m_nFanIndex = fan;
    }
};

} // namespace

// Each row of visibleRows counts the Open row plus the ring rows. Fan 4 has four rings, so 5 rows
// are shown. Fan 9 is expected to fall back to fan 4's title and rows.
TEST(CFanCalibrationWindowTest, RowsAndLabelsFollowTheFan)
{
    struct Case {
        int fan;
        const char *title;
        QStringList labels; // rows 1..5
        int visibleRows;
    } cases[] = {
        {0, "Model T (110V)", {"Ring A", "B", "C", "D", "E"}, 6},
        {2, "Model V (230V)", {"Ring A", "B", "C", "D", "E"}, 6},
        {3, "Sorvane A", {"Ring 1", "2", "3", "", ""}, 4},
        {4, "Sorvane B", {"Ring 1", "2", "3", "4", ""}, 5},
        {9, "Sorvane B", {"Ring 1", "2", "3", "4", ""}, 5}, // an unknown index never reaches past the tables
    };
    for (const Case &c : cases) {
        Fixture f(c.fan);
        CFanCalibrationWindow dialog(f.store);
        EXPECT_EQ(Text(dialog.Control(FanCalibCtl::Title)), QString::fromLatin1(c.title)) << c.fan;
        EXPECT_EQ(Text(dialog.Control(FanCalibCtl::OpenLabel)), QStringLiteral("Open"));
        // Label rows run from 1 to 5 and map onto RowLabel1 to RowLabel5; the Open row has its own
        // label, checked above.
        for (int row = 1; row < 6; ++row)
            EXPECT_EQ(Text(dialog.Control(FanCalibCtl::RowLabel1 + row - 1)), c.labels[row - 1]) << c.fan << " row " << row;
        for (int row = 0; row < 6; ++row)
            for (bool exponent : {false, true}) {
                // Each row has a coefficient edit and an exponent edit. Rows beyond the fan's
                // count are both hidden and disabled.
                QLineEdit *edit = dialog.CoefficientEdit(row, exponent);
                EXPECT_EQ(edit->isVisibleTo(&dialog), row < c.visibleRows) << c.fan << " row " << row;
                EXPECT_EQ(edit->isEnabled(), row < c.visibleRows);
            }
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fan Calibration Parameters"));
    }
}

TEST(CFanCalibrationWindowTest, EditsShowTheStoresTexts)
{
    Fixture f(0);
    f.store.m_strCText[0][3] = QStringLiteral("36.31");
    f.store.m_strNText[0][5] = QStringLiteral("0.5267");
    CFanCalibrationWindow dialog(f.store);
    // Row 0 of fan 0 shows its default text, while rows 3 and 5 show the texts placed in the
    // store, exactly as stored.
    EXPECT_EQ(dialog.CoefficientEdit(0, false)->text(), QStringLiteral("861.1"));
    EXPECT_EQ(dialog.CoefficientEdit(3, false)->text(), QStringLiteral("36.31"));
    EXPECT_EQ(dialog.CoefficientEdit(5, true)->text(), QStringLiteral("0.5267"));
    EXPECT_FALSE(IsRed(dialog.CoefficientEdit(0, false)));
}

TEST(CFanCalibrationWindowTest, TypedValueGoesIntoTheStoreAtOnceAndTurnsRed)
{
    Fixture f(0);
    f.store.m_strCalibrationDate = QStringLiteral("20240315");
    CFanCalibrationWindow dialog(f.store);
    QLineEdit *c0 = dialog.CoefficientEdit(0, false);
    QLineEdit *n2 = dialog.CoefficientEdit(2, true);

    // Every keystroke writes the text, the parsed number and the custom flag into the store, so
    // all three are right as soon as typing ends.
    Type(c0, QStringLiteral("900"));
    EXPECT_EQ(f.store.m_strCText[0][0], QStringLiteral("900"));
    EXPECT_DOUBLE_EQ(f.store.m_dC[0][0], 900.0);
    EXPECT_EQ(f.store.m_bCustomC[0][0], 1);
    EXPECT_TRUE(IsRed(c0));
    Type(n2, QStringLiteral("0.51"));
    EXPECT_EQ(f.store.m_bCustomN[0][2], 1);
    EXPECT_TRUE(IsRed(n2));
    EXPECT_EQ(f.store.m_strCalibrationDate, QStringLiteral("20240315"));

    // Back to the defaults by typing: black again, and with no custom value left the
    // calibration date goes.
    Type(c0, QStringLiteral("861.1"));
    EXPECT_FALSE(IsRed(c0));
    EXPECT_EQ(f.store.m_bCustomC[0][0], 0);
    EXPECT_EQ(f.store.m_strCalibrationDate, QStringLiteral("20240315"));
    Type(n2, QStringLiteral("0.4955"));
    EXPECT_FALSE(IsRed(n2));
    EXPECT_TRUE(f.store.m_strCalibrationDate.isEmpty());
    EXPECT_TRUE(f.store.m_strCalibrationDateLocal.isEmpty());
    EXPECT_TRUE(dialog.IsDateBlank());

    // The store holds the edits without OK: the opener decides whether to keep them.
    Type(c0, QStringLiteral("850"));
    // Rejecting does not roll back the store; the typed 850 and its custom mark remain.
    dialog.reject();
    EXPECT_EQ(f.store.m_strCText[0][0], QStringLiteral("850"));
    EXPECT_EQ(f.store.m_bCustomC[0][0], 1);
}

TEST(CFanCalibrationWindowTest, FieldKeepsOnlyDigitsAndOnePoint)
{
    Fixture f(3);
    CScriptedMessages messages;
    CFanCalibrationWindow dialog(f.store);
    QLineEdit *edit = dialog.CoefficientEdit(1, false);
    struct Case {
        const char *typed;
        const char *kept;
    } cases[] = {
        {"-66.7", "66.7"},
        {"6a6", "66"},
        {"1.2.3", "1.23"},
        {"", ""},
    };
    for (const Case &c : cases) {
        Type(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_EQ(f.store.m_strCText[3][1], QString::fromLatin1(c.kept));
    }
    // An empty edit is the number 0: custom, since the default is not 0.
    EXPECT_DOUBLE_EQ(f.store.m_dC[3][1], 0.0);
    EXPECT_EQ(f.store.m_bCustomC[3][1], 1);
    EXPECT_TRUE(messages.Asked().empty());

    // The reply is scripted before typing because the comma warning is raised while the comma key
    // is handled. The comma is dropped, so "66,5" becomes "665".
    messages.Answer(zv::kIdOk);
    Type(edit, QStringLiteral("66,5"));
    EXPECT_EQ(edit->text(), QStringLiteral("665"));
    EXPECT_TRUE(messages.AskedId(Str::WarnCommaInNumericField));
}

TEST(CFanCalibrationWindowTest, SetToDefaultsRestoresTheFanAndEmptiesTheDate)
{
    Fixture f(4);
    CFanCalibrationWindow dialog(f.store);
    Type(dialog.CoefficientEdit(4, false), QStringLiteral("2.5"));
    Type(dialog.CoefficientEdit(0, true), QStringLiteral("0.6"));
    // The date is set directly in the store after the dialog was built, to show that Set to
    // Defaults clears both forms of it, not just the picker.
    f.store.m_strCalibrationDate = QStringLiteral("20240101");
    f.store.m_strCalibrationDateLocal = QStringLiteral("01/01/24");
    // Another fan's custom value is not this dialog's business.
    f.store.m_strCText[0][0] = QStringLiteral("999.0");

    // Fan 4's defaults are restored: 1.808 for the row 4 coefficient and 0.5032 for the row 0
    // exponent. All custom marks and red text go, while fan 0's stored text is left as it was.
    qobject_cast<QPushButton *>(dialog.Control(FanCalibCtl::SetToDefaults))->click();
    EXPECT_EQ(dialog.CoefficientEdit(4, false)->text(), QStringLiteral("1.808"));
    EXPECT_EQ(dialog.CoefficientEdit(0, true)->text(), QStringLiteral("0.5032"));
    EXPECT_FALSE(f.store.HasCustomFanCalibration());
    for (int row = 0; row < 6; ++row) {
        EXPECT_FALSE(IsRed(dialog.CoefficientEdit(row, false)));
        EXPECT_FALSE(IsRed(dialog.CoefficientEdit(row, true)));
    }
    EXPECT_TRUE(f.store.m_strCalibrationDate.isEmpty());
    EXPECT_TRUE(f.store.m_strCalibrationDateLocal.isEmpty());
    EXPECT_TRUE(dialog.IsDateBlank());
    EXPECT_EQ(f.store.m_strCText[0][0], QStringLiteral("999.0"));
}

TEST(CFanCalibrationWindowTest, CalibrationDate)
{
    {
        Fixture f(0);
        f.store.m_strCalibrationDate = QStringLiteral("20240315");
        CFanCalibrationWindow dialog(f.store);
        EXPECT_FALSE(dialog.IsDateBlank());
        // The stored date uses the form yyyyMMdd and the picker shows it as dd/MM/yyyy. Picking a
        // new date writes both the stored text and its display form.
        EXPECT_EQ(dialog.DatePicker()->text(), QStringLiteral("15/03/2024"));
        dialog.DatePicker()->setDate(QDate(2025, 1, 2));
        EXPECT_EQ(f.store.m_strCalibrationDate, QStringLiteral("20250102"));
        EXPECT_EQ(f.store.m_strCalibrationDateLocal, CNumberText::DateTextToDisplay(QStringLiteral("20250102")));
    }
    {
        // No date stored (or one a damaged file made unreadable): an empty field; entering
        // and leaving it records today's date.
        Fixture f(0);
        // A stored date that cannot be read leaves the picker blank. The stored text is then
        // cleared so that the check below sees only what focus writes.
        f.store.m_strCalibrationDate = QStringLiteral("2024x3y5");
        CFanCalibrationWindow dialog(f.store);
        EXPECT_TRUE(dialog.IsDateBlank());
        EXPECT_EQ(dialog.DatePicker()->text().trimmed(), QString());
        f.store.m_strCalibrationDate.clear();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Focus events need a shown, active window and a processEvents call to be delivered.
        // Entering the blank picker fills it, and leaving it records today's date in the store.
        dialog.DatePicker()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_FALSE(dialog.IsDateBlank());
        dialog.CoefficientEdit(0, false)->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(f.store.m_strCalibrationDate, CNumberText::DateToStoredText(QDate::currentDate()));
    }
}

TEST(CFanCalibrationWindowTest, EscapeStaysAndEnterStepsToTheNextCoefficient)
{
    Fixture f(3);
    CFanCalibrationWindow dialog(f.store);
    dialog.open();
    QApplication::setActiveWindow(&dialog);
    QLineEdit *c0 = dialog.CoefficientEdit(0, false);
    c0->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    // Escape, which would normally close a dialog, keeps it open.
    Key(c0, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    // Return moves from a row's coefficient to the same row's exponent.
    Key(c0, Qt::Key_Return);
    EXPECT_TRUE(dialog.CoefficientEdit(0, true)->hasFocus());
    // From the last row of Sorvane A the hidden rows are passed over and the walk wraps.
    dialog.CoefficientEdit(3, true)->setFocus(Qt::OtherFocusReason);
    // Fan 3 shows rows 0 to 3, so Enter from the row 3 exponent skips the hidden rows and wraps to
    // the row 0 coefficient.
    Key(dialog.CoefficientEdit(3, true), Qt::Key_Enter);
    EXPECT_TRUE(c0->hasFocus());
    EXPECT_TRUE(dialog.isVisible());

    // Help asks for its topic; OK closes with the edit texts stored.
    struct : IHelpService {
        int topic = 0;
        void ShowHelpTopic(zv::HelpTopic t) override { topic = t; }
    } help;
    dialog.SetHelpService(&help);
    qobject_cast<QPushButton *>(dialog.Control(FanCalibCtl::Help))->click();
    EXPECT_EQ(help.topic, 13);
    qobject_cast<QPushButton *>(dialog.Control(FanCalibCtl::Ok))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A picture of the dialog as the operator sees it, with a custom value, for a look.
TEST(CFanCalibrationWindowTest, Screenshot)
{
    Fixture f(0);
    f.store.m_strCalibrationDate = QStringLiteral("20240315");
    CFanCalibrationWindow dialog(f.store);
    Type(dialog.CoefficientEdit(1, false), QStringLiteral("330.5"));
    dialog.show();
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(&dialog, QStringLiteral("fan-calibration")).isEmpty());
    // Nothing cut off: every control lies inside the window.
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        // Only visible direct children are checked, since their geometry is relative to the dialog
        // and can be compared with its rect.
        if (w->isVisible() && w->parentWidget() == &dialog) {
            EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
}
