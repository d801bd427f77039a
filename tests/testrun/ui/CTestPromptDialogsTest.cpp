// The test screen's prompts as dialogs: the cruise pressure checked at OK, prompts that
// close only through their buttons, the ring type offered for the fan, the settings panel.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include "resources/StringIds.h"
#include "testinfo/CTestSettings.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/Screenshot.h"
#include "tests/testrun/ui/TestScreenRigs.h"

// Each case types a pressure and clicks OK. An accepted case must leave the dialog Accepted, raise
// no range message and store the parsed value. A rejected case must ask Str::CruisePressureRange
// instead. For example, "100.1" and "-150" lie outside the accepted span of -100 to 100, and an
// empty field is taken as 0.0.
TEST(TestPrompts, CruisePressureIsCheckedAtOk)
{
    CScriptedMessages messages;
    // Every message box is answered with OK, so the range warning returns at once instead of
    // blocking the loop.
    messages.AnswerAllWith(zv::kIdOk);
    const struct {
        const char *text;
        bool accepted;
        double value;
    } cases[] = {{"100", true, 100.0}, {"-100", true, -100.0}, {"", true, 0.0}, {"100.1", false, 0},
                 {"-150", false, 0},   {"1e999", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The log is emptied on each pass, so AskedId sees only the message raised by this case's
        // click.
        messages.Clear();
        CCruiseDialog dialog;
        dialog.PressureEdit()->setText(QString::fromLatin1(c.text));
        dialog.Button(CCruiseDialog::Ok)->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(messages.AskedId(Str::CruisePressureRange), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.m_dCruisePressure, c.value);
        }
    }
    // Letters never reach the field.
    CCruiseDialog dialog;
    dialog.PressureEdit()->setText(QStringLiteral("2x5"));
    // The field drops the letter as it is typed in, so "2x5" arrives as "25".
    EXPECT_EQ(dialog.PressureEdit()->text(), QStringLiteral("25"));
}

TEST(TestPrompts, PromptsCloseOnlyThroughTheirButtons)
{
    CTestPauseDialog pause(false, QStringLiteral("Cruising is paused!"), zv::kHelpTestPaused);
    EXPECT_EQ(pause.Button(CTestPauseDialog::Proceed)->text(), QStringLiteral("Proceed with Cruise"));
    EXPECT_EQ(pause.Button(CTestPauseDialog::Stop)->text(), QStringLiteral("Stop Cruise"));
    pause.show();
    // Escape and Return both go to the shown dialog, and it must still be visible afterwards, so
    // neither key closes it.
    Key(&pause, Qt::Key_Escape);
    Key(&pause, Qt::Key_Return);
    EXPECT_TRUE(pause.isVisible());
    pause.Button(CTestPauseDialog::Stop)->click();
    // The result is the dialog's own stop code, not QDialog::Accepted.
    EXPECT_EQ(pause.result(), CTestPauseDialog::kStop);
    // A long message is painted smaller than a seventh of the band, a short one at most that.
    CTestPauseDialog longer(true, QStringLiteral("WARNING! Excessive building pressure fluctuation\r\nfor the "
                                                 "current target pressure."),
                            zv::kHelpTestPaused);
    longer.show();
    CTestPauseDialog shorter(true, QStringLiteral("Hi"), zv::kHelpTestPaused);
    shorter.show();
    // The long message must come out strictly below a seventh of the band's height, while the
    // short one may equal it.
    EXPECT_LT(longer.MessageFontHeight(), longer.MessageBand().height() / 7);
    EXPECT_LE(shorter.MessageFontHeight(), shorter.MessageBand().height() / 7);
    // A non-empty returned string is taken as proof that the picture was saved.
    EXPECT_FALSE(SaveScreenshot(&longer, QStringLiteral("test-pause-prompt")).isEmpty());
}

TEST(TestPrompts, RingTypeOffersTheRingsOfTheFan)
{
    const struct {
        char fan;
        const char *names;
    } cases[] = {{'A', "None 1 2 3"}, {'B', "None 1 2 3 4"}, {'5', "None A B C D E"}};
    for (const auto &c : cases) {
        // The second argument is the ring checked at the start, and the third chooses the cruise
        // wording, as the Terminate Cruise button at the end shows.
        CRingTypeDialog dialog(QLatin1Char(c.fan), 0, false);
        QStringList names;
        // Indices 0 to 5 are probed, and Radio gives null for rings the fan lacks, so fan 'A'
        // yields only four names.
        for (int k = 0; k <= 5; ++k)
            if (QRadioButton *radio = dialog.Radio(k))
                names << radio->text();
        EXPECT_EQ(names.join(QLatin1Char(' ')), QString::fromLatin1(c.names)) << c.fan;
        EXPECT_EQ(dialog.Button(CRingTypeDialog::Proceed)->text(), QStringLiteral("Proceed with Test"));
    }
    CRingTypeDialog cruise(QLatin1Char('3'), 2, true);
    EXPECT_EQ(cruise.Button(CRingTypeDialog::Terminate)->text(), QStringLiteral("Terminate Cruise"));
    // Ring 2, passed to the constructor, starts checked. Clicking ring 4 and then Proceed must
    // leave 4 in m_nRing.
    EXPECT_TRUE(cruise.Radio(2)->isChecked());
    cruise.Radio(4)->click();
    cruise.Button(CRingTypeDialog::Proceed)->click();
    EXPECT_EQ(cruise.m_nRing, 4);
}

// The settings panel of the pause prompt: no minus sign, the four settings stored on OK.
TEST(TestPrompts, SettingsPanelStoresItsFourSettings)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CTestSettings settings;
    CAdjustSettingsDialog panel(settings);
    panel.Edit(CAdjustSettingsDialog::TargetTolerance)->setText(QStringLiteral("-3.5"));
    // The minus sign is refused as it is typed, so "-3.5" is kept as "3.5".
    EXPECT_EQ(panel.Edit(CAdjustSettingsDialog::TargetTolerance)->text(), QStringLiteral("3.5"));
    panel.Edit(CAdjustSettingsDialog::HighPressureLimit)->setText(QStringLiteral("95"));
    // accept writes into the settings object handed to the constructor, storing the high limit
    // both as text and as a number.
    panel.accept();
    EXPECT_EQ(settings.m_dTargetTolerance, 3.5);
    EXPECT_EQ(settings.m_strHighPressureLimit, QStringLiteral("95"));
    EXPECT_EQ(settings.m_dHighPressureLimit, 95.0);
    std::vector<int> topics;
    // Help goes through this callback instead of a real viewer, so the test can record that topic
    // 137 was asked for.
    panel.m_ShowHelp = [&topics](zv::HelpTopic topic) { topics.push_back(topic); };
    panel.HelpButton()->click();
    EXPECT_EQ(topics, std::vector<int>{137});
}
