#include "app/CPreferences.h"

#include <cstring>

#include <QByteArray>
#include <QSettings>
#include <QStringList>

#include "common/CFileText.h"
#include "common/CNumberText.h"
#include "common/OneLineText.h"
#include "platform/ISecretStore.h"
#include "platform/StandardFolders.h"
#include "platform/StoreFailure.h"

namespace CPreferences {

namespace {
const QString kGroup = QStringLiteral("Preferences");
const QString kPorts = QStringLiteral("PortsConfiguration");
const QString kAutoSelect = QStringLiteral("AutoSelect");
const QString kOffLine = QStringLiteral("OffLine");
const QString kSerialByteTimeout = QStringLiteral("SerialByteTimeout");

QByteArray IntsToBytes(const int *values, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const quint32 v = static_cast<quint32>(values[i]);
        for (int b = 0; b < 4; ++b)
            bytes.append(static_cast<char>((v >> (8 * b)) & 0xFF));
    }
    return bytes;
}

// The raw value as stored, whatever its type; false when it is missing or too short.
bool BytesToInts(const QVariant &value, int *values, int count)
{
    if (!value.isValid())
        return false;
    const QByteArray bytes = value.toByteArray();
    if (bytes.size() < count * 4)
        return false;
    for (int i = 0; i < count; ++i) {
        quint32 v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<quint32>(static_cast<unsigned char>(bytes[4 * i + b])) << (8 * b);
        values[i] = static_cast<int>(v);
    }
    return true;
}

// A folder or a model is remembered only as it is: one that no file line holds as it is (a
// line break in a folder's name, a character no file holds) is not written, and its file keeps
// the value it held.
bool KeptAsItIs(const QString &value)
{
    return FileLineValue(value) == value;
}

// The value a one-value file holds; the fallback when it holds none, or none the program writes
// (an earlier version's folder with a line break in its name).
QString ReadOneValueFile(const QString &userFolder, const QString &name, const QString &fallback)
{
    const QString value = CFileText::ReadDataFile(userFolder, name);
    return value.isEmpty() || !KeptAsItIs(value) ? fallback : value;
}
} // namespace

QString BuildLodgementText(const LodgementCredentials &c)
{
    // The two names one line each, whatever handed them over. The password, an older file's kept
    // until the keyring has it, is read to the file's end: it stays as that file held it.
    return QStringLiteral("CompanyId:") + OneLineText(c.companyId) + QStringLiteral("\r\n") +
           QStringLiteral("UserName:") + OneLineText(c.userName) + QStringLiteral("\r\n") +
           QStringLiteral("UserPassword:") + c.filePassword;
}

namespace {

const QString kNoKeyring = QStringLiteral("No keyring (Secret Service) is available.");

// Brings the keyring in line with the password in memory; every result is looked at.
KeyringWrite SyncPassword(zv::ISecretStore *secrets, LodgementCredentials &c)
{
    KeyringWrite write;
    const QString &password = c.userPassword;
    // A password cleared by the user leaves the old file too, whatever the keyring says.
    if (password.isEmpty())
        c.filePassword.clear();
    const bool remove = password.isEmpty() && !c.keyringPassword.isEmpty();
    const bool store = !password.isEmpty() && (password != c.keyringPassword || !c.filePassword.isEmpty());
    if (!remove && !store) {
        write.ok = true;
        return write;
    }
    if (!secrets) {
        write.error = kNoKeyring;
        return write;
    }
    const zv::KeyringStatus status = store ? secrets->Write(kPasswordKey, password) : secrets->Remove(kPasswordKey);
    write.ok = status == zv::KeyringStatus::Ok || (remove && status == zv::KeyringStatus::NotFound);
    if (!write.ok) {
        write.late = status == zv::KeyringStatus::Late;
        write.error = secrets->LastError().isEmpty() ? kNoKeyring : secrets->LastError();
        return write;
    }
    c.keyringPassword = password;
    c.filePassword.clear();
    return write;
}

bool WriteLodgementFile(const QString &userFolder, const LodgementCredentials &c)
{
    return CFileText::WriteDataFile(userFolder, BuildLodgementText(c), kLodgementFile, 0600).ok;
}

} // namespace

KeyringWrite StorePassword(zv::ISecretStore *secrets, const QString &userFolder, LodgementCredentials &c,
                           const QString &password)
{
    const QString filePassword = c.filePassword;
    c.userPassword = password;
    const KeyringWrite write = SyncPassword(secrets, c);
    if (c.filePassword != filePassword)
        WriteLodgementFile(userFolder, c);
    return write;
}

void ParseLodgementText(const QString &text, LodgementCredentials &c)
{
    c.companyId = CFileText::FindKeyInText(QStringLiteral("CompanyId:"), text);
    c.userName = CFileText::FindKeyInText(QStringLiteral("UserName:"), text);
    c.userPassword = CFileText::FindKeyInText(QStringLiteral("UserPassword:"), text);
}

