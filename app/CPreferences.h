#pragma once
// Preferences kept between runs: the port configuration and two switches in the settings
// profile ("Preferences": "PortsConfiguration", "AutoSelect", "OffLine"), and small
// UTF-16LE files of the user data folder (last folders, lodgement user data, micromanometer
// model). The lodgement password never goes into a file: "LodgementUserData.dat" keeps an
// empty "UserPassword:" and the password lives in the keyring.
#include <array>

#include <QString>

class QSettings;
namespace zv { class ISecretStore; }

struct LodgementCredentials {
    QString ukasRegistered; // not stored: empty at every start
    QString companyId;
    QString userName;
    QString userPassword;
};

struct Preferences {
    std::array<int, 4> portNumbers{1, 0, 0, 0};
    int autoSelect = 1;
    int offLine = 0;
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
};

// Reads everything in the documented order; values that cannot be read get their
// defaults. documentsFolder replaces an empty folder text.
Result Load(QSettings &settings, const QString &userFolder, const QString &documentsFolder, zv::ISecretStore *secrets,
            Preferences &prefs);
// Writes the files (each replaced atomically, the credential file with mode 0600) and
// the settings values.
Result Save(QSettings &settings, const QString &userFolder, zv::ISecretStore *secrets, const Preferences &prefs);

} // namespace CPreferences
