// The WiFi link against a simulated gauge on loopback TCP: the exact command lines, the
// values decoded, and a clear fault for every bad reply or broken connection.
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CSimWifiGauge.h"
#include "common/CThreadWaits.h"
#include "devices/CWifiDiscovery.h"
#include "devices/CWifiLink.h"
#include "devices/ThreeByteFloat.h"

namespace {

using Mode = CSimWifiGauge::Mode;
using Model = CSimWifiGauge::Model;

struct LinkFixture {
    explicit LinkFixture(Model model, int replyTimeoutMs = 1500) : sim(model)
    {
        EXPECT_TRUE(sim.Start());
        link.SetReplyTimeoutMs(replyTimeoutMs);
        EXPECT_TRUE(link.Open(QStringLiteral("127.0.0.1"), sim.Port(), 2000, 0)) << link.m_strLastError.toStdString();
    }
    std::string LastLine() const
    {
        const auto lines = sim.Lines();
        return lines.empty() ? std::string() : lines.back();
    }
    CSimWifiGauge sim;
    CWifiLink link;
};

std::string Error(const CWifiLink &link)
{
    return link.m_strLastError.toStdString();
}

} // namespace

TEST(CWifiLink, CommandsSendTheirExactLinesAndDecodeTheReplies)
{
    LinkFixture f(Model::KM410);
    f.sim.SetChannels(200.0, -40.0);

    float a = 0, b = 0;
    EXPECT_EQ(f.link.ReadChannels(false, &a, &b), 1);
    EXPECT_EQ(f.LastLine(), "G0");
    EXPECT_FLOAT_EQ(a, 200.0f);
    EXPECT_FLOAT_EQ(b, -40.0f);

    EXPECT_NEAR(f.link.ReadBatteryVoltage(), (0xA5 + 13) / 25.0, 1e-12);  // 7.12 V
    EXPECT_EQ(f.LastLine(), "GB");

    int firmware = 0;
    EXPECT_TRUE(f.link.ReadFirmwareVersion(&firmware));
    EXPECT_EQ(f.LastLine(), "GF");
    EXPECT_EQ(firmware, 0x12);

    EXPECT_EQ(f.link.ReadEeprom(248), 4);
    EXPECT_EQ(f.LastLine(), "GE 248");

    EXPECT_EQ(f.link.ReadSettings(), QByteArray("SSID=zelnet;AUTH=4;DHCP=1"));
    EXPECT_EQ(f.LastLine(), "GW");

    EXPECT_TRUE(f.link.StartAutoZero());
    EXPECT_EQ(f.LastLine(), "FZ");
    EXPECT_TRUE(f.link.SetDashDisplay(true));
    EXPECT_EQ(f.LastLine(), "DD");
    EXPECT_TRUE(f.link.SetDashDisplay(false));
    EXPECT_EQ(f.LastLine(), "UD");
    EXPECT_TRUE(f.link.SetFanSpeed(0));
    EXPECT_EQ(f.LastLine(), "SF 0");
    EXPECT_TRUE(f.link.SetFanSpeed(1234));
    EXPECT_EQ(f.LastLine(), "SF 1234");

    // The keep-alive reads nothing: the next query still gets its own reply.
    EXPECT_TRUE(f.link.SendKeepAlive());
    EXPECT_TRUE(f.sim.WaitForLine("KA", 30000));
    EXPECT_EQ(f.link.ReadEeprom(253), 3);
    EXPECT_FALSE(f.link.IsBusy());
    EXPECT_TRUE(f.link.IsOpen());
}

