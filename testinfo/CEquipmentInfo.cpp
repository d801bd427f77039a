/*
 * Holds the equipment record of a test and moves it to and from the EQUIPMENT INFO section of the
 * test file. The fan is tracked three ways at once: a code letter written to the file, an index
 * into the two parallel fan tables, and one serial field per model. m_strFanSerial is the serial
 * being edited for the selected fan, and it is copied back into its per-model field before each
 * write. Reading fills the fields from a CFileTextIndex and returns the fan index. The calibration
 * checks parse the stored expiry dates, report through the message service and record results in
 * the optional deviations object.
 */
#include "testinfo/CEquipmentInfo.h"

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CClientInfo.h"
#include "testinfo/CDeviationsFromStandard.h"

namespace {
// Fan codes by fan index. kFanModelIds below is in the same order, so index i has code
// kFanCodes[i] and model text kFanModelIds[i]. Both tables, and every loop over them here, assume
// five entries.
const QChar kFanCodes[5] = {QLatin1Char('3'), QLatin1Char('5'), QLatin1Char('4'), QLatin1Char('A'), QLatin1Char('B')};
const int kFanModelIds[5] = {Str::ModelT110V, Str::ModelT230V, Str::ModelV230V, Str::SorvaneA, Str::SorvaneB};

// A stored "%Y%m%d" date; invalid for any other text. (QDate::fromString is slow for the
// hundreds of checks a recheck of a full file makes.)
QDate StoredDate(const QString &text)
{
    // Exactly eight characters are split 4-2-2 into year, month and day. Any non-digit returns an
    // invalid date, and QDate itself rejects impossible values such as month 13.
    if (text.size() != 8)
        return {};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    int at = 0;
    for (int part = 0; part < 3; ++part)
        for (int i = 0; i < widths[part]; ++i, ++at) {
            const QChar c = text[at];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
            // Accumulates decimal digits: the month digits '0' then '7' give 0*10+0 = 0, then
            // 0*10+7 = 7.
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        }
    return QDate(parts[0], parts[1], parts[2]);
}

// Shows the text in a standard message box through the message service; the answer is not used.
void ShowStandardMessage(const QString &text)
{
    zv::MessageRequest request;
    request.text = text;
    request.standardBox = true;
    zv::CMessageService::Ask(request);
}
} // namespace

CEquipmentInfo::CEquipmentInfo()
{
    m_nFanIndex = 0;
}

QChar CEquipmentInfo::FanCodeFromText(const QString &text)
{
    // Only the first character counts. Empty text gives '?', which matches no code, so
    // FanIndexFromCode then returns -1.
    return text.isEmpty() ? QLatin1Char('?') : text[0];
}

int CEquipmentInfo::FanIndexFromCode(QChar code)
{
    // Linear search of the five codes, with -1 for any other character. GetSelectedFanSerial
    // treats -1 as the index-0 model, and StoreSelectedFanSerial ignores it.
    for (int i = 0; i < 5; ++i)
        if (kFanCodes[i] == code)
            return i;
    return -1;
}

QChar CEquipmentInfo::FanCodeFromIndex(int index)
{
    // An out-of-range index falls back to the code of index 0.
    return index >= 0 && index < 5 ? kFanCodes[index] : QLatin1Char('3');
}

QStringList CEquipmentInfo::FanModelTexts()
{
    QStringList models;
    // The list follows kFanModelIds, so a position in the list equals the fan index.
    for (int id : kFanModelIds)
        models << CStringTable::Get(id);
    return models;
}

QString CEquipmentInfo::FanModelText(int index)
{
    return index >= 0 && index < 5 ? CStringTable::Get(kFanModelIds[index]) : QString();
}

QString CEquipmentInfo::GetSelectedFanSerial() const
{
    // Any index other than 1 to 4, including -1 from an unknown code, returns the index-0 serial.
    switch (m_nFanIndex) {
    case 1: return m_strModelT230VSerial;
    case 2: return m_strModelV230VSerial;
    case 3: return m_strSorvaneASerial;
    case 4: return m_strSorvaneBSerial;
    default: return m_strModelTSerial;
    }
}

void CEquipmentInfo::StoreSelectedFanSerial(const QString &serial)
{
    switch (m_nFanIndex) {
    case 0: m_strModelTSerial = serial; break;
    case 1: m_strModelT230VSerial = serial; break;
    case 2: m_strModelV230VSerial = serial; break;
    case 3: m_strSorvaneASerial = serial; break;
    case 4: m_strSorvaneBSerial = serial; break;
    // An unknown fan index (-1) stores nothing, so the serial is kept in no per-model field.
    default: break;
    }
}

