#pragma once
// The dialog "COM Port Selection": the COM port of the primary device, AUTO SELECT (the
// program finds the device itself) and OFF-LINE (no device communication), and the device
// scan. Opening it stops the fan and disconnects every device. OK is refused while two
// device slots name the same port; the caller takes the result from the members.
#include <array>

#include "common/ui/CFieldDialog.h"

class IDeviceDialogHost;
class QCheckBox;
class QComboBox;

class CComPortSelectDialog : public CFieldDialog {
    Q_OBJECT
public:
    enum Id {
        OffLine = 2187, AutoSelect = 2186, PrimaryLabel = 2133, PrimaryList = 1407,
        Aux1Label = 2134, Aux2Label = 2135, Aux3Label = 2136, Aux1List = 1410, Aux2List = 1411, Aux3List = 1412,
        Test1 = 2182, Test2 = 2183, Test3 = 2184, Test4 = 2185, AuxGroup = 2322,
        ScanForDevices = 2177, Help = 1408, Ok = 1, Cancel = 2,
    };
    static constexpr zv::HelpTopic kHelpTopic = zv::kHelpPortSelection;

    explicit CComPortSelectDialog(IDeviceDialogHost &host, QWidget *parent = nullptr);

    // Fills the lists from the members, stops every device and updates the controls; runs
    // when the dialog is first shown, after the caller has set the members.
    void OnInitDialog();
    void UpdateControls();
    void OnPrimaryPortChange(int index);
    void OnAutoSelect();
    void OnOffLine();
    void OnScanForDevices();
    // The duplicated COM number after saying so, or 0.
    int CheckDuplicatePorts();
    QComboBox *List(int slot) const;

    std::array<int, 4> m_nPorts{0, 0, 0, 0};
    bool m_bAutoSelect = true;
    bool m_bOffLine = false;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void FocusNextInput() override { focusNextChild(); }

private:
    void ReadLists();

    IDeviceDialogHost &m_Host;
    bool m_bInitialised = false;
};
