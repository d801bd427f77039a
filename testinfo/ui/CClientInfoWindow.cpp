/*
 * Builds the client information page: three group boxes of label and field rows for the test, the
 * client and the building location, with Help, Clear and Next buttons below. Text edits map to
 * CClientInfo strings through the kEdits table, which TransferData walks in either direction; the
 * date and time pickers are handled on their own. A date picker change is written into the record
 * at once, in stored and display form, so TransferData's load path restores the stored dates after
 * setting the pickers. OnSyncTime sets the test time and date to the current ones and records
 * them.
 */
#include "testinfo/ui/CClientInfoWindow.h"

#include <QDate>
#include <QGroupBox>

#include "common/CNumberText.h"
#include "common/ui/CFieldText.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CClientInfo.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
constexpr zv::HelpTopic kHelpTopic = zv::kHelpClientInfo;

// label is empty in every row of kEdits; the captions come from the row calls in the constructor.
struct FieldRow {
    int id;
    const char *label;
    QString CClientInfo::*field;
};
} // namespace

CClientInfoWindow::CClientInfoWindow(CClientInfo &page, QWidget *parent)
    : CPageWindow(PageCode::ClientInfo, QSize(590, 380), parent), m_Page(page)
{
    using namespace PageUi;
    auto *title = Add(Title, MakeLabel(QStringLiteral("Client Information"), Qt::AlignCenter), QRect(10, 4, 570, 20));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    // Three columns: the test, the client, the building.
    Add(TestGroup, new QGroupBox(QStringLiteral("Test")), QRect(6, 26, 190, 298));
    Add(ClientGroup, new QGroupBox(QStringLiteral("Client Details")), QRect(200, 26, 190, 298));
    Add(BuildingGroup, new QGroupBox(QStringLiteral("Building Location")), QRect(394, 26, 190, 298));

    // Long labels wrap onto a second line beside their field.
    const int labelW = 80, editW = 96, rowH = 30;
    auto row = [&](int column, int line, int labelId, const char *label, int id, QWidget *field) {
        const int x = 12 + column * 194;
        const int y = 44 + line * rowH;
        Add(labelId, MakeLabel(QString::fromUtf8(label)), QRect(x, y - 3, labelW, 28))->setWordWrap(true);
        Add(id, field, QRect(x + labelW + 2, y, editW, 22));
    };
    row(0, 0, 3000, "Test Date", TestDate, MakeDatePicker());
    row(0, 1, 3001, "Test Time", TestTime, MakeTimePicker());
    Add(Sync, MakeButton(QStringLiteral("Sync")), QRect(12 + labelW + 2, 44 + 2 * rowH, editW, 22));
    row(0, 3, 3002, "Report Issue Date", IssueDate, MakeDatePicker());
    row(0, 4, 3003, "Report Issuer Name", Issuer, MakeEdit());
    row(0, 5, 3004, "Test Engineer", Technician, MakeEdit());
    // Both reference edits limit their length to CClientInfo::kReferenceLimit.
    row(0, 6, 3005, "Customer References", CustomerReferences, MakeEdit(CClientInfo::kReferenceLimit));
    row(0, 7, 3006, "Site References", SiteReferences, MakeEdit(CClientInfo::kReferenceLimit));
    // The lodgement exports refuse to run without the user id, so it is entered here.
    row(0, 8, LodgementUserIdLabel, "Lodgement User ID", LodgementUserId, MakeEdit());

    // Parallel arrays of 7 ids and labels; the labels get ids 3010 to 3016.
    const int clientIds[] = {ClientName, ClientRegion, ClientAddress, ClientAddress2, ClientCity, ClientState, ClientZip};
    const char *clientLabels[] = {"Client Name", "Company Region", "Address", "Address Line 2", "Town", "County", "Post Code"};
    for (int i = 0; i < 7; ++i)
        row(1, i, 3010 + i, clientLabels[i], clientIds[i], MakeEdit());

    // Parallel arrays of 9; the labels get ids 3020 to 3028.
    const int buildingIds[] = {Plot, DevelopersType, DevelopmentName, BuildingAddress, BuildingAddress2,
                               BuildingCity, BuildingState, BuildingCountry, BuildingZip};
    const char *buildingLabels[] = {"Plot Number", "Developers Type", "Development Name", "Address", "Address Line 2",
                                    "Town", "County", "Country", "Post Code"};
    for (int i = 0; i < 9; ++i)
        row(2, i, 3020 + i, buildingLabels[i], buildingIds[i], MakeEdit());

    auto *help = Add(Help, MakeButton(QString()), QRect(12, 334, 80, 26));
    auto *clear = Add(Clear, MakeButton(QString()), QRect(100, 334, 80, 26));
    auto *next = Add(Next, MakeButton(QString()), QRect(498, 334, 80, 26));
    Add(NextLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(468, 360, 110, 16));
    auto *sync = static_cast<QPushButton *>(Control(Sync));
    connect(sync, &QPushButton::clicked, this, &CClientInfoWindow::OnSyncTime);
    connect(clear, &QPushButton::clicked, this, &CClientInfoWindow::OnClear);
    connect(next, &QPushButton::clicked, this, [this] { Navigate(NavKind::Next); });
    SetHelpButton(help, [] { return kHelpTopic; });

    // Enter goes down the test column, then the client column, then the building column; the Sync
    // button is skipped.
    SetInputIds({TestDate, TestTime, IssueDate, Issuer, Technician, CustomerReferences, SiteReferences, LodgementUserId,
                 ClientName, ClientRegion, ClientAddress, ClientAddress2, ClientCity, ClientState, ClientZip, Plot,
                 DevelopersType, DevelopmentName, BuildingAddress, BuildingAddress2, BuildingCity, BuildingState,
                 BuildingCountry, BuildingZip});

    // Picker changes go straight into the record, with the display forms beside them.
    auto *testDate = static_cast<QDateEdit *>(Control(TestDate));
    // dateChanged fires only when the date actually changes, so setting the same date leaves the
    // record as it is.
    connect(testDate, &QDateEdit::dateChanged, this, [this, testDate] {
        m_Page.m_strTestDate = PageUi::StoredDate(testDate);
        m_Page.m_strTestDateDisplay = DisplayDateFromStored(m_Page.m_strTestDate);
    });
    auto *issueDate = static_cast<QDateEdit *>(Control(IssueDate));
    connect(issueDate, &QDateEdit::dateChanged, this, [this, issueDate] {
        m_Page.m_strIssueDate = PageUi::StoredDate(issueDate);
        m_Page.m_strIssueDateDisplay = DisplayDateFromStored(m_Page.m_strIssueDate);
    });
}

