#pragma once
// The building information page's record (the DWELLING INFO section): dimensions and
// description of the building, with the volume and envelope area as numbers for the
// results.
#include <optional>

#include <QString>
#include <QStringList>

class CFileTextIndex;
class CDeviationsFromStandard;

class CBuildingInfo {
public:
    // The number fields. A field holds a number only where the page would let its text be
    // typed (an unsigned decimal; the design air permeability, free text, by a plainly
    // stated leading number, "5.0 (SAP 5.5)" = 5.0); any other text is kept as it stands,
    // printed as written and used in no result or check.
    enum class NumberField { Volume, EnvelopeArea, Footprint, DesignAirPermeability, Storeys, Penetrations, Count };

    CBuildingInfo();

    QString WriteDwellingSection();
    // Reads the section and takes the numbers; what it cannot take it tells through
    // UnreadableNumbers (the file's one notice), not by itself.
    void ReadDwellingSection(const CFileTextIndex &file);
    void ClearDwellingInfo();
    // Takes the volume and envelope area numbers from their texts: always with force 1,
    // otherwise only where the text was changed. A number too large for the program is
    // kept as typed, used as no number (the results that need it are left out) and told
    // once for each text.
    void SavePage(bool force);
    // The number fields whose text is no number the page takes, one line each with the
    // file's text as it stands, naming what waits on each (the file's reader tells them).
    QStringList UnreadableNumbers() const;
    // The field holds text that is no number the page takes: kept as it stands and used in
    // no result or check until it is changed on the page.
    bool IsUnread(NumberField field) const;
    // The field's number as the results and checks may use it; none for an empty text, a
    // text that is no number the page takes, or one too large for the program.
    std::optional<double> UsableNumber(NumberField field) const;
    // The field as the report prints it: the number with that many decimals (FormatNumberText),
    // or, where the field holds no number the page takes, the text as it stands.
    QString PrintedNumber(NumberField field, int decimals) const;
    // The field's text as it stands, and its name on the page ("Volume").
    const QString &NumberText(NumberField field) const { return Text(field); }
    static QString FieldName(NumberField field);
    // A text as a message quotes it: trimmed, a long one shortened, naming its length.
    static QString Elided(const QString &text);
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
    const QString &Text(NumberField field) const;
    void NormaliseNumberTexts();
    void TakeNumbers(bool force);
    // Tells the texts too large for the program that were not told before (show 0: only
    // notes them as told, the file's notice names them).
    void TellUnreadableNumbers(bool show);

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
