// The program on a machine whose user data folder is on a full disk: what it cannot store
// there is told with why, and it works on from the program folder's files.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "app/ui/CMainFrame.h"
#include "testinfo/ui/CBusinessInfoWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/app/shell/UserFolder.h"
#include "tests/support/CFullDisk.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

// The first start with the user data folder full: the engineer is told once, with why,
// that the default files could not be copied, and a new test still has the default
// settings. A logo loaded in Business Info is told as not stored, with where and why, and
// the logo loaded before stays as it was.
TEST_F(ProgramRun, AFullUserDataFolderIsToldWithWhyAtTheFirstStartAndWhenALogoIsLoaded)
{
    QString user = UserFolder();
    user.chop(1);
    CFullDisk disk(user);
    if (!disk.Ok())
        GTEST_SKIP() << disk.Why().toStdString();
    const QByteArray oldLogo("the logo the reports print");
    ASSERT_TRUE(disk.Put(QStringLiteral("ReportLogo-Header.bmp"), oldLogo));
    ASSERT_TRUE(disk.Fill());

    QStringList told; // every notice of the run, as its window showed it
    const auto record = [this, &told](const QString &text) {
        answers.On(text, [&told](QWidget *w) {
            told << CModalAnswerer::Describe(w);
            SaveScreenshot(w, QStringLiteral("program-full-disk-%1").arg(told.size()));
            ClickButton(w, QStringLiteral("OK"));
        });
    };
    record(QStringLiteral("could not be copied into the user data folder"));
    record(QStringLiteral("The logo file could not be stored."));
    record(QStringLiteral("Unable to store the settings in"));
    StartProgram();
    ASSERT_TRUE(WaitFor([&] { return told.size() == 1; }, 20000));
    const QString start = told[0];
    for (const char *name : {"DefaultUnits.dat", "DefaultEquipmentInfo.dat", "DefaultSettings.dat"})
        EXPECT_TRUE(start.contains(disk.Path(QLatin1String(name)))) << start.toStdString();
    EXPECT_TRUE(start.contains(QStringLiteral("There is no space left on the device."))) << start.toStdString();
    EXPECT_TRUE(start.contains(QStringLiteral("No file was written."))) << start.toStdString();

    ASSERT_TRUE(Trigger(frame, QStringLiteral("New Test")));
    ASSERT_TRUE(WaitFor([&] { return OpenPage(frame) != nullptr; }, 20000));
    const QString saved =
        SaveAsPath(CTestEnvironment::NewFolder(QStringLiteral("full-disk")) + QStringLiteral("/Plot 9.bld"));
    for (const char *line : {"\nBuild_Test_Mode: D\n", "\nData_samples: 100\n", "\nTarget_Tolerance: 2.0\n"})
        EXPECT_TRUE(saved.contains(QLatin1String(line))) << line;

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const QString picked = CTestEnvironment::NewFolder(QStringLiteral("pictures")) + QStringLiteral("/logo.jpg");
    ASSERT_TRUE(picture.save(picked, "JPG"));
    answers.OnClick(QStringLiteral("A logo file is already loaded"), QStringLiteral("Yes"), true);
    AnswerFileDialogWith(picked);
    answers.On(
        QStringLiteral("CBusinessInfoWindow"),
        [](QWidget *w) {
            ClickButton(w, QStringLiteral("Load New Logo"));
            ClickButton(w, QStringLiteral("Cancel"));
        },
        true);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Business Info")));
    ASSERT_TRUE(WaitFor([&] { return told.size() == 2; }, 20000));
    const QString logo = told[1];
    EXPECT_TRUE(logo.contains(disk.Path(QStringLiteral("ReportLogo-Header.bmp")))) << logo.toStdString();
    EXPECT_TRUE(logo.contains(QStringLiteral("There is no space left on the device."))) << logo.toStdString();
    EXPECT_TRUE(logo.contains(QStringLiteral("The file was not changed."))) << logo.toStdString();
    QFile kept(disk.Path(QStringLiteral("ReportLogo-Header.bmp")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), oldLogo);

    // Closed, the preferences cannot be stored either: told once more, about them.
    EndProgram();
    ASSERT_EQ(told.size(), 3) << told.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(told[2].contains(QStringLiteral("There is no space left on the device."))) << told[2].toStdString();
    EXPECT_EQ(told.filter(QStringLiteral("could not be copied")).size(), 1) << "the start's notice told once";
}
