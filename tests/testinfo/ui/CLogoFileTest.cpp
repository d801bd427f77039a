// Report logos from files a user may really pick: huge pictures in small files, files far
// larger than memory, pipes. None is read whole; each is stored, stored scaled, or refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QtEndian>

#include "common/ui/CFileDialogService.h"
#include "testinfo/CBusinessInfo.h"
#include "testinfo/ui/CBusinessInfoWindow.h"
#include "testinfo/ui/CLogoFile.h"
#include "tests/support/CHostileFiles.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

using CLogoFile::Result;

// The two headers of a 24-bit Windows bitmap of the given size, with no pixels after them.
QByteArray BitmapHeader(qint32 width, qint32 height)
{
    QByteArray h(54, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, h.data() + at); };
    h[0] = 'B';
    h[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(width));
    put32(22, static_cast<quint32>(height));
    put16(26, 1);
    put16(28, 24);
    return h;
}

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

TEST(LogoFile, PicturesAreStoredScaledOrRefusedByTheirDecodedSize)
{
    const QString in = CTestEnvironment::NewFolder("logo-in");
    const QString out = CTestEnvironment::NewFolder("logo-out");
    // 5600 x 5600 pixels in a small file (a PNG, whatever its name says).
    QImage huge(5600, 5600, QImage::Format_Mono);
    huge.fill(1);
    const QByteArray hugePng = Encoded(huge, "PNG");
    ASSERT_LT(hugePng.size(), 200 * 1024);
    QImage small(40, 20, QImage::Format_RGB32);
    small.fill(Qt::darkBlue);
    QImage wide(6000, 300, QImage::Format_RGB32);
    wide.fill(Qt::red);

    struct Case {
        const char *name;
        QString file;
        QString extension;
        Result result;
        QSize stored; // of the stored bitmap; empty when none is stored
    } cases[] = {
        {"small jpeg", WriteTestFile(in + "/small.jpg", Encoded(small, "JPG")), ".jpg", Result::Stored, {40, 20}},
        {"small bitmap", WriteTestFile(in + "/small.bmp", Encoded(small, "BMP")), ".bmp", Result::Stored, {40, 20}},
        {"5600 square png named jpg", WriteTestFile(in + "/huge.jpg", hugePng), ".jpg", Result::Scaled, {2480, 2480}},
        {"6000 wide jpeg", WriteTestFile(in + "/wide.jpg", Encoded(wide, "JPG")), ".jpg", Result::Scaled, {2480, 124}},
        {"30000 square bitmap header", WriteTestFile(in + "/vast.bmp", BitmapHeader(30000, 30000)), ".bmp", Result::Refused, {}},
        {"bitmap that is none", WriteTestFile(in + "/text.bmp", "just text"), ".bmp", Result::Refused, {}},
        {"empty tiff", WriteTestFile(in + "/empty.tif", ""), ".tif", Result::Refused, {}},
    };
    for (const Case &c : cases) {
        const QString target = out + "/" + QString::fromLatin1(c.name).replace(' ', '-');
        EXPECT_EQ(CLogoFile::StoreLogo(c.file, c.extension, target).result, c.result) << c.name;
        if (c.stored.isEmpty()) {
            EXPECT_FALSE(QFile::exists(target + ".bmp")) << c.name;
            continue;
        }
        QImageReader stored(target + ".bmp");
        EXPECT_EQ(stored.format(), "bmp") << c.name;
        EXPECT_EQ(stored.size(), c.stored) << c.name;
    }
    // A bitmap of a printable size is kept as it was.
    EXPECT_EQ(ReadTestFile(out + "/small-bitmap.bmp"), ReadTestFile(in + "/small.bmp"));
}

TEST(LogoFile, FilesLargerThanMemoryAndPipesAreNeverReadWhole)
{
    const QString in = CTestEnvironment::NewFolder("logo-in");
    const QString out = CTestEnvironment::NewFolder("logo-out");
    // A 5 GB file that takes no disk: it has no data, only a length.
    QFile sparse(in + "/vast.emf");
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(5LL * 1024 * 1024 * 1024));
    sparse.close();
    EXPECT_LT(HostileFiles::SecondsOf([&] {
                  EXPECT_EQ(CLogoFile::StoreLogo(in + "/vast.emf", ".emf", out + "/vast").result, Result::Refused);
              }),
              10.0);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no copy is left half-written";

    QByteArray emf(3 * 1024 * 1024 + 5, 'e');
    WriteTestFile(in + "/mark.emf", emf);
    EXPECT_EQ(CLogoFile::StoreLogo(in + "/mark.emf", ".emf", out + "/mark").result, Result::Stored);
    EXPECT_TRUE(ReadTestFile(out + "/mark.emf") == emf);

    ASSERT_TRUE(HostileFiles::MakeFifo(in + "/pipe.emf"));
    ASSERT_TRUE(HostileFiles::MakeFifo(in + "/pipe.jpg"));
    HostileFiles::CFifoUnblocker unblockEmf(in + "/pipe.emf");
    HostileFiles::CFifoUnblocker unblockJpg(in + "/pipe.jpg");
    for (const QString &ext : {QStringLiteral(".emf"), QStringLiteral(".jpg")}) {
        Result result = Result::Stored;
        EXPECT_LT(
            HostileFiles::SecondsOf([&] { result = CLogoFile::StoreLogo(in + "/pipe" + ext, ext, out + "/p").result; }),
            HostileFiles::kPromptSeconds);
        EXPECT_EQ(result, Result::Refused);
    }
    EXPECT_EQ(CLogoFile::StoreLogo("/dev/zero", ".bmp", out + "/zero").result, Result::Refused);
}

// In the dialog: a refused picture is the "could not be loaded" message and the position's
// logo stays as it was.
TEST(LogoFile, TheDialogSaysARefusedPictureCouldNotBeLoaded)
{
    const QString user = CTestEnvironment::NewFolder("user");
    const QString in = CTestEnvironment::NewFolder("logo-in");
    QImage small(40, 20, QImage::Format_RGB32);
    small.fill(Qt::darkBlue);
    const QByteArray before = Encoded(small, "BMP");
    WriteTestFile(user + "/ReportLogo-Header.bmp", before);
    const QString picked = WriteTestFile(in + "/vast.bmp", BitmapHeader(30000, 30000));
    const auto previous = CFileDialogService::SetChooser([&](const FileDialogRequest &) { return picked; });
    CScriptedMessages messages;
    messages.Answer(zv::kIdYes); // replace?
    messages.Answer(zv::kIdOk);  // could not be loaded
    CBusinessInfo record;
    {
        CBusinessInfoWindow window(record, user, in);
        window.open();
        static_cast<QPushButton *>(window.Control(CBusinessInfoWindow::LoadLogo))->click();
    }
    CFileDialogService::SetChooser(previous);
    ASSERT_EQ(messages.Asked().size(), 2u);
    EXPECT_EQ(messages.Asked()[1].text, "The logo file could not be loaded.");
    EXPECT_EQ(ReadTestFile(user + "/ReportLogo-Header.bmp"), before);
}
