#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "app/CPreferences.h"
#include "app/CUserDataFolder.h"
#include "common/CFileText.h"
#include "common/OneLineText.h"
#include "platform/CKeyring.h"
#include "platform/ISecretStore.h"
#include "tests/support/CHostileFiles.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/LineBreakKinds.h"

namespace {

// A keyring in memory that can be made to refuse, as a locked keyring or one whose
// unlock prompt fails refuses: everything, or only reads, or only writes; or to answer too
// late, as a keyring that is stuck does.
class CMemorySecrets : public zv::ISecretStore {
public:
    bool available = true;
    bool late = false; // what fails was given up at the time-out
    bool readsFail = false;
    bool writesFail = false;
    int writes = 0;
    std::map<QString, QString> values;
    zv::KeyringStatus Write(const QString &k, const QString &s) override
    {
        ++writes;
        if (!available || writesFail) return Refuse();
        values[k] = s;
        return Accept();
    }
    zv::KeyringStatus Read(const QString &k, QString &s) override
    {
        if (!available || readsFail) return Refuse();
        auto it = values.find(k);
        if (it == values.end()) return zv::KeyringStatus::NotFound;
        s = it->second;
        return Accept();
    }
    zv::KeyringStatus Remove(const QString &k) override
    {
        if (!available || writesFail) return Refuse();
        return values.erase(k) ? Accept() : zv::KeyringStatus::NotFound;
    }
    QString LastError() const override { return error; }
    QString error;

private:
    zv::KeyringStatus Refuse()
    {
        error = late ? "The keyring did not answer within 5 seconds." : "The collection is locked.";
        return late ? zv::KeyringStatus::Late : zv::KeyringStatus::Unavailable;
    }
    zv::KeyringStatus Accept()
    {
        error.clear();
        return zv::KeyringStatus::Ok;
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
    prefs.autoSelect = false;
    CPreferences::Load(settings, folder, "/docs", &secrets, prefs);
    EXPECT_EQ(prefs.portNumbers, (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_TRUE(prefs.autoSelect);
    EXPECT_FALSE(prefs.offLine);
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
    prefs.autoSelect = false;
    prefs.offLine = true;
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
    EXPECT_FALSE(back.autoSelect);
    EXPECT_TRUE(back.offLine);
    EXPECT_EQ(back.openSaveFolder, prefs.openSaveFolder);
    EXPECT_EQ(back.credentials.companyId, "C-1");
    EXPECT_EQ(back.credentials.userName, "engineer");
    EXPECT_EQ(back.credentials.userPassword, "pa ss:word");
    EXPECT_EQ(back.credentials.ukasRegistered, "");
    EXPECT_EQ(back.micromanometerModel, "KM-6200");
}

// Credentials handed over with a line break (a pasted row) keep the file's three lines: each
// name reads back as one line, and a second row never becomes another name's value.
TEST(Preferences, CredentialsWithALineBreakKeepTheirLines)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    CMemorySecrets secrets;
    for (const char *brk : {"\n", "\r", "\r\n", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
        SCOPED_TRACE(QByteArray(brk).toHex().toStdString());
        Preferences prefs;
        prefs.credentials = {"", QString::fromUtf8("C-1") + QString::fromUtf8(brk) + "UserName:intruder",
                             QString::fromUtf8("engineer") + QString::fromUtf8(brk) + "UserPassword:x", "pw"};
        CPreferences::Save(settings, folder, &secrets, prefs);
        EXPECT_EQ(FileBytes(folder + "/LodgementUserData.dat"),
                  Utf16("CompanyId:C-1 UserName:intruder\r\nUserName:engineer UserPassword:x\r\nUserPassword:"));
        Preferences back;
        CPreferences::Load(settings, folder, "/docs", &secrets, back);
        EXPECT_EQ(back.credentials.companyId, "C-1 UserName:intruder");
        EXPECT_EQ(back.credentials.userName, "engineer UserPassword:x");
        EXPECT_EQ(back.credentials.userPassword, "pw");
    }
}

namespace {
// What a user's preferences usually hold.
Preferences OrdinaryPreferences()
{
    Preferences prefs;
    prefs.openSaveFolder = "/home/u/Tests";
    prefs.pdfSaveFolder = "/home/u/Pdf";
    prefs.credentials = {"", "C-1", "engineer", ""};
    prefs.micromanometerModel = "KM-6200";
    return prefs;
}
} // namespace

// Every value a preference file holds, handed over with a line break of each kind or a
// character no file holds (a folder picked in a file dialog, a model from a test file, a name
// typed): what is written, the next start neither sets aside nor reads as anything but what
// was meant. A folder or a model that no file line holds as it is is not remembered: its file
// keeps the bytes it held (the value the start before gave), or stays unwritten (the default).
// The names of the lodgement details are kept as one line.
TEST(Preferences, ValuesNoLineHoldsAreNeverTakenForDamageAtTheNextStart)
{
    const QString program = CTestEnvironment::SourceDir() + "/resources/program";
    const struct {
        const char *file;
        std::function<QString &(Preferences &)> value;
        bool remembered; // the value is remembered only as it is
        const char *byDefault;
    } writers[] = {
        {"OpenSaveDirectoryPath.dat", [](Preferences &p) -> QString & { return p.openSaveFolder; }, true, "/docs"},
        {"PdfSaveDirectoryPath.dat", [](Preferences &p) -> QString & { return p.pdfSaveFolder; }, true, "/docs"},
        {"EquipmentInfo.dat", [](Preferences &p) -> QString & { return p.micromanometerModel; }, true, "KM-410"},
        {"LodgementUserData.dat", [](Preferences &p) -> QString & { return p.credentials.companyId; }, false, ""},
        {"LodgementUserData.dat", [](Preferences &p) -> QString & { return p.credentials.userName; }, false, ""},
    };
    QStringList odd;
    for (const LineBreakKind &kind : kLineBreakKinds)
        odd << QStringLiteral("/home/u/Plot") + kind.Text() + QStringLiteral("7");
    for (const char16_t refused : {u'\x01', u'\xd800'}) // SOH, half a surrogate pair
        odd << QStringLiteral("/home/u/Plot") + QChar(refused) + QStringLiteral("7");
    CMemorySecrets secrets;
    for (const auto &writer : writers)
        for (const QString &value : odd)
            for (const bool before : {true, false}) { // the start before remembered a value, or none
                SCOPED_TRACE(std::string(writer.file) + " " + value.toUtf8().toHex().toStdString() +
                             (before ? " over a value" : " with none before"));
                const QString folder = CTestEnvironment::NewFolder("prefs");
                QSettings settings(folder + "/s.conf", QSettings::IniFormat);
                const QString path = folder + "/" + writer.file;
                const Preferences ordinary = OrdinaryPreferences();
                if (before)
                    CPreferences::Save(settings, folder, &secrets, ordinary);
                const QByteArray held = FileBytes(path);
                Preferences prefs = ordinary;
                writer.value(prefs) = value;
                CPreferences::Save(settings, folder, &secrets, prefs);

                EXPECT_TRUE(CUserDataFolder::SetAsideDamagedFiles(folder, program).isEmpty());
                EXPECT_TRUE(QDir(folder).entryList({"*.damaged*"}, QDir::Files).isEmpty());
                Preferences back;
                CPreferences::Load(settings, folder, "/docs", &secrets, back);
                if (!writer.remembered) {
                    EXPECT_EQ(writer.value(back).toStdString(), FileLineValue(value).toStdString());
                    continue;
                }
                EXPECT_EQ(FileBytes(path), held) << "the file keeps what it held";
                Preferences expected = ordinary;
                EXPECT_EQ(writer.value(back).toStdString(),
                          before ? writer.value(expected).toStdString() : std::string(writer.byDefault));
            }
}

// What an earlier version wrote there, a folder with a line break in its name, is no damage:
// the folders then start from the default.
TEST(Preferences, AFolderFileWithALineBreakFromAnEarlierVersionGivesTheDefault)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    for (const char *file : {"OpenSaveDirectoryPath.dat", "PdfSaveDirectoryPath.dat"}) {
        QFile f(folder + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Utf16("/home/u/Plot\n7"));
    }
    EXPECT_TRUE(CUserDataFolder::SetAsideDamagedFiles(folder, CTestEnvironment::NewFolder("program")).isEmpty());
    CMemorySecrets secrets;
    Preferences prefs;
    CPreferences::Load(settings, folder, "/docs", &secrets, prefs);
    EXPECT_EQ(prefs.openSaveFolder, "/docs");
    EXPECT_EQ(prefs.pdfSaveFolder, "/docs");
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
    EXPECT_FALSE(prefs.autoSelect);
}

// The byte time-out of a slow link is set by hand in the settings file: a number of
// milliseconds written in digits, from 200 to 10000. Any other way of writing a number, or a
// time outside that, leaves the protocol's 200 ms; the program never writes the value back.
TEST(Preferences, TheSerialByteTimeoutIsReadOnlyWhenWrittenInDigitsWithinItsRange)
{
    const struct Case {
        const char *line; // the line of the "[Preferences]" group, as typed; null: none
        int expected;
    } cases[] = {
        {nullptr, 200},
        {"SerialByteTimeout=3000", 3000},
        {"SerialByteTimeout=200", 200},
        {"SerialByteTimeout=10000", 10000},
        {"SerialByteTimeout = 750 ", 750}, // the blanks around a value are the file's, not the value's
        {"SerialByteTimeout=199", 200},
        {"SerialByteTimeout=10001", 200},
        {"SerialByteTimeout=0", 200},
        {"SerialByteTimeout=99999999999", 200},
        {"SerialByteTimeout=1e4", 200},
        {"SerialByteTimeout=10000.0", 200},
        {"SerialByteTimeout=1,000", 200},
        {"SerialByteTimeout=\"1,000\"", 200},
        {"SerialByteTimeout=+300", 200},
        {"SerialByteTimeout=-3000", 200},
        {"SerialByteTimeout=\" 750\"", 200},
        {"SerialByteTimeout=3000 ms", 200},
        {"SerialByteTimeout=slow", 200},
        {"SerialByteTimeout=", 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line ? c.line : "no setting");
        const QString folder = CTestEnvironment::NewFolder("prefs");
        const QString path = folder + "/s.conf";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Preferences]\n") + (c.line ? QByteArray(c.line) + '\n' : QByteArray()));
        file.close();
        QSettings settings(path, QSettings::IniFormat);
        Preferences prefs;
        prefs.serialByteTimeoutMs = 4321;
        CPreferences::Load(settings, folder, "/docs", nullptr, prefs);
        EXPECT_EQ(prefs.serialByteTimeoutMs, c.expected);

        const QVariant typed = settings.value("Preferences/SerialByteTimeout");
        prefs.serialByteTimeoutMs = 5000;
        CPreferences::Save(settings, folder, nullptr, prefs);
        EXPECT_EQ(settings.value("Preferences/SerialByteTimeout"), typed) << "left as the user wrote it";
    }
}

// An old lodgement file holds the password in the clear: it stays there until the keyring
// has stored it, through any number of runs without a keyring.
TEST(Preferences, OldFilePasswordLeavesTheFileOnlyWhenTheKeyringHasIt)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    const QString lodgement = folder + "/LodgementUserData.dat";
    const QByteArray oldFile = Utf16("CompanyId:C-1\r\nUserName:engineer\r\nUserPassword:old pass");
    QFile f(lodgement);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oldFile);
    f.close();

