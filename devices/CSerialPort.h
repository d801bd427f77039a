#pragma once
// One open serial port: a file descriptor in raw mode at 9600 baud, 8 data bits, no
// parity, one stop bit, no flow control. Every read waits with poll() against a steady
// deadline, so no call blocks longer than the time-out it was given. Not a QObject: the
// device object that owns it is used in turn by the interface thread and by workers.
//
// A command starts from a quiet line. After an exchange that failed (a read that timed out,
// one cut short, or an answer the device found wrong) the rest of its answer may still be on
// its way: a device that stalls answers late, and in order. Before the next command the port
// then reads its input until it has been quiet for the quiet time (the device's byte
// time-out), and at least until a slow answer asked for is due, and throws it away; so a late
// answer costs the exchange it belonged to and is never read as the next command's. A purge
// does not settle the line: it drops only what has already arrived.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QString>

#include <termios.h>

#include "devices/CPortClock.h"
#include "platform/CWaitCancel.h"

class CPortDeadline;

class CSerialPort {
public:
    // Results of Open and Probe, in the numbers the port dialogs show.
    enum Status {
        kOpened = 0,
        kNotSerial = -1,   // opens, but is no terminal device
        kAbsent = 2,       // no such device
        kAccessDenied = 5, // held by another program (or no permission)
        kOtherFailure = 31,
    };

    // The port waits by the steady clock; a test may give it a clock of its own.
    explicit CSerialPort(CPortClock &clock = CPortClock::Steady()) : m_Clock(clock) {}
    ~CSerialPort() { Close(); }
    CSerialPort(const CSerialPort &) = delete;
    CSerialPort &operator=(const CSerialPort &) = delete;

    // Opens the device with the link settings; kOpened or why not.
    int Open(const QString &path);
    // Opens, reads the line settings and closes at once.
    static int Probe(const QString &path);
    // Waits for what was written to leave (at most kDrainMs), discards what came in, restores
    // the settings the port had when opened and closes it.
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // What cuts the port's waits short: while it is cancelled, a read gives nothing and a
    // write fails at once. Set while no other thread uses the port.
    void SetCancel(std::shared_ptr<const zv::CWaitCancel> cancel) { m_pCancel = std::move(cancel); }

