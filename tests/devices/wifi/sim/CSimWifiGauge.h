#pragma once
// A WiFi gauge on loopback TCP, written from the gauge's text protocol alone: it shares
// no code with the program. One client at a time; a new one may connect after the last
// left. Every loop is bounded and every wait polls with a short time-out.
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSimWifiGauge {
public:
    enum class Model { KM410, KM6200 };
    enum class Mode {
        Normal,        // each reply in one write
        Split,         // acknowledgement line, then the value line in two writes
        Trickle,       // one byte per write, m_nTrickleMs apart
        NoConnection,  // the module answers "<command>NC" (gauge switched off)
        Silent,        // reads commands, answers nothing
        Reset,         // the next command makes the module reset the connection
        Close,         // the next command makes the module close the connection
    };

    explicit CSimWifiGauge(Model model);
    ~CSimWifiGauge();
    CSimWifiGauge(const CSimWifiGauge &) = delete;
    CSimWifiGauge &operator=(const CSimWifiGauge &) = delete;

    // Listens on 127.0.0.1 at a free port.
    bool Start();
    void Stop();
    int Port() const { return m_nPort; }

    void SetMode(Mode mode);
    void SetTrickleMs(int ms);
    void SetChannels(double a, double b);
    // The byte of "GB" on a KM-410; the KM-6200 answers "GB2 <volts>".
    void SetBatteryByte(int b);
    void SetBatteryVolts(const std::string &volts);
    void SetFirmware(int version);
    void SetEeprom(int address, int value);
    void SetCalibrationJson(const std::string &json);
    void SetSettingsText(const std::string &text);
    // Bytes sent in place of the reply to a command ("G0", "FZ", ...).
    void SetReply(const std::string &command, const std::string &bytes);
    // Bytes sent in place of the next reply to a command only (queued in order).
    void SetReplyOnce(const std::string &command, const std::string &bytes);

    // Lines received, without their "\r\n".
    std::vector<std::string> Lines() const;
    // Waits (bounded) until a line has come in; false when none came within ms.
    bool WaitForLine(const std::string &line, int ms) const;
    int Connections() const { return m_nConnections.load(); }

    // Six hexadecimal digits of the gauge's three-byte float.
    static std::string EncodeThreeByteFloat(double value);
    static std::string Hex2(int byte);

private:
    void Run();
    void HandleLine(int &client, const std::string &line);
    std::string ReplyTo(const std::string &line);
    void Write(int client, const std::string &bytes, bool split);

    const Model m_model;
    int m_nListen = -1;
    int m_nPort = 0;
    std::thread m_thread;
    std::atomic<bool> m_bStop {false};
    std::atomic<int> m_nConnections {0};

    mutable std::mutex m_mutex;
    Mode m_mode = Mode::Normal;
    int m_nTrickleMs = 5;
    double m_ChannelA = 0.0;
    double m_ChannelB = 0.0;
    int m_nBatteryByte = 0xA5;
    std::string m_strBatteryVolts = "4.87";
    int m_nFirmware = 0x12;
    std::array<int, 256> m_Eeprom {};
    std::string m_strJson;
    std::string m_strSettings = "SSID=zelnet;AUTH=4;DHCP=1";
    std::map<std::string, std::string> m_Replies;
    std::map<std::string, std::vector<std::string>> m_OnceReplies;
    std::vector<std::string> m_Lines;
};
