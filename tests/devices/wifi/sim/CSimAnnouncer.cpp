/*
 * Plays a gauge's UDP announcements to a loopback listener. Add queues datagrams. Start's thread
 * waits until PortHeld sees the port taken, then each round sends every queued datagram in order
 * through SendOnce, until maxRounds or Stop. Json and Fixed build the two datagram forms. The
 * thread reads m_Items without a lock, so every Add must come before Start.
 */
#include "CSimAnnouncer.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/devices/sim/SimThread.h"

CSimAnnouncer::~CSimAnnouncer()
{
    Stop();
}

void CSimAnnouncer::Add(const std::string &datagram, const std::string &from)
{
    m_Items.push_back({datagram, from});
}

void CSimAnnouncer::Start(int intervalMs, int maxRounds)
{
    // Start may run only once per object, because assigning to m_thread while it is still joinable
    // terminates the program.
    m_thread = std::thread([this, intervalMs, maxRounds] {
        RunAheadAsAnInstrument();
        // This makes up to 2500 checks 2 ms apart, about five seconds in all, and the rounds begin
        // even if the port never shows as held.
        for (int waited = 0; waited < 5000 && !m_bStop && !PortHeld(m_nPort); waited += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (int round = 0; round < maxRounds && !m_bStop; ++round) {
            for (const Item &item : m_Items)
                SendOnce(m_nPort, item.datagram, item.from);
            ++m_nRounds;
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        }
        m_bFinished = true;
    });
}

void CSimAnnouncer::Stop()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CSimAnnouncer::SendOnce(int udpPort, const std::string &datagram, const std::string &from)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in source {};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(udpPort));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to the from address with port zero gives the datagram that source address from an
    // ephemeral port. sent stays true only when the bind works and sendto takes the whole
    // datagram; the socket is closed either way.
    bool sent = ::bind(fd, reinterpret_cast<sockaddr *>(&source), sizeof(source)) == 0;
    sent = sent && ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr *>(&target), sizeof(target))
                       == static_cast<ssize_t>(datagram.size());
    ::close(fd);
    return sent;
}

bool CSimAnnouncer::PortHeld(int udpPort)
{
    // Read from the kernel's socket table: trying to bind the port would, for a moment,
    // take it from the listener under test.
    std::ifstream table("/proc/net/udp");
    char wanted[8];
    // Each row gives the local address as hex IP:hex port, so port 50000 becomes ":C350" and is
    // matched against the row's last five characters, whatever the address. Only IPv4 sockets are
    // listed in this table.
    std::snprintf(wanted, sizeof(wanted), ":%04X", udpPort & 0xFFFF);
    std::string line;
    std::getline(table, line);
    for (int i = 0; i < 10000 && std::getline(table, line); ++i) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        if (local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0)
            return true;
    }
    return false;
}

int CSimAnnouncer::FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    // Port zero lets the kernel pick a free ephemeral port, which getsockname then reads back.
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

std::string CSimAnnouncer::Json(const std::string &sn, const std::string &port, const std::string &status,
                                const std::string &type)
{
    std::string text = "{\"zel\":{\"ver\":\"1.2\",";
    if (!type.empty())
        text += "\"type\":\"" + type + "\",";
    // Values go in unescaped, so Json("7", "8899", "0") gives
    // {"zel":{"ver":"1.2","sn":"7","port":"8899","status":"0"}}.
    text += "\"sn\":\"" + sn + "\",\"port\":\"" + port + "\",\"status\":\"" + status + "\"}}";
    return text;
}

std::string CSimAnnouncer::Fixed(unsigned serial, int port, int busy, int status, char modelDigit)
{
    char text[64];
    // The masks keep each field at its width, so Fixed(0x1234, 8899, 0, 1, '2') gives
    // wifilinkKM0000123422C3000132, 28 characters in a 64-byte buffer.
    std::snprintf(text, sizeof(text), "wifilinkKM%08X%04X%02X%02X%02X", serial, port & 0xFFFF, busy & 0xFF,
                  status & 0xFF, static_cast<unsigned char>(modelDigit));
    return text;
}