    // The next byte (0 to 255), or -1 when none arrived within timeoutMs (the exchange failed:
    // the line settles before the next command). Each wake-up takes all the bytes that have
    // arrived; the rest wait here for the next call.
    int ReadByte(int timeoutMs);
    // Writes a command, all its bytes within timeoutMs (after a failed exchange, once the line
    // is quiet); false when the port refused them.
    bool Write(const std::uint8_t *data, std::size_t size, int timeoutMs = 100);
    bool WriteByte(std::uint8_t byte, int timeoutMs = 100) { return Write(&byte, 1, timeoutMs); }
    // Writes bytes that go on with the command under way (an address, a value, the rest of a
    // command whose echo went wrong): at once, never held for a quiet line, which only a new
    // command waits for.
    bool WriteMore(const std::uint8_t *data, std::size_t size, int timeoutMs = 100);
    bool WriteMoreByte(std::uint8_t byte, int timeoutMs = 100) { return WriteMore(&byte, 1, timeoutMs); }
    // How long the line must have been quiet before a command after a failed exchange: the
    // device's byte time-out.
    void SetQuietTime(int ms) { m_nQuietMs = ms > 0 ? ms : 0; }
    // The device found the answer wrong (a wrong echo, a garbled digit): the rest of it, and
    // the answers of bytes it took for another command's, may still come.
    void ExchangeFailed() { Unsettle(); }
    static constexpr int kDefaultQuietMs = 200; // until the device says: the gauges' byte time-out
    // A line that never goes quiet (a chattering device) holds a command this many quiet
    // times at most (after a slow answer's time).
    static constexpr int kSettleLimitQuietTimes = 2;
    // The next bytes to come are one reply of this many bytes, to the bytes written next.
    // A healthy device sends them back to back, so a read sleeps until all of them are in
    // instead of waking for each: first for as long as the line needs to carry what was
    // written and nearly all of the reply, then until the rest is in. A reply
    // that stops short is still noticed within kReplyWindowMs, and no read waits longer
    // than its own time-out.
    void ExpectReply(int bytes)
    {
        m_nExpected = bytes > 1 ? bytes : 0;
        m_bReplyTimed = false;
    }
    // The device may take this long to answer what is written next (a gauge zeroing itself)
    // rather than a byte's time-out: an exchange that fails before then lets that answer come
    // and go before the next command.
    void ExpectSlowAnswer(int ms) { m_nSlowAnswerMs = ms; }
    // One byte on the line: 10 bits at 9600 baud.
    static constexpr std::chrono::nanoseconds kByteTime{1041667};
    static constexpr int kReplyWindowMs = 10;
    static constexpr int kDrainMs = 1000;
    // Lets what was written leave (at most kDrainMs) and discards what has been received: a
    // command written whole reaches the device whole, even when its last bytes went unanswered.
    void Purge();
    // Discards what has been received.
    void PurgeInput();

private:
    static int StatusOfErrno(int error);
    // The port opened and locked for us alone: its descriptor, or -1 with the status.
    static int OpenLocked(const QString &path, int &status);
    static constexpr int kReadError = -2;
    // Reads what has arrived into the input buffer; its first byte, -1 when nothing had
    // arrived, kReadError when the port failed.
    int FillInput();
    void ForgetInput()
    {
        m_nInPos = m_nInCount = 0;
        m_nExpected = 0;
        m_bReplyTimed = false;
    }
    int ReadOrTimeOut(int timeoutMs);
    bool WriteNow(const std::uint8_t *data, std::size_t size, int timeoutMs);
    // Waits, at most kDrainMs, until what was written since the last drain or purge has left.
    void DrainOutput();
    // Sets how many received bytes make the port ready for poll(); false when it cannot.
    bool SetWakeCount(int bytes);
    bool Cancelled() const { return zv::CWaitCancel::Cancelled(m_pCancel.get()); }
    // The exchange under way failed: before the next command the line must go quiet, and not
    // before notBefore (or the slow answer asked for last) has passed.
    void Unsettle(CPortClock::TimePoint notBefore = {})
    {
        if (m_fd < 0)
            return;
        m_bUnsettled = true;
        m_SettleNotBefore = std::max({m_SettleNotBefore, notBefore, m_SlowAnswerBy});
    }
    // Cancelled while the port is open: the exchange under way was cut short, and the rest of
    // its reply may still come until `until` (the end of the wait that was cut).
    bool CutShort(CPortClock::TimePoint until = {})
    {
        if (!Cancelled())
            return false;
        Unsettle(until);
        return true;
    }
    // Before a command after a failed exchange: reads what comes until the line is quiet and
    // throws it away, so that it is never taken for the answer to that command.
    void Settle();
    int Answered(int byte)
    {
        m_bAsked = false;
        return byte;
    }
    // poll() on the port for events, beside the cancel: above 0 ready (revents set), 0 the
    // time ran out, -1 failure (errno), zv::CWaitCancel::kCancelled.
    int PollPort(short events, int ms, short *revents = nullptr);
    // Waits until the port takes more output; false when the deadline passed first.
    bool WaitWritable(const CPortDeadline &deadline);

    CPortClock &m_Clock;
    std::shared_ptr<const zv::CWaitCancel> m_pCancel;
    int m_fd = -1;
    std::uint8_t m_In[64] = {};
    int m_nInPos = 0;
    int m_nInCount = 0;
    int m_nExpected = 0;  // bytes of the current reply not yet received
    bool m_bReplyTimed = false; // m_ReplyNotBefore is that of the current reply
    CPortClock::TimePoint m_ReplyNotBefore{};
    int m_nWakeCount = -1; // VMIN as last set (-1: not known)
    bool m_bUnsent = false; // written since the last drain or purge
    bool m_bUnsettled = false; // an exchange failed since the last command
    bool m_bAsked = false;  // written since the last byte read
    CPortClock::TimePoint m_SettleNotBefore{};
    int m_nQuietMs = kDefaultQuietMs;
    int m_nSlowAnswerMs = 0;
    CPortClock::TimePoint m_SlowAnswerBy{}; // the slow answer to the last command comes by then
    bool m_bSavedValid = false;
    termios m_Saved{};
};
