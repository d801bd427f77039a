// The lodgement password and a keyring that does not answer in time, in the program as it
// ships: each test runs with a keyring of its own (script/with-keyring), which it stops while
// the program asks it and lets go afterwards.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QLineEdit>

#include "app/CPreferences.h"
#include "app/ui/CMainFrame.h"
#include "platform/CKeyring.h"
#include "reports/ui/CAccreditationAndSchemeInfo.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/HeldKeyring.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

struct ProgramKeyring : ProgramFixture {
    // Options > Accreditation and Scheme Information, answered by `answer` once.
    void OpenAccreditation(std::function<void(CAccreditationAndSchemeInfo *)> answer)
    {
        answers.On(
            QStringLiteral("CAccreditationAndSchemeInfo"),
            [answer](QWidget *w) { answer(static_cast<CAccreditationAndSchemeInfo *>(w)); }, true);
        ASSERT_TRUE(Trigger(frame, QStringLiteral("Options/Accreditation and Scheme Information")));
    }
};

} // namespace

// A new password given, OK pressed, while the keyring is stopped: at the keyring's time-out
// the program tells that the keyring did not answer, that the password is used for this
// session, and that the keyring may still store it. The password is the session's; once the
// keyring goes on, it holds the new password.
TEST_F(ProgramKeyring, APasswordTheKeyringAnswersLateIsUsedForTheSessionAndStoredWhenItAnswers)
{
    QString whyNot;
    const pid_t keyringPid = CHeldKeyring::OwnKeyring(whyNot);
    if (!keyringPid)
        GTEST_SKIP() << whyNot.toStdString();
    ASSERT_TRUE(StartProgram());
    const QString password = QStringLiteral("n3w lodgement password");
    QString told;
    answers.On(
        QStringLiteral("keyring (Secret Service)"),
        [&told](QWidget *w) {
            told = CModalAnswerer::Describe(w);
            SaveScreenshot(w, QStringLiteral("keyring-late-password"));
            Click(Button(w, QStringLiteral("OK")));
        },
        true);
    // The program asked the keyring for the password as it started. On a busy machine that
    // request may have been given up after its 5 s and still be out: the program would then
    // not send the new password at all. A request with time to spare waits for it first, so the
    // keyring is held with none of the program's requests out.
    zv::CKeyring keyring(CStringTable::Get(Str::AppTitle), 120000); // the program's keyring service
    QString stored;
    const zv::KeyringStatus before = keyring.Read(CPreferences::kPasswordKey, stored);
    ASSERT_TRUE(before == zv::KeyringStatus::Ok || before == zv::KeyringStatus::NotFound)
        << keyring.LastError().toStdString();
    CHeldKeyring held(keyringPid);
    ASSERT_TRUE(held.Held()) << held.Error().toStdString();
    OpenAccreditation([&password](CAccreditationAndSchemeInfo *dialog) {
        Type(dialog->Control(CAccreditationAndSchemeInfo::UserPassword), password);
        Click(dialog->Control(CAccreditationAndSchemeInfo::Ok));
    });
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }, 120000))
        << "the late keyring was not told" << (held.StillHeld() ? "" : ", and the keyring did not stay held");
    for (const QString &line :
         {QStringLiteral("The lodgement password may not have been stored in the keyring (Secret Service):"),
          QStringLiteral("The keyring did not answer within 5 seconds."),
          QStringLiteral("The password will be used for this session."),
          QStringLiteral("The keyring may still store it when it answers.")})
        EXPECT_TRUE(told.contains(line)) << "missing: " << line.toStdString() << "\nshown: " << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("kept for this session only"))) << told.toStdString();

    // The session has it: the dialog opens with it.
    QString shown;
    OpenAccreditation([&shown](CAccreditationAndSchemeInfo *dialog) {
        shown = static_cast<QLineEdit *>(dialog->Control(CAccreditationAndSchemeInfo::UserPassword))->text();
        Click(dialog->Control(CAccreditationAndSchemeInfo::Cancel));
    });
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); })) << "the dialog did not open again";
    EXPECT_EQ(shown, password);

    // Let go, the keyring carries out the write it was sent. A read with time to spare waits
    // for that late answer first.
    ASSERT_TRUE(held.LetGo()) << held.Error().toStdString();
    stored.clear();
    EXPECT_EQ(keyring.Read(CPreferences::kPasswordKey, stored), zv::KeyringStatus::Ok)
        << keyring.LastError().toStdString();
    EXPECT_EQ(stored, password);
}
