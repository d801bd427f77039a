#pragma once
// The typed text fields of a test's pages, one list for every test and benchmark that fills
// them (the file's one-line values, the reports' long answers and spacing, the report
// benchmark): each with a short name for its words, whether it is a box with lines of its own,
// and which layouts of the test report print it. Numbers, dates and choices from a list are
// not typed texts and stand apart.
#include <vector>

#include "testinfo/CTestInfoPages.h"

enum class TypedPrint {
    BothLayouts,      // the one-direction and the two-direction test report
    OneDirectionOnly, // the one-direction layout alone
    NotPrinted,       // kept in the file, no part of the test report
};

struct TypedField {
    QString *text;
    const char *name;
    bool box; // a box whose text keeps its lines (comments, deviations)
    TypedPrint printed;
};

// The fan serial is the selected fan's (the corpus tests' fan is the 230 V model V); a test
// that writes the file gives the equipment page's serial the same text.
inline std::vector<TypedField> TypedFields(CTestInfoPages &p)
{
    CBusinessInfo &b = p.m_BusinessInfo;
    CClientInfo &c = p.m_ClientInfo;
    CBuildingInfo &d = p.m_DwellingInfo;
    CEquipmentInfo &e = p.m_EquipmentInfo;
    CComments &t = p.m_TestingConditions;
    CTestSettings &s = p.m_TestSettings;
    constexpr TypedPrint both = TypedPrint::BothLayouts, one = TypedPrint::OneDirectionOnly,
                         none = TypedPrint::NotPrinted;
    return {
        {&b.m_strBusinessName, "business", false, both},
        {&b.m_strBusinessNameLine2, "business2", false, both},
        {&b.m_strBusinessAddress, "office", false, both},
        {&b.m_strBusinessAddressLine2, "office2", false, both},
        {&b.m_strBusinessCity, "officecity", false, both},
        {&b.m_strBusinessState, "officecounty", false, both},
        {&b.m_strBusinessZip, "officepostcode", false, both},
        {&b.m_strBusinessPhone, "phone", false, both},
        {&b.m_strBusinessFax, "fax", false, both},
        {&b.m_strBusinessEmail, "email", false, both},
        {&b.m_strBusinessWebsite, "website", false, both},
        {&c.m_strTestIssuer, "issuer", false, one},
        {&c.m_strTechnician, "technician", false, both},
        {&c.m_strAccreditationBody, "body", false, one},
        {&c.m_strRegistrationNumber, "registration", false, one},
        {&c.m_strLodgementUserId, "userid", false, none},
        {&c.m_strCustomerReferences, "customer", false, none},
        {&c.m_strSiteReferences, "site", false, none},
        {&c.m_strClientName, "client", false, both},
        {&c.m_strClientNameLine2, "client2", false, both},
        {&c.m_strClientAddress, "address", false, both},
        {&c.m_strClientAddressLine2, "address2", false, both},
        {&c.m_strClientCity, "city", false, both},
        {&c.m_strClientState, "county", false, both},
        {&c.m_strClientZip, "postcode", false, both},
        {&c.m_strBuildingPlot, "plot", false, both},
        {&c.m_strDevelopersType, "developer", false, both},
        {&c.m_strDevelopmentName, "development", false, both},
        {&c.m_strBuildingAddress, "building", false, both},
        {&c.m_strBuildingAddressLine2, "building2", false, both},
        {&c.m_strBuildingCity, "town", false, both},
        {&c.m_strBuildingState, "region", false, both},
        {&c.m_strBuildingCountry, "country", false, one},
        {&c.m_strBuildingZip, "zip", false, both},
        {&d.m_strBuildingType, "type", false, both},
        {&d.m_strBuildingClassification, "classification", false, one},
        {&d.m_strConstructionType, "construction", false, both},
        {&d.m_strHeating, "heating", false, both},
        {&d.m_strAirConditioning, "cooling", false, both},
        {&d.m_strVentilation, "ventilation", false, both},
        {&d.m_strTestType, "area", false, one},
        {&d.m_strNonStandardAdjacency, "adjacency", false, one},
        {&d.m_strYearOfConstruction, "year", false, both},
        {&e.m_strModelV230VSerial, "fanserial", false, both},
        {&e.m_strFanCalibrationIdentifier, "fancal", false, both},
        {&e.m_strMicromanometerManufacturer, "mmmaker", false, none},
        {&e.m_strMicromanometerModel, "mmmodel", false, both},
        {&e.m_strMicromanometerIdentifier, "mmid", false, both},
        {&e.m_strMicromanometerCalibrationIdentifier, "mmcal", false, both},
        {&e.m_strBarometerManufacturer, "bmaker", false, both},
        {&e.m_strBarometerModel, "bmodel", false, both},
        {&e.m_strBarometerIdentifier, "bid", false, both},
        {&e.m_strBarometerCalibrationIdentifier, "bcal", false, both},
        {&e.m_strThermometerManufacturer, "tmaker", false, both},
        {&e.m_strThermometerModel, "tmodel", false, both},
        {&e.m_strThermometerIdentifier, "tid", false, both},
        {&e.m_strThermometerCalibrationIdentifier, "tcal", false, both},
        {&e.m_strAnemometerManufacturer, "amaker", false, both},
        {&e.m_strAnemometerModel, "amodel", false, both},
        {&e.m_strAnemometerIdentifier, "aid", false, both},
        {&e.m_strAnemometerCalibrationIdentifier, "acal", false, none},
        {&t.m_strComments, "comments", true, both},
        {&t.m_strDeviations, "deviations", true, both},
        {&t.m_strMasticSealingStatus, "mastic", false, one},
        {&t.m_strFanAssemblyLocation, "fanplace", false, none},
        {&t.m_strInternalTubeLocation, "inside", false, none},
        {&t.m_strExternalTubeLocation, "outside", false, none},
        {&s.m_strRegulationUK, "regulation", false, both},
        {&s.m_strTestMethodType, "method", false, both},
        {&s.m_strTestStandardUK, "standard", false, both},
    };
}

// The text of the field of that name (null when the list has none).
inline QString *TypedFieldNamed(CTestInfoPages &p, const char *name)
{
    for (const TypedField &field : TypedFields(p))
        if (QLatin1String(field.name) == QLatin1String(name))
            return field.text;
    return nullptr;
}
