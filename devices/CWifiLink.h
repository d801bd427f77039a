#pragma once
// The TCP link to a gauge's WiFi module and the gauge's text commands over it.
//
// A plain class without an event loop: the device object that owns it uses it from the
// user-interface thread or from one worker thread at a time. Every wait has its own
// deadline (poll), so a peer that never answers, trickles or resets cannot hang a caller,
// and a send on a reset connection never raises SIGPIPE.
//
// Return values follow the device object's conventions: 9999 (kFailed) for a failure,
// 0 for a time-out of a receive, and texts of the last failure in m_strLastError.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

#include "devices/WifiDeviceInfo.h"
#include "platform/CDeadline.h"
#include "platform/CWaitCancel.h"

// The KM-6200's calibration as its "CG" reply gives it.
struct WifiCalibration {
    bool m_bValid = false;  // the reply began {"zel":{
    int m_nDay = 0;
    int m_nMonth = 0;
    int m_nYear = 0;  // two digits: a year above 2000 has 2000 taken off
    std::array<float, 12> m_Coefficients {};  // order of kCoefficientKeys
};

// What identification over WiFi found.
struct WifiIdentity {
    int m_nGaugeType = 0;  // 0: identification failed
    int m_nSerialNumber = 0;
    QString m_strModel;
    int m_nCalDay = 0;
    int m_nCalMonth = 0;
    int m_nCalYear = 0;  // year minus 2000
    double m_Battery = 0.0;
    int m_nFirmware = 0;
    std::array<float, 12> m_Coefficients {};
};

class CWifiLink {
public:
    static constexpr int kFailed = 9999;
    static constexpr int kReplyTimeoutMs = 5000;
    static constexpr int kConnectTimeoutMs = 5000;
    // The module needs this long after a connect before it answers.
    static constexpr int kSettleMs = 2000;
    // A reply longer than this is garbage: the longest real one (the calibration JSON) is
    // well under a kilobyte.
    static constexpr int kMaxReplyBytes = 8192;
    static constexpr int kMaxHostChars = 253;

    // Reading limits in Pa: fault beyond, over range beyond.
    static constexpr double kFaultLimitKM410 = 5000.0;
    static constexpr double kFaultLimitKM6200 = 5500.0;
    static constexpr double kOverRangeKM410 = 1250.0;
    static constexpr double kOverRangeKM6200 = 2500.0;

    static const std::array<const char *, 12> kCoefficientKeys;

    CWifiLink() = default;
    ~CWifiLink();  // closes the socket; the owner disconnects properly first
    CWifiLink(const CWifiLink &) = delete;
    CWifiLink &operator=(const CWifiLink &) = delete;

    // --- The link ---
    // Resolves host (any address family), connects each address in turn with a time-out,
    // then waits settleMs for the module. False with a text when nothing connected.
    bool Open(const QString &host, int port, int connectTimeoutMs = kConnectTimeoutMs, int settleMs = kSettleMs);
    // Shuts down the sending direction and closes. False when the shut-down failed (the
    // socket is closed all the same).
    bool Close();
    bool IsOpen() const { return m_nSocket >= 0; }
    // What cuts the link's waits short (the connect, the module's settling, a reply): while it
    // is cancelled every exchange fails at once. Set while no other thread uses the link.
    void SetCancel(std::shared_ptr<const zv::CWaitCancel> cancel) { m_pCancel = std::move(cancel); }

    // Sends a whole line as it stands (of any length, never cut short); unread input
    // left from earlier exchanges is discarded first.
    bool SendCommand(const QByteArray &line);
    bool SendByte(quint8 byte);
    // "%s\r\n" of name when number is negative, else "%s %d\r\n": 0 sent, 9999 not.
    int SendQuery(const QByteArray &name, int number);
    // Reads one reply. Normal mode gives the value of the reply to command; raw mode the
    // whole text. Returns the reply's length, 0 on a time-out (or an empty value), 9999 on
    // failure. The whole reply must arrive within timeoutMs (-1: the link's reply time-out).
    int Receive(const QByteArray &command, QByteArray &reply, bool raw, int timeoutMs = -1);
    // A raw reply whose first four characters are expected.
    bool ExpectReply(const QByteArray &expected, int timeoutMs = -1);
    // The time a whole reply may take (5000 ms unless a caller knows better).
    void SetReplyTimeoutMs(int ms) { m_nReplyTimeoutMs = ms; }
    // One byte: 0 to 255, 0 on a time-out, 9999 on failure.
    int GetByte(int timeoutMs);
    // One query in normal mode, busy while it runs. A failed send (9999) or receive (0 or
    // 9999) closes the link, unless the cancel cut it short, and is returned; else the value's
    // length.
    int Query(const QByteArray &name, int number, QByteArray &value);

