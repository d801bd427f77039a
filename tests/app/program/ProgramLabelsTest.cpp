// Every label of the program's pages and dialogs whole at every window size, from the smallest
// to a 2560×1440 screen's: its text inside its box, measured with the label's own font as the
// label draws it (wrapped at its width where it wraps), and inside every widget around it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

#include "common/ui/CPagePlacement.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/ui/CManualDataEntryWindow.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

const struct {
    QSize size;
    const char *name;
} kSizes[] = {
    {{640, 480}, "640x480"}, {{1600, 1000}, "1600x1000"}, {{1920, 1080}, "1920x1080"}, {{2560, 1440}, "2560x1440"}};

struct ProgramLabels : ProgramRun {
    QString sizeName;

    // A manual test whose pages and dialogs are filled, with its results.
    static QString ManualTest()
    {
        return CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld");
    }

    // The page shown once it is fitted to the view as it is now.
    CPageWindow *FittedPage() const
    {
        CPageWindow *page = OpenPage(frame);
        if (!page || !page->parentWidget())
            return nullptr;
        const QRect fitted =
            CPagePlacement::FitPage(page->TemplateSize(), QPoint(0, 0), page->parentWidget()->size()).rect;
        return page->geometry() == fitted ? page : nullptr;
    }
    void ResizeFrame(QSize size, const char *name)
    {
        sizeName = QString::fromLatin1(name);
        frame->showNormal();
        frame->resize(size);
        ASSERT_TRUE(WaitFor([&] { return frame->size() == size && FittedPage(); })) << name;
    }
    // The window's cut labels, told with the window and the size; a picture of it kept.
    void CheckLabels(QWidget *window, const QString &name)
    {
        SaveScreenshot(window, QStringLiteral("labels-%1-%2").arg(name, sizeName));
        EXPECT_EQ(LayoutChecks::CutLabels(window), std::vector<std::string>())
            << name.toStdString() << " at " << sizeName.toStdString();
    }
    // A dialog of this class, opened by open(), checked as it shows; then inside() runs on it
    // (it may open a dialog of its own) and the button of this caption closes it.
    void CheckDialog(const QString &className, const std::function<void()> &open, const QString &close,
                     const std::function<void(QWidget *)> &inside = {})
    {
        bool checked = false;
        answers.Remove(className);
        answers.On(
            className,
            [&, className, close, inside](QWidget *w) {
                CheckLabels(w, className);
                if (inside)
                    inside(w);
                checked = true;
                if (QAbstractButton *button = Button(w, close))
                    return Click(button);
                ADD_FAILURE() << className.toStdString() << " has no button " << close.toStdString();
                static_cast<QDialog *>(w)->reject();
            },
            true);
        open();
        EXPECT_TRUE(WaitFor([&] { return checked; })) << className.toStdString() << " at " << sizeName.toStdString();
        answers.Remove(className);
    }
};

} // namespace

// The pages walked with Next from the client's to the test screen, then the results and the
// deviations from the Goto menu, at each size.
TEST_F(ProgramLabels, EveryLabelOfEveryPageIsWholeAtEveryWindowSize)
{
    StartProgram();
    OpenFile(ManualTest());
    for (const auto &[size, name] : kSizes) {
        ResizeFrame(size, name);
        ASSERT_TRUE(Trigger(frame, QStringLiteral("Client Information")));
        ASSERT_TRUE(WaitFor([&] { return qobject_cast<CClientInfoWindow *>(FittedPage()); })) << name;
        QStringList walked;
        for (CPageWindow *page = FittedPage(); page && walked.size() < 8;) {
            walked << QString::fromLatin1(page->metaObject()->className());
            CheckLabels(page, walked.back() + QString::number(walked.size()));
            QAbstractButton *next = Button(page, QStringLiteral("Next"));
            if (qobject_cast<CTestScreenWindow *>(page) || !next)
                break;
            Click(next);
            ASSERT_TRUE(WaitFor([&] { return FittedPage() && FittedPage() != page; }))
                << walked.join(u' ').toStdString();
            page = FittedPage();
        }
        EXPECT_EQ(walked, QStringList({"CClientInfoWindow", "CBuildingInfoWindow", "CCommentsWindow", "CCommentsWindow",
                                       "CTestSettingsWindow", "CTestScreenWindow"}))
            << name;
        for (const char *item : {"Test Results", "Deviations from Standard - Equipment and Measurment Data"}) {
            CPageWindow *before = OpenPage(frame);
            ASSERT_TRUE(Trigger(frame, QString::fromLatin1(item))) << item;
            ASSERT_TRUE(WaitFor([&] { return FittedPage() && FittedPage() != before; })) << item;
            CheckLabels(FittedPage(), QString::fromLatin1(FittedPage()->metaObject()->className()));
        }
    }
}