QString CEquipmentInfo::WriteEquipmentSection()
{
    // Pushes the edited serial into the selected model's field first. Without this, the serial
    // lines written would hold the values from the last read rather than the edited one.
    StoreSelectedFanSerial(m_strFanSerial);
    auto line = [](const char16_t *key, const QString &value) {
        return CFileText::MakeFileLine({}, QString::fromUtf16(key), value);
    };
    // The fan code is written as a single character; ReadEquipmentSection reads only that first
    // character back.
    QString text = CFileText::MakeFileLine({}, QStringLiteral("Build_Fan_Model:"), QString(m_chFanCode));
    text += line(u"ModelT_Serial_Number:", m_strModelTSerial);
    text += line(u"SorvaneA_Serial_Number:", m_strSorvaneASerial);
    text += line(u"SorvaneB_Serial_Number:", m_strSorvaneBSerial);
    text += line(u"ModelT_230V_Serial_Number:", m_strModelT230VSerial);
    text += line(u"ModelV_230V_Serial_Number:", m_strModelV230VSerial);
    text += line(u"Fan_Calibration_Identifier:", m_strFanCalibrationIdentifier);
    // Only the stored %Y%m%d forms of the expiry dates are written; the display forms are rebuilt
    // from them on read.
    text += line(u"Fan_Calibration_Expiry_ZEL_Univ:", m_strFanExpiryUniv);
    text += line(u"Micromanometer_Calibration_Expiry_ZEL_Univ:", m_strMicromanometerExpiryUniv);
    text += line(u"Barometer_Calibration_Expiry_ZEL_Univ:", m_strBarometerExpiryUniv);
    text += line(u"Thermometer_Calibration_Expiry_ZEL_Univ:", m_strThermometerExpiryUniv);
    text += line(u"Micromanometer_Manufacturer:", m_strMicromanometerManufacturer);
    text += line(u"Micromanometer_Model:", m_strMicromanometerModel);
    text += line(u"Micromanometer_Identifier:", m_strMicromanometerIdentifier);
    text += line(u"Micromanometer_Calibration_Identifier:", m_strMicromanometerCalibrationIdentifier);
    text += line(u"Barometer_Manufacturer:", m_strBarometerManufacturer);
    text += line(u"Barometer_Model:", m_strBarometerModel);
    text += line(u"Barometer_Identifier:", m_strBarometerIdentifier);
    text += line(u"Barometer_Calibration_Identifier:", m_strBarometerCalibrationIdentifier);
    text += line(u"Thermometer_Manufacturer:", m_strThermometerManufacturer);
    text += line(u"Thermometer_Model:", m_strThermometerModel);
    text += line(u"Thermometer_Identifier:", m_strThermometerIdentifier);
    text += line(u"Thermometer_Calibration_Identifier:", m_strThermometerCalibrationIdentifier);
    text += line(u"Anemometer_Manufacturer:", m_strAnemometerManufacturer);
    text += line(u"Anemometer_Model:", m_strAnemometerModel);
    text += line(u"Anemometer_Identifier:", m_strAnemometerIdentifier);
    text += line(u"Anemometer_Calibration_Identifier:", m_strAnemometerCalibrationIdentifier);
    return text;
}