    CMemorySecrets secrets;
    secrets.available = false;
    for (int run = 0; run < 2; ++run) {
        Preferences prefs;
        const auto loaded = CPreferences::Load(settings, folder, "/docs", &secrets, prefs);
        EXPECT_TRUE(loaded.keyringUnavailable);
        EXPECT_EQ(loaded.keyringError, "The collection is locked.");
        EXPECT_EQ(prefs.credentials.userPassword, "old pass");
        EXPECT_EQ(FileBytes(lodgement), oldFile) << "run " << run;
        const auto saved = CPreferences::Save(settings, folder, &secrets, prefs);
        EXPECT_TRUE(saved.keyringUnavailable);
        EXPECT_EQ(FileBytes(lodgement), oldFile) << "run " << run;
    }

    // The keyring is back: the password moves at start, and the file loses it then.
    secrets.available = true;
    Preferences prefs;
    const auto loaded = CPreferences::Load(settings, folder, "/docs", &secrets, prefs);
    EXPECT_FALSE(loaded.keyringUnavailable);
    EXPECT_EQ(prefs.credentials.userPassword, "old pass");
    EXPECT_EQ(secrets.values[CPreferences::kPasswordKey], "old pass");
    EXPECT_EQ(FileBytes(lodgement), Utf16("CompanyId:C-1\r\nUserName:engineer\r\nUserPassword:"));
    const int writes = secrets.writes;
    CPreferences::Save(settings, folder, &secrets, prefs);
    EXPECT_EQ(secrets.writes, writes) << "an unchanged password is not written again";
    Preferences back;
    CPreferences::Load(settings, folder, "/docs", &secrets, back);
    EXPECT_EQ(back.credentials.userPassword, "old pass");
}

