#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/AtomicFile.h"
#include "platform/SafeFile.h"
#include "tests/support/CFullDisk.h"
#include "tests/support/CHostileFiles.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/TestFiles.h"

using zv::FileReadStatus;

// Whatever stands at the path, the read returns at once with a status, and reads nothing
// that is not a regular file.
TEST(SafeFile, OnlyRegularFilesAreReadAndNeverPastTheLimit)
{
    const QString folder = CTestEnvironment::NewFolder("safe");
    ASSERT_TRUE(HostileFiles::MakeFifo(folder + "/pipe"));
    ASSERT_TRUE(HostileFiles::LinkTo("/dev/zero", folder + "/zero-link"));
    ASSERT_TRUE(HostileFiles::LinkTo(folder + "/pipe", folder + "/pipe-link"));
    WriteTestFile(folder + "/small", "abc");
    ASSERT_TRUE(HostileFiles::LinkTo(folder + "/small", folder + "/small-link"));
    WriteTestFile(folder + "/eleven", "0123456789A");
    WriteTestFile(folder + "/empty", "");

    struct Case {
        const char *name;
        QString path;
        qint64 limit;
        FileReadStatus status;
        QByteArray bytes;
    } cases[] = {
        {"regular", folder + "/small", 10, FileReadStatus::Ok, "abc"},
        {"link to a regular file", folder + "/small-link", 10, FileReadStatus::Ok, "abc"},
        {"exactly the limit", folder + "/eleven", 11, FileReadStatus::Ok, "0123456789A"},
        {"empty", folder + "/empty", 10, FileReadStatus::Ok, ""},
        {"one past the limit", folder + "/eleven", 10, FileReadStatus::TooLarge, ""},
        {"missing", folder + "/none", 10, FileReadStatus::CannotOpen, ""},
        {"named pipe", folder + "/pipe", 10, FileReadStatus::NotRegular, ""},
        {"link to a named pipe", folder + "/pipe-link", 10, FileReadStatus::NotRegular, ""},
        {"character device", "/dev/zero", 1 << 20, FileReadStatus::NotRegular, ""},
        {"link to a device", folder + "/zero-link", 1 << 20, FileReadStatus::NotRegular, ""},
        {"folder", folder, 10, FileReadStatus::NotRegular, ""},
        // A file that says it is empty and then holds more than the limit.
        {"size 0, longer content", "/proc/self/maps", 16, FileReadStatus::Grew, ""},
    };
    HostileFiles::CFifoUnblocker unblock(folder + "/pipe");
    for (const Case &c : cases) {
        zv::FileRead read;
        const double seconds = HostileFiles::SecondsOf([&] { read = zv::ReadRegularFile(c.path, c.limit); });
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.bytes, c.bytes) << c.name;
        EXPECT_LT(seconds, HostileFiles::kPromptSeconds) << c.name;
    }
    // A file of /proc whose size reads 0 is read whole.
    const zv::FileRead status = zv::ReadRegularFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status.Ok());
    EXPECT_TRUE(status.bytes.startsWith("Name:"));
}

TEST(SafeFile, CopyStreamsRegularFilesAndLeavesTheTargetOnFailure)
{
    const QString folder = CTestEnvironment::NewFolder("copy");
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 4096);
    WriteTestFile(folder + "/big", big);
    EXPECT_TRUE(zv::CopyRegularFile(folder + "/big", folder + "/copy").Ok());
    EXPECT_TRUE(ReadTestFile(folder + "/copy", "<missing>") == big);

    WriteTestFile(folder + "/target", "old");
    ASSERT_TRUE(HostileFiles::MakeFifo(folder + "/pipe"));
    HostileFiles::CFifoUnblocker unblock(folder + "/pipe");
    EXPECT_EQ(zv::CopyRegularFile(folder + "/pipe", folder + "/target").read, FileReadStatus::NotRegular);
    EXPECT_EQ(zv::CopyRegularFile("/dev/zero", folder + "/target").read, FileReadStatus::NotRegular);
    EXPECT_EQ(zv::CopyRegularFile(folder + "/big", folder + "/target", 1024).read, FileReadStatus::TooLarge);
    EXPECT_EQ(zv::CopyRegularFile(folder + "/none", folder + "/target").read, FileReadStatus::CannotOpen);
    EXPECT_EQ(ReadTestFile(folder + "/target", "<missing>"), "old");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3) << "no temporary file is left behind";
}

