#pragma once
// Preferences kept between runs: the port configuration and two switches in the settings
// profile ("Preferences": "PortsConfiguration", "AutoSelect", "OffLine"), the byte time-out of
// the serial links ("SerialByteTimeout", set by hand for a slow link and only read), and small
// UTF-16LE files of the user data folder (last folders, lodgement user data, micromanometer
// model). The lodgement password lives in the keyring: "LodgementUserData.dat" keeps an
// empty "UserPassword:", except that a file from before the keyring keeps the password it
// holds until the keyring has really stored it, so that no password is ever lost.
#include <array>
#include <vector>

#include <QString>

#include "common/ILodgementPassword.h"
#include "devices/CZelCommunications.h"
#include "platform/StoreFailure.h"

class QSettings;
namespace zv { class ISecretStore; }

struct LodgementCredentials {
    QString ukasRegistered; // not stored: empty at every start
    QString companyId;
    QString userName;
    QString userPassword;
    // What the keyring is known to hold (empty when nothing or unknown), so that only a
    // changed password is written and a password that could not be read is never removed.
    QString keyringPassword{};
    // The password an old "LodgementUserData.dat" holds in the clear; written back to the
    // file until the keyring has stored the password.
    QString filePassword{};
};

struct Preferences {
    std::array<int, 4> portNumbers{1, 0, 0, 0};
    bool autoSelect = true;
    bool offLine = false;
    // How long a serial device waits for each byte of an answer, in milliseconds: the
    // protocol's 200, or the setting's where it is a number written in digits from 200 to
    // 10000. Every device the program makes is given it.
    int serialByteTimeoutMs = CZelCommunications::kProtocolByteTimeoutMs;
    QString openSaveFolder;
    QString pdfSaveFolder;
    LodgementCredentials credentials;
    QString micromanometerModel = QStringLiteral("KM-410");
};

namespace CPreferences {

inline const QString kOpenSaveFile = QStringLiteral("OpenSaveDirectoryPath.dat");
inline const QString kPdfSaveFile = QStringLiteral("PdfSaveDirectoryPath.dat");
inline const QString kLodgementFile = QStringLiteral("LodgementUserData.dat");
inline const QString kEquipmentFile = QStringLiteral("EquipmentInfo.dat");
inline const QString kPasswordKey = QStringLiteral("LodgementUserPassword");

// The text of "LodgementUserData.dat"; the password is never part of it.
QString BuildLodgementText(const LodgementCredentials &credentials);
void ParseLodgementText(const QString &text, LodgementCredentials &credentials);

struct Result {
    bool keyringUnavailable = false; // the password is kept for this session only
    QString keyringError;            // why, for the user
    // What Save could not write, one entry per store: the data files (named by the first
    // that failed, with everything they hold that will not be kept) and the settings profile.
    std::vector<zv::StoreFailure> storeFailures;
};

// What is lost when the settings profile cannot be written, and when the user data
// folder cannot be used at all; whole sentences for the user.
QString SettingsProfileLost();
QString UserFolderLost();

using KeyringWrite = ::KeyringWrite;

// Takes the password the user entered: into the keyring at once, looking at the result.
// On success a password left in the clear by an old lodgement file is taken out of it;
// on failure the password stays in credentials for this session, and the old file keeps
// what it holds. The caller tells the user about a failure.
KeyringWrite StorePassword(zv::ISecretStore *secrets, const QString &userFolder, LodgementCredentials &credentials,
                           const QString &password);

// Reads everything in the documented order; values that cannot be read get their
// defaults. documentsFolder replaces a folder file that holds no folder, or one that no line
// holds (an earlier version's, with a line break in the folder's name). A password that an old
// lodgement file still holds is moved into the keyring here, and leaves the file only
// when the keyring has stored it.
Result Load(QSettings &settings, const QString &userFolder, const QString &documentsFolder, zv::ISecretStore *secrets,
            Preferences &prefs);
// Writes the files (each replaced atomically, the credential file with mode 0600) and
// the settings values; a password not yet in the keyring is tried once more. A folder or a
// model that no file line holds as it is (a line break in its name, a character no file
// holds) is not remembered: its file keeps what it held.
Result Save(QSettings &settings, const QString &userFolder, zv::ISecretStore *secrets, const Preferences &prefs);

} // namespace CPreferences