int CEquipmentInfo::ReadEquipmentSection(const CFileTextIndex &file)
{
    auto get = [&file](const char16_t *key) { return file.GetValue(QStringView(key)); };
    // The code is read first, then the index. An unknown or missing code leaves m_nFanIndex at -1,
    // which is also the return value.
    m_chFanCode = FanCodeFromText(get(u"Build_Fan_Model:"));
    m_nFanIndex = FanIndexFromCode(m_chFanCode);
    m_strModelTSerial = get(u"ModelT_Serial_Number:");
    m_strSorvaneASerial = get(u"SorvaneA_Serial_Number:");
    m_strSorvaneBSerial = get(u"SorvaneB_Serial_Number:");
    m_strModelT230VSerial = get(u"ModelT_230V_Serial_Number:");
    m_strModelV230VSerial = get(u"ModelV_230V_Serial_Number:");
    // Falls back to the older spaced key when the current key gives no value.
    if (m_strModelV230VSerial.isEmpty())
        m_strModelV230VSerial = get(u"ModelV (230V) Serial Number:");
    // Must follow the serial reads, since it selects among the fields just filled.
    m_strFanSerial = GetSelectedFanSerial();
    m_strFanCalibrationIdentifier = get(u"Fan_Calibration_Identifier:");
    struct DatePair {
        const char16_t *key;
        QString *stored;
        QString *display;
    };
    // Each entry pairs a file key with the stored field it fills and the display field derived
    // from that field.
    const DatePair dates[] = {
        {u"Fan_Calibration_Expiry_ZEL_Univ:", &m_strFanExpiryUniv, &m_strFanExpiry},
        {u"Micromanometer_Calibration_Expiry_ZEL_Univ:", &m_strMicromanometerExpiryUniv, &m_strMicromanometerExpiry},
        {u"Barometer_Calibration_Expiry_ZEL_Univ:", &m_strBarometerExpiryUniv, &m_strBarometerExpiry},
        {u"Thermometer_Calibration_Expiry_ZEL_Univ:", &m_strThermometerExpiryUniv, &m_strThermometerExpiry},
    };
    for (const auto &date : dates) {
        *date.stored = get(date.key);
        // An empty stored date skips the conversion and leaves the display field as it was.
        if (!date.stored->isEmpty())
            *date.display = DisplayDateFromStored(*date.stored);
    }
    m_strMicromanometerManufacturer = get(u"Micromanometer_Manufacturer:");
    m_strMicromanometerModel = get(u"Micromanometer_Model:");
    m_strMicromanometerIdentifier = get(u"Micromanometer_Identifier:");
    m_strMicromanometerCalibrationIdentifier = get(u"Micromanometer_Calibration_Identifier:");
    m_strBarometerManufacturer = get(u"Barometer_Manufacturer:");
    m_strBarometerModel = get(u"Barometer_Model:");
    m_strBarometerIdentifier = get(u"Barometer_Identifier:");
    m_strBarometerCalibrationIdentifier = get(u"Barometer_Calibration_Identifier:");
    m_strThermometerManufacturer = get(u"Thermometer_Manufacturer:");
    m_strThermometerModel = get(u"Thermometer_Model:");
    m_strThermometerIdentifier = get(u"Thermometer_Identifier:");
    m_strThermometerCalibrationIdentifier = get(u"Thermometer_Calibration_Identifier:");
    m_strAnemometerManufacturer = get(u"Anemometer_Manufacturer:");
    m_strAnemometerModel = get(u"Anemometer_Model:");
    m_strAnemometerIdentifier = get(u"Anemometer_Identifier:");
    m_strAnemometerCalibrationIdentifier = get(u"Anemometer_Calibration_Identifier:");
    return m_nFanIndex;
}

void CEquipmentInfo::ClearEquipmentInfo()
{
    // Clears every listed field through a list of pointers. The micromanometer model is not in the
    // list, so it keeps its value.
    for (QString *text :
         {&m_strModelTSerial, &m_strSorvaneASerial, &m_strSorvaneBSerial, &m_strModelT230VSerial, &m_strModelV230VSerial,
          &m_strFanCalibrationIdentifier, &m_strFanSerial, &m_strFanExpiry, &m_strFanExpiryUniv,
          &m_strMicromanometerExpiry, &m_strMicromanometerExpiryUniv, &m_strBarometerExpiry, &m_strBarometerExpiryUniv,
          &m_strThermometerExpiry, &m_strThermometerExpiryUniv, &m_strMicromanometerIdentifier,
          &m_strMicromanometerCalibrationIdentifier, &m_strBarometerManufacturer, &m_strBarometerModel,
          &m_strBarometerIdentifier, &m_strBarometerCalibrationIdentifier, &m_strThermometerManufacturer,
          &m_strThermometerModel, &m_strThermometerIdentifier, &m_strThermometerCalibrationIdentifier,
          &m_strAnemometerManufacturer, &m_strAnemometerModel, &m_strAnemometerIdentifier,
          &m_strAnemometerCalibrationIdentifier})
        text->clear();
    // The micromanometer model carries over from test to test.
    m_strMicromanometerManufacturer = QStringLiteral("Brimwold");
    // The reset fan is code '4' at index 2, which matches position 2 of kFanCodes. The code and
    // the index must be changed together.
    m_chFanCode = QLatin1Char('4');
    m_nFanIndex = 2;
}

