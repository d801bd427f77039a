#pragma once
// The settings of the current test (the TEST SETTINGS INFO section) and
// "DefaultSettings.dat": mode and method letters per test index, the target pressure set,
// the automatic test parameters as typed, the UK lodgement texts and the zone settings.
#include <QString>
#include <QStringList>

#include "common/Zones.h"

class CFileTextIndex;
class ITestRunLink;

class CTestSettings {
public:
    CTestSettings();

    void ResetTestSettings();
    int SyncSettingsIndices(int testIndex);
    void StoreIndicesAsLetters();
    void ParseNumericSettings();
    QString WriteSettingsSection(int testIndex, const QString &prefix) const;
    void ReadSettingsSection(const CFileTextIndex &file, int testIndex, const QString &prefix);
    void CopyTestSettings(int to, int from, bool copyRing);
    // The number fields read from a file that hold text and no number, one line each.
    QStringList UnreadableNumbers() const;
    // Switches the current test to 'P' or 'D' after the reminder; false when the letter
    // already was the current mode.
    bool SetTestMode(QChar letter);
    // The test the program works on: 0 pressurisation, 1 depressurisation. The settings, the
    // file and the pages of this test read and change it here.
    int CurrentDirection() const { return m_nCurrentDirection; }
    void SetCurrentDirection(int direction) { m_nCurrentDirection = direction == 1 ? 1 : 0; }
    // The method letter of the current direction ('A', 'S' or 'M').
    QChar CurrentMethodLetter() const { return m_chTestMethod[m_nCurrentDirection]; }
    QString GetTestStandardUK() const { return m_strTestStandardUK; }
    bool IsStandard1Or3() const { return m_nStandardIndex == 1 || m_nStandardIndex == 3; }
    void ResetZones(int testIndex);

    // "DefaultSettings.dat" in the folder; false when it could not be written.
    QString BuildDefaultSettingsText() const;
    bool SaveDefaultSettings(const QString &folder);
    void ApplyDefaultSettingsText(const QString &text);
    // Leaves the reset values when the file is missing or damaged.
    void LoadDefaultSettings(const QString &folder);
    // Whether the text is a whole "DefaultSettings.dat": its title line, every key at a
    // line start, letters that name a mode and a method, and the line feed that ends it.
    static bool IsDefaultSettingsText(const QString &text);

    static int ModeIndexFromLetter(QChar letter);   // 'P' 0, 'D' 1, else -1
    static QChar ModeLetterFromIndex(int index);
    static int MethodIndexFromLetter(QChar letter); // 'M' 0, 'A' 1, 'S' 2, else -1
    static QChar MethodLetterFromIndex(int index);
    static int PressureSetIndexFromLetter(QChar letter); // 'K' 0, 'U'/'E' 1, else -1
    static QChar PressureSetLetterFromIndex(int index);

    static constexpr int kZoneSlots = ::kZoneSlots;
    // A zone's reference: 0 the building, 3 to 8 another zone. A reference read from a file
    // that is none of these ("abc", "4.5", "2147483648", an empty value) is unknown: it
    // holds kUnknownZoneReference, and the text read is kept to be written back unchanged.
    static constexpr int kUnknownZoneReference = -1;
    static bool IsKnownZoneReference(int reference) { return reference == 0 || (IsZone(reference)); }
    // The reference as the file holds it: the number, or an unknown one's text as read.
    QString ZoneReferenceText(int testIndex, int slot) const;

    // The automatic test parameters as they leave the factory (Restore Factory Settings).
    static inline const QString kFactoryTolerance = QStringLiteral("2.0");
    static inline const QString kFactorySamples = QStringLiteral("100");
    static inline const QString kFactoryHighLimit = QStringLiteral("90");
    static inline const QString kFactoryFanAdjust = QStringLiteral("1.0");
    static inline const QString kFactoryFanStart = QStringLiteral("0.0");

    QString m_strTargetTolerance;
    QString m_strDataSamples;
    QString m_strFanAdjust;
    int m_nPressureSet = 0;
    int m_nTestMethod = 1;
    int m_nTestIndex = 1;
    QString m_strHighPressureLimit;
    QString m_strFanStartPercent;
    bool m_bZonalPressures = false;
    QString m_strTestStandardUK;
    QString m_strRegulationUK;
    QString m_strTestMethodType;
    QString m_strLodgementType;
    QString m_strRetest;
    ITestRunLink *m_pTestGraph = nullptr; // the test screen's side, may be null
    bool m_bWindowCreated = false;
    QChar m_chPressureSet = QLatin1Char('K');
    QChar m_chTestMethod[2] = {QLatin1Char('A'), QLatin1Char('A')};
    QChar m_chTestMode[2] = {QLatin1Char('D'), QLatin1Char('P')};
    double m_dTargetTolerance = 2.0;
    double m_dDataSamples = 100.0;
    double m_dHighPressureLimit = 90.0;
    double m_dFanStartPercent = 0.0;
    double m_dFanAdjust = 1.0;
    bool m_bZoneActive[2][kZoneSlots] = {};
    QString m_strZoneName[2][kZoneSlots];
    int m_nZoneReference[2][kZoneSlots] = {};
    QString m_strUnknownZoneReference[2][kZoneSlots]; // the text read, for an unknown one
    int m_nFocusControlId = 0;
    int m_nStandardIndex = 1;
    bool m_bSetAsDefaults = false;

private:
    // A stored test mode letter: 'P' or 'D' becomes both directions' mode and the current
    // direction; any other text is ignored like a missing key.
    void TakeTestMode(const QString &mode);
    int m_nCurrentDirection = 0;
};
