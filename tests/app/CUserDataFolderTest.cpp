#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/CBackgroundLayout.h"
#include "app/CUserDataFolder.h"
#include "tests/support/CTestEnvironment.h"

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
    EXPECT_TRUE(CUserDataFolder::Prepare(user, program));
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
    ASSERT_TRUE(CUserDataFolder::Prepare(user, program));
    QFile::remove(user + "DefaultSettings.dat");
    EXPECT_FALSE(CUserDataFolder::Prepare(user, program));
    EXPECT_FALSE(QFile::exists(user + "DefaultSettings.dat"));
    // Deleting DefaultUnits.dat makes the next start copy all defaults again.
    WriteBytes(user + "DefaultSettings.dat", "user's own");
    QFile::remove(user + "DefaultUnits.dat");
    EXPECT_TRUE(CUserDataFolder::Prepare(user, program));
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
    EXPECT_FALSE(CUserDataFolder::Prepare("", CTestEnvironment::NewFolder("program")));
}
