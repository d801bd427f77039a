#pragma once
// The client information page's record: test date and time, report issue, engineer and
// accreditation, lodgement user id, references, client and building location. Writes the
// TEST INFO, CLIENT LOCATION and BUILDING LOCATION groups with their own title lines.
#include <QString>

class CFileTextIndex;

class CClientInfo {
public:
    CClientInfo();

    // ukasRegistered: the view's UKAS-registered text of the lodgement credentials.
    QString WriteClientSection(const QString &ukasRegistered) const;
    // testFile: 1 for a test file (dates and time read), 0 for a configuration file.
    // ukasRegistered receives the file's "UKAS_Registered:" value when not null.
    void ReadClientSection(const CFileTextIndex &file, bool testFile, QString *ukasRegistered);
    void ClearClientInfo();

    static constexpr int kReferenceLimit = 64;

    QString m_strTestDate;       // "%Y%m%d"
    QString m_strTestTime;       // "HH:mm:ss"
    QString m_strIssueDate;      // "%Y%m%d"
    QString m_strTestIssuer;
    QString m_strTechnician;
    QString m_strAccreditationBody;
    QString m_strRegistrationNumber;
    QString m_strLodgementUserId;
    QString m_strCustomerReferences;
    QString m_strSiteReferences;

    QString m_strClientName;
    QString m_strClientNameLine2;
    QString m_strClientAddress;
    QString m_strClientAddressLine2;
    QString m_strClientCity;
    QString m_strClientState;
    QString m_strClientZip;

    QString m_strBuildingPlot;
    QString m_strDevelopersType;
    QString m_strDevelopmentName;
    QString m_strBuildingAddress;
    QString m_strBuildingAddressLine2;
    QString m_strBuildingCity;
    QString m_strBuildingState;
    QString m_strBuildingCountry;
    QString m_strBuildingZip;

    // Display forms of the dates ("dd/MM/yyyy") and the date captured by Sync.
    QString m_strTestDateDisplay;
    QString m_strIssueDateDisplay;
    QString m_strSyncedTestDate;

    // Page contract with the view.
    bool m_bWindowOpen = false;
    int m_nFocusControlId = 0;
    bool m_bRecreate = false;
};

// "dd/MM/yyyy" of a stored "%Y%m%d" date; empty when the text is no valid date.
QString DisplayDateFromStored(const QString &stored);
