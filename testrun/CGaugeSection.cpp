// The gauge and channel section of the test file: which instruments measured the test.
#include <algorithm>

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"
#include "common/CNumberText.h"
#include "testrun/CTestGraph1.h"

namespace {
// Starts and ends with a newline so that it matches only the title on a line of its own;
// ReadGaugeSection looks for its last occurrence.
const QString kGaugeSectionTitle = QStringLiteral("\nCONNECTED MANOMETER(S) INFO\n");

// For example, "12" gives 8 and "-1" gives 0, so the loops over channelRange stay inside its eight
// pairs.
int ChannelPairs(const QString &channelCount)
{
    // The record holds eight channel pairs whatever a device or a file claims.
    return std::clamp(CNumberText::ParseInt(channelCount), 0, 8);
}
} // namespace

// An empty model is what marks a record unused, both to the writer and to the reader.
void ChannelConfigRecord::Clear()
{
    for (QString *text : {&m_strModel, &m_strSerialNumber, &m_strCalibrationDateLocal, &m_strCalibrationDateUniv,
                          &m_strChannelCount, &m_strDeviceType, &m_strFirmwareVersion, &m_strVoltage})
        text->clear();
    for (QString &text : m_strCalibration)
        text.clear();
    for (QString &text : m_strAnalogRange)
        text.clear();
    for (auto &pair : m_strChannelRange)
        for (QString &text : pair)
            text.clear();
}

// Slot 0 uses the key as it stands; slot 2 turns "Pr_Channels:" into "Aux2_Pr_Channels:".
QString CTestGraph1::MakeAuxKey(int slot, const QString &key)
{
    if (slot <= 0)
        return key;
    return QStringLiteral("Aux%1_%2").arg(slot).arg(key);
}

// The index is clamped to 0..11. Below 6 is range A, otherwise B; the third (j / 3 even or odd)
// picks Pos or Neg; j % 3 picks the coefficient. For j = 7 in slot 0 this gives
// "PrB_Pos_C2_Calibration:", and for j = 4 in slot 1 "Aux1_PrA_Neg_C2_Calibration:".
QString CTestGraph1::MakeCalibrationKey(int j, int slot)
{
    static const char *const kCoefficients[3] = {"_C1", "_C2", "_C3"};
    j = std::clamp(j, 0, 11);
    QString key = slot <= 0 ? QStringLiteral("Pr") : QStringLiteral("Aux%1_Pr").arg(slot);
    key += j < 6 ? QStringLiteral("A") : QStringLiteral("B");
    key += (j / 3) % 2 == 0 ? QStringLiteral("_Pos") : QStringLiteral("_Neg");
    key += QLatin1String(kCoefficients[j % 3]);
    return key + QStringLiteral("_Calibration:");
}

// The analog key ignores the channel: slot 0 high gives "Analog_HiRange_Calibration:", and channel
// 3 low in slot 1 gives "Aux1_Pr#3_LoRange_Calibration:".
QString CTestGraph1::MakeRangeKey(bool analog, bool high, int channel, int slot)
{
    const QString range = high ? QStringLiteral("_HiRange_Calibration:") : QStringLiteral("_LoRange_Calibration:");
    if (analog)
        return MakeAuxKey(slot, QStringLiteral("Analog") + range);
    return MakeAuxKey(slot, QStringLiteral("Pr#%1").arg(channel) + range);
}

