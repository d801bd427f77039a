#include "tests/devices/sim/CPtyInstrument.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include "tests/devices/sim/SimThread.h"

CPtyInstrument::CPtyInstrument()
{
    m_masterFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_masterFd < 0)
        return;
    if (::grantpt(m_masterFd) != 0 || ::unlockpt(m_masterFd) != 0) {
        ::close(m_masterFd);
        m_masterFd = -1;
        return;
    }
    char name[128] = {};
    if (::ptsname_r(m_masterFd, name, sizeof name) != 0) {
        ::close(m_masterFd);
        m_masterFd = -1;
        return;
    }
    m_strPath = name;
    // Holding the terminal side open keeps the line up between the program's opens; raw
    // so that nothing the instrument sends is changed on the way.
    m_slaveFd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveFd >= 0) {
        termios t{};
        ::tcgetattr(m_slaveFd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_slaveFd, TCSANOW, &t);
    }
    int flags = ::fcntl(m_masterFd, F_GETFL);
    ::fcntl(m_masterFd, F_SETFL, flags | O_NONBLOCK);
}

CPtyInstrument::~CPtyInstrument()
{
    Stop();
    if (m_slaveFd >= 0)
        ::close(m_slaveFd);
    if (m_masterFd >= 0)
        ::close(m_masterFd);
}

void CPtyInstrument::Start()
{
    if (m_Thread.joinable() || m_masterFd < 0)
        return;
    m_bStop = false;
    m_Thread = std::thread([this] { Run(); });
}

void CPtyInstrument::Stop()
{
    m_bStop = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

void CPtyInstrument::SetMode(Mode mode)
{
    m_Mode = static_cast<int>(mode);
}

long long CPtyInstrument::CpuMicroseconds() const
{
    if (!m_Thread.joinable())
        return m_nCpuUs.load();
    clockid_t clock{};
    timespec cpu{};
    if (pthread_getcpuclockid(const_cast<std::thread &>(m_Thread).native_handle(), &clock) != 0
        || ::clock_gettime(clock, &cpu) != 0)
        return m_nCpuUs.load();
    return cpu.tv_sec * 1000000LL + cpu.tv_nsec / 1000;
}

std::vector<std::uint8_t> CPtyInstrument::Received() const
{
    std::lock_guard lock(m_Lock);
    return m_Received;
}

bool CPtyInstrument::WaitForReceived(std::size_t count, int timeoutMs) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard lock(m_Lock);
            if (m_Received.size() >= count)
                return true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool CPtyInstrument::SendUnasked(const std::vector<std::uint8_t> &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_masterFd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            done += std::size_t(n);
    }
    // The terminal hands written bytes on to its reader a moment later (the kernel pushes
    // them through on its own time): return once they all wait there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int waiting = 0;
    while (m_slaveFd >= 0 && ::ioctl(m_slaveFd, FIONREAD, &waiting) == 0 && waiting < int(bytes.size())) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void CPtyInstrument::StallOnce(std::uint8_t command, int ms)
{
    std::lock_guard lock(m_Lock);
    m_nStallCommand = command;
    m_nStallMs = ms;
}

int CPtyInstrument::Stalls() const
{
    std::lock_guard lock(m_Lock);
    return m_nStalls;
}

void CPtyInstrument::HoldOnce(std::uint8_t command, int fromByte)
{
    std::lock_guard lock(m_Lock);
    m_nHoldCommand = command;
    m_nHoldFrom = std::max(fromByte, 0);
}

void CPtyInstrument::Release()
{
    std::lock_guard lock(m_Lock);
    m_nHoldCommand = -1;
    m_bHolding = false;
}

void CPtyInstrument::HoldIfStalled(std::uint8_t command)
{
    if (command == m_nHoldCommand) {
        m_nHoldCommand = -1;
        m_nHeldFrom = m_nHoldFrom;
    }
    if (command != m_nStallCommand)
        return;
    m_nStallCommand = -1;
    ++m_nStalls;
    PauseBeforeNext(m_nStallMs);
}

void CPtyInstrument::SetOnReceived(std::function<void()> onReceived)
{
    std::lock_guard lock(m_Lock);
    m_OnReceived = std::move(onReceived);
}

void CPtyInstrument::Carried(bool fromProgram, std::uint8_t byte)
{
    if (m_LastBytes.size() == kLastBytes)
        m_LastBytes.pop_front();
    m_LastBytes.push_back({fromProgram, byte});
    m_LastByteAt = std::chrono::steady_clock::now();
}

std::string CPtyInstrument::LastExchange() const
{
    std::lock_guard lock(m_Lock);
    if (m_LastBytes.empty())
        return "nothing carried";
    std::string text;
    bool fromProgram = !m_LastBytes.front().fromProgram;
    for (const LineByte &b : m_LastBytes) {
        if (b.fromProgram != fromProgram || text.empty()) {
            fromProgram = b.fromProgram;
            text += text.empty() ? "" : " ";
            text += fromProgram ? ">" : "<";
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b.byte);
        text += hex;
    }
    const auto ago =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_LastByteAt);
    text += ", the last " + std::to_string(ago.count()) + " ms ago";
    if (m_bStop)
        text += ", stopped";
    else if (m_bHolding)
        text += ", holding its answer";
    else if (static_cast<Mode>(m_Mode.load()) == Mode::Silent)
        text += ", answering nothing";
    else if (static_cast<Mode>(m_Mode.load()) == Mode::Garbage)
        text += ", answering with bytes that mean nothing";
    return text;
}

