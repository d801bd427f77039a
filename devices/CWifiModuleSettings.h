#pragma once
// The settings of a KM-410's WiFi module: its own access point on a channel (mode 0), or a
// network joined through a router (mode 1) with its name and password. Read with "GW" and
// written with the module's commands, each over a temporary link that is closed again
// (after reading, as a disconnect closes it: a KM-410's dashed display is switched off).
// Nothing of the network name or password is stored, logged or put into an error text.
#include <QString>
#include <QStringList>

#include "devices/CWifiLink.h"
#include "devices/WifiDeviceInfo.h"

class CWifiModuleSettings {
public:
    enum Mode { kNoMode = -1, kAccessPoint = 0, kRouter = 1 };
    // Which entry a refusal concerns (the dialog puts the focus there).
    enum Field { kNone, kChannel, kSsid, kConfirmSsid, kPassword, kConfirmPassword };
    struct Refusal {
        QString text; // empty: accepted
        Field field = kNone;
    };
    // A command line carries at most 31 characters: "SS " or "PW ", the value and CR LF.
    static constexpr int kMaxValueChars = 26;

    // Reads the module's settings into the members; false (with m_strError) when the module
    // cannot be reached or its text is not four fields.
    bool ReadModuleSettings(const WifiDeviceInfo &device);
    // Sends the settings; true only when every command up to the restart "RS" went out and
    // every reply was the one expected. m_strError says which step failed.
    bool WriteModuleSettings(const WifiDeviceInfo &device);
    // Splits "channel,mode,SSID,password" (the password keeps its own commas); members read
    // before a missing comma keep their new values.
    bool ParseSettingsText(const QString &text);
    // The checks of "Apply and Exit", in order; the first one that fails.
    Refusal Validate() const;
    // The lines WriteModuleSettings sends, without their CR LF.
    QStringList CommandLines() const;

    QString m_strChannel;
    int m_nMode = kNoMode;
    QString m_strSsid;
    QString m_strConfirmSsid;
    QString m_strPassword;
    QString m_strConfirmPassword;
    QString m_strError;
    // How long the module may take to settle after a connect (tests shorten it).
    int m_nSettleMs = CWifiLink::kSettleMs;

private:
    bool Open(CWifiLink &link, const WifiDeviceInfo &device);
};