void CTestGraph1::StoreDeviceConfiguration(const DeviceInfoTexts *devices, int count)
{
    // The count is clamped to the records available; every record is cleared first, including
    // those beyond the count.
    m_nFileGauges = std::clamp(count, 0, kDeviceCount);
    // No record of an instrument that did not measure this test stays behind: the writer
    // looks at as many slots as there are gauges connected now.
    for (ChannelConfigRecord &record : m_ChannelConfig)
        record.Clear();
    for (int i = 0; i < m_nFileGauges; ++i) {
        ChannelConfigRecord &record = m_ChannelConfig[i];
        const DeviceInfoTexts &device = devices[i];
        const qsizetype dash = device.modelAndSerial.indexOf(QLatin1Char('-'));
        // A closed port, or model text with no dash or a dash first, leaves the record empty, and
        // the writer stops at that slot.
        if (!device.portOpen || dash < 1)
            continue;
        record.m_strModel = device.modelAndSerial.left(dash);
        // The serial starts two characters after the dash, skipping the dash and the character
        // after it: "AB-x123" gives model "AB" and serial "123".
        record.m_strSerialNumber = device.modelAndSerial.mid(dash + 2);
        record.m_strCalibrationDateLocal = device.calibrationDateLocal;
        record.m_strCalibrationDateUniv = device.calibrationDateUniv;
        // The device type number is stored as the channel count text; a gauge is stored as device
        // type "2" and a box as "1".
        record.m_strChannelCount = QString::number(device.deviceType);
        record.m_strDeviceType = device.isGauge ? QStringLiteral("2") : QStringLiteral("1");
        record.m_strVoltage = device.voltage;
        if (device.isGauge) {
            record.m_strFirmwareVersion = device.firmware;
            std::copy(std::begin(device.calibration), std::end(device.calibration), std::begin(record.m_strCalibration));
        } else {
            record.m_strAnalogRange[0] = device.analogRange[0];
            record.m_strAnalogRange[1] = device.analogRange[1];
            // The first two channel pairs are always copied, and later ones only while c is below
            // the device type. For example, type 4 copies pairs 0 to 3, and type 0 copies pairs 0
            // and 1.
            for (int c = 0; c < 8 && (c < 2 || device.deviceType > c); ++c) {
                record.m_strChannelRange[c][0] = device.channelRange[c][0];
                record.m_strChannelRange[c][1] = device.channelRange[c][1];
            }
        }
    }
}

void CTestGraph1::StoreDeviceConfiguration()
{
    // Without devices nothing is stored, and the records of before stay as they were.
    if (!m_pDevices)
        return;
    DeviceInfoTexts devices[kDeviceCount];
    // The count is bounded by the gauges in use and by both the record array and the engine's
    // slots.
    const int count = std::clamp(m_nGauges, 0, std::min(kDeviceCount, kEngineSlots));
    for (int i = 0; i < count; ++i)
        devices[i] = m_pDevices->DeviceInfo(i);
    StoreDeviceConfiguration(devices, count);
}

QString CTestGraph1::WriteGaugeSection() const
{
    // Covers both the gauges stored with the file and those connected now, whichever is more.
    const int slotCount = std::clamp(std::max(m_nFileGauges, m_nGauges), 0, kDeviceCount);
    QString text;
    const auto line = [&text](const QString &key, const QString &value) {
        text += CFileText::MakeFileLine(QString(), key, value);
    };
    for (int i = 0; i < slotCount; ++i) {
        const ChannelConfigRecord &record = m_ChannelConfig[i];
        // The first record without a model ends the section; no later record is written, even if
        // it holds one.
        if (record.m_strModel.isEmpty())
            break;
        text += QLatin1Char('\n');
        line(MakeAuxKey(i, QStringLiteral("Micromanometer_Model:")), record.m_strModel);
        line(MakeAuxKey(i, QStringLiteral("Micromanometer_Serial_Number:")), record.m_strSerialNumber);
        line(MakeAuxKey(i, QStringLiteral("Micromanometer_Custom_Calibration_Date_ZEL_Univ:")),
             record.m_strCalibrationDateUniv);
        QString local = record.m_strCalibrationDateLocal;
        // The local date is written with dots turned into slashes.
        local.replace(QLatin1Char('.'), QLatin1Char('/'));
        line(MakeAuxKey(i, QStringLiteral("Micromanometer_Custom_Calibration_Date_Local:")), local);
        // A record without a serial gets only its model and dates.
        if (record.m_strSerialNumber.isEmpty())
            continue;
        line(MakeAuxKey(i, QStringLiteral("Pr_Channels:")), record.m_strChannelCount);
        // Whether the record is a gauge comes from "KM" in the model, not from the stored device
        // type; ReadGaugeSection uses the same test.
        if (record.m_strModel.contains(QStringLiteral("KM"))) {
            line(MakeAuxKey(i, QStringLiteral("Device_Type:")), QStringLiteral("2"));
            line(MakeAuxKey(i, QStringLiteral("Battery_Voltage:")), record.m_strVoltage);
            line(MakeAuxKey(i, QStringLiteral("Firmware_Version:")), record.m_strFirmwareVersion);
            for (int j = 0; j < 12; ++j)
                line(MakeCalibrationKey(j, i), record.m_strCalibration[j]);
        } else {
            line(MakeAuxKey(i, QStringLiteral("Device_Type:")), QStringLiteral("1"));
            line(MakeAuxKey(i, QStringLiteral("Measured_DcVolt:")), record.m_strVoltage);
            line(MakeRangeKey(true, false, 0, i), record.m_strAnalogRange[0]);
            line(MakeRangeKey(true, true, 0, i), record.m_strAnalogRange[1]);
            // The channel pairs written follow the stored count, capped at eight.
            const int channels = ChannelPairs(record.m_strChannelCount);
            for (int c = 0; c < channels; ++c) {
                line(MakeRangeKey(false, false, c, i), record.m_strChannelRange[c][0]);
                line(MakeRangeKey(false, true, c, i), record.m_strChannelRange[c][1]);
            }
        }
    }
    return text;
}

