// The serial port layer on a bare pseudo-terminal: what arrives together is handed out one
// byte at a time, a purge forgets what was taken in, and no read outlasts its time-out. The
// time-outs are judged by a clock the test controls; elsewhere a read waits for bytes already
// on their way far longer than any busy machine needs to deliver them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "devices/CSerialPort.h"
#include "devices/CZelCommunications.h"
#include "tests/devices/CTestPortClock.h"

namespace {

// Long enough for bytes already sent to reach the port on any machine; a read that gets its
// byte ends as soon as it comes.
constexpr int kArrivalMs = 10000;

// The far end of a pseudo-terminal; the port opens the terminal side.
class CPtyPeer {
public:
    CPtyPeer()
    {
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (m_fd >= 0 && ::grantpt(m_fd) == 0 && ::unlockpt(m_fd) == 0 && ::ptsname_r(m_fd, name, sizeof name) == 0)
            m_strPath = QString::fromLocal8Bit(name);
    }
    ~CPtyPeer() { Close(); }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void Send(std::initializer_list<std::uint8_t> bytes)
    {
        for (std::uint8_t b : bytes)
            ASSERT_EQ(::write(m_fd, &b, 1), 1);
    }
    // Every byte that arrives within timeoutMs of the last one.
    std::vector<std::uint8_t> ReadAll(int timeoutMs)
    {
        std::vector<std::uint8_t> bytes;
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN))
                return bytes;
            std::uint8_t buffer[64];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return bytes;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
    }
    const QString &Path() const { return m_strPath; }

private:
    int m_fd = -1;
    QString m_strPath;
};

// A port on a clock of the test's own, on the terminal side of a far end of its own.
struct ClockedPort {
    CPtyPeer peer;
    CTestPortClock clock;
    CSerialPort port{clock};
    bool Open() { return port.Open(peer.Path()) == CSerialPort::kOpened; }
};

TEST(SerialPort, BytesThatArriveTogetherComeOutOneByOneInOrder)
{
    CPtyPeer peer;
    CSerialPort port;
    ASSERT_EQ(port.Open(peer.Path()), CSerialPort::kOpened);
    peer.Send({0x02, 0x11, 0x13, 0x0D, 0xFF});
    for (int expected : {0x02, 0x11, 0x13, 0x0D, 0xFF})
        EXPECT_EQ(port.ReadByte(kArrivalMs), expected);
    EXPECT_EQ(port.ReadByte(20), -1);
}

// The fan's last command, written just before the port closes or is purged, reaches a device
// that reads slowly: it is still behind on what came before when the port closes (by the
// port's own close or by the device object's) or is purged (a purge drops only what came in).
TEST(SerialPort, WhatWasWrittenReachesASlowReaderThroughACloseOrAPurge)
{
    enum How { kPortClose, kDeviceClose, kPurge };
    const char *const names[] = {"the port's close", "the device object's close", "a purge"};
    for (How how : {kPortClose, kDeviceClose, kPurge}) {
        SCOPED_TRACE(names[how]);
        CPtyPeer peer;
        CZelCommunications device;
        CSerialPort &port = device.m_hComPort;
        ASSERT_EQ(port.Open(peer.Path()), CSerialPort::kOpened);
        device.m_bPortOpen = true;
        peer.Send({0x55}); // a reply nobody reads
        // More than the reader's side holds unread, then the last command.
        std::vector<std::uint8_t> written(8 * 1024, 0x30);
        for (std::uint8_t b : {0x46, 0x00, 0x00, 0x0D})
            written.push_back(b);
        ASSERT_TRUE(port.Write(written.data(), written.size(), 2000));
        std::vector<std::uint8_t> read;
        std::thread reader([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            read = peer.ReadAll(2000);
        });
        if (how == kPortClose)
            port.Close();
        else if (how == kDeviceClose)
            device.ClosePort();
        else
            port.Purge();
        reader.join();
        ASSERT_EQ(read.size(), written.size());
        EXPECT_EQ(read, written);
    }
}

TEST(SerialPort, PurgeForgetsBytesAlreadyTakenIn)
{
    for (bool inputOnly : {false, true}) {
        CPtyPeer peer;
        CSerialPort port;
        ASSERT_EQ(port.Open(peer.Path()), CSerialPort::kOpened);
        peer.Send({1, 2, 3});
        ASSERT_EQ(port.ReadByte(kArrivalMs), 1); // 2 and 3 may already wait inside the port
        if (inputOnly)
            port.PurgeInput();
        else
            port.Purge();
        EXPECT_EQ(port.ReadByte(20), -1) << inputOnly;
        peer.Send({4});
        EXPECT_EQ(port.ReadByte(kArrivalMs), 4) << inputOnly;
    }
}

