// The logos of a report: a damaged one named and left out, metafile logos drawn and
// damaged ones refused, every logo inside its box.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include "reports/ui/CReportCanvas.h"
#include "reports/ui/CMetafileLogo.h"
#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

TEST(TestReport, ADamagedLogoIsNamedAndTheReportPrintsWithoutIt)
{
    // Damaged logos are reported through messages; answering every one with OK lets the report
    // carry on to its PDF instead of waiting on a reply.
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("logos"));
    // The header logo is damaged bytes, the footer-left a sound bitmap and the footer-right an EMF
    // that is only text: the two bad ones should each give a problem, and the sound one none.
    QFile bad(folder + QStringLiteral("/ReportLogo-Header.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("BM\xff\xff\xff\x7f") + QByteArray(64, '\xee'));
    bad.close();
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 160));
    ASSERT_TRUE(logo.save(folder + QStringLiteral("/ReportLogo-FooterLeft.bmp"), "BMP"));
    QFile emf(folder + QStringLiteral("/ReportLogo-FooterRight.emf"));
    ASSERT_TRUE(emf.open(QIODevice::WriteOnly));
    emf.write("not a metafile");
    emf.close();
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("logos"));
    EXPECT_EQ(PdfPageCount(path), 4);
    // The problems come in the order the logos are tried, header first, so the indices below name
    // the files.
    ASSERT_EQ(report.Problems().size(), 2);
    EXPECT_TRUE(report.Problems()[0].contains(QStringLiteral("ReportLogo-Header.bmp")));
    EXPECT_TRUE(report.Problems()[1].contains(QStringLiteral("ReportLogo-FooterRight.emf")));
}

// A small Windows metafile: a header, one rectangle, the end record.
QByteArray MakeMetafile()
{
    QByteArray data;
    // Each value is written low byte first, four bytes a value.
    auto u32 = [&data](quint32 v) {
        for (int i = 0; i < 4; ++i)
            data.append(char((v >> (8 * i)) & 0xff));
    };
    // The header's size of 88 is the 22 four-byte values from here to the rectangle record.
    u32(1), u32(88);                           // header record
    u32(0), u32(0), u32(199), u32(99);         // bounds: twice as wide as high
    u32(0), u32(0), u32(4000), u32(2000);      // frame, 0.01 mm
    u32(0x464D4520), u32(0x10000), u32(132), u32(3);
    u32(1), u32(0), u32(0), u32(0);            // handles, description, palette
    u32(1024), u32(768), u32(320), u32(240);   // device size in pixels and millimetres
    u32(43), u32(24), u32(10), u32(10), u32(190), u32(90); // rectangle
    u32(14), u32(20), u32(0), u32(16), u32(20);            // end of file
    // The 33 values make 132 bytes, the total the header states, so the truncated copy of 120
    // bytes ends inside the end-of-file record.
    return data;
}

TEST(TestReport, MetafileLogosAreDrawnAndDamagedOnesRefused)
{
    const QByteArray good = MakeMetafile();
    EXPECT_TRUE(CMetafileLogo::HasSoundHeader(good));
    QByteArray truncated = good.left(120);
    EXPECT_FALSE(CMetafileLogo::HasSoundHeader(truncated));
    QByteArray lying = good;
    lying[48] = char(0xff); // a total size beyond the data
    EXPECT_FALSE(CMetafileLogo::HasSoundHeader(lying));
    QByteArray loop = good;
    loop[92] = 0; // a record of size 0 would never end
    EXPECT_FALSE(CMetafileLogo::HasSoundHeader(loop));

    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("emf"));
    QFile file(folder + QStringLiteral("/ReportLogo-Header.emf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(good);
    file.close();
    QFile bad(folder + QStringLiteral("/ReportLogo-FooterLeft.emf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(truncated);
    bad.close();
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    QImage page(1200, 1700, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // The page image is 1200 by 1700 pixels and the canvas 11900 by 16840 units, so the 0.1 scale
    // maps about ten canvas units to a pixel.
    painter.scale(0.1, 0.1);
    CReportCanvas canvas(painter, 11900, 16840);
    // Index 0 is the header logo; its bounds are twice as wide as high, so the 3000-wide box gives
    // a height near 1500.
    const QSize size = report.DrawReportLogos(canvas, {0, 0, 3000, -3000}, 0);
    painter.end();
    EXPECT_EQ(size.width(), 3000);
    EXPECT_NEAR(size.height(), 1500, 40);
    // The 3000 by 1500 logo covers about 300 by 150 pixels at the top left, and the rectangle
    // spans 10 to 190 of the 200-wide bounds, so this pixel falls on it.
    EXPECT_LT(qGray(page.pixel(150, 70)), 250); // the rectangle's outline or fill is on the page
    EXPECT_TRUE(report.Problems().isEmpty());
    // The first painter has ended, so the footer logo is drawn with a new painter and canvas on
    // the same page.
    QPainter again(&page);
    CReportCanvas other(again, 11900, 16840);
    // Index 1 is the truncated footer-left metafile: it draws nothing and adds exactly one
    // problem.
    EXPECT_EQ(report.DrawReportLogos(other, {0, 0, 3000, -3000}, 1), QSize(0, 0));
    ASSERT_EQ(report.Problems().size(), 1);
    EXPECT_TRUE(report.Problems()[0].contains(QStringLiteral("ReportLogo-FooterLeft.emf")));
}

// A logo keeps its proportions and sits at the top left of its box.
TEST(TestReport, LogosFitTheirBoxes)
{
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("fit"));
    QImage square(100, 100, QImage::Format_RGB32);
    square.fill(Qt::red);
    ASSERT_TRUE(square.save(folder + QStringLiteral("/ReportLogo-Header.bmp"), "BMP"));
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(folder + QStringLiteral("/ReportLogo-FooterLeft.bmp"), "BMP"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    QImage page(1200, 1700, QImage::Format_RGB32);
    QPainter painter(&page);
    CReportCanvas canvas(painter, 11900, 16840);
    // The 100 by 100 square in a 3000 by 1000 box is limited by the height, giving 1000 by 1000.
    EXPECT_EQ(report.DrawReportLogos(canvas, {0, 0, 3000, -1000}, 0), QSize(1000, 1000));
    // The 300 by 100 logo in a 1500 by 1500 box is limited by the width, giving 1500 by 500; index
    // 2 has no file in the folder and takes no room.
    EXPECT_EQ(report.DrawReportLogos(canvas, {0, 0, 1500, -1500}, 1), QSize(1500, 500));
    EXPECT_EQ(report.DrawReportLogos(canvas, {0, 0, 1500, -1500}, 2), QSize(0, 0));
}

} // namespace
