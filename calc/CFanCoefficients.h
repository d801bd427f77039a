#pragma once
// The one store of fan coefficients: C and n per fan model and flow ring configuration,
// default or custom, with the custom calibration date. The calibration window (calc/ui)
// edits this same object; the store lives for the whole program whether or not the
// window is open.
#include <functional>

#include <QChar>
#include <QString>
#include <QStringList>

constexpr int kFanCount = 5;
constexpr int kRingCount = 6;
constexpr int kFlowUnitCount = 3;

// Factory defaults, indexed [unit][fan][ring] (unit 0 cfm, 1 m³/h, 2 lps) and [fan][ring].
extern const double g_DefaultFanCoefficients[kFlowUnitCount][kFanCount][kRingCount];
extern const double g_DefaultFanExponents[kFanCount][kRingCount];
extern const double g_FanMinimumPressures[kFanCount][kRingCount];

class CFanCoefficients {
public:
    CFanCoefficients();
    virtual ~CFanCoefficients() = default;

    // Fan index of a fan code ('3' 0, '5' 1, '4' 2, 'A' 3, 'B' 4), −1 for any other code.
    static int FanIndexOfCode(QChar fanCode);
    // The fan code of a fan index; '?' (no fan model) for any other index.
    static QChar FanCodeOfIndex(int fanIndex);
    // Highest ring configuration the fan has (5, 5, 5, 3, 4); −1 for an unknown index.
    static int LastRingOfFan(int fanIndex);

    void SelectFanCoefficients(QChar fanCode, int ring);
    void GetFanFlowRange(QChar fanCode, int ring, double *minimum, double *maximum) const;
    double DefaultFanCoefficient(int fanIndex, int ring) const;
    bool IsCustomCoefficient(int fanIndex, int ring) const;
    bool IsCustomExponent(int fanIndex, int ring) const;
    bool HasCustomFanCalibration() const;
    bool HasCustomRingCalibration(int ring) const;
    static void FormatCoefficientText(QString *text, int width);
    void ResetAllFanCalibrations();
    void ResetFanCalibration(int fanIndex);
    static QString MakeFanCalibKey(int fanIndex);
    // Reads the date and the coefficient lines from a loaded test file text, or through a
    // key lookup of the file (the value of the first key line with that key). A coefficient
    // that holds text and no number is kept as it stands and named in what is returned.
    QStringList LoadFanCalibrations(const QString &fileText);
    QStringList LoadFanCalibrations(const std::function<QString(const QString &key)> &lookup);
    QString BuildFanCalibrationText() const;

    // Units in force when the defaults are loaded (the view sets them once).
    int m_FlowUnits = 1;
    double m_dFlowUnitFactor = 1.6990107955200004;

    double m_dSelectedC = 0.0;
    double m_dSelectedN = 0.0;
    double m_dSelectedMinFanPressure = 0.0;
    int m_nFanIndex = 0;

    double m_dC[kFanCount][kRingCount] = {};
    double m_dN[kFanCount][kRingCount] = {};
    bool m_bCustomC[kFanCount][kRingCount] = {};
    bool m_bCustomN[kFanCount][kRingCount] = {};
    QString m_strCText[kFanCount][kRingCount];
    QString m_strNText[kFanCount][kRingCount];
    QString m_strCalibrationDate;      // "YYYYMMDD", empty when none
    QString m_strCalibrationDateLocal; // display form, empty when none
};
