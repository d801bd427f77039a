// The lodgement of a test opened from the File menu: refused, naming the field, while a
// building number is one the page would not take.
#include <gtest/gtest.h>

#include <utility>

#include <QAbstractButton>
#include <QFile>
#include <QString>
#include <QStringList>

#include "testinfo/ui/CBuildingInfoWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

// A test whose volume the Building Information page would not take, opened from the File
// menu: its XML export and its upload are refused, naming the field and its text, before a
// file is asked for or a credential; corrected on the page, the export goes on.
TEST_F(ProgramRun, ALodgementWaitsForAVolumeThePageTakes)
{
    StartProgram();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("lodge-volume"));
    QString text =
        TestFileText(CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld"));
    for (const auto &[line, replacement] :
         {std::pair{QStringLiteral("\nDwelling_Volume: 200\n"), QStringLiteral("\nDwelling_Volume: two hundred\n")},
          std::pair{QStringLiteral("\nLodgementUserId: \n"), QStringLiteral("\nLodgementUserId: U-1\n")}}) {
        ASSERT_TRUE(text.contains(line)) << line.toStdString();
        text.replace(line, replacement);
    }
    QFile file(folder + QStringLiteral("/Volume.bld"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    file.close();
    answers.OnClick(QStringLiteral("incomplete or damaged"), QStringLiteral("OK"));
    QStringList refused;
    answers.On(QStringLiteral("cannot be lodged"), [&refused](QWidget *w) {
        refused << CModalAnswerer::Describe(w);
        Click(Button(w, QStringLiteral("OK")));
    });
    OpenFile(file.fileName());
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Export XML File for Current Test")));
    ASSERT_TRUE(WaitFor([&] { return refused.size() == 1; }, 20000));
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Upload Current Test to ATTMA Web Service")));
    ASSERT_TRUE(WaitFor([&] { return refused.size() == 2; }, 20000));
    for (const QString &r : refused)
        EXPECT_TRUE(r.contains(QStringLiteral("Volume: \"two hundred\""))) << r.toStdString();
    EXPECT_TRUE(refused[0].contains(QStringLiteral("Nothing has been written.")));
    EXPECT_TRUE(refused[1].contains(QStringLiteral("Nothing has been sent.")));
    EXPECT_EQ(answers.Answered().count(QStringLiteral("QFileDialog")), 1) << "only the file opened was asked for";

    // The volume typed on the page: the export asks for the CompanyId (No ends it).
    auto *building = NextTo<CBuildingInfoWindow>();
    ASSERT_NE(building, nullptr);
    Type(building->Control(CBuildingInfoWindow::Volume), QStringLiteral("200"));
    const QString companyId = QStringLiteral("CompanyId lodgement credential");
    answers.OnClick(companyId, QStringLiteral("No"), true);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Export XML File for Current Test")));
    EXPECT_TRUE(WaitFor([&] { return answers.Answered().contains(companyId); }, 20000));
    EXPECT_EQ(refused.size(), 2);
}