void CPtyInstrument::ClearReceived()
{
    std::lock_guard lock(m_Lock);
    m_Received.clear();
}

void CPtyInstrument::WaitUntil(std::chrono::steady_clock::time_point slot)
{
    // A timed sleep wakes up to a few hundred microseconds late; that would lengthen the
    // line's byte time. Sleep until shortly before the slot and wait out the rest awake.
    std::this_thread::sleep_until(slot - kWakeMargin);
    while (std::chrono::steady_clock::now() < slot) {
    }
}

void CPtyInstrument::Flush()
{
    while (!m_Out.empty() && !m_bStop) {
        if (m_Out.front().held) {
            while (!m_bStop && m_bHolding)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_Out.front().held = false;
            m_NextSlot = std::chrono::steady_clock::now();
        }
        if (m_Out.front().pauseMs > 0) {
            // Sleep in short steps so that Stop is not held up.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_Out.front().pauseMs);
            while (!m_bStop && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_Out.front().pauseMs = 0;
            m_NextSlot = std::chrono::steady_clock::now();
        }
        if (m_bPaced) {
            // An answer follows the byte before it on the line; a late wake-up of this
            // thread does not push the bytes after it further back.
            m_NextSlot += kByteTime;
            WaitUntil(m_NextSlot);
        }
        // Unpaced, the bytes queued without a pause between them go in one write, as an
        // instrument's reply comes back to back: a pseudo-terminal hands what is written on
        // to its reader by a kernel worker of ordinary priority, which a busy machine can
        // keep waiting, so a reply written byte by byte would wait for it once a byte.
        std::uint8_t chunk[64];
        std::size_t count = 0;
        for (auto next = m_Out.begin(); next != m_Out.end() && count < sizeof chunk; ++next) {
            if (count > 0 && (m_bPaced || next->pauseMs > 0 || next->held))
                break;
            chunk[count++] = next->byte;
        }
        // Counted before they go: the program may act on a byte before write() returns.
        m_nExchanged += count;
        const ssize_t n = ::write(m_masterFd, chunk, count);
        if (n > 0) {
            m_nExchanged -= count - std::size_t(n);
            std::lock_guard lock(m_Lock);
            for (ssize_t i = 0; i < n; ++i) {
                Carried(false, m_Out.front().byte);
                m_Out.pop_front();
            }
            continue;
        }
        m_nExchanged -= count;
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            m_Out.clear();
        } else {
            pollfd p{m_masterFd, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
}

void CPtyInstrument::Run()
{
    pthread_setname_np(pthread_self(), "zv-sim");
    RunAheadAsAnInstrument();
    while (!m_bStop) {
        timespec cpu{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        m_nCpuUs = cpu.tv_sec * 1000000LL + cpu.tv_nsec / 1000;
        pollfd p{m_masterFd, POLLIN, 0};
        const int r = ::poll(&p, 1, 10);
        if (r <= 0 || !(p.revents & POLLIN)) {
            if (r > 0 && (p.revents & (POLLHUP | POLLERR)))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        std::uint8_t buffer[256];
        const ssize_t n = ::read(m_masterFd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        for (ssize_t i = 0; i < n; ++i) {
            if (m_bPaced) {
                // The byte has only just begun to arrive: wait out its wire time.
                m_NextSlot = std::max(m_NextSlot, std::chrono::steady_clock::now()) + kByteTime;
                WaitUntil(m_NextSlot);
            }
            ++m_nExchanged;
            {
                std::lock_guard lock(m_Lock);
                m_Received.push_back(buffer[i]);
                Carried(true, buffer[i]);
                if (m_OnReceived)
                    m_OnReceived();
            }
            switch (static_cast<Mode>(m_Mode.load())) {
            case Mode::Silent:
                break;
            case Mode::Garbage:
                Send(m_nGarbage);
                m_nGarbage = static_cast<std::uint8_t>(m_nGarbage * 5 + 3);
                break;
            case Mode::Normal: {
                std::lock_guard lock(m_Lock);
                OnByte(buffer[i]);
                // A pause or a hold asked for an answer that was never queued holds nothing
                // after it.
                m_nHoldMs = 0;
                m_nHeldFrom = -1;
                break;
            }
            }
            Flush();
        }
    }
}
