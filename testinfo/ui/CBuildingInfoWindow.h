#pragma once
// The window of the building information page: dimensions, description, the two check
// boxes and the design air permeability.
#include "common/ui/CPageWindow.h"

class CBuildingInfo;
class CDeviationsFromStandard;

class CBuildingInfoWindow : public CPageWindow {
    Q_OBJECT
public:
    enum Id {
        Volume = 2219, EnvelopeArea = 2209, Footprint = 2213, Storeys = 2211, Penetrations = 2217, Year = 2215,
        WarmRoof = 2237, EnvelopeVerified = 2240, BuildingType = 2333, Classification = 2338, Construction = 2334,
        Heating = 2335, AirConditioning = 2336, Ventilation = 2337, AreaUnderTest = 2523, DesignPermeability = 2252,
        DesignPermeabilityLabel = 2253, Adjacency = 2525, EnvelopeUnit = 2238, FootprintUnit = 2241, VolumeUnit = 2242,
        Title = 2900, Clear = 2239, Help = 1165, Previous = 2231, Next = 2233, PreviousLabel = 2901, NextLabel = 2902,
    };

    CBuildingInfoWindow(CBuildingInfo &page, CDeviationsFromStandard *deviations, QWidget *parent);

    void TransferData(bool save) override;
    // Takes the fields, then the volume and envelope area numbers from the texts.
    void Commit() override;
    void Relabel() override;

    void OnClear();

private:
    CBuildingInfo &m_Page;
    CDeviationsFromStandard *m_pDeviations;
    bool m_bFilling = false;
};
