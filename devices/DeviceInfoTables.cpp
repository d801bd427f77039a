/*
 * Rereads a device's identity without losing what it held, and turns the device's formatted texts
 * into the rows of the information dialog. RefreshIdentity snapshots every identity field, asks
 * the device to identify itself, puts the snapshot back when no answer comes, and otherwise
 * rebuilds the texts. Build only reads those texts and picks a gauge layout or a data-box layout
 * by m_bGauge.
 */
#include "devices/DeviceInfoTables.h"

#include "devices/CZelCommunications.h"

namespace {

// Everything an identification writes, so that a failed one can be undone.
struct IdentitySnapshot {
    // Copies by value each identity field of both the gauge and the data box, so one snapshot
    // serves either kind of device.
    explicit IdentitySnapshot(const CZelCommunications &d)
        : gaugeType(d.m_nGaugeType), serial(d.m_nSerialNumber), model(d.m_strModel), calMonth(d.m_nCalMonth),
          calDay(d.m_nCalDay), calYear(d.m_nCalYear), calDigits(d.m_strCalDateDigits), calShort(d.m_strCalDateShort),
          battery(d.m_Battery), firmware(d.m_nFirmware), coefficients(d.m_Coefficients), deviceType(d.m_nDeviceType),
          boxSerial(d.m_nBoxSerial), calDateNumber(d.m_nCalDateNumber), boxSupply(d.m_BoxSupply),
          factorA(d.m_BoxFactorA), factorB(d.m_BoxFactorB), channels(d.m_Channels), km6200(d.m_bKM6200)
    {
    }
    // Writes every field back, so a device whose read failed shows the identity it had before the
    // attempt.
    void RestoreInto(CZelCommunications &d) const
    {
        d.m_nGaugeType = gaugeType;
        d.m_nSerialNumber = serial;
        d.m_strModel = model;
        d.m_nCalMonth = calMonth;
        d.m_nCalDay = calDay;
        d.m_nCalYear = calYear;
        d.m_strCalDateDigits = calDigits;
        d.m_strCalDateShort = calShort;
        d.m_Battery = battery;
        d.m_nFirmware = firmware;
        d.m_Coefficients = coefficients;
        d.m_nDeviceType = deviceType;
        d.m_nBoxSerial = boxSerial;
        d.m_nCalDateNumber = calDateNumber;
        d.m_BoxSupply = boxSupply;
        d.m_BoxFactorA = factorA;
        d.m_BoxFactorB = factorB;
        d.m_Channels = channels;
        d.m_bKM6200 = km6200;
    }
    std::uint16_t gaugeType;
    int serial;
    QString model;
    std::uint16_t calMonth, calDay, calYear;
    QString calDigits, calShort;
    double battery;
    std::uint16_t firmware;
    std::array<float, 12> coefficients;
    short deviceType;
    int boxSerial, calDateNumber;
    double boxSupply, factorA, factorB;
    std::array<ChannelDescriptor, kChannelTableSize> channels;
    int km6200;
};

} // namespace

namespace DeviceInfoTables {

bool RefreshIdentity(CZelCommunications &device)
{
    // A device a worker still holds is not read at all, not even its flags.
    if (device.IsWorkerActive() || !device.m_bConnected || !device.IsPortOpen())
        return false;
    // The snapshot is taken before the read so that whatever the read changed before reporting 0
    // can be undone.
    const IdentitySnapshot before(device);
    if (device.ReadDeviceIdentity() == 0) {
        before.RestoreInto(device);
        return false;
    }
    // The formatted flag is cleared before FormatDeviceInfo rebuilds the texts from the identity
    // just read.
    device.m_bInfoFormatted = false;
    device.FormatDeviceInfo();
    return true;
}

QVector<DeviceInfoTable> Build(const CZelCommunications &d)
{
    QVector<DeviceInfoTable> tables;
    // An unconnected device gives an empty list, which the dialog shows as no tables at all.
    if (!d.m_bConnected)
        return tables;
    // A WiFi device shows host:port. Otherwise the zero-based last good port is shown one higher,
    // so index 2 reads COM 3.
    const QString port = d.m_bWifiConnected ? QStringLiteral("%1:%2").arg(d.m_WifiDevice.m_strHost).arg(d.m_WifiDevice.m_nPort)
                                            : QStringLiteral("COM %1").arg(d.m_nLastGoodPort + 1);
    const QString portLabel = d.m_bWifiConnected ? QStringLiteral("Wifi IP Address : Port") : QStringLiteral("Serial Port");
    // A gauge gets an identity table, a link table and a calibration table of 12 coefficient
    // texts, three per row.
    if (d.m_bGauge) {
        tables.append({{}, {}, {{(QStringLiteral("Serial Number")), d.m_strModelSerial},
                                {(QStringLiteral("Calibration Date")), d.m_strCalDateShort},
                                {(QStringLiteral("Firmware Version")), d.m_strFirmware}}});
        tables.append({{}, {}, {{(QStringLiteral("Number of Pressure Sensors")), d.m_strDeviceType},
                                {(QStringLiteral("Battery Voltage")), d.m_strBattery},
                                {portLabel, port}}});
        DeviceInfoTable calibration{QStringLiteral("Calibration Readings"), {}, {}};
        const char *rows[4] = {"Ch A Pos", "Ch A Neg", "Ch B Pos", "Ch B Neg"};
        // Row r takes coefficients 3r to 3r+2, so Ch B Pos (r = 2) shows entries 6, 7 and 8, and
        // the four rows use all twelve.
        for (int r = 0; r < 4; ++r)
            calibration.rows.append({QString::fromLatin1(rows[r]), d.m_strCoefficients[3 * r],
                                     d.m_strCoefficients[3 * r + 1], d.m_strCoefficients[3 * r + 2]});
        tables.append(calibration);
        return tables;
    }
    // The data box has no firmware row, always shows the serial port even when WiFi is connected,
    // and labels its battery text Voltage.
    tables.append({{}, {}, {{(QStringLiteral("Serial Number")), d.m_strModelSerial},
                            {(QStringLiteral("Calibration Date")), d.m_strCalDateShort}}});
    tables.append({{}, {}, {{(QStringLiteral("Number of Pressure Sensors")), d.m_strDeviceType},
                            {(QStringLiteral("Voltage:")), d.m_strBattery},
                            {(QStringLiteral("Serial Port")), QStringLiteral("COM %1").arg(d.m_nLastGoodPort + 1)}}});
    DeviceInfoTable calibration{QStringLiteral("Calibration Readings"), {QString(), QStringLiteral("Lo Range"), QStringLiteral("Hi Range")}, {}};
    // The analog row puts factor B under Lo Range and factor A under Hi Range.
    calibration.rows.append({(QStringLiteral("Analog:")), d.m_strFactorB, d.m_strFactorA});
    // Pressure channel k takes gains 2k-2 and 2k-1: channel 3 shows entries 4 and 5, and channel 8
    // shows entries 14 and 15.
    for (int k = 1; k <= 8; ++k)
        calibration.rows.append({(QStringLiteral("Pressure #%1:").arg(k)), d.m_strChannelGains[2 * k - 2], d.m_strChannelGains[2 * k - 1]});
    tables.append(calibration);
    return tables;
}

} // namespace DeviceInfoTables
