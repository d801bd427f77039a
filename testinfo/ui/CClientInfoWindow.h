#pragma once
// The window of the client information page: test date and time, report issue, engineer,
// lodgement user id, references, client details and building location.
#include "common/ui/CPageWindow.h"

class CClientInfo;
class QDateEdit;
class QTimeEdit;

class CClientInfoWindow : public CPageWindow {
    Q_OBJECT
public:
    // Control ids of the page.
    enum Id {
        TestDate = 2288, TestTime = 2290, IssueDate = 2289, Issuer = 1426, Technician = 1414,
        LodgementUserId = 1428, LodgementUserIdLabel = 2300, CustomerReferences = 2525, SiteReferences = 2526,
        ClientName = 1415, ClientRegion = 2086, ClientAddress = 1416, ClientAddress2 = 1417, ClientCity = 1418,
        ClientState = 1419, ClientZip = 1420, Plot = 1034, DevelopersType = 1035, DevelopmentName = 1386,
        BuildingAddress = 1026, BuildingAddress2 = 1385, BuildingCity = 1027, BuildingState = 1028,
        BuildingCountry = 1030, BuildingZip = 1029, ClientGroup = 1815, BuildingGroup = 1827, TestGroup = 1816,
        Title = 1800, Sync = 2523, Clear = 1069, Help = 1173, Next = 1049, NextLabel = 1801,
    };

    CClientInfoWindow(CClientInfo &page, QWidget *parent);

    void TransferData(bool save) override;
    void Relabel() override;

    void OnSyncTime();
    void OnClear();

private:
    CClientInfo &m_Page;
};
