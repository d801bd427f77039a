/*
 * Defines the program-wide values declared in Globals.h: the key prefixes, default window
 * rectangle and setting defaults are fixed, while folders, version text, command-line file and
 * flags start empty or false.
 */
#include "common/Globals.h"

QString g_CommandLineFile;
const QString g_DepressKeyPrefix = QStringLiteral("D_");
const QString g_PressKeyPrefix = QStringLiteral("P_");
QString g_CommonDataFolder;
QString g_VersionText;
QString g_AppDataFolder;
QString g_DocumentsFolder;
// The right and bottom edges are exclusive, so this default is 639 wide and 479 high.
const WinRect g_DefaultWindowRect{1, 1, 640, 480};
const QString g_SettingDefault90 = QStringLiteral("90");
const QString g_SettingDefault1_0 = QStringLiteral("1.0");
const QString g_SettingDefault100 = QStringLiteral("100");
const QString g_SettingDefault2_0 = QStringLiteral("2.0");
const QString g_SettingDefault0_0 = QStringLiteral("0.0");

bool g_bVerboseWifiErrors = false;
bool g_UkEdition = false;
