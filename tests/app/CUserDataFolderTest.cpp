#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/CBackgroundLayout.h"
#include "app/CUserDataFolder.h"
#include "testinfo/CTestSettings.h"
#include "tests/support/CFullDisk.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/LineBreakKinds.h"

namespace {
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(UserDataFolder, PathIsBelowTheDataHome)
{
    EXPECT_EQ(CUserDataFolder::PathFor("/x/data"), "/x/data/Brimwold/ZELVORN Vovedor UK 4.0/");
}

TEST(UserDataFolder, FirstStartCreatesTheFoldersAndCopiesTheDefaults)
{
    const QString program = CTestEnvironment::NewFolder("program");
    WriteBytes(program + "/DefaultUnits.dat", "units");
    WriteBytes(program + "/DefaultSettings.dat", "settings");
    // No DefaultEquipmentInfo.dat in this program folder: left out without a message.
    const QString user = CUserDataFolder::PathFor(CTestEnvironment::NewFolder("appdata"));
    const CUserDataFolder::Prepared prepared = CUserDataFolder::Prepare(user, program);
    EXPECT_TRUE(prepared.firstStart);
    EXPECT_TRUE(prepared.notCopied.isEmpty());
    EXPECT_EQ(ReadBytes(user + "DefaultUnits.dat"), "units");
    EXPECT_EQ(ReadBytes(user + "DefaultSettings.dat"), "settings");
    EXPECT_FALSE(QFile::exists(user + "DefaultEquipmentInfo.dat"));
}

TEST(UserDataFolder, SecondStartCopiesNothingEvenWhenSettingsAreMissing)
{
    const QString program = CTestEnvironment::NewFolder("program");
    WriteBytes(program + "/DefaultUnits.dat", "units");
    WriteBytes(program + "/DefaultSettings.dat", "settings");
    const QString user = CUserDataFolder::PathFor(CTestEnvironment::NewFolder("appdata"));
    ASSERT_TRUE(CUserDataFolder::Prepare(user, program).firstStart);
    QFile::remove(user + "DefaultSettings.dat");
    EXPECT_FALSE(CUserDataFolder::Prepare(user, program).firstStart);
    EXPECT_FALSE(QFile::exists(user + "DefaultSettings.dat"));
    // Deleting DefaultUnits.dat makes the next start copy all defaults again.
    WriteBytes(user + "DefaultSettings.dat", "user's own");
    QFile::remove(user + "DefaultUnits.dat");
    EXPECT_TRUE(CUserDataFolder::Prepare(user, program).firstStart);
    EXPECT_EQ(ReadBytes(user + "DefaultSettings.dat"), "settings");
}

TEST(UserDataFolder, ShippedDefaultsAreUtf16Text)
{
    const QString program = CTestEnvironment::SourceDir() + "/resources/program";
    const QByteArray settings = ReadBytes(program + "/DefaultSettings.dat");
    ASSERT_FALSE(settings.isEmpty());
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(settings.constData()), settings.size() / 2);
    EXPECT_TRUE(text.startsWith("Default Settings\r\nTest_Standard_UK: TS1\n"));
    EXPECT_TRUE(text.endsWith("Fan_Start_Percent: 0.0\n"));
}

namespace {
QByteArray Utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), 2 * text.size());
}
} // namespace

