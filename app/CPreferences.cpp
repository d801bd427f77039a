#include "app/CPreferences.h"

#include <cstring>

#include <QByteArray>
#include <QSettings>

#include "common/CFileText.h"
#include "platform/CKeyring.h"

namespace CPreferences {

namespace {
const QString kGroup = QStringLiteral("Preferences");
const QString kPorts = QStringLiteral("PortsConfiguration");
const QString kAutoSelect = QStringLiteral("AutoSelect");
const QString kOffLine = QStringLiteral("OffLine");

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
} // namespace

QString BuildLodgementText(const LodgementCredentials &c)
{
    return QStringLiteral("CompanyId:") + c.companyId + QStringLiteral("\r\n") + QStringLiteral("UserName:") + c.userName
           + QStringLiteral("\r\n") + QStringLiteral("UserPassword:");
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
    prefs.autoSelect = BytesToInts(settings.value(kAutoSelect), &flag, 1) ? flag : 1;
    prefs.offLine = BytesToInts(settings.value(kOffLine), &flag, 1) ? flag : 0;
    settings.endGroup();

    prefs.openSaveFolder = CFileText::ReadDataFile(userFolder, kOpenSaveFile);
    if (prefs.openSaveFolder.isEmpty())
        prefs.openSaveFolder = documentsFolder;
    prefs.pdfSaveFolder = CFileText::ReadDataFile(userFolder, kPdfSaveFile);
    if (prefs.pdfSaveFolder.isEmpty())
        prefs.pdfSaveFolder = documentsFolder;

    const QString lodgement = CFileText::ReadDataFile(userFolder, kLodgementFile);
    prefs.credentials = LodgementCredentials{};
    if (!lodgement.isEmpty())
        ParseLodgementText(lodgement, prefs.credentials);
    // A file from before the keyring may still hold the password in the clear: it is
    // taken into the keyring at the next save and the file then loses it.
    if (prefs.credentials.userPassword.isEmpty() && secrets) {
        QString secret;
        const zv::KeyringStatus status = secrets->Read(kPasswordKey, secret);
        if (status == zv::KeyringStatus::Ok)
            prefs.credentials.userPassword = secret;
        else if (status == zv::KeyringStatus::Unavailable)
            result.keyringUnavailable = true;
    }

    prefs.micromanometerModel = CFileText::ReadDataFile(userFolder, kEquipmentFile);
    if (prefs.micromanometerModel.isEmpty())
        prefs.micromanometerModel = QStringLiteral("KM-410");
    return result;
}

Result Save(QSettings &settings, const QString &userFolder, zv::ISecretStore *secrets, const Preferences &prefs)
{
    Result result;
    CFileText::WriteDataFile(userFolder, prefs.openSaveFolder, kOpenSaveFile);
    CFileText::WriteDataFile(userFolder, prefs.pdfSaveFolder, kPdfSaveFile);
    CFileText::WriteDataFile(userFolder, BuildLodgementText(prefs.credentials), kLodgementFile, 0600);
    if (secrets) {
        const zv::KeyringStatus status = prefs.credentials.userPassword.isEmpty()
                                             ? secrets->Remove(kPasswordKey)
                                             : secrets->Write(kPasswordKey, prefs.credentials.userPassword);
        if (status == zv::KeyringStatus::Unavailable)
            result.keyringUnavailable = true;
    } else {
        result.keyringUnavailable = true;
    }
    CFileText::WriteDataFile(userFolder, prefs.micromanometerModel, kEquipmentFile);

    settings.beginGroup(kGroup);
    settings.setValue(kPorts, IntsToBytes(prefs.portNumbers.data(), 4));
    settings.setValue(kAutoSelect, IntsToBytes(&prefs.autoSelect, 1));
    settings.setValue(kOffLine, IntsToBytes(&prefs.offLine, 1));
    settings.endGroup();
    settings.sync();
    return result;
}

} // namespace CPreferences