// The password the user enters goes into the keyring at once; the result says whether it
// did, and why not.
TEST(Preferences, StoringThePasswordReportsTheKeyringsAnswer)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    const QString lodgement = folder + "/LodgementUserData.dat";
    QFile f(lodgement);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Utf16("CompanyId:C-1\r\nUserName:u\r\nUserPassword:old"));
    f.close();
    CMemorySecrets secrets;
    secrets.writesFail = true;
    Preferences prefs;
    CPreferences::Load(settings, folder, "/docs", &secrets, prefs);

    auto write = CPreferences::StorePassword(&secrets, folder, prefs.credentials, "new");
    EXPECT_FALSE(write.ok);
    EXPECT_FALSE(write.late);
    EXPECT_EQ(write.error, "The collection is locked.");
    EXPECT_EQ(prefs.credentials.userPassword, "new") << "kept for this session";
    EXPECT_TRUE(FileBytes(lodgement).endsWith(Utf16("UserPassword:old"))) << "the old file keeps what it holds";

    // Given up at the time-out: told as late, as the keyring may still store it; until it is
    // known to hold it, the old file keeps what it holds.
    secrets.late = true;
    write = CPreferences::StorePassword(&secrets, folder, prefs.credentials, "newer");
    EXPECT_FALSE(write.ok);
    EXPECT_TRUE(write.late);
    EXPECT_EQ(write.error, "The keyring did not answer within 5 seconds.");
    EXPECT_EQ(prefs.credentials.userPassword, "newer");
    EXPECT_TRUE(FileBytes(lodgement).endsWith(Utf16("UserPassword:old")));
    secrets.late = false;

    secrets.writesFail = false;
    write = CPreferences::StorePassword(&secrets, folder, prefs.credentials, "new");
    EXPECT_TRUE(write.ok);
    EXPECT_EQ(write.error, "");
    EXPECT_EQ(secrets.values[CPreferences::kPasswordKey], "new");
    EXPECT_EQ(FileBytes(lodgement), Utf16("CompanyId:C-1\r\nUserName:u\r\nUserPassword:"));

    // Cleared while the keyring answers late: told as late, as the keyring may still remove
    // it; the session has no password.
    secrets.writesFail = true;
    secrets.late = true;
    write = CPreferences::StorePassword(&secrets, folder, prefs.credentials, "");
    EXPECT_FALSE(write.ok);
    EXPECT_TRUE(write.late);
    EXPECT_EQ(prefs.credentials.userPassword, "");
    secrets.writesFail = false;
    secrets.late = false;

    // Clearing the password removes it from the keyring.
    write = CPreferences::StorePassword(&secrets, folder, prefs.credentials, "");
    EXPECT_TRUE(write.ok);
    EXPECT_EQ(secrets.values.count(CPreferences::kPasswordKey), 0u);
    EXPECT_FALSE(CPreferences::StorePassword(nullptr, folder, prefs.credentials, "x").ok);
}