// A data file that is not the program's own text is set aside under a new name with its
// bytes, and the program folder's copy takes its place where there is one; good files,
// empty preference files and files already set aside are left alone. An empty default
// file is damaged: its defaults are gone.
TEST(UserDataFolder, DamagedDataFilesAreSetAsideAndTheDefaultsTakeTheirPlace)
{
    const QString program = CTestEnvironment::SourceDir() + "/resources/program";
    const QByteArray defaults = ReadBytes(program + "/DefaultSettings.dat");
    ASSERT_FALSE(defaults.isEmpty());
    QByteArray random(512, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char *file;
        QByteArray bytes;
        bool damaged;
    } cases[] = {
        {"DefaultSettings.dat", defaults, false},
        {"DefaultSettings.dat", defaults.left(defaults.size() / 2), true},
        {"DefaultSettings.dat", defaults.left(defaults.size() - 3), true}, // an odd byte: half a code unit
        {"DefaultSettings.dat", defaults.left(defaults.size() - 4), true}, // the last value cut
        {"DefaultSettings.dat", random, true},
        {"DefaultSettings.dat", Utf16("Default Settings\r\nBuild_Test_Mode: Q\n"), true},
        {"DefaultSettings.dat", QByteArray(), true}, // the defaults it should hold are lost
        {"DefaultEquipmentInfo.dat", QByteArray(), true},
        {"DefaultUnits.dat", ReadBytes(program + "/DefaultUnits.dat"), false},
        {"DefaultUnits.dat", random, true},
        {"DefaultEquipmentInfo.dat", Utf16("KM-410"), false},
        {"DefaultEquipmentInfo.dat", random, true},
        {"OpenSaveDirectoryPath.dat", Utf16("/home/me/Tests"), false},
        {"OpenSaveDirectoryPath.dat", random, true},
        {"OpenSaveDirectoryPath.dat", QByteArray(), false}, // no folder chosen yet
        // Folders whose names hold a line break, as an earlier version kept them.
        {"OpenSaveDirectoryPath.dat", Utf16("/home/me/Plot\n7"), false},
        {"PdfSaveDirectoryPath.dat", Utf16("/home/me/Plot\r\n7"), false},
        {"PdfSaveDirectoryPath.dat", Utf16("/home/me/Tests\n\u0001x"), true},
        {"LodgementUserData.dat", Utf16("CompanyId:C\r\nUserName:U\r\nUserPassword:"), false},
        {"LodgementUserData.dat", Utf16("CompanyId:C\r\nUserNa"), true},
        {"EquipmentInfo.dat", Utf16("KM-6200"), false},
        {"EquipmentInfo.dat", Utf16("KM-6200").left(5), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.damaged ? " damaged" : " good"));
        const QString user = CUserDataFolder::PathFor(CTestEnvironment::NewFolder("appdata"));
        ASSERT_TRUE(CUserDataFolder::Prepare(user, program).firstStart);
        const QString name = QString::fromLatin1(c.file);
        WriteBytes(user + name, c.bytes);
        WriteBytes(user + name + ".damaged", "set aside before");
        const QList<CUserDataFolder::DamagedFile> found = CUserDataFolder::SetAsideDamagedFiles(user, program);
        if (!c.damaged) {
            EXPECT_TRUE(found.isEmpty());
            EXPECT_EQ(ReadBytes(user + name), c.bytes);
            continue;
        }
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].name, name);
        EXPECT_EQ(found[0].keptAs, name + ".damaged-2");
        EXPECT_EQ(ReadBytes(user + name + ".damaged-2"), c.bytes) << "nothing of the damaged file is lost";
        EXPECT_EQ(ReadBytes(user + name + ".damaged"), "set aside before");
        if (QFile::exists(program + "/" + name))
            EXPECT_EQ(ReadBytes(user + name), ReadBytes(program + "/" + name));
        else
            EXPECT_FALSE(QFile::exists(user + name));
        const QString told = CUserDataFolder::DamagedFileText(user, found[0]);
        EXPECT_TRUE(told.contains(user + name)) << told.toStdString();
        EXPECT_TRUE(told.contains("the defaults are used")) << told.toStdString();
        EXPECT_TRUE(told.contains(name + ".damaged-2")) << told.toStdString();
        EXPECT_TRUE(CUserDataFolder::SetAsideDamagedFiles(user, program).isEmpty()) << "told once";
    }
}

