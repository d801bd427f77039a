#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <QFile>
#include <QSettings>

#include "app/CPreferences.h"
#include "common/CFileText.h"
#include "platform/CKeyring.h"
#include "tests/support/CTestEnvironment.h"

namespace {

class CMemorySecrets : public zv::ISecretStore {
public:
    bool available = true;
    std::map<QString, QString> values;
    zv::KeyringStatus Write(const QString &k, const QString &s) override
    {
        if (!available) return zv::KeyringStatus::Unavailable;
        values[k] = s;
        return zv::KeyringStatus::Ok;
    }
    zv::KeyringStatus Read(const QString &k, QString &s) override
    {
        if (!available) return zv::KeyringStatus::Unavailable;
        auto it = values.find(k);
        if (it == values.end()) return zv::KeyringStatus::NotFound;
        s = it->second;
        return zv::KeyringStatus::Ok;
    }
    zv::KeyringStatus Remove(const QString &k) override
    {
        if (!available) return zv::KeyringStatus::Unavailable;
        return values.erase(k) ? zv::KeyringStatus::Ok : zv::KeyringStatus::NotFound;
    }
};

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Utf16(const char *text)
{
    return CFileText::EncodeUtf16Le(QString::fromUtf8(text));
}

} // namespace

TEST(Preferences, FirstStartGivesTheDefaults)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    CMemorySecrets secrets;
    Preferences prefs;
    prefs.autoSelect = 7;
    CPreferences::Load(settings, folder, "/docs", &secrets, prefs);
    EXPECT_EQ(prefs.portNumbers, (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(prefs.autoSelect, 1);
    EXPECT_EQ(prefs.offLine, 0);
    EXPECT_EQ(prefs.openSaveFolder, "/docs");
    EXPECT_EQ(prefs.pdfSaveFolder, "/docs");
    EXPECT_EQ(prefs.credentials.companyId, "");
    EXPECT_EQ(prefs.credentials.userPassword, "");
    EXPECT_EQ(prefs.micromanometerModel, "KM-410");
}

TEST(Preferences, RoundTripWritesTheExactBytesAndKeepsThePasswordOutOfFiles)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    CMemorySecrets secrets;
    Preferences prefs;
    prefs.portNumbers = {3, 0, 256, 0};
    prefs.autoSelect = 0;
    prefs.offLine = 1;
    prefs.openSaveFolder = "/home/u/Tests";
    prefs.pdfSaveFolder = "/home/u/Pdf";
    prefs.credentials = {"ukas", "C-1", "engineer", "pa ss:word"};
    prefs.micromanometerModel = "KM-6200";
    CPreferences::Save(settings, folder, &secrets, prefs);

    EXPECT_EQ(FileBytes(folder + "/OpenSaveDirectoryPath.dat"), Utf16("/home/u/Tests"));
    EXPECT_EQ(FileBytes(folder + "/PdfSaveDirectoryPath.dat"), Utf16("/home/u/Pdf"));
    EXPECT_EQ(FileBytes(folder + "/LodgementUserData.dat"), Utf16("CompanyId:C-1\r\nUserName:engineer\r\nUserPassword:"));
    EXPECT_EQ(FileBytes(folder + "/EquipmentInfo.dat"), Utf16("KM-6200"));
    EXPECT_EQ(QFile(folder + "/LodgementUserData.dat").permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(secrets.values[CPreferences::kPasswordKey], "pa ss:word");
    EXPECT_EQ(settings.value("Preferences/PortsConfiguration").toByteArray(),
              QByteArray("\3\0\0\0\0\0\0\0\0\1\0\0\0\0\0\0", 16));
    EXPECT_EQ(settings.value("Preferences/AutoSelect").toByteArray(), QByteArray("\0\0\0\0", 4));
    EXPECT_EQ(settings.value("Preferences/OffLine").toByteArray(), QByteArray("\1\0\0\0", 4));

    Preferences back;
    CPreferences::Load(settings, folder, "/docs", &secrets, back);
    EXPECT_EQ(back.portNumbers, prefs.portNumbers);
    EXPECT_EQ(back.autoSelect, 0);
    EXPECT_EQ(back.offLine, 1);
    EXPECT_EQ(back.openSaveFolder, prefs.openSaveFolder);
    EXPECT_EQ(back.credentials.companyId, "C-1");
    EXPECT_EQ(back.credentials.userName, "engineer");
    EXPECT_EQ(back.credentials.userPassword, "pa ss:word");
    EXPECT_EQ(back.credentials.ukasRegistered, "");
    EXPECT_EQ(back.micromanometerModel, "KM-6200");
}

TEST(Preferences, WithoutAKeyringThePasswordStaysInMemoryOnly)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    CMemorySecrets secrets;
    secrets.available = false;
    Preferences prefs;
    prefs.credentials.userPassword = "secret";
    const auto result = CPreferences::Save(settings, folder, &secrets, prefs);
    EXPECT_TRUE(result.keyringUnavailable);
    EXPECT_FALSE(FileBytes(folder + "/LodgementUserData.dat").contains(Utf16("secret")));
}

TEST(Preferences, ShortOrForeignSettingsValuesFallBackToDefaults)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    settings.setValue("Preferences/PortsConfiguration", QByteArray("\2\0\0", 3));
    settings.setValue("Preferences/AutoSelect", QByteArray("\0\0\0\0\5", 5));
    Preferences prefs;
    CPreferences::Load(settings, folder, "", nullptr, prefs);
    EXPECT_EQ(prefs.portNumbers, (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(prefs.autoSelect, 0);
}

TEST(Keyring, RealSecretServiceStoresAndRemovesThePassword)
{
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: script/test runs this with a private keyring";
    zv::CKeyring keyring("zelvorn-test");
    ASSERT_EQ(keyring.Write("k1", "s3cret"), zv::KeyringStatus::Ok);
    QString back;
    ASSERT_EQ(keyring.Read("k1", back), zv::KeyringStatus::Ok);
    EXPECT_EQ(back, "s3cret");
    EXPECT_EQ(keyring.Remove("k1"), zv::KeyringStatus::Ok);
    EXPECT_EQ(keyring.Read("k1", back), zv::KeyringStatus::NotFound);
}
