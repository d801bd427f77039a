/*
 * Builds the COM Port Selection dialog on CFieldDialog's id-addressed controls and keeps the
 * chosen ports and the two switches in public members. The caller sets these members before
 * showing and reads them after OK. The first show fills the four port lists, where list index n
 * stands for COMn, and stops every device through the host. Each control change updates the
 * members and then calls UpdateControls, which rereads the lists and applies PortSelection's
 * enable rules. accept refuses OK while two slots share a port.
 */
#include "devices/ui/CComPortSelectDialog.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>

#include "common/ui/CDrawPushButton.h"
#include "devices/CComPortMap.h"
#include "devices/CPortSelection.h"
#include "devices/CZelCommunications.h"
#include "devices/ui/CScanForDevicesDialog.h"
#include "devices/ui/IDeviceDialogHost.h"
#include "platform/CMessageService.h"

namespace {
// Control ids of the port lists in slot order: primary, then Aux 1 to Aux 3. List(slot) looks them
// up here.
constexpr int kListIds[4] = {CComPortSelectDialog::PrimaryList, CComPortSelectDialog::Aux1List,
                             CComPortSelectDialog::Aux2List, CComPortSelectDialog::Aux3List};
} // namespace

CComPortSelectDialog::CComPortSelectDialog(IDeviceDialogHost &host, QWidget *parent)
    : CFieldDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_Host(host)
{
    setWindowTitle(QStringLiteral("COM Port Selection"));
    setFixedSize(440, 250);
    // Shared by the drawn buttons made below, and handed to each one through SetNoActionButton.
    QPushButton *noAction = MakeNoActionButton(this);
    AddControl(OffLine, new QCheckBox(QStringLiteral("OFF LINE: Communication with devices disabled")), QRect(20, 14, 400, 24));
    AddControl(AutoSelect, new QCheckBox(QStringLiteral("AUTO SELECT")), QRect(20, 44, 400, 24));
    AddControl(PrimaryLabel, new QLabel(QStringLiteral("Primary Device")), QRect(20, 80, 110, 26));
    AddControl(PrimaryList, new QComboBox, QRect(136, 80, 284, 26));
    AddControl(AuxGroup, new QGroupBox, QRect(10, 112, 420, 70));
    const char *auxNames[3] = {"Aux 1 Device", "Aux 2 Device", "Aux 3 Device"};
    for (int k = 0; k < 3; ++k) {
        AddControl(Aux1Label + k, new QLabel(QString::fromLatin1(auxNames[k])), QRect(20, 120 + 20 * k, 110, 20));
        AddControl(kListIds[k + 1], new QComboBox, QRect(136, 120 + 20 * k, 200, 20));
    }
    // The Test buttons and the aux controls are created here, but UpdateControls hides every one
    // of them, so only the primary list shows.
    for (int k = 0; k < 4; ++k)
        AddControl(Test1 + k, new CDrawPushButton(QStringLiteral("Test")), QRect(350, 80 + 20 * k, 60, 20));
    auto button = [&](int id, const QString &caption, const QRect &rect) {
        auto *b = AddControl(id, new CDrawPushButton(caption), rect);
        b->SetNoActionButton(noAction);
        return b;
    };
    auto *scan = button(ScanForDevices, QStringLiteral("Scan for Ports and Devices"), QRect(20, 130, 400, 34));
    auto *help = button(Help, QStringLiteral("Help"), QRect(20, 196, 100, 34));
    auto *ok = button(Ok, QStringLiteral("OK"), QRect(320, 196, 100, 34));
    auto *cancel = button(Cancel, QStringLiteral("Cancel"), QRect(210, 196, 100, 34));
    // Cancel is made but hidden, so the window's close button is the only way out other than OK.
    cancel->hide();
    // Both checkboxes flip the members in their handlers, and UpdateControls then sets the check
    // marks from the members.
    connect(static_cast<QCheckBox *>(Control(AutoSelect)), &QCheckBox::clicked, this, &CComPortSelectDialog::OnAutoSelect);
    connect(static_cast<QCheckBox *>(Control(OffLine)), &QCheckBox::clicked, this, &CComPortSelectDialog::OnOffLine);
    connect(List(0), &QComboBox::activated, this, &CComPortSelectDialog::OnPrimaryPortChange);
    connect(scan, &QPushButton::clicked, this, &CComPortSelectDialog::OnScanForDevices);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(kHelpTopic); });
    // OK goes through the overridden accept, which checks for duplicate ports first.
    connect(ok, &QPushButton::clicked, this, &CComPortSelectDialog::accept);
}

QComboBox *CComPortSelectDialog::List(int slot) const
{
    // Slots outside 0 to 3 give nullptr.
    return slot >= 0 && slot < 4 ? static_cast<QComboBox *>(Control(kListIds[slot])) : nullptr;
}