// A user data folder on a full disk: each default file that cannot be copied there is
// told with its path and why, a file that was there keeps its bytes, and nothing half
// written is left. The first start, and a damaged file the program folder's copy cannot
// replace.
TEST(UserDataFolder, DefaultsThatCannotBeWrittenAreToldWithWhyAndTheOldFilesKept)
{
    const QString program = CTestEnvironment::SourceDir() + "/resources/program";
    const QString noSpace = "There is no space left on the device.";
    const QByteArray own = Utf16("Default Settings\r\nTest_Standard_UK: TS1\nBuild_Test_Mode: P\nBuild_Test_Method: M\n"
                                 "Data_samples: 40\nTarget_Tolerance: 2.0\nFan_adjust: 1.0\n"
                                 "Building_High_Pressure_Limit: 90\nFan_Start_Percent: 0.0\n");
    const struct {
        const char *name;
        bool settingsThere; // the user's own "DefaultSettings.dat" is there already
        bool damaged;       // "DefaultUnits.dat" is there, and "DefaultSettings.dat" damaged
    } cases[] = {
        {"first start", false, false},
        {"first start over the user's own settings", true, false},
        {"damaged settings", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CFullDisk disk(CTestEnvironment::NewFolder("full-user"));
        if (!disk.Ok())
            GTEST_SKIP() << disk.Why().toStdString();
        const QString user = disk.Path({});
        if (c.damaged) {
            ASSERT_TRUE(disk.Put("DefaultUnits.dat", ReadBytes(program + "/DefaultUnits.dat")));
        }
        if (c.settingsThere) {
            ASSERT_TRUE(disk.Put("DefaultSettings.dat", c.damaged ? own.left(7) : own));
        }
        ASSERT_TRUE(disk.Fill());

        const CUserDataFolder::Prepared prepared = CUserDataFolder::Prepare(user, program);
        const QList<CUserDataFolder::DamagedFile> damaged = CUserDataFolder::SetAsideDamagedFiles(user, program);
        if (c.damaged) {
            EXPECT_FALSE(prepared.firstStart);
            ASSERT_EQ(damaged.size(), 1);
            EXPECT_EQ(damaged[0].notReplaced, noSpace);
            const QString told = CUserDataFolder::DamagedFileText(user, damaged[0]);
            EXPECT_TRUE(told.contains("DefaultSettings.dat.damaged")) << told.toStdString();
            const QString why = "could not be written in its place, so it is read from the program folder:";
            EXPECT_TRUE(told.endsWith(why + "\r\n\r\n" + noSpace)) << told.toStdString();
            EXPECT_EQ(ReadBytes(user + "DefaultSettings.dat.damaged"), own.left(7));
            EXPECT_FALSE(QFile::exists(user + "DefaultSettings.dat"));
        } else {
            EXPECT_TRUE(prepared.firstStart);
            EXPECT_TRUE(damaged.isEmpty());
            QStringList names;
            for (const CUserDataFolder::FailedCopy &file : prepared.notCopied) {
                names << file.name;
                EXPECT_EQ(file.reason, noSpace);
                EXPECT_EQ(file.existed, c.settingsThere && file.name == "DefaultSettings.dat");
            }
            EXPECT_EQ(names, (QStringList{"DefaultUnits.dat", "DefaultEquipmentInfo.dat", "DefaultSettings.dat"}));
            // Below its first words, the files that failed alike are named together.
            const QString told = CUserDataFolder::NotCopiedText(user, prepared.notCopied);
            const QString units = user + "DefaultUnits.dat\r\n" + user + "DefaultEquipmentInfo.dat";
            const QString settings = user + "DefaultSettings.dat";
            const QString details =
                c.settingsThere ? units + "\r\n\r\n" + noSpace + "\r\n\r\nNo file was written.\r\n\r\n" + settings +
                                      "\r\n\r\n" + noSpace + "\r\n\r\nThe file was not changed."
                                : units + "\r\n" + settings + "\r\n\r\n" + noSpace + "\r\n\r\nNo file was written.";
            EXPECT_EQ(told.mid(told.indexOf("\r\n\r\n")), "\r\n\r\n" + details) << told.toStdString();
            EXPECT_TRUE(told.contains("could not be copied into the user data folder")) << told.toStdString();
            if (c.settingsThere) {
                EXPECT_EQ(ReadBytes(user + "DefaultSettings.dat"), own);
            }
        }
        QStringList expected{"filler"};
        if (c.damaged)
            expected = QStringList{"DefaultSettings.dat.damaged", "DefaultUnits.dat", "filler"};
        else if (c.settingsThere)
            expected << "DefaultSettings.dat";
        expected.sort();
        EXPECT_EQ(QDir(user).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected) << "nothing half written";
    }
}

struct LayoutCase {
    int w, h, pw, ph;
    QRect expected;
};

TEST(BackgroundLayout, FitsThePictureInsideTheMargins)
{
    const LayoutCase cases[] = {
        // wide client: the picture is as high as the inner area, centred across
        {800, 400, 100, 100, QRect(300, 100 - 200 / 32, 200, 200)},
        // tall client: as wide as the inner area, centred down
        {400, 800, 100, 50, QRect(100, 200 + 150 - 400 / 32, 200, 100)},
        {0, 400, 100, 100, QRect()},
        {800, 400, 0, 100, QRect()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackgroundPictureRect(c.w, c.h, c.pw, c.ph), c.expected) << c.w << "x" << c.h;
}

TEST(UserDataFolder, UnknownDataFolderGivesNoFolderAtAll)
{
    EXPECT_EQ(CUserDataFolder::PathFor(""), "");
    EXPECT_FALSE(CUserDataFolder::Prepare("", CTestEnvironment::NewFolder("program")).firstStart);
}

// Defaults set from texts that were pasted with control characters (ESC, SOH, NUL, half a
// surrogate pair) and with a line break of any kind: the file written holds none of the control
// characters and each break as a blank, the next start finds it whole, and every value is read
// back, those after the NUL too.
TEST(UserDataFolder, DefaultsSetFromTextsWithControlCharactersAreReadBackWhole)
{
    const QString program = CTestEnvironment::SourceDir() + "/resources/program";
    for (const LineBreakKind &kind : kLineBreakKinds) {
        SCOPED_TRACE(kind.name);
        const QString user = CUserDataFolder::PathFor(CTestEnvironment::NewFolder("appdata"));
        ASSERT_TRUE(CUserDataFolder::Prepare(user, program).firstStart);
        CTestSettings settings;
        settings.SetCurrentDirection(1);
        settings.m_chTestMode[1] = QLatin1Char('D');
        settings.m_nTestMethod = 0;
        settings.m_strTestStandardUK = QString::fromUtf16(u"TS\0331") + kind.Text() + QStringLiteral("A");
        settings.m_strDataSamples = QStringLiteral("4") + QChar(0) + QStringLiteral("0");
        settings.m_strTargetTolerance = QString::fromUtf16(u"2.5\xd800");
        settings.m_strFanAdjust = QString::fromUtf16(u"\0011.5");
        settings.m_strFanStartPercent = QStringLiteral("12.0");
        ASSERT_TRUE(settings.SaveDefaultSettings(user));

        EXPECT_TRUE(CUserDataFolder::SetAsideDamagedFiles(user, program).isEmpty());
        CTestSettings fresh;
        fresh.ResetTestSettings();
        fresh.LoadDefaultSettings(user);
        EXPECT_EQ(fresh.m_strTestStandardUK, "TS1 A");
        EXPECT_EQ(fresh.m_strDataSamples, "40");
        EXPECT_EQ(fresh.m_strTargetTolerance, "2.5");
        EXPECT_EQ(fresh.m_strFanAdjust, "1.5");
        EXPECT_EQ(fresh.m_strFanStartPercent, "12.0");
    }
}