TEST(SerialPort, ExpectedReplyThatComesWholeInPartsOrShort)
{
    struct Case {
        const char *name;
        std::vector<std::uint8_t> first, later; // later: sent after several reply windows
        std::vector<int> read;                  // -1: the read times out
    } cases[] = {
        {"whole", {0x02, 0x85, 0x20, 0x00}, {}, {0x02, 0x85, 0x20, 0x00, -1}},
        {"in two parts", {0x02, 0x85}, {0x20, 0x00}, {0x02, 0x85, 0x20, 0x00, -1}},
        {"short", {0x02}, {}, {0x02, -1, -1}},
        {"nothing", {}, {}, {-1}},
    };
    for (const Case &c : cases) {
        for (bool command : {false, true}) { // with a command written first, the read first sleeps
            CPtyPeer peer;
            CSerialPort port;
            ASSERT_EQ(port.Open(peer.Path()), CSerialPort::kOpened);
            port.ExpectReply(4);
            if (command) {
                ASSERT_TRUE(port.WriteByte(0x01));
            }
            for (std::uint8_t b : c.first)
                peer.Send({b});
            std::thread later([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5 * CSerialPort::kReplyWindowMs));
                for (std::uint8_t b : c.later)
                    peer.Send({b});
            });
            std::vector<int> read;
            for (std::size_t i = 0; i < c.read.size(); ++i)
                read.push_back(port.ReadByte(c.read[i] < 0 ? 30 : kArrivalMs));
            later.join();
            EXPECT_EQ(read, c.read) << c.name << command;
            // Single bytes are waited for one at a time again.
            peer.Send({0x33});
            EXPECT_EQ(port.ReadByte(kArrivalMs), 0x33) << c.name << command;
        }
    }
}

// A read waits its whole time-out for a byte that does not come, and no longer; a read of no
// time-out only looks; a far end that goes away ends the read without spinning.
TEST(SerialPort, ReadsEndByTheirTimeOutOrAtAHangUp)
{
    CPtyPeer peer;
    CTestPortClock clock;
    CSerialPort port(clock);
    ASSERT_EQ(port.Open(peer.Path()), CSerialPort::kOpened);
    EXPECT_EQ(port.ReadByte(120), -1);
    EXPECT_EQ(clock.ElapsedMs(), 120);
    EXPECT_EQ(port.ReadByte(0), -1);
    EXPECT_EQ(clock.ElapsedMs(), 120);

    peer.Close(); // the far end goes away
    EXPECT_EQ(port.ReadByte(300), -1);
    EXPECT_EQ(clock.ElapsedMs(), 120 + 300);
    EXPECT_FALSE(clock.Spun());
    port.Close();
    EXPECT_EQ(port.ReadByte(10), -1);
    EXPECT_EQ(clock.ElapsedMs(), 120 + 300);
}

// A byte that comes before the time-out, or with it, is read as it comes; one that comes just
// after it is not, and waits for the next read.
TEST(SerialPort, APeerJustBeforeOrJustAfterTheTimeOut)
{
    constexpr int kTimeOutMs = 225;
    const struct Case {
        const char *name;
        int sendAtMs;
        int expected;
    } cases[] = {{"at once", 0, 0x5A},
                 {"just before", kTimeOutMs - 1, 0x5A},
                 {"with the time-out", kTimeOutMs, 0x5A},
                 {"just after", kTimeOutMs + 1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClockedPort p;
        ASSERT_TRUE(p.Open());
        p.clock.At(c.sendAtMs, [&p] { p.peer.Send({0x5A}); });
        EXPECT_EQ(p.port.ReadByte(kTimeOutMs), c.expected);
        EXPECT_EQ(p.clock.ElapsedMs(), c.expected < 0 ? kTimeOutMs : c.sendAtMs);
        if (c.expected < 0) {
            EXPECT_EQ(p.port.ReadByte(500), 0x5A);
            EXPECT_EQ(p.clock.ElapsedMs(), c.sendAtMs);
        }
    }
}

} // namespace

