#pragma once
// Sends WiFi gauge announcements (UDP) to a loopback port from any 127.x.y.z source
// address, written from the announcement forms alone: shares no code with the program.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSimAnnouncer {
public:
    explicit CSimAnnouncer(int udpPort) : m_nPort(udpPort) {}
    ~CSimAnnouncer();
    CSimAnnouncer(const CSimAnnouncer &) = delete;
    CSimAnnouncer &operator=(const CSimAnnouncer &) = delete;

    // A datagram sent every round, from source address from. Add before Start.
    void Add(const std::string &datagram, const std::string &from = "127.0.0.1");
    // Sends every datagram each intervalMs, at most maxRounds rounds; the first round only
    // once someone listens on the port (or after five seconds), so that the listener hears
    // the datagrams in the order they were added.
    void Start(int intervalMs = 50, int maxRounds = 200);
    void Stop();
    int RoundsSent() const { return m_nRounds.load(); }
    bool Finished() const { return m_bFinished.load(); }

    static bool SendOnce(int udpPort, const std::string &datagram, const std::string &from = "127.0.0.1");
    // A UDP port that nothing holds at the moment.
    static int FreeUdpPort();
    static bool PortHeld(int udpPort);

    static std::string Json(const std::string &sn, const std::string &port, const std::string &status,
                            const std::string &type = "");
    // "wifilinkKM", 8 hex digits of serial, 4 of port, 2 of busy, 2 of status, and the
    // hexadecimal character code of the model digit.
    static std::string Fixed(unsigned serial, int port, int busy, int status, char modelDigit);

private:
    struct Item {
        std::string datagram;
        std::string from;
    };
    const int m_nPort;
    std::vector<Item> m_Items;
    std::thread m_thread;
    std::atomic<bool> m_bStop {false};
    std::atomic<bool> m_bFinished {false};
    std::atomic<int> m_nRounds {0};
};