TEST(CWifiLink, RepliesSplitAcrossWritesOrTrickledAreReassembled)
{
    for (Mode mode : {Mode::Split, Mode::Trickle}) {
        LinkFixture f(Model::KM6200);
        f.sim.SetMode(mode);
        f.sim.SetTrickleMs(2);
        f.sim.SetChannels(-200.0, 1.0);
        float a = 0, b = 0;
        EXPECT_EQ(f.link.ReadChannels(true, &a, &b), 1) << Error(f.link);
        EXPECT_FLOAT_EQ(a, -200.0f);
        EXPECT_FLOAT_EQ(b, 1.0f);
        EXPECT_NEAR(f.link.ReadBatteryVoltage(), 4.87, 1e-12);
        EXPECT_TRUE(f.link.StartAutoZero()) << Error(f.link);
    }
}

TEST(CWifiLink, LimitsOfBothModels)
{
    struct Case {
        bool km6200;
        double a;
        int result, fault, overRange;
        bool stillOpen;
    };
    const Case cases[] = {
        {false, 1250.0, 1, 0, 0, true},
        {false, 1252.0, 0, 0, 1, true},
        {false, -4992.0, 0, 0, 1, true},
        {false, 5120.0, 0, 1, 0, false},
        {true, 2496.0, 1, 0, 0, true},
        {true, -2512.0, 0, 0, 1, true},
        {true, 5376.0, 0, 0, 1, true},
        {true, 5632.0, 0, 1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "km6200 " << c.km6200 << " value " << c.a);
        LinkFixture f(c.km6200 ? Model::KM6200 : Model::KM410);
        f.sim.SetChannels(0.5, c.a);
        float a = 0, b = 0;
        EXPECT_EQ(f.link.ReadChannels(c.km6200, &a, &b), c.result);
        EXPECT_EQ(f.link.m_bFault, c.fault);
        EXPECT_EQ(f.link.m_bOverRange, c.overRange);
        EXPECT_EQ(f.link.IsOpen(), c.stillOpen);
        EXPECT_FLOAT_EQ(b, static_cast<float>(c.a));  // the outputs hold the values
    }
}