namespace {
// Every line edit of the page; the date and time pickers are not in the table.
const FieldRow kEdits[] = {
    {CClientInfoWindow::Issuer, "", &CClientInfo::m_strTestIssuer},
    {CClientInfoWindow::Technician, "", &CClientInfo::m_strTechnician},
    {CClientInfoWindow::LodgementUserId, "", &CClientInfo::m_strLodgementUserId},
    {CClientInfoWindow::CustomerReferences, "", &CClientInfo::m_strCustomerReferences},
    {CClientInfoWindow::SiteReferences, "", &CClientInfo::m_strSiteReferences},
    {CClientInfoWindow::ClientName, "", &CClientInfo::m_strClientName},
    {CClientInfoWindow::ClientRegion, "", &CClientInfo::m_strClientNameLine2},
    {CClientInfoWindow::ClientAddress, "", &CClientInfo::m_strClientAddress},
    {CClientInfoWindow::ClientAddress2, "", &CClientInfo::m_strClientAddressLine2},
    {CClientInfoWindow::ClientCity, "", &CClientInfo::m_strClientCity},
    {CClientInfoWindow::ClientState, "", &CClientInfo::m_strClientState},
    {CClientInfoWindow::ClientZip, "", &CClientInfo::m_strClientZip},
    {CClientInfoWindow::Plot, "", &CClientInfo::m_strBuildingPlot},
    {CClientInfoWindow::DevelopersType, "", &CClientInfo::m_strDevelopersType},
    {CClientInfoWindow::DevelopmentName, "", &CClientInfo::m_strDevelopmentName},
    {CClientInfoWindow::BuildingAddress, "", &CClientInfo::m_strBuildingAddress},
    {CClientInfoWindow::BuildingAddress2, "", &CClientInfo::m_strBuildingAddressLine2},
    {CClientInfoWindow::BuildingCity, "", &CClientInfo::m_strBuildingCity},
    {CClientInfoWindow::BuildingState, "", &CClientInfo::m_strBuildingState},
    {CClientInfoWindow::BuildingCountry, "", &CClientInfo::m_strBuildingCountry},
    {CClientInfoWindow::BuildingZip, "", &CClientInfo::m_strBuildingZip},
};
} // namespace

