#pragma once
// "Configure ZEL Wifi Link": reads a KM-410's WiFi module settings when it opens, lets the
// user choose the gauge's own access point (with its channel) or a router network (name
// and password, each confirmed), and writes them with "Apply and Exit". The password is
// masked; a failed write is said and the dialog stays open.
#include "common/ui/CFieldDialog.h"
#include "devices/CWifiModuleSettings.h"
#include "devices/WifiDeviceInfo.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class CZelWifiLinkConfigDialog : public CFieldDialog {
    Q_OBJECT
public:
    enum Id {
        ApName = 2503, Channel = 2498, ChannelLabel = 2506, Ssid = 2499, SsidLabel = 2500, Password = 2501,
        PasswordLabel = 2502, ConfirmSsid = 2504, ConfirmSsidLabel = 2505, ConfirmPassword = 2507,
        ConfirmPasswordLabel = 2510, ModeGroup = 2513, ApDirect = 2508, Router = 2509, Ok = 1, Cancel = 2,
        Notice = 2511,
    };

    explicit CZelWifiLinkConfigDialog(const WifiDeviceInfo &device, QWidget *parent = nullptr);

    // Reads the module; fills the entries when that worked. Runs when first shown.
    void OnInitDialog();
    void UpdateFieldsForMode(int mode);
    void OnApDirect();
    void OnRouter();
    QLineEdit *Edit(int id) const;
    CWifiModuleSettings &Settings() { return m_Settings; }

    QString m_strApName;
    WifiDeviceInfo m_WifiDevice;
    int m_nMode = CWifiModuleSettings::kNoMode;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void FocusNextInput() override { focusNextChild(); }

private:
    void TransferData(bool save);

    CWifiModuleSettings m_Settings;
    bool m_bInitialised = false;
};