TEST(CWifiLink, EveryBadReplyEndsTheQueryWithAClearFault)
{
    struct Case {
        const char *name;
        Mode mode;
        const char *reply;  // in place of the G0 reply, when not null
        int expected;       // ReadChannels through Query's length: 0 time-out, 9999 failure
        const char *error;  // start of m_strLastError
    };
    const Case cases[] = {
        {"gauge off", Mode::NoConnection, nullptr, 9999, "WiflyDataString() returned a No Connection response"},
        {"silent", Mode::Silent, nullptr, 0, "WSA select() timed out in RecvWiflyDataString() in response to G0 Command."},
        {"reset", Mode::Reset, nullptr, 9999, "WSA recv() failed in RecvWiflyDataString()\r\n with error (10054) WSAECONNRESET."},
        {"closed", Mode::Close, nullptr, 9999, "WSA recv() reported connection gracefully closed"},
        {"no leader", Mode::Normal, "G0OK\r\nXX 884800884800\r\n", 9999, "Command Leader missing"},
        {"no line end", Mode::Normal, "G0OK\r\nXX \r\nG0\r\n", 9999, "CR/LF missing"},
        {"never completes", Mode::Normal, "G0OK\r\nG0 8848008848", 0, "WSA select() timed out"},
        // Bytes keep coming, but the whole reply takes longer than its time-out.
        {"slow trickle", Mode::Trickle, nullptr, 0, "WSA select() timed out"},
        {"short value", Mode::Normal, "G0OK\r\nG0 884800\r\n", 9999, "Reading 884800 not valid"},
        {"not hexadecimal", Mode::Normal, "G0OK\r\nG0 88480088480Z\r\n", 9999, "Reading 88480088480Z not valid"},
        {"flood", Mode::Normal, nullptr, 9999, "Reply of more than 8192 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A reply that must end in time gets ample time (a busy machine slows the module too);
        // one that must not gets little, and a busy machine only makes it later.
        LinkFixture f(Model::KM410, c.expected == 0 ? 400 : 5000);
        f.sim.SetMode(c.mode);
        f.sim.SetTrickleMs(60);
        if (c.reply)
            f.sim.SetReply("G0", c.reply);
        if (std::string(c.name) == "flood")
            f.sim.SetReply("G0", std::string(9000, '7'));
        QByteArray value;
        if (std::string(c.name).rfind("short", 0) == 0 || std::string(c.name).rfind("not hex", 0) == 0) {
            float a = 0, b = 0;
            EXPECT_EQ(f.link.ReadChannels(false, &a, &b), 0);
        } else {
            EXPECT_EQ(f.link.Query("G0", -1, value), c.expected);
            EXPECT_TRUE(value.isEmpty());
        }
        if (c.error) {
            EXPECT_EQ(Error(f.link).rfind(c.error, 0), 0u) << Error(f.link);
        }
        EXPECT_FALSE(f.link.IsOpen());
        EXPECT_FALSE(f.link.IsBusy());
    }
}

TEST(CWifiLink, ReadChannelsSetsTheFaultOnAFailedQuery)
{
    // The module's answer gets ample time: a time-out would fail the query as well.
    LinkFixture f(Model::KM410, 5000);
    f.sim.SetMode(Mode::NoConnection);
    float a = 1, b = 1;
    EXPECT_EQ(f.link.ReadChannels(false, &a, &b), 0);
    EXPECT_EQ(Error(f.link).rfind("WiflyDataString() returned a No Connection response", 0), 0u) << Error(f.link);
    EXPECT_EQ(f.link.m_bFault, 1);
    EXPECT_FALSE(f.link.IsOpen());
    // A closed link fails at once, without waiting.
    EXPECT_EQ(f.link.ReadEeprom(248), CWifiLink::kFailed);
    EXPECT_TRUE(f.link.ReadSettings().isEmpty());
    EXPECT_EQ(f.link.m_bFault, 1);
}

TEST(CWifiLink, BatteryValueForms)
{
    struct Case {
        const char *reply;
        double volts;
    };
    const Case cases[] = {
        {"GBOK\r\nGB2 4.87\r\n", 4.87},
        {"GBOK\r\nGB2\r\n", 0.0},  // no blank, no number
        {"GBOK\r\nGB A5\r\n", 7.12},
        {"GBOK\r\nGB a5\r\n", 7.12},
        {"GBOK\r\nGB 0\r\n", 0.0},  // one digit is not a byte
    };
    LinkFixture f(Model::KM410);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        f.sim.SetReply("GB", c.reply);
        if (!f.link.IsOpen()) {
            ASSERT_TRUE(f.link.Open(QStringLiteral("127.0.0.1"), f.sim.Port(), 2000, 0));
        }
        EXPECT_NEAR(f.link.ReadBatteryVoltage(), c.volts, 1e-12);
    }
}

TEST(CWifiLink, IdentifiesAKM410FromItsEeprom)
{
    LinkFixture f(Model::KM410);
    WifiIdentity id;
    EXPECT_EQ(f.link.ReadIdentity(false, &id), 4);
    EXPECT_EQ(id.m_nSerialNumber, 12345);
    EXPECT_EQ(id.m_strModel, QStringLiteral("KM410"));
    EXPECT_EQ(id.m_nCalDay, 5);
    EXPECT_EQ(id.m_nCalMonth, 3);
    EXPECT_EQ(id.m_nCalYear, 21);
    EXPECT_NEAR(id.m_Battery, 7.12, 1e-12);
    EXPECT_EQ(id.m_nFirmware, 0x12);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(id.m_Coefficients[i], 1.0f + i);
    // Type, 249, 250, serial, model, date, then the coefficients: battery and firmware
    // come after the date.
    const auto lines = f.sim.Lines();
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[0], "GE 248");
    EXPECT_EQ(lines[13], "GB");
    EXPECT_EQ(lines[14], "GF");
    EXPECT_EQ(lines[15], "GE 0");
    EXPECT_EQ(lines.back(), "GE 35");
}

