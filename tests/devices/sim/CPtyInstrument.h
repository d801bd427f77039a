#pragma once
// A simulated instrument behind a pseudo-terminal. The program opens the terminal's
// device path like a serial port; a thread here reads what it sends, byte by byte, and
// writes the instrument's answers. Written from the byte protocol alone: it shares no
// code with the program's device layer.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CPtyInstrument {
public:
    enum class Mode {
        Normal,
        Silent,  // reads everything, answers nothing
        Garbage, // answers every byte with a byte that means nothing
    };

    CPtyInstrument();
    virtual ~CPtyInstrument();
    CPtyInstrument(const CPtyInstrument &) = delete;
    CPtyInstrument &operator=(const CPtyInstrument &) = delete;

    // The terminal device the program opens (/dev/pts/N).
    const std::string &DevicePath() const { return m_strPath; }
    bool Ok() const { return m_masterFd >= 0; }

    void Start();
    void Stop();

    void SetMode(Mode mode);
    // Bytes go out no faster than a 9600-baud line carries them (10 bits a byte), and a
    // received byte counts only once its own wire time has passed.
    void SetPaced(bool paced) { m_bPaced = paced; }
    // Every byte the program sent, in order; ClearReceived forgets them.
    std::vector<std::uint8_t> Received() const;
    void ClearReceived();
    // Waits (at most timeoutMs) until this many bytes have been received; for commands
    // that get no answer.
    bool WaitForReceived(std::size_t count, int timeoutMs = 30000) const;
    // Called on the instrument's thread as each byte the program sent is received, before it
    // is answered: a test acts when the program writes. Cleared with nullptr; once that
    // returns, no call is under way. The call must not use this instrument.
    void SetOnReceived(std::function<void()> onReceived);
    std::size_t BytesExchanged() const { return m_nExchanged.load(); }
    // The bytes last carried either way, oldest first ("> 52 < 52 3F 80 00": > the program
    // sent, < the instrument answered), how long ago the last of them went, and whether the
    // instrument answers at all: what a failed test tells of the line.
    std::string LastExchange() const;
    // The instrument stalls once: its answer to the next command `command` it receives waits
    // this long from when the command came, and then goes, followed by the answers to what came
    // meanwhile, in order. Only a byte the instrument takes as a command counts (not a byte of
    // a command under way, such as a fan speed's value).
    void StallOnce(std::uint8_t command, int ms);
    // How many stalls the instrument has begun.
    int Stalls() const;
    // The instrument holds its answer to the next command `command` it receives, from the
    // answer's byte `fromByte` on (0: the whole answer, 1: all but its echo), until Release():
    // then the answer goes, followed by the answers to what came meanwhile, in order. A test
    // holds the program in that exchange until it has done what it does there. Only a byte the
    // instrument takes as a command counts.
    void HoldOnce(std::uint8_t command, int fromByte = 0);
    // Lets a held answer go; a hold whose command has not come yet is given up.
    void Release();
    // An answer is held now: its command has come, and Release() has not.
    bool Holding() const { return m_bHolding.load(); }
    // Puts bytes on the line at once, unasked: a chattering or late instrument whose bytes
    // wait in the program's input. Returns once they are there to be read. Call it only
    // while the program sends nothing.
    bool SendUnasked(const std::vector<std::uint8_t> &bytes);
    // CPU time the instrument's own thread has used, in microseconds.
    // CPU time the instrument's thread has used so far, read from its own clock.
    long long CpuMicroseconds() const;
    static constexpr std::chrono::nanoseconds kByteTime{1041667}; // 10 bits at 9600 baud

protected:
    // Called on the instrument's thread for each byte received; queue answers with Send.
    virtual void OnByte(std::uint8_t byte) = 0;
    void Send(std::uint8_t byte)
    {
        const bool held = m_nHeldFrom == 0;
        if (m_nHeldFrom >= 0)
            --m_nHeldFrom;
        if (held)
            m_bHolding = true;
        m_Out.push_back({byte, m_nHoldMs, held});
        m_nHoldMs = 0;
    }
    void Send(std::initializer_list<std::uint8_t> bytes)
    {
        for (std::uint8_t b : bytes)
            Send(b);
    }
    // The next byte queued waits this long (at least) before it goes (an instrument that
    // thinks).
    void PauseBeforeNext(int ms) { m_nHoldMs = std::max(m_nHoldMs, ms); }
    // Called with m_Lock held for each byte taken as a command, before its answer is queued:
    // holds that answer when a stall or a hold was asked for it.
    void HoldIfStalled(std::uint8_t command);
    mutable std::mutex m_Lock; // guards the instrument's state against the test thread

private:
    static constexpr std::chrono::microseconds kWakeMargin{250};
    void Run();
    void Flush();
    void WaitUntil(std::chrono::steady_clock::time_point slot);

    int m_masterFd = -1;
    int m_slaveFd = -1;
    std::string m_strPath;
    std::thread m_Thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bPaced{false};
    std::atomic<int> m_Mode{0};
    std::atomic<std::size_t> m_nExchanged{0};
    std::atomic<long long> m_nCpuUs{0};
    std::vector<std::uint8_t> m_Received; // guarded by m_Lock
    struct LineByte {
        bool fromProgram;
        std::uint8_t byte;
    };
    static constexpr std::size_t kLastBytes = 24;
    void Carried(bool fromProgram, std::uint8_t byte);  // with m_Lock held
    std::deque<LineByte> m_LastBytes;                   // guarded by m_Lock
    std::chrono::steady_clock::time_point m_LastByteAt; // guarded by m_Lock
    std::function<void()> m_OnReceived;   // guarded by m_Lock
    struct Outgoing {
        std::uint8_t byte;
        int pauseMs;
        bool held; // waits for Release()
    };
    std::deque<Outgoing> m_Out; // instrument thread only
    int m_nHoldMs = 0;
    std::chrono::steady_clock::time_point m_NextSlot{};
    std::uint8_t m_nGarbage = 0x5A;
    int m_nStallCommand = -1; // guarded by m_Lock
    int m_nStallMs = 0;       // guarded by m_Lock
    int m_nStalls = 0;        // guarded by m_Lock
    int m_nHoldCommand = -1;  // guarded by m_Lock
    int m_nHoldFrom = 0;      // guarded by m_Lock
    // The bytes of the answer being queued before the held one (-1: none held).
    int m_nHeldFrom = -1; // instrument thread only
    std::atomic<bool> m_bHolding{false};
};
