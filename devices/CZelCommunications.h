#pragma once
// One measuring device — a KM-410 or KM-6200 gauge or the ZAR data box — on a serial port
// or on a WiFi link: the link, the device's identity and calibration, its channel table,
// the flags of the last operation and the texts the device dialogs show.
//
// Used by one thread at a time: the interface thread, or one worker (CZelCommThreads)
// while the interface thread waits. Every blocking call has its own deadline.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include <QString>
#include <QStringList>

#include "common/IKeepAliveDevice.h"
#include "devices/CSerialPort.h"
#include "devices/ChannelDescriptor.h"
#include "devices/WifiDeviceInfo.h"
#include "platform/CWaitCancel.h"

class CWifiLink;
class CWorkerThread;

// Byte-level result when nothing arrived in time.
constexpr std::uint16_t kNoByte = 9999;

class CZelCommunications : public IKeepAliveDevice {
public:
    CZelCommunications();
    ~CZelCommunications() override;
    CZelCommunications(const CZelCommunications &) = delete;
    CZelCommunications &operator=(const CZelCommunications &) = delete;

    // --- lifecycle and identity ------------------------------------------------------
    int OpenPort();
    void Connect();
    int Disconnect();
    int ClosePort();
    void ReleaseComPort();
    int OpenPortNumber(int portNumber);
    // 0 a free serial port; 5 in use; 2 absent; -1 opens but is no serial device.
    int PortExists(int portIndex);
    std::uint16_t ReadDeviceIdentity();
    std::uint16_t GetDeviceType();
    void FormatDeviceInfo();
    int ClearConnected();
    void InitChannelTable();

    // --- measurements and control ------------------------------------------------------
    double ReadChannel(ChannelDescriptor *channel);
    void StartAutoZero(ChannelDescriptor *channel);
    double ReadBatteryVoltage();
    short SetFanSpeedControl(short value);
    int EnableDashKM410Display();
    int DisableDashKM410Display();
    int ReadWifiChannels(float *channelA, float *channelB);
    int ReadWifiChannel(int channel, float *value);
    int ReadWifiFirmwareVersion(std::uint16_t *version);
    QString ReadWifiSettings();
    int StartWifiAutoZero();
    QString ReadCalibrationJson();

    // --- link level ------------------------------------------------------------------
    std::uint16_t ReadByte(int timeoutMs);
    // Sends a command byte; after a failed exchange, once the line has been quiet for the byte
    // time-out (the port throws away what comes meanwhile).
    int sendbyte(std::uint8_t byte);
    // Sends a byte that goes on with the command under way (an address, a value, a request for
    // the next byte of an answer, the rest of a modem's command): at once.
    int SendFollowingByte(std::uint8_t byte);
    int SendCommandByte(std::uint8_t byte, int timeoutMs, const char *step = nullptr);
    std::uint16_t ReadEeprom(std::uint16_t address);
    int read_box(std::uint16_t reg, std::uint16_t range);
    double ReadBoxDecimal(std::uint16_t reg, std::uint16_t range);
    int OpenWifiConnection(WifiDeviceInfo device);
    int CloseWifiConnection();
    int SendWifiCommand(const QString &line);
    std::uint16_t GetWifiByte(int timeoutMs);
    // Sleeps on the steady clock (the process clock counts CPU time here).
    void Delay(int ms);
    void Purge();
    void PurgeInput();

    // Raw reading of a box channel to its physical value.
    static double ConvertBoxReading(const ChannelDescriptor &channel, double raw);
    // Eight digits, year month day ("20210305").
    static QString FormatDateDigits(int year, int month, int day);
    // The eight-digit text as a short date ("05/03/2021"); empty for an empty or bad text.
    static QString FormatJsonDate(const QString &digits);

    // --- what the view and its timers use ---------------------------------------------
    bool IsPortOpen() const { return m_bPortOpen; }
    bool NeedsKeepAlive() const override
    {
        // A worker's object is not ours to look at until it ends.
        return !IsWorkerActive() && m_bPortOpen && m_bConnected && m_bWifiConnected && !m_bBusy;
    }
    void SendKeepAlive() override;
    // From now on identification, type queries and fan commands return at once.
    void MarkNoDevice() { m_bDisabled = true; }
    // A close that marked it was given up: it answers again.
    void ClearNoDeviceMark() { m_bDisabled = false; }
    // A worker still runs a task on this object (it may have outlived its job's wait).
    bool IsWorkerActive() const { return m_nActiveWorkers.load(std::memory_order_acquire) > 0; }
    void BeginWorker() { m_nActiveWorkers.fetch_add(1, std::memory_order_acq_rel); }
    void EndWorker() { m_nActiveWorkers.fetch_sub(1, std::memory_order_acq_rel); }
    // Runs the task on this object's own worker thread (started the first time); the
    // caller marks the object with BeginWorker first and the task ends with EndWorker.
    void RunOnWorker(std::function<void()> task);
    // What cuts this object's exchanges short (its port's, its link's and its delays' waits):
    // while it is cancelled each fails at once. Set before the object is used by any thread.
    void SetCancel(std::shared_ptr<const zv::CWaitCancel> cancel);
    // True while the gauge is one with the wider range (KM-6200).
    bool IsKM6200() const { return m_bKM6200; }
    // The wait for each byte of an answer (m_nByteTimeout): the protocol's 200 ms, or up to
    // 10 s on a link the user has set up as slow; whoever makes a device gives it the link's.
    static constexpr int kProtocolByteTimeoutMs = 200;
    static constexpr int kLongestByteTimeoutMs = 10000;

