// The lodgement credentials and the accreditation texts pasted into the program as it ships,
// with its real clipboard and Ctrl+V, each copied from a spreadsheet cell with its line end:
// stored and sent to the lodgement service as the cells, the password in the keyring, and a
// registration number with a tab stored as the field shows it. Each test has a keyring of its
// own (script/with-keyring), so that the password it stores is no other test's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include "app/CPreferences.h"
#include "app/ui/CMainFrame.h"
#include "common/CFileText.h"
#include "platform/CKeyring.h"
#include "reports/ui/CAccreditationAndSchemeInfo.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/LodgementServiceFixture.h"
#include "tests/app/shell/UserFolder.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/HeldKeyring.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

using Dialog = CAccreditationAndSchemeInfo;

struct ProgramLodgementPaste : LodgementServiceFixture {};

QString FieldText(CFieldDialog *dialog, int id)
{
    return static_cast<QLineEdit *>(dialog->Control(id))->text();
}

} // namespace

// A lodgement user id and a town on the Client Information page, and the registration number,
// CompanyId, user name and password in Options > Accreditation and Scheme Information, each
// pasted as a spreadsheet cell with its line end (the registration number two cells with a tab
// between): the fields show the cells; the upload sends them as they are, the password the
// service sees the one copied; the keyring and the user's data file keep them so, and the test
// file keeps the registration number with its tab.
TEST_F(ProgramLodgementPaste, CellsPastedWithTheirLineEndAreStoredAndSentAsTheCells)
{
    QString whyNot;
    if (!CHeldKeyring::OwnKeyring(whyNot))
        GTEST_SKIP() << whyNot.toStdString();
    ASSERT_TRUE(StartWithService(CTestEnvironment::NewFolder(QStringLiteral("paste-certificates")), "Lodged as 7"));
    OpenFile(CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld"));

    ASSERT_TRUE(Trigger(frame, QStringLiteral("Client Information")));
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<CClientInfoWindow *>(OpenPage(frame)); }, 20000));
    CPageWindow *client = OpenPage(frame);
    Paste(client->Control(CClientInfoWindow::LodgementUserId), QStringLiteral("U-42\n"));
    Paste(client->Control(CClientInfoWindow::BuildingCity), QStringLiteral("Bristol\r\n"));
    EXPECT_EQ(static_cast<QLineEdit *>(client->Control(CClientInfoWindow::BuildingCity))->text(),
              QStringLiteral("Bristol"));

    QStringList shown;
    answers.On(
        QStringLiteral("CAccreditationAndSchemeInfo"),
        [&shown](QWidget *w) {
            auto *dialog = static_cast<Dialog *>(w);
            Paste(dialog->Control(Dialog::RegistrationNumber), QStringLiteral("REG-000123\t2026"));
            Paste(dialog->Control(Dialog::CompanyId), QStringLiteral("COMP-77\r\n"));
            Paste(dialog->Control(Dialog::UserName), QStringLiteral("USER-42\u2028"));
            Paste(dialog->Control(Dialog::UserPassword), QStringLiteral("pw-secret\n"));
            for (int id : {Dialog::RegistrationNumber, Dialog::CompanyId, Dialog::UserName, Dialog::UserPassword})
                shown << FieldText(dialog, id);
            Click(dialog->Control(Dialog::Ok));
        },
        true);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Options/Accreditation and Scheme Information")));
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("REG-000123\t2026"), QStringLiteral("COMP-77"),
                                  QStringLiteral("USER-42"), QStringLiteral("pw-secret")}));

    ASSERT_TRUE(Trigger(frame, QStringLiteral("Upload Current Test to ATTMA Web Service")));
    ASSERT_TRUE(WaitFor([&] { return m_Replies.size() == 1 && !QApplication::activeModalWidget(); }, 60000));
    EXPECT_TRUE(m_Replies[0].contains(QStringLiteral("Lodged as 7"))) << m_Replies[0].toStdString();
    ASSERT_EQ(m_pServer->m_Requests.size(), 1);
    const QByteArray line = m_pServer->m_Requests[0].left(m_pServer->m_Requests[0].indexOf("\r\n"));
    const QString sent = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
    for (const char *element :
         {"<Username>USER-42</Username><Password>pw-secret</Password>",
          "<UserId>U-42</UserId><CompanyId>COMP-77</CompanyId>", "<PropertyCity>Bristol</PropertyCity>"})
        EXPECT_TRUE(sent.contains(QLatin1String(element))) << element << "\nsent: " << sent.toStdString();

    const QString saved = SaveAsPath(CTestEnvironment::NewFolder(QStringLiteral("paste-lodgement")) + "/Lodged.bld");
    EXPECT_EQ(CFileText::GetValueFromText(QStringLiteral("Registration_Number:"), saved),
              QStringLiteral("REG-000123\t2026"));
    EXPECT_EQ(CFileText::GetValueFromText(QStringLiteral("LodgementUserId:"), saved), QStringLiteral("U-42"));
    EXPECT_EQ(CFileText::GetValueFromText(QStringLiteral("Building_City:"), saved), QStringLiteral("Bristol"));

    EndProgram();
    EXPECT_EQ(CFileText::ReadDataFile(UserFolder(), QStringLiteral("LodgementUserData.dat")),
              QStringLiteral("CompanyId:COMP-77\r\nUserName:USER-42\r\nUserPassword:"));
    zv::CKeyring keyring(CStringTable::Get(Str::AppTitle), 60000); // the program's keyring service
    QString stored;
    EXPECT_EQ(keyring.Read(CPreferences::kPasswordKey, stored), zv::KeyringStatus::Ok)
        << keyring.LastError().toStdString();
    EXPECT_EQ(stored, QStringLiteral("pw-secret"));
}
