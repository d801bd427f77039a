// The files the view writes besides the test file (the report's PDF, the lodgement XML and
// the CSV lodgement file) on a full disk: the user is told why, as a failed save tells it,
// and a file that was there keeps its bytes.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CPageHost.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "reports/ui/CAccreditationAndSchemeInfo.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testrun/CTestGraph1.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/reports/LodgementFixtures.h"
#include "tests/support/CFullDisk.h"
#include "tests/support/CMemoryKeyring.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ViewWriteFailure : ::testing::Test {
    CScriptedMessages messages;
    ScriptedModals modals;
    CMemoryKeyring::Secrets secrets;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    std::deque<QString> answers; // the save dialogs' answers, in turn
    QStringList chosenTests;     // the CSV export's choice of test files
    CFileDialogService::Chooser oldChooser;
    CFileDialogService::ManyChooser oldManyChooser;

    void SetUp() override
    {
        messages.AnswerAllWith(zv::kIdOk);
        // The accreditation dialog gets a CompanyId; every other dialog is accepted.
        modals.answer = [](QDialog &dialog) {
            if (auto *accreditation = qobject_cast<CAccreditationAndSchemeInfo *>(&dialog)) {
                static_cast<QLineEdit *>(accreditation->Control(CAccreditationAndSchemeInfo::CompanyId))
                    ->setText(QStringLiteral("C-1"));
                accreditation->accept();
                return accreditation->result();
            }
            return int(QDialog::Accepted);
        };
        oldChooser = CFileDialogService::SetChooser([this](const FileDialogRequest &) {
            if (answers.empty())
                return QString();
            const QString answer = answers.front();
            answers.pop_front();
            return answer;
        });
        oldManyChooser = CFileDialogService::SetManyChooser([this](const FileDialogRequest &) { return chosenTests; });
        ViewServices services;
        services.makeSecretStore = [this] { return std::unique_ptr<zv::ISecretStore>(new CMemoryKeyring(secrets)); };
        CMainFrame::s_bShowStartupPanel = false;
        frame = std::make_unique<CMainFrame>(modals.Services(std::move(services)));
        ASSERT_TRUE(frame->Create());
        view = frame->View();
    }
    void TearDown() override
    {
        if (view)
            view->TestFile().m_bTestOpen = false;
        frame.reset();
        CFileDialogService::SetChooser(oldChooser);
        CFileDialogService::SetManyChooser(oldManyChooser);
    }
};

// Every writer the view has besides the save, to an old name and a new one.
TEST_F(ViewWriteFailure, AFullDiskIsToldAndTheOldFileKept)
{
    // A test with results and a lodgement user id, saved where there is room: the CSV
    // export gathers it.
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("writefail"));
    const QString saved = folder + QStringLiteral("/Plot 7.bld");
    ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
    // The user id comes with a file, never typed: the page holds it hidden.
    view->TestInfo().m_ClientInfo.m_strLodgementUserId = QStringLiteral("U-1");
    if (CPageWindow *page = view->Pages().Window(PageCode::ClientInfo))
        static_cast<QLineEdit *>(page->Control(CClientInfoWindow::LodgementUserId))->setText(QStringLiteral("U-1"));
    view->TestInfo().m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    AddLodgementStation(*view->TestGraph(), view->TestInfo().m_Environment, 0);
    answers.push_back(saved);
    ASSERT_TRUE(view->Commands().Execute(Cmd::SaveCurrentTestFile));
    ASSERT_TRUE(QFile::exists(saved));
    chosenTests = {saved};
    ASSERT_TRUE(view->Commands().Execute(Cmd::AccreditationInfo)); // the CompanyId entered

    CFullDisk disk(folder + QStringLiteral("/full"));
    if (!disk.Ok())
        GTEST_SKIP() << disk.Why().toStdString();
    const QByteArray oldBytes("what the engineer wrote before");
    for (const char *name : {"old.pdf", "old.xml", "old.csv"})
        ASSERT_TRUE(disk.Put(QLatin1String(name), oldBytes));
    ASSERT_TRUE(disk.Fill());

    const struct {
        int command;
        const char *extension;
        QString firstWords; // the writer's own words before the reason
    } writers[] = {
        {Cmd::PdfTestReport, "pdf",
         QStringLiteral("There is an error in saving the PDF file.\n\nThe file with this name may be open\n in another "
                        "program such as the PDF Viewer.")},
        {Cmd::ExportXml, "xml", QStringLiteral("Unable to save file")},
        {Cmd::ExportCsv, "csv", QStringLiteral("Unable to save file")},
    };
    for (const auto &w : writers) {
        for (bool existed : {true, false}) {
            const QString path = disk.Path(QLatin1String(existed ? "old." : "new.") + QLatin1String(w.extension));
            SCOPED_TRACE(path.toStdString());
            messages.Clear();
            messages.AnswerAllWith(zv::kIdOk);
            answers.push_back(path);
            ASSERT_TRUE(view->Commands().Execute(w.command));
            ASSERT_EQ(messages.Asked().size(), 1u);
            const QString said = messages.Asked()[0].text;
            EXPECT_TRUE(said.startsWith(w.firstWords)) << said.toStdString();
            EXPECT_TRUE(said.contains(path)) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("There is no space left on the device."))) << said.toStdString();
            EXPECT_TRUE(said.endsWith(existed ? QStringLiteral("The file was not changed.")
                                              : QStringLiteral("No file was written.")))
                << said.toStdString();
            if (existed)
                EXPECT_EQ(Bytes(path), oldBytes);
            else
                EXPECT_FALSE(QFile::exists(path));
        }
    }
    // No temporary file is left beside them.
    EXPECT_EQ(QDir(disk.Path({})).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{QStringLiteral("filler"), QStringLiteral("old.csv"), QStringLiteral("old.pdf"),
                           QStringLiteral("old.xml")}));
}

} // namespace
