/*
 * Holds the client page's fields as text and moves them to and from three groups of the test file.
 * WriteClientSection emits each group under its title line and takes the UKAS-registered value
 * from the caller rather than from a member; ReadClientSection looks each value up by key and can
 * hand that value back. The stored test and issue dates are kept as year-month-day digits, and
 * their day/month/year display forms are built on reading.
 */
#include "testinfo/CClientInfo.h"

#include <QDate>

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"

// Parsing with the exact "yyyyMMdd" format means any text that is not eight such digits forming a
// real date gives an empty display.
QString DisplayDateFromStored(const QString &stored)
{
    const QDate date = QDate::fromString(stored, QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

CClientInfo::CClientInfo()
{
    // Every field starts empty, the display forms and the synced date included.
    ClearClientInfo();
}

QString CClientInfo::WriteClientSection(const QString &ukasRegistered) const
{
    auto line = [](const char16_t *key, const QString &value) {
        return CFileText::MakeFileLine({}, QString::fromUtf16(key), value);
    };
    // The leading line break separates this group from whatever text the caller puts before it.
    QString text = QStringLiteral("\nTEST INFO\n");
    text += line(u"Test_Date_ZEL_Univ:", m_strTestDate);
    text += line(u"Test_Time:", m_strTestTime);
    text += line(u"Test_Issue_Date_ZEL_Univ:", m_strIssueDate);
    text += line(u"Test_Issuer:", m_strTestIssuer);
    text += line(u"Technician:", m_strTechnician);
    text += line(u"Accreditation_Body:", m_strAccreditationBody);
    text += line(u"Registration_Number:", m_strRegistrationNumber);
    // The UKAS value is not a member, so it is written only as the caller passes it.
    text += line(u"UKAS_Registered:", ukasRegistered);
    text += line(u"LodgementUserId:", m_strLodgementUserId);
    text += line(u"CustomerReferences:", m_strCustomerReferences);
    text += line(u"SiteReferences:", m_strSiteReferences);
    text += QStringLiteral("\nCLIENT LOCATION\n");
    text += line(u"Name:", m_strClientName);
    text += line(u"Name_Line2:", m_strClientNameLine2);
    text += line(u"Address:", m_strClientAddress);
    text += line(u"Address_Line2:", m_strClientAddressLine2);
    text += line(u"City:", m_strClientCity);
    text += line(u"State:", m_strClientState);
    text += line(u"Zip:", m_strClientZip);
    text += QStringLiteral("\nBUILDING LOCATION\n");
    text += line(u"Building:", m_strBuildingPlot);
    text += line(u"Developers_Type:", m_strDevelopersType);
    text += line(u"Development_Name:", m_strDevelopmentName);
    text += line(u"Building_Address:", m_strBuildingAddress);
    text += line(u"Building_Address_Line2:", m_strBuildingAddressLine2);
    text += line(u"Building_City:", m_strBuildingCity);
    text += line(u"Building_State:", m_strBuildingState);
    text += line(u"Building_Country:", m_strBuildingCountry);
    text += line(u"Building_Zip:", m_strBuildingZip);
    return text;
}

void CClientInfo::ReadClientSection(const CFileTextIndex &file, bool testFile, QString *ukasRegistered)
{
    auto get = [&file](const char16_t *key) { return file.GetValue(QStringView(key)); };
    m_strBuildingPlot = get(u"Building:");
    m_strDevelopersType = get(u"Developers_Type:");
    m_strDevelopmentName = get(u"Development_Name:");
    m_strBuildingAddress = get(u"Building_Address:");
    m_strBuildingAddressLine2 = get(u"Building_Address_Line2:");
    m_strBuildingCity = get(u"Building_City:");
    m_strBuildingState = get(u"Building_State:");
    m_strBuildingCountry = get(u"Building_Country:");
    m_strBuildingZip = get(u"Building_Zip:");
    // A configuration file leaves the test date, issue date and time as they were; only the
    // building location and the fields that follow are read.
    if (testFile) {
        m_strTestDate = get(u"Test_Date_ZEL_Univ:");
        // The display form is rebuilt only for a non-empty stored date; a stored text that is no
        // valid date gives an empty display.
        if (!m_strTestDate.isEmpty())
            m_strTestDateDisplay = DisplayDateFromStored(m_strTestDate);
        m_strIssueDate = get(u"Test_Issue_Date_ZEL_Univ:");
        if (!m_strIssueDate.isEmpty())
            m_strIssueDateDisplay = DisplayDateFromStored(m_strIssueDate);
        m_strTestTime = get(u"Test_Time:");
    }
    m_strTestIssuer = get(u"Test_Issuer:");
    m_strTechnician = get(u"Technician:");
    m_strAccreditationBody = get(u"Accreditation_Body:");
    m_strLodgementUserId = get(u"LodgementUserId:");
    m_strCustomerReferences = get(u"CustomerReferences:");
    m_strSiteReferences = get(u"SiteReferences:");
    m_strRegistrationNumber = get(u"Registration_Number:");
    // A null pointer means the UKAS value is not read at all.
    if (ukasRegistered)
        *ukasRegistered = get(u"UKAS_Registered:");
    m_strClientName = get(u"Name:");
    m_strClientNameLine2 = get(u"Name_Line2:");
    m_strClientAddress = get(u"Address:");
    m_strClientAddressLine2 = get(u"Address_Line2:");
    m_strClientCity = get(u"City:");
    m_strClientState = get(u"State:");
    m_strClientZip = get(u"Zip:");
}

void CClientInfo::ClearClientInfo()
{
    // The display dates and the synced date are cleared too, though no section writes them.
    for (QString *field : {&m_strTestDate, &m_strTestTime, &m_strIssueDate, &m_strTestIssuer, &m_strTechnician,
                           &m_strAccreditationBody, &m_strRegistrationNumber, &m_strLodgementUserId,
                           &m_strCustomerReferences, &m_strSiteReferences, &m_strClientName, &m_strClientNameLine2,
                           &m_strClientAddress, &m_strClientAddressLine2, &m_strClientCity, &m_strClientState,
                           &m_strClientZip, &m_strBuildingPlot, &m_strDevelopersType, &m_strDevelopmentName,
                           &m_strBuildingAddress, &m_strBuildingAddressLine2, &m_strBuildingCity, &m_strBuildingState,
                           &m_strBuildingCountry, &m_strBuildingZip, &m_strTestDateDisplay, &m_strIssueDateDisplay,
                           &m_strSyncedTestDate})
        field->clear();
}
