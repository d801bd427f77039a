#pragma once
// Program-wide values shared by every subsystem.
#include <QString>
#include <QStringList>

extern QString g_CommandLineFile;   // the file named on the command line
extern const QString g_DepressKeyPrefix; // "D_"
extern const QString g_PressKeyPrefix;   // "P_"
extern QString g_CommonDataFolder;
extern QString g_VersionText;       // the program version, taken from the start-up panel
extern QString g_AppDataFolder;
extern QString g_DocumentsFolder;
// A window rectangle as the settings store it: right and bottom are exclusive edges.
struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WinRect &) const = default;
};
extern const WinRect g_DefaultWindowRect; // used when no placement is stored
extern const QString g_SettingDefault90;
extern const QString g_SettingDefault1_0;
extern const QString g_SettingDefault100;
extern const QString g_SettingDefault2_0;
extern const QString g_SettingDefault0_0;

extern bool g_bVerboseWifiErrors;
extern bool g_UkEdition;

constexpr int kDirectionCount = 2;
constexpr int kMaxTests = 32;
constexpr int kMaxPoints = 128;
constexpr int kMaxTargetPressures = 20;
constexpr int kMaxDeviations = 40;
constexpr int kDeviceCount = 4;

// The application title names the settings profile, the user data folder and the
// preference key.
inline QString AppTitle() { return QStringLiteral("ZELVORN Vovedor UK 4.0"); }
inline QString RegistryKey() { return QStringLiteral("Brimwold"); }