// A keyring that cannot be read at start (a failed unlock prompt) but works at the end of
// the run: the password it holds is not removed just because it was not read.
TEST(Preferences, AnUnreadPasswordIsNeverRemoved)
{
    for (bool late : {false, true}) { // refused, or given up at the time-out
        SCOPED_TRACE(late);
        const QString folder = CTestEnvironment::NewFolder("prefs");
        QSettings settings(folder + "/s.conf", QSettings::IniFormat);
        CMemorySecrets secrets;
        secrets.values[CPreferences::kPasswordKey] = "kept";
        secrets.readsFail = true;
        secrets.late = late;
        Preferences prefs;
        const CPreferences::Result loaded = CPreferences::Load(settings, folder, "/docs", &secrets, prefs);
        EXPECT_TRUE(loaded.keyringUnavailable);
        EXPECT_EQ(loaded.keyringError, secrets.LastError());
        EXPECT_EQ(prefs.credentials.userPassword, "");
        secrets.readsFail = false;
        EXPECT_FALSE(CPreferences::Save(settings, folder, &secrets, prefs).keyringUnavailable);
        EXPECT_EQ(secrets.values[CPreferences::kPasswordKey], "kept");
    }
}

// Pipes and devices in the user data folder: each file counts as empty, at once, and the
// program can start.
TEST(Preferences, SpecialFilesInTheUserFolderCountAsEmpty)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    ASSERT_TRUE(HostileFiles::MakeFifo(folder + "/EquipmentInfo.dat"));
    ASSERT_TRUE(HostileFiles::MakeFifo(folder + "/OpenSaveDirectoryPath.dat"));
    ASSERT_TRUE(HostileFiles::LinkTo("/dev/zero", folder + "/LodgementUserData.dat"));
    ASSERT_TRUE(HostileFiles::LinkTo("/dev/urandom", folder + "/PdfSaveDirectoryPath.dat"));
    HostileFiles::CFifoUnblocker unblockModel(folder + "/EquipmentInfo.dat");
    HostileFiles::CFifoUnblocker unblockFolder(folder + "/OpenSaveDirectoryPath.dat");
    CMemorySecrets secrets;
    Preferences prefs;
    EXPECT_LT(HostileFiles::SecondsOf([&] { CPreferences::Load(settings, folder, "/docs", &secrets, prefs); }),
              HostileFiles::kPromptSeconds);
    EXPECT_EQ(prefs.micromanometerModel, "KM-410");
    EXPECT_EQ(prefs.openSaveFolder, "/docs");
    EXPECT_EQ(prefs.pdfSaveFolder, "/docs");
    EXPECT_EQ(prefs.credentials.companyId, "");
    // A data file past its limit is no data file either.
    QFile big(folder + "/EquipmentInfo2.dat");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(5 * 1024 * 1024, 'K'));
    big.close();
    EXPECT_EQ(CFileText::ReadDataFile(folder, "EquipmentInfo2.dat"), "");
}

