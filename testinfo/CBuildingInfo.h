#pragma once
// The building information page's record (the DWELLING INFO section): dimensions and
// description of the building, with the volume and envelope area as numbers for the
// results.
#include <QString>
#include <QStringList>

class CFileTextIndex;
class CDeviationsFromStandard;

class CBuildingInfo {
public:
    CBuildingInfo();

    QString WriteDwellingSection();
    void ReadDwellingSection(const CFileTextIndex &file);
    void ClearDwellingInfo();
    // Takes the volume and envelope area numbers from their texts: always with force 1,
    // otherwise only where the text was changed. A number too large for the program is
    // kept as typed, used as no number (the results that need it are left out) and told
    // once for each text.
    void SavePage(bool force);
    // The number fields read from a file that hold text and no number, one line each.
    QStringList UnreadableNumbers() const;
    // The check box "Envelope Area Verified On-Site" was clicked: toggles the flag and
    // records or clears the deviation.
    void ToggleEnvelopeAreaVerified(CDeviationsFromStandard *deviations);

    static QString GetAirPermeabilityUnit();
    static QString AccreditedConstructionText(int value);
    static int AccreditedConstructionFromText(const QString &text);

    QString m_strVolume;
    QString m_strEnvelopeArea;
    QString m_strFootprint;
    QString m_strStoreys;
    QString m_strAccreditedConstruction; // derived from m_nAccreditedConstruction when written
    QString m_strPenetrations;
    QString m_strYearOfConstruction;
    bool m_bWarmRoof = false;
    bool m_bEnvelopeAreaVerified = false;
    QString m_strBuildingType;
    QString m_strBuildingClassification;
    QString m_strConstructionType;
    QString m_strHeating;
    QString m_strAirConditioning;
    QString m_strVentilation;
    QString m_strTestType;
    QString m_strDesignAirPermeability;
    QString m_strNonStandardAdjacency;

    int m_nAccreditedConstruction = -1; // 0 Yes, 1 No, 2 N/A, 3 Unknown, -1 none
    double m_dVolume[2] = {0.0, 0.0};
    double m_dEnvelopeArea[2] = {0.0, 0.0};
    bool m_bVolumeChanged = false;
    bool m_bEnvelopeAreaChanged = false;
    // The number texts (field name, line feed, text) the user was told the program cannot take.
    QStringList m_ToldUnreadable;

private:
    void TellUnreadableNumbers();
    // A long text shortened for a message (the message names its length).
    static QString Elided(const QString &text);

public:

    // Unit labels shown beside the edits (fixed metric units).
    QString m_strEnvelopeAreaUnit = QStringLiteral("m²");
    QString m_strFootprintUnit = QStringLiteral("m²");
    QString m_strVolumeUnit = QStringLiteral("m³");

    // Page contract with the view.
    bool m_bWindowOpen = false;
    int m_nFocusControlId = 0;
    bool m_bRecreate = false;
};