TEST(CWifiLink, IdentifiesAKM6200FromItsCalibration)
{
    LinkFixture f(Model::KM6200);
    WifiIdentity id;
    EXPECT_EQ(f.link.ReadIdentity(true, &id), 2);
    EXPECT_EQ(id.m_strModel, QStringLiteral("KM6200"));
    EXPECT_EQ(id.m_nCalDay, 15);
    EXPECT_EQ(id.m_nCalMonth, 6);
    EXPECT_EQ(id.m_nCalYear, 22);
    EXPECT_NEAR(id.m_Battery, 4.87, 1e-12);
    const float expected[12] = {1.5f, 2.5e-05f, -0.25f, 1.25f, 3e-06f, 0.5f, 0.75f, -1e-05f, 0.125f, 2.0f, 4e-07f, -1.0f};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(id.m_Coefficients[i], expected[i]) << CWifiLink::kCoefficientKeys[i];
    const auto lines = f.sim.Lines();
    EXPECT_EQ(lines, (std::vector<std::string> {"CG", "GB", "GF"}));
}

TEST(CWifiLink, FailedIdentificationClearsEverything)
{
    struct Case {
        const char *name;
        bool km6200;
        const char *command;
        const char *reply;
    };
    const Case cases[] = {
        {"calibration not JSON", true, "CG", "CGOK\r\nCG <zel>\r\n"},
        {"battery 0", true, "GB", "GBOK\r\nGB2 0.0\r\n"},
        {"no firmware", true, "GF", "GFOK\r\nGF 5\r\n"},
        {"type unanswered", false, "GE", "GENC\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each answer gets ample time, so that it is the answer that fails the identification,
        // never a time-out.
        LinkFixture f(c.km6200 ? Model::KM6200 : Model::KM410, 5000);
        f.sim.SetReply(c.command, c.reply);
        WifiIdentity id;
        id.m_nSerialNumber = 77;
        id.m_strModel = QStringLiteral("old");
        EXPECT_EQ(f.link.ReadIdentity(c.km6200, &id), 0);
        EXPECT_EQ(id.m_nSerialNumber, 0);
        EXPECT_TRUE(id.m_strModel.isEmpty());
        EXPECT_EQ(id.m_Battery, 0.0);
    }
}

TEST(CWifiLink, KeepAliveIsNotSentWhileAQueryWaits)
{
    // The query waits until the test ends it (the module closes the connection), never
    // until a time-out that a busy machine could reach before the test has looked.
    LinkFixture f(Model::KM410, 120000);
    f.sim.SetMode(Mode::Silent);
    std::atomic<int> result {-1};
    std::thread worker([&] {
        float a = 0, b = 0;
        result = f.link.ReadChannels(false, &a, &b);
    });
    EXPECT_TRUE(f.sim.WaitForLine("G0", 30000));
    EXPECT_TRUE(f.link.IsBusy());
    EXPECT_FALSE(f.link.SendKeepAlive());
    f.sim.Stop();
    worker.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(f.link.IsBusy());
    for (const auto &line : f.sim.Lines())
        EXPECT_NE(line, "KA");
}

TEST(CWifiLink, ConnectFailuresGiveTheirTexts)
{
    CWifiLink link;
    // A port that nothing listens on.
    CSimWifiGauge sim(Model::KM410);
    ASSERT_TRUE(sim.Start());
    const int port = sim.Port();
    sim.Stop();
    EXPECT_FALSE(link.Open(QStringLiteral("127.0.0.1"), port, 1000, 0));
    EXPECT_EQ(Error(link), "WSA Connect() failed in OpenWifiConnection() with error 10061.");
    EXPECT_FALSE(link.IsOpen());

    EXPECT_FALSE(link.Open(QStringLiteral("no-such-host.invalid"), 2000, 1000, 0));
    EXPECT_EQ(Error(link).rfind("getaddrinfo() failed in OpenWifiConnection()", 0), 0u) << Error(link);

    // Longer than any host name; never cut short into another name.
    EXPECT_FALSE(link.Open(QString(300, QLatin1Char('a')), 2000, 1000, 0));
    EXPECT_FALSE(link.Open(QStringLiteral("127.0.0.1"), 0, 1000, 0));

}

TEST(CWifiLink, ConnectToAPeerThatNeverAcceptsEndsWithinItsTimeOut)
{
    // A listener whose queue is full drops further connection requests unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
    std::vector<std::unique_ptr<CWifiLink>> fillers;
    bool timedOut = false;
    for (int i = 0; i < 8 && !timedOut; ++i) {
        auto link = std::make_unique<CWifiLink>();
        const unsigned waits = CThreadWaits::OnThisThread().deviceWaits;
        const auto start = std::chrono::steady_clock::now();
        timedOut = !link->Open(QStringLiteral("127.0.0.1"), ntohs(addr.sin_port), 300, 0);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (timedOut) {
            // The whole 300 ms in one wait, and no second wait after it; the upper bound only
            // tells an end from a hang.
            EXPECT_GE(ms, 290);
            EXPECT_EQ(CThreadWaits::OnThisThread().deviceWaits - waits, 1u);
            EXPECT_LT(ms, 10 * 300);
            EXPECT_EQ(Error(*link), "WSA Connect() failed in OpenWifiConnection() with error (10060) WSAETIMEDOUT.");
        }
        fillers.push_back(std::move(link));
    }
    EXPECT_TRUE(timedOut);
    ::close(listener);
}

TEST(CWifiLink, CloseReportsAFailedShutDownAndSendsNeverRaiseSigpipe)
{
    LinkFixture f(Model::KM410);
    EXPECT_TRUE(f.link.Close());
    EXPECT_FALSE(f.link.IsOpen());
    EXPECT_TRUE(f.link.Close());

    ASSERT_TRUE(f.link.Open(QStringLiteral("127.0.0.1"), f.sim.Port(), 2000, 0));
    f.sim.SetMode(Mode::Reset);
    EXPECT_TRUE(f.link.SendKeepAlive());
    // The reset arrives; the byte read reports it.
    EXPECT_EQ(f.link.GetByte(2000), CWifiLink::kFailed);
    // Sending on the reset connection fails cleanly (no SIGPIPE ends the test).
    bool sent = true;
    for (int i = 0; i < 5 && sent; ++i)
        sent = f.link.SendCommand("KA\r\n");
    EXPECT_FALSE(sent);
    // Whether the system calls it a reset or a broken pipe, the text names the reset.
    EXPECT_EQ(Error(f.link), "WSA send() failed in SendWifiCommand() with error (10054) WSAECONNRESET.");
    EXPECT_FALSE(f.link.Close());
    EXPECT_FALSE(f.link.IsOpen());
}

TEST(CWifiLink, GetByteReadsBytesAndTimesOut)
{
    LinkFixture f(Model::KM410);
    f.sim.SetReply("GF", "AB");
    ASSERT_TRUE(f.link.SendCommand("GF\r\n"));
    EXPECT_EQ(f.link.GetByte(2000), 'A');
    EXPECT_EQ(f.link.GetByte(2000), 'B');
    EXPECT_EQ(f.link.GetByte(50), 0);
    EXPECT_EQ(Error(f.link), "WSA select() Timed Out.");
    EXPECT_TRUE(f.link.SendByte(0x81));
}

TEST(CWifiLink, ReplyFraming)
{
    using Frame = CWifiLink::Frame;
    struct Case {
        const char *command;
        const char *text;
        bool raw;
        Frame frame;
        int length;  // of the value, when complete in normal mode
        const char *value;
    };
    const Case cases[] = {
        {"G0", "G0OK\r\n", false, Frame::Incomplete, 0, ""},
        {"G0", "G0OK\r\nG0 0123456789AB\r\n", false, Frame::Complete, 12, "0123456789AB"},
        {"G0", "G0 0123456789AB\r\n", false, Frame::Complete, 12, "0123456789AB"},
        {"GB", "GBOK\r\nGB2 4.87\r\n", false, Frame::Complete, 8, "GB2 4.87"},
        {"G0", "G0OK\r\nG0 0123", false, Frame::Incomplete, 0, ""},
        {"G0", "G0NC", false, Frame::NoConnection, 0, ""},
        {"", "DDOK\r\n", true, Frame::Complete, 0, ""},
        {"", "DDOK\r", true, Frame::Incomplete, 0, ""},
        // A keep-alive answer left before the reply is not taken for it.
        {"G0", "KAOK\r\nG0OK\r\n", false, Frame::Incomplete, 0, ""},
        {"G0", "KAOK\r\nG0OK\r\nG0 000000000000\r\n", false, Frame::Complete, 12, "000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray text(c.text);
        EXPECT_EQ(CWifiLink::CheckFrame(c.command, text, text, c.raw), c.frame);
        if (c.frame == Frame::Complete && !c.raw) {
            QByteArray value;
            QString error;
            EXPECT_EQ(CWifiLink::ExtractValue(c.command, text, &value, &error), c.length);
            EXPECT_EQ(value, QByteArray(c.value));
        }
    }
    // A trickled "NC" answer is seen although no one chunk holds it.
    EXPECT_EQ(CWifiLink::CheckFrame("G0", "G0NC", "C", false), Frame::NoConnection);
    EXPECT_EQ(CWifiLink::CheckFrame("G0", QByteArray(8193, 'x'), "x", false), Frame::TooLong);
}

TEST(CWifiLink, TextHelpers)
{
    EXPECT_EQ(CWifiLink::HexPairToByte("a5"), 0xA5);
    EXPECT_EQ(CWifiLink::HexPairToByte("FF"), 255);
    EXPECT_EQ(CWifiLink::HexPairToByte("0"), -1);
    for (int v = 0; v < 256; v += 17)
        EXPECT_EQ(CWifiLink::HexPairToByte(QByteArray::number(v, 16).rightJustified(2, '0')), v);

    EXPECT_EQ(DecodeThreeByteFloat(0x81, 0x00, 0x00), 1.0);
    EXPECT_EQ(DecodeThreeByteFloat(0x88, 0x48, 0x00), 200.0);
    EXPECT_EQ(DecodeThreeByteFloat(0x88, 0xC8, 0x00), -200.0);
    EXPECT_EQ(DecodeThreeByteFloat(0x86, 0x20, 0x00), 40.0);
    EXPECT_EQ(DecodeThreeByteFloat(0x00, 0xFF, 0xFF), 0.0);
    EXPECT_TRUE(std::isfinite(DecodeThreeByteFloat(0xFF, 0xFF, 0xFF)));

    // Socket errors under their Winsock numbers; three of them also by name.
    const std::pair<int, const char *> errors[] = {
        {ECONNRESET, "(10054) WSAECONNRESET"}, {ECONNABORTED, "(10053) WSAECONNABORTED"},
        {ETIMEDOUT, "(10060) WSAETIMEDOUT"},   {ECONNREFUSED, "10061"},
        {EHOSTUNREACH, "10065"},               {EPIPE, "(10054) WSAECONNRESET"},
        {EADDRINUSE, "10048"},                 {12345, "12345"},
    };
    for (const auto &[error, text] : errors)
        EXPECT_EQ(CWifiLink::FormatWsaError(error), QLatin1String(text)) << error;
    EXPECT_EQ(CWifiDiscovery::FormatWsaError(EADDRINUSE), QStringLiteral("10048 WSAEADDRINUSE"));
    EXPECT_EQ(CWifiDiscovery::FormatWsaError(ECONNRESET), QStringLiteral("10054 WSAECONNRESET"));
    EXPECT_EQ(CWifiDiscovery::FormatWsaError(EACCES), QStringLiteral("10013"));

    // Narrowing never makes a line break out of a character beyond Latin-1.
    EXPECT_EQ(CWifiLink::ToWire(QString::fromUtf8("caf\xC3\xA9")), QByteArray("caf\xE9"));
    EXPECT_EQ(CWifiLink::ToWire(QString(QChar(0x010A))), QByteArray("?"));
}

TEST(CWifiLink, CalibrationJson)
{
    struct Case {
        const char *key;
        const char *text;
        const char *value;
    };
    const Case values[] = {
        {"day", "{\"zel\":{\"day\":\"15\"}}", "15"},
        {"day", "{\"zel\":{\"month\":\"6\"}}", "doesn't exist"},
        {"day", "{\"zel\":{\"day\":\"15", "invalid Json"},
        {"day", "{\"zel\":{\"day", "invalid Json"},  // value would start past the end
        {"port", "{\"port\":2000,\"status\":\"free\"}", "000,"},
        {"a_pos_l", "{\"a_pos_l\":\"\"}", ""},
    };
    for (const Case &c : values)
        EXPECT_EQ(CWifiLink::GetJsonValue(c.key, c.text), QByteArray(c.value)) << c.text;

    const WifiCalibration full = CWifiLink::ParseCalibrationJson("{\"zel\":{\"year\":\"2021\",\"b_neg_c\":\"-1.5e-3\"}}");
    EXPECT_TRUE(full.m_bValid);
    EXPECT_EQ(full.m_nYear, 21);
    EXPECT_FLOAT_EQ(full.m_Coefficients[11], -1.5e-3f);
    EXPECT_EQ(full.m_Coefficients[0], 0.0f);  // missing key
    EXPECT_EQ(CWifiLink::ParseCalibrationJson("{\"zel\":{\"year\":\"21\"}}").m_nYear, 21);
    EXPECT_FALSE(CWifiLink::ParseCalibrationJson(" {\"zel\":{\"year\":\"21\"}}").m_bValid);
    // Out of single precision or without a closing quote: 0, never infinity.
    const WifiCalibration bad = CWifiLink::ParseCalibrationJson("{\"zel\":{\"a_pos_l\":\"1e300\",\"day\":\"99999999999\",\"a_pos_q\":\"4");
    EXPECT_EQ(bad.m_Coefficients[0], 0.0f);
    EXPECT_EQ(bad.m_Coefficients[1], 0.0f);
    EXPECT_EQ(bad.m_nDay, 0);
}

// A reading cut short by the link's owner while the module still trickles its reply: the link
// stays open (a cut is no fault of the gauge), and once the exchanges are let work again the
// rest of that reply is never taken for the fan command's acknowledgement.
TEST(CWifiLink, AQueryCutShortKeepsTheLinkAndItsLateReplyIsNotTakenForTheNext)
{
    LinkFixture f(Model::KM410, 5000);
    auto cancel = std::make_shared<zv::CWaitCancel>();
    f.link.SetCancel(cancel);
    f.sim.SetTrickleMs(20);
    f.sim.SetMode(Mode::Trickle);
    std::thread reading([&] {
        float a = 0.0f, b = 0.0f;
        EXPECT_EQ(f.link.ReadChannels(false, &a, &b), 0);
    });
    ASSERT_TRUE(f.sim.WaitForLine("G0", 5000));
    cancel->Cancel();
    reading.join();
    cancel->Resume();
    EXPECT_TRUE(f.link.IsOpen());

    f.sim.SetMode(Mode::Normal);
    EXPECT_TRUE(f.link.SetFanSpeed(500)) << f.link.m_strLastError.toStdString();
    EXPECT_EQ(f.LastLine(), "SF 500");
}