QDate CEquipmentInfo::CalibrationReferenceDate(const QString &testDateStored, QDate today)
{
    const QDate testDate = StoredDate(testDateStored);
    // An empty or unreadable test date falls back to today.
    return testDate.isValid() ? testDate : today;
}

bool CEquipmentInfo::CheckCalibrationExpiry(bool showMessage, const QString &name, const QString &storedDate,
                                            int slot, int direction, int test, QDate asOf)
{
    // direction and test do not decide where the deviation goes; every AddDeviation call below
    // passes 0, 0.
    Q_UNUSED(direction);
    Q_UNUSED(test);
    if (storedDate.isEmpty()) {
        // Only where messages are wanted: the silent recheck after opening a file would
        // otherwise show it once per direction, test and empty date.
        if (showMessage)
            ShowStandardMessage(QStringLiteral("%1 Calibration Expiry date field is empty.").arg(name));
        // An empty date still counts as a problem (true) but adds no deviation entry.
        return true;
    }
    // A damaged date cannot show a valid calibration: it counts as out of date.
    const QDate expiry = StoredDate(storedDate);
    // A calibration is out of date from its expiry day itself: when asOf equals the expiry, asOf
    // >= expiry holds and the check fails.
    if (!expiry.isValid() || asOf >= expiry) {
        const QString text = QStringLiteral("%1 calibration out of date.").arg(name);
        if (showMessage)
            ShowStandardMessage(text);
        // Deviations are recorded only when a deviations object has been attached.
        if (m_pDeviations)
            m_pDeviations->AddDeviation(slot, text, 0, 0);
        return true;
    }
    // A valid date writes an empty text into the slot, but only when direction 0, test 0 already
    // has a deviation list.
    if (m_pDeviations && m_pDeviations->HasDeviationList(0, 0))
        m_pDeviations->AddDeviation(slot, QString(), 0, 0);
    return false;
}

void CEquipmentInfo::CheckAllCalibrations(bool showMessage, int direction, int test, QDate asOf)
{
    // The four stored expiry dates are checked one after another. Their boolean results are not
    // used here; only the messages and deviations they produce matter.
    CheckCalibrationExpiry(showMessage, QStringLiteral("Fan"), m_strFanExpiryUniv, DeviationSlot::FanCalibration,
                           direction, test, asOf);
    CheckCalibrationExpiry(showMessage, QStringLiteral("Micromanometer"), m_strMicromanometerExpiryUniv,
                           DeviationSlot::MicromanometerCalibration, direction, test, asOf);
    CheckCalibrationExpiry(showMessage, QStringLiteral("Barometer"), m_strBarometerExpiryUniv,
                           DeviationSlot::BarometerCalibration, direction, test, asOf);
    CheckCalibrationExpiry(showMessage, QStringLiteral("Thermometer"), m_strThermometerExpiryUniv,
                           DeviationSlot::ThermometerCalibration, direction, test, asOf);
}

bool CEquipmentInfo::CheckEquipmentComplete(bool startingTest) const
{
    // The fields that must be non-empty, checked in this order; the first empty one stops the
    // check.
    const QString *fields[] = {
        &m_strFanSerial, &m_strFanCalibrationIdentifier, &m_strFanExpiryUniv,
        &m_strMicromanometerManufacturer, &m_strMicromanometerModel, &m_strMicromanometerIdentifier,
        &m_strMicromanometerCalibrationIdentifier, &m_strMicromanometerExpiryUniv,
        &m_strBarometerManufacturer, &m_strBarometerModel, &m_strBarometerIdentifier,
        &m_strBarometerCalibrationIdentifier, &m_strBarometerExpiryUniv,
        &m_strThermometerManufacturer, &m_strThermometerModel, &m_strThermometerIdentifier,
        &m_strThermometerCalibrationIdentifier, &m_strThermometerExpiryUniv,
        &m_strAnemometerManufacturer, &m_strAnemometerModel, &m_strAnemometerIdentifier,
    };
    for (const QString *field : fields) {
        if (field->isEmpty()) {
            // One message covers any empty field. Its last sentence depends on whether a test is
            // being started or test data entered.
            ShowStandardMessage(QStringLiteral("All Equipment Information data fields must be filled.\n\n"
                                               "Please complete the Equipment Information data entry\n")
                                + (startingTest ? QStringLiteral("before starting the test.")
                                                : QStringLiteral("before entering the test data.")));
            return false;
        }
    }
    return true;
}