void CComPortSelectDialog::showEvent(QShowEvent *event)
{
    // Initialisation runs only on the first show, so showing the dialog again neither refills the
    // lists nor stops the devices a second time.
    if (!m_bInitialised)
        OnInitDialog();
    CFieldDialog::showEvent(event);
}

void CComPortSelectDialog::OnInitDialog()
{
    m_bInitialised = true;
    // Each COM number shows the device behind it, so that adapters can be told apart.
    const QStringList paths = CComPortMap::Table();
    for (int slot = 0; slot < 4; ++slot) {
        QComboBox *list = List(slot);
        list->clear();
        // Entry 0 is blank for the primary device and None for an aux one, so entry n is COMn and
        // the list index is the port number itself.
        list->addItem(slot == 0 ? QStringLiteral(" ") : QStringLiteral("None"));
        for (int n = 1; n <= CComPortMap::kMaxPort; ++n) {
            // COMn takes the map's entry n-1, so COM3 uses paths[2]. A missing or empty entry
            // leaves the plain name.
            const QString path = n - 1 < paths.size() ? paths.at(n - 1) : QString();
            list->addItem(path.isEmpty() ? QStringLiteral("COM%1").arg(n) : QStringLiteral("COM%1  (%2)").arg(n).arg(path));
        }
        list->setMaxVisibleItems(16);
        // Long device names (the by-id links) are read whole in the open list.
        list->view()->setMinimumWidth(520);
        const int index = m_nPorts[slot];
        // A member outside 0 to kMaxPort selects entry 0 rather than leaving the list without a
        // current item.
        list->setCurrentIndex(index >= 0 && index <= CComPortMap::kMaxPort ? index : 0);
    }
    m_Host.StopAllDevices();
    m_Host.ClearTestScreenStatus();
    UpdateControls();
}

void CComPortSelectDialog::ReadLists()
{
    for (int slot = 0; slot < 4; ++slot)
        m_nPorts[slot] = std::max(0, List(slot)->currentIndex());
}

void CComPortSelectDialog::UpdateControls()
{
    // The lists are read first so the members always follow what the lists show.
    ReadLists();
    const PortControlRules rules = PortSelection::RulesFor(m_bAutoSelect, m_bOffLine, m_Host.HasPendingPortSettings());
    Control(AutoSelect)->setEnabled(rules.autoSelectEnabled);
    Control(PrimaryList)->setEnabled(rules.primaryEnabled);
    Control(PrimaryLabel)->setEnabled(rules.primaryEnabled);
    Control(OffLine)->setEnabled(rules.offLineEnabled);
    // These controls are hidden on every update, whatever the rules say.
    for (int id : {Test1, Test2, Test3, Test4, Aux1List, Aux2List, Aux3List, Aux1Label, Aux2Label, Aux3Label, AuxGroup})
        Control(id)->hide();
    static_cast<QCheckBox *>(Control(AutoSelect))->setChecked(m_bAutoSelect);
    static_cast<QCheckBox *>(Control(OffLine))->setChecked(m_bOffLine);
}

void CComPortSelectDialog::OnPrimaryPortChange(int index)
{
    // The blank entry (or no entry at all) is not a valid primary port, so the list moves to COM1.
    if (index <= 0)
        List(0)->setCurrentIndex(1);
    m_nPorts[0] = List(0)->currentIndex();
    UpdateControls();
}

void CComPortSelectDialog::OnAutoSelect()
{
    // The member is flipped rather than read from the checkbox, and UpdateControls then sets the
    // box to match.
    m_bAutoSelect = !m_bAutoSelect;
    if (m_bAutoSelect) {
        // Switching AUTO SELECT on resets the primary device's first and last port to -1.
        // Switching it off leaves them as they are.
        if (CZelCommunications *primary = m_Host.Device(0))
            primary->m_nFirstPort = primary->m_nLastPort = -1;
    }
    UpdateControls();
}

void CComPortSelectDialog::OnOffLine()
{
    m_bOffLine = !m_bOffLine;
    UpdateControls();
}

void CComPortSelectDialog::OnScanForDevices()
{
    CScanForDevicesDialog scan(m_Host, this);
    m_Host.RunModal(scan);
}

int CComPortSelectDialog::CheckDuplicatePorts()
{
    const int port = PortSelection::FindDuplicatePort(m_nPorts);
    // A nonzero result is the duplicated COM number, for example 4 when two slots hold COM4. The
    // stop message names it, and the same number is returned.
    if (port)
        zv::CMessageService::Show(QStringLiteral("COM%1 is duplicated.\n\nPlease correct this duplicate designation.").arg(port),
                                  zv::kIconStop, zv::kButtonSetOk, zv::kNoHelpTopic);
    return port;
}

void CComPortSelectDialog::accept()
{
    // The lists are read again so the duplicate check sees the current picks even without a change
    // event.
    ReadLists();
    // The caller takes the ports only after OK, so a refused OK changes nothing.
    if (CheckDuplicatePorts())
        return;
    CFieldDialog::accept();
}