// Saving never replaces a pipe or a device, neither in the folder nor at the end of a link
// (a program run as root would otherwise put a file in place of the device). The links
// here lead to pipes of the test's own folder only.
TEST(Preferences, SavingNeverReplacesAPipeOrADevice)
{
    const QString folder = CTestEnvironment::NewFolder("prefs");
    const QString elsewhere = CTestEnvironment::NewFolder("elsewhere");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    ASSERT_TRUE(HostileFiles::MakeFifo(folder + "/EquipmentInfo.dat"));
    ASSERT_TRUE(HostileFiles::MakeFifo(elsewhere + "/pipe"));
    ASSERT_TRUE(HostileFiles::LinkTo(elsewhere + "/pipe", folder + "/LodgementUserData.dat"));
    HostileFiles::CFifoUnblocker unblockModel(folder + "/EquipmentInfo.dat");
    HostileFiles::CFifoUnblocker unblockPipe(elsewhere + "/pipe");
    CMemorySecrets secrets;
    Preferences prefs;
    prefs.micromanometerModel = "KM-6200";
    EXPECT_LT(HostileFiles::SecondsOf([&] { CPreferences::Save(settings, folder, &secrets, prefs); }),
              HostileFiles::kPromptSeconds);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + "/EquipmentInfo.dat").constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::stat(QFile::encodeName(elsewhere + "/pipe").constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // A regular file behind a link is written through the link.
    QFile target(elsewhere + "/model.dat");
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(QFile::remove(folder + "/EquipmentInfo.dat"));
    ASSERT_TRUE(HostileFiles::LinkTo(elsewhere + "/model.dat", folder + "/EquipmentInfo.dat"));
    CPreferences::Save(settings, folder, &secrets, prefs);
    EXPECT_EQ(CFileText::ReadDataFile(elsewhere, "model.dat"), "KM-6200");
}

// Run by ctest twice more: with the session bus pointing at nothing
// (keyring_without_secret_service), and with a Secret Service whose keyring is locked and
// whose unlock prompt fails (keyring_locked). The real keyring then refuses every write,
// with a reason.
TEST(Keyring, WithoutASecretServiceEveryCallFailsWithAReason)
{
    if (!std::getenv("ZV_EXPECT_NO_KEYRING"))
        GTEST_SKIP() << "runs only as ctest's keyring_without_secret_service and keyring_locked";
    zv::CKeyring keyring("zelvorn-test", 3000);
    EXPECT_EQ(keyring.Write("k1", "s3cret"), zv::KeyringStatus::Unavailable);
    EXPECT_FALSE(keyring.LastError().isEmpty());
    QString back;
    EXPECT_NE(keyring.Read("k1", back), zv::KeyringStatus::Ok);

    // And the preferences then keep an old file's password where it is.
    const QString folder = CTestEnvironment::NewFolder("prefs");
    QSettings settings(folder + "/s.conf", QSettings::IniFormat);
    const QByteArray oldFile = Utf16("CompanyId:C\r\nUserName:U\r\nUserPassword:pw");
    QFile f(folder + "/LodgementUserData.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oldFile);
    f.close();
    Preferences prefs;
    EXPECT_TRUE(CPreferences::Load(settings, folder, "/docs", &keyring, prefs).keyringUnavailable);
    EXPECT_TRUE(CPreferences::Save(settings, folder, &keyring, prefs).keyringUnavailable);
    EXPECT_EQ(FileBytes(folder + "/LodgementUserData.dat"), oldFile);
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