    // --- data (names as the device dialogs and the test run use them) ---------------------
    QString m_strDeviceType;
    QString m_strModelSerial;
    QString m_strCalDateDigits;
    QString m_strCalDateShort;
    std::array<float, 12> m_Coefficients{};
    std::array<QString, 12> m_strCoefficients;
    bool m_bGauge = false;
    bool m_bKM6200 = false;
    int m_nPortCount = 256;
    short m_nFirstPort = -1;
    short m_nLastPort = -1;
    QString m_strFactorA;
    QString m_strFactorB;
    QString m_strBattery;
    QString m_strModel;
    std::array<QString, 16> m_strChannelGains;
    CSerialPort m_hComPort;
    int m_nByteTimeout = kProtocolByteTimeoutMs;
    int m_nSecondByteTimeout = 100;
    std::uint16_t m_nGaugeType = 0;
    int m_nSerialNumber = 0;
    std::uint16_t m_nCalMonth = 0;
    std::uint16_t m_nCalDay = 0;
    std::uint16_t m_nCalYear = 0;
    double m_Battery = 0.0;
    std::uint16_t m_nFirmware = 0;
    QString m_strFirmware;
    bool m_bDisabled = false;
    std::array<ChannelDescriptor, kChannelTableSize> m_Channels{};
    int m_nLastGoodPort = -1;
    bool m_bPortOpen = false;
    bool m_bFault = false;
    bool m_bBoxStatus = false;
    bool m_bOverRange = false;
    bool m_bConnected = false;
    bool m_bInfoFormatted = false;
    short m_nDeviceType = -1;
    int m_nBoxSerial = 0;
    int m_nCalDateNumber = 0;
    double m_BoxSupply = 0.0;
    double m_BoxFactorA = 0.0;
    double m_BoxFactorB = 0.0;
    bool m_bWifiLink = false;
    bool m_bWifiConnected = false;
    WifiDeviceInfo m_WifiDevice;
    bool m_bBusy = false;
    QString m_strLastError;
    // The paths of COM1 to COM256 when a caller resolved them for many devices at once (the
    // scan for its workers); while empty, every port look-up resolves them afresh.
    QStringList m_PortTable;

private:
    // The device path of the COM port with this index (COM1 is 0), or empty.
    QString PortPath(int index) const;
    bool OverWifi() const { return m_bWifiLink; }
    int SearchComPorts();
    bool OpenWithLinkSettings(const QString &path);
    bool ProbeOpenPort();
    void ClearFlags() { m_bFault = m_bOverRange = m_bBoxStatus = false; }
    void ClearGaugeIdentity();
    void SetCalDate(int year, int month, int day);
    double ApplyGaugeLimits(double value);
    // Switches the KM-410's dash display on or off, over either link.
    int DashDisplay(bool on);
    // The next byte is the echo of byte (byte + 1); an answer that is not is a failed exchange.
    bool Echoed(std::uint8_t byte, int timeoutMs);
    // A command of several bytes, each echoed: true when every echo came. Once one does not, the
    // rest of the bytes still go, at once.
    bool SendEchoedCommand(std::initializer_list<std::uint8_t> bytes);
    // Tells the port of a failure it cannot see itself (an answer that came, but wrong).
    void ExchangeFailed();
    // How long to wait for an answer the protocol gives protocolMs: on a link slower than the
    // protocol (a byte time-out above its 200 ms) any answer may come that late, so none is
    // awaited for less.
    int AnswerWaitMs(int protocolMs) const;
    int ReadBoxDigits(std::uint8_t request, int timeoutMs, bool rejectEcho, std::array<int, 7> &digits);
    // Box channel number the request carries for a channel code.
    int BoxChannelOf(int code) const;

    std::uint16_t ReadGaugeIdentity();
    std::uint16_t ReadBoxIdentity();
    double ReadGaugeChannel(const ChannelDescriptor &channel);
    double ReadBoxChannel(const ChannelDescriptor &channel);
    void GaugeAutoZero(ChannelDescriptor &channel);
    void BoxAutoZero(ChannelDescriptor &channel);

    // WiFi side (CZelCommunicationsWifi.cpp).
    std::uint16_t ReadWifiIdentity();
    std::uint16_t ReadWifiEeprom(std::uint16_t address);
    double ReadWifiBattery();
    int WifiDashDisplay(bool on);
    short WifiFanSpeed(short value);
    int WifiSendByte(std::uint8_t byte);
    // Mirrors a link that closed itself after a failed query into the flags.
    void SyncWifiState();

    bool Cancelled() const { return zv::CWaitCancel::Cancelled(m_pCancel.get()); }

    std::unique_ptr<CWifiLink> m_pWifiLink;
    std::shared_ptr<const zv::CWaitCancel> m_pCancel;
    std::atomic<int> m_nActiveWorkers{0};
    std::unique_ptr<CWorkerThread> m_pWorkerThread; // interface thread only
};
