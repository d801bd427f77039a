#pragma once
// The results of each test direction (the leakage curve and the quantities at the
// reference pressure), the results section of the test file and the display texts that
// the results page, the reports and the lodgement exports read. The page's window
// (calc/ui) draws these texts; everything here works without it.
#include <QString>

#include "common/Globals.h"

class CFileTextIndex;
class CTestDataModel;

// Result quantity numbers (slots of TestResults).
enum ResultQuantity {
    RQ_FlowAtReference = 0,
    RQ_AirChangeRate = 1,
    RQ_AirPermeability = 3,
    RQ_EffectiveOpeningArea = 4,
    RQ_LeakageCoefficient = 7,
    RQ_FlowExponent = 8,
    RQ_Correlation = 9,
    RQ_EnvelopeFlowCoefficient = 13,
    RQ_EquivalentLeakageArea = 24,
    RQ_SlotCount = 25,
};

struct ResultValue {
    double m_dValue = 0.0;
    bool m_bValid = false; // read m_dValue only when set
};

using TestResults = ResultValue[RQ_SlotCount];

class CTestResults {
public:
    CTestResults();
    virtual ~CTestResults() = default;

    void ComputeTestResults(int nDirection);
    void SetReferencePressure();
    void ComputeAtReferencePressure(int nDirection, double dPressure);
    QString WriteResultsSection(int nDirection, const QString &strPrefix) const;
    // Takes the reference pressure from a loaded test file text.
    void ReadReferencePressure(const QString &fileText);
    void ReadReferencePressure(const CFileTextIndex &file);
    QString SubstituteReferencePressure(const QString &strLabel) const;

    void BuildResultTexts();
    void ClearResultTexts();
    // A display text by its member name ("m_strFlowD"); empty for any other name.
    QString GetResultText(const QString &name) const;

    // Whether a quantity of a direction holds a value computed from the current data.
    bool IsValid(int nDirection, int quantity) const;
    double Value(int nDirection, int quantity) const;

    CTestDataModel *m_pTestGraph = nullptr;
    // Units in force: flow unit per cfm and metres per foot.
    double m_dFlowUnitFactor = 1.6990107955200004;
    double m_dLengthUnitFactor = 0.3048;

    TestResults m_TestResults[kDirectionCount];
    QString m_strReferencePressure = QStringLiteral("50");
    double m_dReferencePressure = 50.0;

    bool m_bWindowExists = false;
    bool m_bRecreatePending = false;
    int m_nFocusId = 0;

    // One test.
    QString m_strFlowText;
    QString m_strFlowValue;
    QString m_strAirChangeText;
    QString m_strAirChangeValue;
    QString m_strAirPermeabilityText;
    QString m_strLeakageAreaText;
    QString m_strLeakageCoefficientText;
    QString m_strLeakageCoefficientLine;
    QString m_strEnvelopeCoefficientName;
    QString m_strEnvelopeCoefficientText;
    QString m_strExponentText;
    QString m_strCorrelationText;
    // Both tests (D depressurisation, P pressurisation).
    QString m_strFlowUnitLabel;
    QString m_strFlowD, m_strFlowP, m_strFlowAverage;
    QString m_strAirChangeLabel;
    QString m_strAirChangeD, m_strAirChangeP, m_strAirChangeAverage;
    QString m_strAirPermeabilityLabel;
    QString m_strAirPermeabilityD, m_strAirPermeabilityP, m_strAirPermeabilityAverage;
    QString m_strLeakageAreaD, m_strLeakageAreaP, m_strLeakageAreaAverage;
    QString m_strLeakageCoefficientLabel;
    QString m_strLeakageCoefficientD, m_strLeakageCoefficientP;
    QString m_strEnvelopeCoefficientLabel;
    QString m_strEnvelopeCoefficientD, m_strEnvelopeCoefficientP;
    QString m_strExponentLabel;
    QString m_strExponentD, m_strExponentP;
    QString m_strCorrelationLabel;
    QString m_strCorrelationD, m_strCorrelationP;

    // Unit labels of the texts.
    static QString FlowUnitLabel();            // m³.h⁻¹
    static QString FlowPerPressureUnitLabel(); // m³.h⁻¹.Pa⁻ⁿ
    static QString AirPermeabilityUnit();      // m³.h⁻¹.m⁻²

private:
    void BuildOneTestTexts(int d);
    void BuildTwoTestTexts();
    QString ExponentWithAssumed(int d) const;
};