Result Load(QSettings &settings, const QString &userFolder, const QString &documentsFolder, zv::ISecretStore *secrets,
            Preferences &prefs)
{
    Result result;
    settings.beginGroup(kGroup);
    int ports[4];
    if (BytesToInts(settings.value(kPorts), ports, 4))
        std::memcpy(prefs.portNumbers.data(), ports, sizeof ports);
    else
        prefs.portNumbers = {1, 0, 0, 0};
    int flag = 0;
    prefs.autoSelect = BytesToInts(settings.value(kAutoSelect), &flag, 1) ? flag != 0 : true;
    prefs.offLine = BytesToInts(settings.value(kOffLine), &flag, 1) && flag != 0;
    // A slow link's time-out is written in digits; any other text, or a time outside what
    // the program allows, leaves the protocol's.
    int byteTimeoutMs = 0;
    prefs.serialByteTimeoutMs =
        CNumberText::ReadDigitCount(settings.value(kSerialByteTimeout).toString(), &byteTimeoutMs) &&
                byteTimeoutMs >= CZelCommunications::kProtocolByteTimeoutMs &&
                byteTimeoutMs <= CZelCommunications::kLongestByteTimeoutMs
            ? byteTimeoutMs
            : CZelCommunications::kProtocolByteTimeoutMs;
    settings.endGroup();

    prefs.openSaveFolder = ReadOneValueFile(userFolder, kOpenSaveFile, documentsFolder);
    prefs.pdfSaveFolder = ReadOneValueFile(userFolder, kPdfSaveFile, documentsFolder);

    const QString lodgement = CFileText::ReadDataFile(userFolder, kLodgementFile);
    LodgementCredentials &c = prefs.credentials;
    c = LodgementCredentials{};
    if (!lodgement.isEmpty())
        ParseLodgementText(lodgement, c);
    if (!c.userPassword.isEmpty()) {
        // A file from before the keyring holds the password in the clear: it moves into
        // the keyring, and leaves the file only once the keyring has it.
        c.filePassword = c.userPassword;
        const KeyringWrite moved = SyncPassword(secrets, c);
        if (moved.ok) {
            WriteLodgementFile(userFolder, c);
        } else {
            result.keyringUnavailable = true;
            result.keyringError = moved.error;
        }
    } else if (secrets) {
        QString secret;
        const zv::KeyringStatus status = secrets->Read(kPasswordKey, secret);
        if (status == zv::KeyringStatus::Ok) {
            c.userPassword = secret;
            c.keyringPassword = secret;
        } else if (status != zv::KeyringStatus::NotFound) {
            result.keyringUnavailable = true;
            result.keyringError = secrets->LastError().isEmpty() ? kNoKeyring : secrets->LastError();
        }
    } else {
        result.keyringUnavailable = true;
        result.keyringError = kNoKeyring;
    }

    prefs.micromanometerModel = ReadOneValueFile(userFolder, kEquipmentFile, QStringLiteral("KM-410"));
    return result;
}

QString SettingsProfileLost()
{
    return QStringLiteral("The port settings, the window placement and the list of recent files will not be kept "
                          "for the next start.");
}

QString UserFolderLost()
{
    return QStringLiteral("The folders last chosen for tests and for PDF files, the lodgement user details, the "
                          "micromanometer model and any defaults set in this session will not be kept for the next "
                          "start.");
}

Result Save(QSettings &settings, const QString &userFolder, zv::ISecretStore *secrets, const Preferences &prefs)
{
    Result result;
    zv::StoreFailure dataFiles;
    QStringList lost; // what of the data files was not written, in the order written
    const auto writeFile = [&](const QString &text, const QString &name, const QString &what, int permissions = 0) {
        const zv::FileWrite written = CFileText::WriteDataFile(userFolder, text, name, permissions);
        if (written.ok || userFolder.isEmpty())
            return;
        lost << what;
        if (dataFiles.path.isEmpty()) {
            dataFiles.path = zv::JoinPath(userFolder, name);
            dataFiles.reason = zv::WriteFailureReason(written);
        }
    };
    const auto writeValue = [&](const QString &value, const QString &name, const QString &what) {
        if (KeptAsItIs(value))
            writeFile(value, name, what);
    };
    writeValue(prefs.openSaveFolder, kOpenSaveFile, QStringLiteral("the folder last chosen for tests"));
    writeValue(prefs.pdfSaveFolder, kPdfSaveFile, QStringLiteral("the folder last chosen for PDF files"));
    // The keyring first: the file loses an old password only when the keyring has it.
    LodgementCredentials credentials = prefs.credentials;
    const KeyringWrite write = SyncPassword(secrets, credentials);
    if (!write.ok) {
        result.keyringUnavailable = true;
        result.keyringError = write.error;
    }
    writeFile(BuildLodgementText(credentials), kLodgementFile, QStringLiteral("the lodgement user details"), 0600);
    writeValue(prefs.micromanometerModel, kEquipmentFile, QStringLiteral("the micromanometer model"));
    if (!lost.isEmpty()) {
        QString sentence = lost.size() == 1 ? lost.front()
                                            : QStringList(lost.mid(0, lost.size() - 1)).join(QStringLiteral(", ")) +
                                                  QStringLiteral(" and ") + lost.back();
        sentence[0] = sentence[0].toUpper();
        dataFiles.lost = sentence + QStringLiteral(" will not be kept for the next start.");
        result.storeFailures.push_back(dataFiles);
    }

    settings.beginGroup(kGroup);
    settings.setValue(kPorts, IntsToBytes(prefs.portNumbers.data(), 4));
    // Both flags are stored as a four-byte 0 or 1.
    const int autoSelect = prefs.autoSelect ? 1 : 0;
    const int offLine = prefs.offLine ? 1 : 0;
    settings.setValue(kAutoSelect, IntsToBytes(&autoSelect, 1));
    settings.setValue(kOffLine, IntsToBytes(&offLine, 1));
    settings.endGroup();
    if (const QString reason = zv::SyncSettings(settings); !reason.isEmpty())
        result.storeFailures.push_back({settings.fileName(), reason, SettingsProfileLost()});
    return result;
}

} // namespace CPreferences
