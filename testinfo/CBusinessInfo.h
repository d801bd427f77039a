#pragma once
// The testing business's address block of a test (the BUSINESS INFO section); the report
// heads print it. The logo files of the report are kept by the window, not here.
#include <QString>

class CFileTextIndex;

class CBusinessInfo {
public:
    CBusinessInfo() = default;

    QString WriteBusinessSection() const;
    void ReadBusinessSection(const CFileTextIndex &file);
    void ClearBusinessInfo();

    QString m_strBusinessCity;
    QString m_strBusinessName;
    QString m_strBusinessNameLine2;
    QString m_strBusinessPhone;
    QString m_strBusinessState;
    QString m_strBusinessZip;
    QString m_strBusinessAddress;
    QString m_strBusinessAddressLine2;
    QString m_strBusinessFax;
    QString m_strBusinessEmail;
    QString m_strBusinessWebsite;
    QString m_strLogoFolder; // folder of the last logo picked during one opening of the window
};