int CTestGraph1::ReadGaugeSection(const CFileTextIndex &file, int t)
{
    // A test whose method letter is 'M' reads no gauges and leaves the records as they were.
    if (m_pPages->TestMethodLetter(t) == QLatin1Char('M'))
        return 0;
    // The equipment section writes "Micromanometer_Model:" too, earlier in the file: the
    // keys of this section are looked up from its own title on. The section is the last of
    // the file, so its title is looked for from the end (and a comment that happens to
    // hold the title's words cannot stand in for it).
    const qsizetype title = file.Text().lastIndexOf(kGaugeSectionTitle);
    if (title < 0) {
        // No gauges of the test open before may pass for this file's.
        for (ChannelConfigRecord &record : m_ChannelConfig)
            record.Clear();
        return 0;
    }
    // Keys are looked up only from the title to the end of the text.
    const QString section = file.Text().mid(title);
    const auto value = [&section](int slot, const QString &key) {
        return CFileText::GetValueFromText(MakeAuxKey(slot, key), section);
    };
    int count = 0;
    for (int i = 0; i < kDeviceCount; ++i) {
        ChannelConfigRecord &record = m_ChannelConfig[i];
        const QString model = value(i, QStringLiteral("Micromanometer_Model:"));
        // Reading stops at the first slot without a model, so the records read always fill slots 0
        // to count-1.
        if (model.isEmpty())
            break;
        record.Clear();
        record.m_strModel = model;
        ++count;
        record.m_strSerialNumber = value(i, QStringLiteral("Micromanometer_Serial_Number:"));
        record.m_strCalibrationDateUniv = value(i, QStringLiteral("Micromanometer_Custom_Calibration_Date_ZEL_Univ:"));
        // The local date is derived from the stored universal date; the local key written to the
        // file is not read back.
        record.m_strCalibrationDateLocal = CNumberText::DateTextToDisplay(record.m_strCalibrationDateUniv);
        record.m_strChannelCount = value(i, QStringLiteral("Pr_Channels:"));
        record.m_strDeviceType = value(i, QStringLiteral("Device_Type:"));
        const bool gauge = model.contains(QStringLiteral("KM"));
        // The voltage key follows the model, as in the writer: battery voltage for a gauge,
        // measured DC voltage for a box.
        record.m_strVoltage = value(i, gauge ? QStringLiteral("Battery_Voltage:") : QStringLiteral("Measured_DcVolt:"));
        record.m_strFirmwareVersion = value(i, QStringLiteral("Firmware_Version:"));
        if (gauge) {
            for (int j = 0; j < 12; ++j)
                record.m_strCalibration[j] = CFileText::GetValueFromText(MakeCalibrationKey(j, i), section);
        } else {
            record.m_strAnalogRange[0] = CFileText::GetValueFromText(MakeRangeKey(true, false, 0, i), section);
            record.m_strAnalogRange[1] = CFileText::GetValueFromText(MakeRangeKey(true, true, 0, i), section);
            const int channels = ChannelPairs(record.m_strChannelCount);
            for (int c = 0; c < channels; ++c) {
                record.m_strChannelRange[c][0] = CFileText::GetValueFromText(MakeRangeKey(false, false, c, i), section);
                record.m_strChannelRange[c][1] = CFileText::GetValueFromText(MakeRangeKey(false, true, c, i), section);
            }
        }
    }
    // Records past those read are cleared so that no gauge from an earlier file remains.
    for (int i = count; i < kDeviceCount; ++i)
        m_ChannelConfig[i].Clear();
    return count;
}