namespace {

// After a command whose exchange failed, the next command waits for a quiet line: until the
// line has been quiet for the quiet time (at least until a slow answer is due, at most twice
// the quiet time more where it never goes quiet), and what comes meanwhile is thrown away.
// A purge does not settle the line; bytes that go on with a command are never held.
TEST(SerialPort, AfterAFailedExchangeTheNextCommandWaitsForAQuietLine)
{
    constexpr int kQuietMs = 200;
    constexpr int kReadMs = 100; // the failed read's time-out
    // The far end sends these bytes when the port's clock reaches atMs.
    const auto late = [](int atMs, std::vector<std::uint8_t> bytes) {
        return [atMs, bytes](CPtyPeer &peer, CTestPortClock &clock, CSerialPort &) {
            clock.At(atMs, [&peer, bytes] {
                for (std::uint8_t b : bytes)
                    peer.Send({b});
            });
        };
    };
    constexpr int kChatter = -2;
    using Step = std::function<void(CPtyPeer &, CTestPortClock &, CSerialPort &)>;
    const Step nothing = [](CPtyPeer &, CTestPortClock &, CSerialPort &) {};
    const struct Case {
        const char *name;
        int slowAnswerMs; // of the first command (0: none)
        Step before;      // the far end's part, set before the first command's answer is read
        bool answered;    // the far end answers at once, and the answer is read
        Step after;       // what the program does once the exchange has ended
        int writtenAtMs;  // when the next command goes
        int nextByte;     // what the next read gets: nothing (-1), or a byte too late to be thrown away
    } cases[] = {
        {"a good exchange", 0, nothing, true, nothing, 0, -1},
        {"no answer", 0, nothing, false, nothing, kReadMs + kQuietMs, -1},
        {"a late answer", 0, late(250, {0x02, 0x11, 0x22}), false, nothing, 250 + kQuietMs, -1},
        {"a late answer after a purge", 0, late(250, {0x02, 0x11}), false,
         [](CPtyPeer &, CTestPortClock &, CSerialPort &port) { port.Purge(); }, 250 + kQuietMs, -1},
        {"a late answer in two parts", 0,
         [&](CPtyPeer &peer, CTestPortClock &clock, CSerialPort &port) {
             late(150, {0x02})(peer, clock, port);
             late(280, {0x11})(peer, clock, port);
         },
         false, nothing, 280 + kQuietMs, -1},
        {"an answer later than the quiet time", 0, late(kReadMs + kQuietMs + 1, {0x02}), false, nothing,
         kReadMs + kQuietMs, 0x02},
        {"a peer that never goes quiet", 0,
         [](CPtyPeer &peer, CTestPortClock &clock, CSerialPort &) {
             for (int ms = 150; ms < 3000; ms += 50)
                 clock.At(ms, [&peer] { peer.Send({0x33}); });
         },
         false, nothing, kReadMs + CSerialPort::kSettleLimitQuietTimes * kQuietMs, kChatter},
        {"a slow answer not come", 1000, nothing, false, nothing, 1000, -1},
        {"a slow answer come late", 1000, late(950, {0x09, 0x30}), false, nothing, 950 + kQuietMs, -1},
        {"a wrong answer the device saw", 0, nothing, true,
         [](CPtyPeer &, CTestPortClock &, CSerialPort &port) { port.ExchangeFailed(); }, kQuietMs, -1},
        {"the rest of the command sent at once", 0, late(250, {0x02, 0x11}), false,
         [](CPtyPeer &, CTestPortClock &clock, CSerialPort &port) {
             const long long before = clock.ElapsedMs();
             EXPECT_TRUE(port.WriteMoreByte(0x10));
             EXPECT_EQ(clock.ElapsedMs(), before) << "a byte of the command under way waited";
         },
         250 + kQuietMs, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClockedPort p;
        ASSERT_TRUE(p.Open());
        CPtyPeer &peer = p.peer;
        CTestPortClock &clock = p.clock;
        CSerialPort &port = p.port;
        port.SetQuietTime(kQuietMs);
        if (c.slowAnswerMs > 0)
            port.ExpectSlowAnswer(c.slowAnswerMs);
        ASSERT_TRUE(port.WriteByte(0x01));
        c.before(peer, clock, port);
        if (c.answered) {
            peer.Send({0x02});
            EXPECT_EQ(port.ReadByte(kArrivalMs), 0x02);
        } else {
            EXPECT_EQ(port.ReadByte(kReadMs), -1);
        }
        c.after(peer, clock, port);
        ASSERT_TRUE(port.WriteByte(0x03));
        EXPECT_EQ(clock.ElapsedMs(), c.writtenAtMs);
        if (c.nextByte != kChatter)
            EXPECT_EQ(port.ReadByte(kReadMs), c.nextByte);
    }
}

} // namespace
