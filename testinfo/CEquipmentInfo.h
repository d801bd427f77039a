#pragma once
// The equipment a test was made with (the EQUIPMENT INFO section): fan model and serial
// numbers, the instruments with their calibration identifiers and expiry dates, and the
// completeness and calibration expiry checks.
#include <QDate>
#include <QString>
#include <QStringList>

class CFileTextIndex;
class CDeviationsFromStandard;

class CEquipmentInfo {
public:
    CEquipmentInfo();

    QString WriteEquipmentSection();
    // Returns the fan index read (-1 when the file names no known fan).
    int ReadEquipmentSection(const CFileTextIndex &file);
    void ClearEquipmentInfo();

    static QChar FanCodeFromText(const QString &text);
    static int FanIndexFromCode(QChar code);
    static QChar FanCodeFromIndex(int index);
    // The fan models in fan index order, from the string table: "Model T (110V)",
    // "Model T (230V)", "Model V (230V)", "Sorvane A", "Sorvane B".
    static QStringList FanModelTexts();
    // The model of one fan index; empty for an index outside the list.
    static QString FanModelText(int index);
    QString GetSelectedFanSerial() const;
    void StoreSelectedFanSerial(const QString &serial);

    // True when the date is empty (reported when showMessage is set), unreadable or out of
    // date on asOf, false when valid. An
    // expiry date counts as out of date from its own day on. The deviation goes to
    // direction 0, test 0 whatever direction and test are named.
    bool CheckCalibrationExpiry(bool showMessage, const QString &name, const QString &storedDate, int slot,
                                int direction, int test, QDate asOf);
    void CheckAllCalibrations(bool showMessage, int direction, int test, QDate asOf);
    // The date the calibrations are judged on: the test's own date where it has one, so
    // reopening an old test does not find its equipment expired since; today otherwise.
    static QDate CalibrationReferenceDate(const QString &testDateStored, QDate today);
    // True when every field a test needs is filled; else the message and false.
    bool CheckEquipmentComplete(bool startingTest) const;

    CDeviationsFromStandard *m_pDeviations = nullptr;

    bool m_bFanCalibrationChanged = false;
    QChar m_chFanCode = QLatin1Char('4');
    QString m_strModelTSerial;
    QString m_strSorvaneASerial;
    QString m_strSorvaneBSerial;
    QString m_strModelT230VSerial;
    QString m_strModelV230VSerial;
    QString m_strMicromanometerManufacturer;
    QString m_strMicromanometerModel;
    QString m_strMicromanometerIdentifier;
    QString m_strMicromanometerCalibrationIdentifier;
    QString m_strBarometerManufacturer;
    QString m_strBarometerModel;
    QString m_strBarometerIdentifier;
    QString m_strBarometerCalibrationIdentifier;
    QString m_strThermometerManufacturer;
    QString m_strThermometerModel;
    QString m_strThermometerIdentifier;
    QString m_strThermometerCalibrationIdentifier;
    QString m_strAnemometerManufacturer;
    QString m_strAnemometerModel;
    QString m_strAnemometerIdentifier;
    QString m_strAnemometerCalibrationIdentifier;
    QString m_strFanSerial;
    QString m_strFanCalibrationIdentifier;
    // Expiry dates: display form ("dd/MM/yyyy") and stored form ("%Y%m%d").
    QString m_strFanExpiry;
    QString m_strFanExpiryUniv;
    QString m_strMicromanometerExpiry;
    QString m_strMicromanometerExpiryUniv;
    QString m_strBarometerExpiry;
    QString m_strBarometerExpiryUniv;
    QString m_strThermometerExpiry;
    QString m_strThermometerExpiryUniv;
    int m_nFanIndex = 0;
    int m_nFanIndexOnOpen = 0;
};
