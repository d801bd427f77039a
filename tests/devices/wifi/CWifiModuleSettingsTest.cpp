// The WiFi module's settings against a simulated WiFi gauge on loopback: the settings text
// read back, the checks before writing, and the exact command lines of both modes with
// the module's one retry and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSimWifiGauge.h"
#include "devices/CWifiModuleSettings.h"

namespace {

using Lines = std::vector<std::string>;

// Each test gets a fresh simulated KM410 gauge listening on loopback, with the record pointing at
// its port, serial 123 and model KM410; m_nSettleMs is set to 0 for every test that uses this
// fixture.
struct ModuleFixture : ::testing::Test {
    CSimWifiGauge sim{CSimWifiGauge::Model::KM410};
    CWifiModuleSettings settings;
    WifiDeviceInfo record;
    void SetUp() override
    {
        // If the simulator cannot start, the test stops here; every later step would need its
        // port.
        ASSERT_TRUE(sim.Start());
        record.m_strHost = QStringLiteral("127.0.0.1");
        record.m_nPort = sim.Port();
        record.m_nSerial = 123;
        record.m_nModel = kWifiModelKM410;
        settings.m_nSettleMs = 0;
    }
    // The lines the module got, once it has seen the last one.
    Lines Received(const std::string &last)
    {
        // Waiting for the last expected line first makes sure the list is not taken while the
        // module is still sending, so the whole list can be compared at once.
        EXPECT_TRUE(sim.WaitForLine(last, 30000));
        return sim.Lines();
    }
};

// The fourth field takes everything after the third comma: "6,0,KM410 - 123,pa,ss,word" gives
// channel "6", mode 0 (access point), SSID "KM410 - 123" and password "pa,ss,word". Each confirm
// field gets a copy of its entry.
TEST_F(ModuleFixture, ReadsTheFourFieldsAndThePasswordKeepsItsCommas)
{
    sim.SetSettingsText("6,0,KM410 - 123,pa,ss,word");
    ASSERT_TRUE(settings.ReadModuleSettings(record)) << settings.m_strError.toStdString();
    EXPECT_EQ(settings.m_strChannel, QStringLiteral("6"));
    EXPECT_EQ(settings.m_nMode, CWifiModuleSettings::kAccessPoint);
    EXPECT_EQ(settings.m_strSsid, QStringLiteral("KM410 - 123"));
    EXPECT_EQ(settings.m_strConfirmSsid, QStringLiteral("KM410 - 123"));
    EXPECT_EQ(settings.m_strPassword, QStringLiteral("pa,ss,word"));
    EXPECT_EQ(settings.m_strConfirmPassword, QStringLiteral("pa,ss,word"));
    // The temporary link was closed: the module takes the next client at once.
    sim.SetSettingsText("11,1,home,");
    ASSERT_TRUE(settings.ReadModuleSettings(record));
    EXPECT_EQ(settings.m_nMode, CWifiModuleSettings::kRouter);
    EXPECT_EQ(settings.m_strPassword, QString());
    EXPECT_EQ(sim.Connections(), 2);
}

// Reading ends as a disconnect does: a KM-410 is told to stop dashing its display, a
// KM-6200 (which has no dashes) is not.
TEST_F(ModuleFixture, ReadingDisconnectsTheGaugeAsADisconnectDoes)
{
    sim.SetSettingsText("6,0,KM410 - 123,secret");
    ASSERT_TRUE(settings.ReadModuleSettings(record)) << settings.m_strError.toStdString();
    // On a KM410 the settings query "GW" is followed by "UD".
    EXPECT_EQ(Received("UD"), (Lines{"GW", "UD"}));

    record.m_nModel = kWifiModelKM6200;
    ASSERT_TRUE(settings.ReadModuleSettings(record));
    // On a KM6200 the read adds only "GW", so the list grows from two lines to three.
    EXPECT_EQ(Received("GW"), (Lines{"GW", "UD", "GW"}));
}

TEST(WifiModuleSettings, ATextWithoutFourFieldsIsRefused)
{
    // Fewer than three commas are refused. Fields parsed before the missing comma are kept, so
    // "7,1" leaves channel "7" and "7,1,home" leaves router mode. ",,," passes with all four
    // fields empty.
    CWifiModuleSettings s;
    EXPECT_FALSE(s.ParseSettingsText(QStringLiteral("6")));
    EXPECT_FALSE(s.ParseSettingsText(QStringLiteral("7,1")));
    EXPECT_EQ(s.m_strChannel, QStringLiteral("7")) << "fields read before the missing comma stay";
    EXPECT_FALSE(s.ParseSettingsText(QStringLiteral("7,1,home")));
    EXPECT_EQ(s.m_nMode, CWifiModuleSettings::kRouter);
    EXPECT_TRUE(s.ParseSettingsText(QStringLiteral(",,,")));
}

TEST(WifiModuleSettings, RouterEntriesAreCheckedInOrderAndMustFitTheCommandLine)
{
    // 26 characters is the largest length accepted for both the SSID and the password; 27 is
    // refused.
    const QString max(26, QLatin1Char('x'));
    const QString tooLong(27, QLatin1Char('x'));
    struct Case {
        int mode;
        QString ssid, confirmSsid, password, confirmPassword;
        QString refusal;
        CWifiModuleSettings::Field field;
    } cases[] = {
        {1, {}, {}, {}, {}, QStringLiteral("The SSID must be entered."), CWifiModuleSettings::kSsid},
        {1, QStringLiteral("home"), QStringLiteral("hone"), QStringLiteral("a"), QStringLiteral("b"),
         QStringLiteral("The SSID must be confirmed."), CWifiModuleSettings::kConfirmSsid},
        {1, QStringLiteral("home"), QStringLiteral("home"), QStringLiteral("a"), QStringLiteral("b"),
         QStringLiteral("The Password must be confirmed."), CWifiModuleSettings::kConfirmPassword},
        {1, QStringLiteral("home"), QStringLiteral("home"), {}, {}, {}, CWifiModuleSettings::kNone},
        {1, max, max, max, max, {}, CWifiModuleSettings::kNone},
        {1, tooLong, tooLong, {}, {}, QStringLiteral("The SSID can have at most 26 characters."), CWifiModuleSettings::kSsid},
        {1, QStringLiteral("home"), QStringLiteral("home"), tooLong, tooLong,
         QStringLiteral("The Password can have at most 26 characters."), CWifiModuleSettings::kPassword},
        // A line end inside a value would make a command of its own.
        {1, QStringLiteral("home\r\nRS"), QStringLiteral("home\r\nRS"), {}, {},
         QStringLiteral("The SSID can hold only letters, digits, blanks and punctuation."), CWifiModuleSettings::kSsid},
        // The access point mode looks at no entry of the router mode.
        {0, {}, QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b"), {}, CWifiModuleSettings::kNone},
    };
    // A new object for each case, so no entry carries over from one case to the next; the channel
    // is always "6".
    for (const Case &c : cases) {
        CWifiModuleSettings s;
        s.m_nMode = c.mode;
        s.m_strChannel = QStringLiteral("6");
        s.m_strSsid = c.ssid;
        s.m_strConfirmSsid = c.confirmSsid;
        s.m_strPassword = c.password;
        s.m_strConfirmPassword = c.confirmPassword;
        const CWifiModuleSettings::Refusal r = s.Validate();
        EXPECT_EQ(r.text, c.refusal) << c.ssid.toStdString();
        EXPECT_EQ(r.field, c.field) << c.ssid.toStdString();
    }
}

TEST_F(ModuleFixture, AccessPointModeSendsEveryLineAndRestarts)
{
    settings.m_nMode = CWifiModuleSettings::kAccessPoint;
    settings.m_strChannel = QStringLiteral("11");
    settings.m_strSsid = settings.m_strConfirmSsid = QStringLiteral("KM410 - 123");
    settings.m_strPassword = settings.m_strConfirmPassword = QStringLiteral("secret");
    ASSERT_TRUE(settings.WriteModuleSettings(record)) << settings.m_strError.toStdString();
    // Access point mode sends CC, the channel, RT 0, the SSID and the password, then RS last.
    EXPECT_EQ(Received("RS"), (Lines{"CC", "CH 11", "RT 0", "SS KM410 - 123", "PW secret", "RS"}));
}

TEST_F(ModuleFixture, RouterModeWithoutPasswordSendsNoPasswordLineAndCCIsTriedTwice)
{
    // Only the first CC gets CCER. The module sends CC once more, and after that second attempt
    // the writing goes on as usual.
    sim.SetReplyOnce("CC", "CCER\r\n");
    settings.m_nMode = CWifiModuleSettings::kRouter;
    settings.m_strChannel = QStringLiteral("6");
    settings.m_strSsid = settings.m_strConfirmSsid = QStringLiteral("site office");
    ASSERT_TRUE(settings.WriteModuleSettings(record)) << settings.m_strError.toStdString();
    // The password is empty, so no "PW" line is sent between "SS" and "RS".
    EXPECT_EQ(Received("RS"), (Lines{"CC", "CC", "CH 6", "RT 1", "SS site office", "RS"}));
}

TEST_F(ModuleFixture, ARefusedLineStopsTheWritingAndIsReportedWithoutTheValue)
{
    sim.SetReplyOnce("PW", "PWER\r\n");
    settings.m_nMode = CWifiModuleSettings::kRouter;
    settings.m_strChannel = QStringLiteral("6");
    settings.m_strSsid = settings.m_strConfirmSsid = QStringLiteral("home");
    settings.m_strPassword = settings.m_strConfirmPassword = QStringLiteral("hunter2");
    // A refused PW stops the writing before RS, and the error names the command but not the
    // password.
    EXPECT_FALSE(settings.WriteModuleSettings(record));
    EXPECT_EQ(settings.m_strError, QStringLiteral("The Wifi Link did not accept the PW command."));
    EXPECT_EQ(Received("PW hunter2"), (Lines{"CC", "CH 6", "RT 1", "SS home", "PW hunter2"})) << "no restart";

    // Twice something else to "CC": nothing more is sent.
    sim.SetReplyOnce("CC", "CCER\r\n");
    sim.SetReplyOnce("CC", "CCER\r\n");
    EXPECT_FALSE(settings.WriteModuleSettings(record));
    // The first write sent five lines. Two refused CC attempts add two more, making seven, and
    // then nothing further is sent.
    EXPECT_EQ(sim.Lines().size(), 7u);

    // A module that cannot be reached.
    sim.Stop();
    // With the simulator stopped, both the write and the read fail, and neither error text
    // contains the password.
    EXPECT_FALSE(settings.WriteModuleSettings(record));
    EXPECT_FALSE(settings.ReadModuleSettings(record));
    EXPECT_FALSE(settings.m_strError.contains(QStringLiteral("hunter2")));
}

} // namespace