// A copy onto a full disk says why, small or large, over a file or where there was none:
// the old file keeps its bytes and nothing half written is left (never an empty file in
// its place).
TEST(SafeFile, ACopyOntoAFullDiskSaysWhyAndLeavesTheTarget)
{
    const QString folder = CTestEnvironment::NewFolder("copy-full");
    WriteTestFile(folder + "/small", QByteArray(2454, 's'));
    WriteTestFile(folder + "/large", QByteArray(300 * 1024, 'l'));
    CFullDisk disk(folder + "/full");
    if (!disk.Ok())
        GTEST_SKIP() << disk.Why().toStdString();
    ASSERT_TRUE(disk.Put("old", "old"));
    ASSERT_TRUE(disk.Fill());
    for (const char *source : {"small", "large"}) {
        for (const char *target : {"old", "new"}) {
            SCOPED_TRACE(std::string(source) + " onto " + target);
            const zv::FileCopy copy = zv::CopyRegularFile(folder + "/" + source, disk.Path(QLatin1String(target)));
            EXPECT_EQ(copy.read, FileReadStatus::Ok);
            EXPECT_FALSE(copy.write.ok);
            EXPECT_EQ(zv::WriteFailureReason(copy.write), "There is no space left on the device.");
        }
    }
    EXPECT_EQ(ReadTestFile(disk.Path("old"), "<missing>"), "old");
    EXPECT_EQ(QDir(disk.Path({})).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"filler", "old"}));
}

// A pipe where a file is written, or at the end of a link, is never replaced. (Only pipes
// of the test's own folder: a test that wrote through a link to a device as root would
// replace the device.)
TEST(SafeFile, WritingNeverReplacesAPipe)
{
    const QString folder = CTestEnvironment::NewFolder("write");
    ASSERT_TRUE(HostileFiles::MakeFifo(folder + "/pipe"));
    ASSERT_TRUE(HostileFiles::LinkTo(folder + "/pipe", folder + "/link"));
    WriteTestFile(folder + "/source", "logo");
    HostileFiles::CFifoUnblocker unblock(folder + "/pipe");
    EXPECT_FALSE(zv::IsReplaceableFile(folder + "/pipe"));
    EXPECT_FALSE(zv::IsReplaceableFile(folder + "/link"));
    EXPECT_FALSE(zv::IsReplaceableFile(folder));
    EXPECT_FALSE(zv::IsReplaceableFile("/dev/null"));
    EXPECT_TRUE(zv::IsReplaceableFile(folder + "/source"));
    EXPECT_TRUE(zv::IsReplaceableFile(folder + "/new"));
    EXPECT_FALSE(zv::WriteFileAtomically(folder + "/pipe", "x"));
    EXPECT_FALSE(zv::WriteFileAtomically(folder + "/link", "x"));
    const zv::FileCopy ontoPipe = zv::CopyRegularFile(folder + "/source", folder + "/link");
    EXPECT_EQ(ontoPipe.read, FileReadStatus::Ok);
    EXPECT_TRUE(ontoPipe.write.notAFile) << "a failed write says why";
    EXPECT_EQ(QFileInfo(folder + "/pipe").isFile(), false);
    EXPECT_EQ(QFileInfo(folder + "/link").isSymLink(), true);
    EXPECT_TRUE(zv::WriteFileAtomically(folder + "/new", "x"));
}

// A save through a link replaces the file it names and keeps the link; the old file's mode
// stays, a given mode is taken, and nothing is left beside the file.
TEST(AtomicFile, LinksAreFollowedAndModesKept)
{
    const QString folder = CTestEnvironment::NewFolder("atomic");
    QFile target(folder + "/target");
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("old");
    target.close();
    ASSERT_TRUE(QFile::setPermissions(folder + "/target", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ReadGroup));
    ASSERT_TRUE(QFile::link(folder + "/target", folder + "/link"));
    ASSERT_TRUE(zv::WriteFile(folder + "/link", "new").ok);
    EXPECT_TRUE(QFileInfo(folder + "/link").isSymLink());
    QFile now(folder + "/target");
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), "new");
    EXPECT_EQ(QFileInfo(folder + "/target").permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                         | QFileDevice::ReadGroup);
    ASSERT_TRUE(zv::WriteFile(folder + "/secret", "x", 0600).ok);
    EXPECT_EQ(QFileInfo(folder + "/secret").permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}