// save true takes the controls into m_Page; save false shows m_Page in the controls.
void CClientInfoWindow::TransferData(bool save)
{
    auto *testDate = static_cast<QDateEdit *>(Control(TestDate));
    auto *issueDate = static_cast<QDateEdit *>(Control(IssueDate));
    auto *testTime = static_cast<QTimeEdit *>(Control(TestTime));
    for (const FieldRow &row : kEdits) {
        auto *edit = static_cast<QLineEdit *>(Control(row.id));
        if (save)
            m_Page.*row.field = FieldText::Taken(edit);
        else
            FieldText::Show(edit, m_Page.*row.field);
    }
    // The stored forms are read from the pickers and the display forms derived from them, so all
    // four date strings agree.
    if (save) {
        m_Page.m_strTestDate = PageUi::StoredDate(testDate);
        m_Page.m_strIssueDate = PageUi::StoredDate(issueDate);
        m_Page.m_strTestDateDisplay = DisplayDateFromStored(m_Page.m_strTestDate);
        m_Page.m_strIssueDateDisplay = DisplayDateFromStored(m_Page.m_strIssueDate);
        m_Page.m_strTestTime = PageUi::StoredTime(testTime);
    } else {
        // Show the record without letting the pickers' change signals rewrite it.
        const QString date = m_Page.m_strTestDate, issue = m_Page.m_strIssueDate;
        PageUi::SetDatePicker(testDate, date);
        PageUi::SetDatePicker(issueDate, issue);
        // The copies taken before the pickers were set go back, undoing whatever the dateChanged
        // handlers wrote.
        m_Page.m_strTestDate = date;
        m_Page.m_strIssueDate = issue;
        // The time picker has no change handler here, so it needs no restoring.
        PageUi::SetTimePicker(testTime, m_Page.m_strTestTime);
    }
}

// Only the buttons and the next-page label are relabelled; the row captions are fixed.
void CClientInfoWindow::Relabel()
{
    SetCaption(Help, PageUi::Text(Str::Help));
    SetCaption(Clear, PageUi::Text(Str::Clear));
    SetCaption(Next, PageUi::Text(Str::Next));
    SetCaption(NextLabel, QStringLiteral("to Building Info"));
}

// The synced date keeps the picker's displayed text, while the test date keeps the stored form.
// The record is written here directly, because dateChanged does not fire when the date is already
// today's.
void CClientInfoWindow::OnSyncTime()
{
    auto *testTime = static_cast<QTimeEdit *>(Control(TestTime));
    auto *testDate = static_cast<QDateEdit *>(Control(TestDate));
    PageUi::SetTimePickerNow(testTime);
    m_Page.m_strTestTime = PageUi::StoredTime(testTime);
    testDate->setDate(QDate::currentDate());
    m_Page.m_strSyncedTestDate = testDate->text();
    m_Page.m_strTestDate = PageUi::StoredDate(testDate);
    m_Page.m_strTestDateDisplay = DisplayDateFromStored(m_Page.m_strTestDate);
}

// Only a Yes answer clears the record; the pickers and edits are then refilled from it.
void CClientInfoWindow::OnClear()
{
    if (PageUi::Ask(Str::WarnClearAllEntries, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic) != zv::kIdYes)
        return;
    m_Page.ClearClientInfo();
    TransferData(false);
}