    // --- Gauge commands ---
    // "G0": both channels in Pa. 1 valid; 0 with m_bFault (link closed on a fault) or
    // m_bOverRange (the outputs hold the values).
    int ReadChannels(bool km6200, float *channelA, float *channelB);
    // "GB": volts, 0 on failure.
    double ReadBatteryVoltage();
    // "GF".
    bool ReadFirmwareVersion(int *version);
    // "GE n": the byte, 9999 on failure.
    int ReadEeprom(int address);
    // "GW": the module's settings, empty on failure (m_bFault).
    QByteArray ReadSettings();
    // "CG": the KM-6200's calibration JSON, empty on failure (m_bFault).
    QByteArray ReadCalibrationJson();
    // Identity, calibration date, battery, firmware and coefficients: the device type
    // (2 for a KM-6200), 0 on failure with out cleared.
    int ReadIdentity(bool km6200, WifiIdentity *out);
    // "FZ": true on "FZOK".
    bool StartAutoZero();
    // "DD" / "UD": true on "DDOK" / "UDOK".
    bool SetDashDisplay(bool on);
    // "SF n": true when the gauge acknowledged it with "SFOK" (the value itself may be
    // negative, so it cannot double as the failure mark).
    bool SetFanSpeed(int value);
    // "KA" without waiting for anything; nothing is sent while a query runs.
    bool SendKeepAlive();

    bool IsBusy() const { return m_bBusy.load(); }

    // State of the last operation.
    bool m_bFault = false;
    bool m_bOverRange = false;
    QString m_strLastError;

    // --- Texts of the protocol ---
    // Two hexadecimal digits to a byte; -1 when fewer than two characters.
    static int HexPairToByte(const QByteArray &text);
    // The quoted value after key; "doesn't exist" or "invalid Json".
    static QByteArray GetJsonValue(const QByteArray &key, const QByteArray &text);
    static WifiCalibration ParseCalibrationJson(const QByteArray &json);
    // The twelve hexadecimal digits of a "G0" value; false when short or not hexadecimal.
    static bool DecodeReadingValue(const QByteArray &value, double *channelA, double *channelB);
    // A socket error (errno) as the texts name it, under its Winsock number: "(10054)
    // WSAECONNRESET" for a broken, "(10053) WSAECONNABORTED" for an aborted and "(10060)
    // WSAETIMEDOUT" for a timed-out connection, the number alone for any other.
    static QString FormatWsaError(int error);
    // The leading number of a reply as the program reads every number (CNumberText): a
    // whole number, 0 when there is none or it does not fit; a decimal number, 0 when there
    // is none or it is beyond a double's range.
    static int LeadingInt(const QByteArray &text);
    static double LeadingDouble(const QByteArray &text);
    // Characters narrowed to 8 bits; a character beyond Latin-1 becomes '?' (never a byte
    // that could end or split a command line).
    static QByteArray ToWire(const QString &text);

    // The reply framing, apart from the socket.
    enum class Frame { Incomplete, Complete, NoConnection, TooLong };
    static Frame CheckFrame(const QByteArray &command, const QByteArray &text, const QByteArray &lastChunk, bool raw);
    // Takes the value out of a complete normal-mode reply: its length, or 9999 with the
    // failure text in error.
    static int ExtractValue(const QByteArray &command, const QByteArray &text, QByteArray *value, QString *error);

private:
    void SetError(const QString &text) { m_strLastError = text; }
    bool SendAll(const QByteArray &bytes, const char *where);
    void DiscardInput();
    void CloseSocket();
    // Waits for events on fd: 1 ready (revents set), 0 time-out, -1 failure (errno),
    // zv::CWaitCancel::kCancelled.
    int WaitFor(int fd, short events, const zv::CDeadline &deadline, short *revents);
    void SetCancelledError(const char *where);
    // Before the first command after a cut exchange: lets the rest of its reply come and
    // throws it away, so that it is never taken for the answer to that command. It comes, if
    // at all, within the time the cut wait was given, and then without a pause.
    void DiscardLateReply();
    static constexpr int kLateReplySilenceMs = 100;

    std::shared_ptr<const zv::CWaitCancel> m_pCancel;
    // An exchange was cut short since the last command: the link stays (a cut is no fault of
    // the gauge's; the fan's last command must still reach it), the late reply is discarded.
    bool m_bCut = false;
    std::int64_t m_nCutUntilMs = 0; // steady clock: the end of the wait that was cut
    int m_nSocket = -1;
    int m_nReplyTimeoutMs = kReplyTimeoutMs;
    std::atomic<bool> m_bBusy {false};
};
