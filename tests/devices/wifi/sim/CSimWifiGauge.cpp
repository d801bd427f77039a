/*
 * Simulates a gauge's module on loopback TCP. Start opens a listener on a kernel-chosen port and
 * starts a thread running Run. Run polls either the listener or the one accepted client, cuts
 * received bytes into CRLF-ended lines and hands each to HandleLine. HandleLine records the line
 * and, by the current Mode, drops the connection, stays silent, answers NC, or sends what ReplyTo
 * builds through Write, whole, in pieces or byte by byte. Setters on the test's thread and the
 * worker share the gauge state under m_mutex.
 */
#include "CSimWifiGauge.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/devices/sim/SimGaugeFloat.h"
#include "tests/devices/sim/SimThread.h"

namespace {

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CloseFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

CSimWifiGauge::CSimWifiGauge(Model model) : m_model(model)
{
    // EEPROM of a KM-410 calibrated on 5 March 2021, serial 12345, device type 4.
    const char *name = "KM410";
    for (int i = 0; i < 5; ++i)
        m_Eeprom[243 + i] = static_cast<unsigned char>(name[i]);
    m_Eeprom[240] = 0x54;
    m_Eeprom[248] = 4;
    // The serial is stored low byte first: 12345 is 0x3039, so address 251 holds 0x39 and 252
    // holds 0x30.
    m_Eeprom[251] = 12345 & 0xFF;
    m_Eeprom[252] = 12345 >> 8;
    m_Eeprom[253] = 3;
    m_Eeprom[254] = 5;
    m_Eeprom[255] = 21;
    // Addresses 0 to 35 hold twelve three-byte floats, 1.0 to 12.0; addresses 9 to 11, for
    // instance, hold 4.0.
    for (int i = 0; i < 12; ++i) {
        const auto bytes = EncodeGaugeFloat(1.0 + i);
        for (int k = 0; k < 3; ++k)
            m_Eeprom[3 * i + k] = bytes[k];
    }
    m_strJson = "{\"zel\":{\"day\":\"15\",\"month\":\"6\",\"year\":\"2022\","
                "\"a_pos_l\":\"1.5\",\"a_pos_q\":\"2.5e-05\",\"a_pos_c\":\"-0.25\","
                "\"a_neg_l\":\"1.25\",\"a_neg_q\":\"3e-06\",\"a_neg_c\":\"0.5\","
                "\"b_pos_l\":\"0.75\",\"b_pos_q\":\"-1e-05\",\"b_pos_c\":\"0.125\","
                "\"b_neg_l\":\"2\",\"b_neg_q\":\"4e-07\",\"b_neg_c\":\"-1\"}}";
}

CSimWifiGauge::~CSimWifiGauge()
{
    Stop();
}

bool CSimWifiGauge::Start()
{
    m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListen < 0)
        return false;
    const int one = 1;
    ::setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    // On failure the listener is closed, no thread starts, and Port is not updated.
    if (::bind(m_nListen, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) < 0 || ::listen(m_nListen, 4) < 0) {
        CloseFd(m_nListen);
        return false;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(m_nListen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_nPort = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CSimWifiGauge::Stop()
{
    // The thread is joined before the listener is closed, so Run never polls a closed descriptor.
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    CloseFd(m_nListen);
}

void CSimWifiGauge::SetMode(Mode mode)
{
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

void CSimWifiGauge::SetTrickleMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_nTrickleMs = ms;
}

void CSimWifiGauge::SetChannels(double a, double b)
{
    std::lock_guard lock(m_mutex);
    m_ChannelA = a;
    m_ChannelB = b;
}

void CSimWifiGauge::SetBatteryByte(int b)
{
    std::lock_guard lock(m_mutex);
    m_nBatteryByte = b;
}

void CSimWifiGauge::SetBatteryVolts(const std::string &volts)
{
    std::lock_guard lock(m_mutex);
    m_strBatteryVolts = volts;
}

void CSimWifiGauge::SetFirmware(int version)
{
    std::lock_guard lock(m_mutex);
    m_nFirmware = version;
}

void CSimWifiGauge::SetEeprom(int address, int value)
{
    std::lock_guard lock(m_mutex);
    // at throws std::out_of_range for an address outside 0 to 255.
    m_Eeprom.at(static_cast<size_t>(address)) = value;
}

void CSimWifiGauge::SetCalibrationJson(const std::string &json)
{
    std::lock_guard lock(m_mutex);
    m_strJson = json;
}

void CSimWifiGauge::SetSettingsText(const std::string &text)
{
    std::lock_guard lock(m_mutex);
    m_strSettings = text;
}

void CSimWifiGauge::SetReply(const std::string &command, const std::string &bytes)
{
    std::lock_guard lock(m_mutex);
    m_Replies[command] = bytes;
}

void CSimWifiGauge::SetReplyOnce(const std::string &command, const std::string &bytes)
{
    std::lock_guard lock(m_mutex);
    // ReplyTo takes queued replies front first, ahead of any SetReply override.
    m_OnceReplies[command].push_back(bytes);
}

std::vector<std::string> CSimWifiGauge::Lines() const
{
    std::lock_guard lock(m_mutex);
    return m_Lines;
}

bool CSimWifiGauge::WaitForLine(const std::string &line, int ms) const
{
    // Matches any line received since Start, not only new ones. It checks ms / 5 + 1 times, 5 ms
    // apart, so ms = 100 gives 21 checks.
    for (int waited = 0; waited <= ms; waited += 5) {
        {
            std::lock_guard lock(m_mutex);
            for (const auto &l : m_Lines)
                if (l == line)
                    return true;
        }
        Pause(5);
    }
    return false;
}

std::string CSimWifiGauge::Hex2(int byte)
{
    char text[3];
    std::snprintf(text, sizeof(text), "%02X", byte & 0xFF);
    return text;
}

std::string CSimWifiGauge::EncodeThreeByteFloat(double value)
{
    std::string hex;
    for (std::uint8_t b : EncodeGaugeFloat(value))
        hex += Hex2(b);
    return hex;
}

void CSimWifiGauge::Run()
{
    RunAheadAsAnInstrument();
    int client = -1;
    std::string pending;
    // Bounded: a test that forgets to stop the gauge still ends within five minutes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!m_bStop && std::chrono::steady_clock::now() < end) {
        // Polls the client while one is connected, otherwise the listener, which is readable when
        // a connection is waiting. The 10 ms time-out lets the loop notice m_bStop.
        pollfd p {client >= 0 ? client : m_nListen, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        if (client < 0) {
            client = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                ++m_nConnections;
            // Bytes left from the previous client are dropped. A failed accept leaves client at
            // -1, and the listener is polled again.
            pending.clear();
            continue;
        }
        char buffer[256];
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        // Zero means the client closed and below zero an error; either way the gauge goes back to
        // waiting for a new client.
        if (n <= 0) {
            CloseFd(client);
            continue;
        }
        pending.append(buffer, static_cast<size_t>(n));
        // Stops handing over lines once HandleLine has closed the client in Reset or Close mode.
        // Any leftover bytes are dropped at the next accept.
        for (size_t at = pending.find("\r\n"); at != std::string::npos && client >= 0; at = pending.find("\r\n")) {
            const std::string line = pending.substr(0, at);
            pending.erase(0, at + 2);
            HandleLine(client, line);
        }
        // A partial line of over 4096 bytes with no CRLF is thrown away to bound memory.
        if (pending.size() > 4096)
            pending.clear();
    }
    CloseFd(client);
}

void CSimWifiGauge::HandleLine(int &client, const std::string &line)
{
    Mode mode;
    {
        std::lock_guard lock(m_mutex);
        // Every line is recorded before the mode is applied, so Lines shows commands even in
        // Silent, Reset and Close modes.
        m_Lines.push_back(line);
        mode = m_mode;
    }
    const std::string command = line.substr(0, 2);
    if (mode == Mode::Reset) {
        // A zero linger time makes close send a reset.
        linger lin {1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &lin, sizeof(lin));
        CloseFd(client);
        return;
    }
    if (mode == Mode::Close) {
        CloseFd(client);
        return;
    }
    // KA is checked before NoConnection, so it gets no reply, not even NC.
    if (mode == Mode::Silent || command == "KA")
        return;
    if (mode == Mode::NoConnection) {
        Write(client, command + "NC\r\n", false);
        return;
    }
    const std::string reply = ReplyTo(line);
    if (mode == Mode::Trickle) {
        int ms;
        {
            std::lock_guard lock(m_mutex);
            ms = m_nTrickleMs;
        }
        // m_bStop is checked between bytes so Stop need not wait for a slow reply. The delay is
        // read once, so a new SetTrickleMs applies from the next line.
        for (char c : reply) {
            if (m_bStop)
                return;
            Write(client, std::string(1, c), false);
            Pause(ms);
        }
        return;
    }
    Write(client, reply, mode == Mode::Split);
}

void CSimWifiGauge::Write(int client, const std::string &bytes, bool split)
{
    if (!split) {
        ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        return;
    }
    // The acknowledgement line, then the rest in two halves.
    size_t first = bytes.find("\r\n");
    // With no CRLF the bytes are simply halved. "GFOK\r\nGF 12\r\n" (13 bytes) gives first 6 and
    // second 9, so the pieces are the acknowledgement, "GF " and "12\r\n".
    first = first == std::string::npos ? bytes.size() / 2 : first + 2;
    const size_t second = first + (bytes.size() - first) / 2;
    const size_t cuts[] = {0, first, second, bytes.size()};
    for (int i = 0; i < 3; ++i) {
        // Empty pieces are skipped, but each step still pauses 20 ms so the reader can take each
        // piece in a separate read. "FZOK\r\n" therefore goes out in one piece.
        if (cuts[i + 1] > cuts[i])
            ::send(client, bytes.data() + cuts[i], cuts[i + 1] - cuts[i], MSG_NOSIGNAL);
        Pause(20);
    }
}

std::string CSimWifiGauge::ReplyTo(const std::string &line)
{
    // The whole reply is built under the lock, so setters wait until it is done. The one-shot
    // queue comes first, then the SetReply override, then the built-in answers.
    std::lock_guard lock(m_mutex);
    const std::string command = line.substr(0, 2);
    const auto once = m_OnceReplies.find(command);
    if (once != m_OnceReplies.end() && !once->second.empty()) {
        const std::string bytes = once->second.front();
        once->second.erase(once->second.begin());
        return bytes;
    }
    const auto overridden = m_Replies.find(command);
    if (overridden != m_Replies.end())
        return overridden->second;
    const auto normal = [&](const std::string &value) { return command + "OK\r\n" + command + " " + value + "\r\n"; };
    if (command == "G0")
        return normal(EncodeThreeByteFloat(m_ChannelA) + EncodeThreeByteFloat(m_ChannelB));
    if (command == "GB") {
        if (m_model == Model::KM6200)
            return "GBOK\r\nGB2 " + m_strBatteryVolts + "\r\n";
        return normal(Hex2(m_nBatteryByte));
    }
    if (command == "GF")
        return normal(Hex2(m_nFirmware));
    if (command == "GE") {
        int address = -1;
        if (line.size() > 3)
            address = std::atoi(line.c_str() + 3);
        return normal(Hex2(address >= 0 && address < 256 ? m_Eeprom[static_cast<size_t>(address)] : 0));
    }
    if (command == "CG")
        return normal(m_strJson);
    if (command == "GW")
        return normal(m_strSettings);
    if (command == "FZ" || command == "DD" || command == "UD" || command == "SF")
        return command + "OK\r\n";
    // The WiFi module's own settings: each line acknowledged, and "RS" restarts the module
    // without a word.
    if (command == "CC" || command == "CH" || command == "RT" || command == "SS" || command == "PW")
        return command + "OK\r\n";
    if (command == "RS")
        return std::string();
    // Unknown commands get a bare ERR without the command prefix.
    return "ERR\r\n";
}