// The dialogs of the menus and of the pages' buttons (the custom pressures of an automatic
// test's settings, the data table of a manual test's screen), at each size of the window they
// open over.
TEST_F(ProgramLabels, EveryLabelOfEveryDialogIsWholeAtEveryWindowSize)
{
    StartProgram();
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    const auto menu = [this](const char *item) {
        return [this, item] { EXPECT_TRUE(Trigger(frame, QString::fromLatin1(item))) << item; };
    };
    const auto settingsPage = [this]() -> CPageWindow * {
        EXPECT_TRUE(Trigger(frame, QStringLiteral("Test Settings")));
        EXPECT_TRUE(WaitFor([&] { return qobject_cast<CTestSettingsWindow *>(FittedPage()); }));
        return FittedPage();
    };
    for (const auto &[size, name] : kSizes) {
        ResizeFrame(size, name);
        CheckDialog(QStringLiteral("CBusinessInfoWindow"), menu("Business Info"), QStringLiteral("Cancel"));
        CheckDialog(
            QStringLiteral("CEquipmentInfoWindow"), menu("Equipment Info"), QStringLiteral("OK"), [this](QWidget *w) {
                CheckDialog(
                    QStringLiteral("CFanCalibrationWindow"),
                    [w] { Click(Button(w, QStringLiteral("Enter Custom Fan Calibration"))); }, QStringLiteral("OK"));
            });
        CheckDialog(QStringLiteral("CComPortSelectDialog"), menu("COM Port Selection."), QStringLiteral("OK"));
        CheckDialog(QStringLiteral("CAccreditationAndSchemeInfo"), menu("Accreditation and Scheme Information"),
                    QStringLiteral("Cancel"));

        CPageWindow *settings = settingsPage();
        ASSERT_NE(settings, nullptr);
        Click(settings->Control(CTestSettingsWindow::CustomSet));
        CheckDialog(
            QStringLiteral("CCustomPressuresWindow"),
            [settings] { Click(settings->Control(CTestSettingsWindow::EditCustom)); }, QStringLiteral("OK"));
        Click(settings->Control(CTestSettingsWindow::DefaultSet));
        Click(settings->Control(CTestSettingsWindow::Manual));

        ASSERT_TRUE(Trigger(frame, QStringLiteral("Test Graph")));
        ASSERT_TRUE(WaitFor([&] { return qobject_cast<CTestScreenWindow *>(FittedPage()); })) << name;
        auto *screen = static_cast<CTestScreenWindow *>(FittedPage());
        CheckDialog(
            QStringLiteral("CHelpDialog"), [&] { Click(Button(screen, QStringLiteral("Help"))); },
            QStringLiteral("Exit Help"));
        CheckDialog(
            QStringLiteral("CManualDataEntryWindow"), [&] { Click(screen->Control(CTestScreenWindow::DataTable)); },
            QStringLiteral("OK"),
            [this](QWidget *w) {
                auto *table = static_cast<CFieldDialog *>(w);
                CheckDialog(
                    QStringLiteral("CBaselineDataEntryWindow"),
                    [table] { Click(table->Control(CManualDataEntryWindow::ZeroFlow)); }, QStringLiteral("Cancel"));
                CheckDialog(
                    QStringLiteral("CEnvironmentalConditionsWindow"),
                    [table] { Click(table->Control(CManualDataEntryWindow::EnvironmentalConditions)); },
                    QStringLiteral("OK"));
            });
        settings = settingsPage();
        ASSERT_NE(settings, nullptr);
        Click(settings->Control(CTestSettingsWindow::Auto));
    }
}
