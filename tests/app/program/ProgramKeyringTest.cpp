// The lodgement password and a keyring that does not answer in time, or that is locked, in the
// program as it ships: each test runs with a keyring of its own (script/with-keyring), which it
// stops while the program asks it and lets go afterwards, or locks and unlocks again.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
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
#include "tests/support/LockedKeyring.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

struct ProgramKeyring : ProgramFixture {
    void SetUp() override
    {
        QString whyNot;
        keyringPid = CHeldKeyring::OwnKeyring(whyNot);
        if (!keyringPid)
            GTEST_SKIP() << whyNot.toStdString();
        ASSERT_TRUE(StartProgram());
    }
    void TearDown() override
    {
        if (held)
            held->LetGo(); // the program asks the keyring as it ends
        ProgramFixture::TearDown();
    }
    // Options > Accreditation and Scheme Information, answered by `answer` once.
    void OpenAccreditation(std::function<void(CAccreditationAndSchemeInfo *)> answer)
    {
        answers.On(
            QStringLiteral("CAccreditationAndSchemeInfo"),
            [answer](QWidget *w) { answer(static_cast<CAccreditationAndSchemeInfo *>(w)); }, true);
        ASSERT_TRUE(Trigger(frame, QStringLiteral("Options/Accreditation and Scheme Information")));
    }
    // The password typed into the dialog (an empty one: the field cleared), and OK; back when
    // the program has taken it (and told what it tells of it).
    void EnterPassword(const QString &password)
    {
        bool entered = false;
        OpenAccreditation([password, &entered](CAccreditationAndSchemeInfo *dialog) {
            Type(dialog->Control(CAccreditationAndSchemeInfo::UserPassword), password);
            Click(dialog->Control(CAccreditationAndSchemeInfo::Ok));
            entered = true;
        });
        EXPECT_TRUE(WaitFor([&] { return entered && !QApplication::activeModalWidget(); }, 120000))
            << "the dialog was not answered";
    }
    // The password entered with the keyring stopped (it stays so until held->LetGo()): what
    // the program told of it, its picture kept under `picture`.
    QString EnteredWhileHeld(const QString &password, const QString &picture)
    {
        QString told;
        answers.On(
            QStringLiteral("keyring (Secret Service)"),
            [&told, picture](QWidget *w) {
                told = CModalAnswerer::Describe(w);
                SaveScreenshot(w, picture);
                Click(Button(w, QStringLiteral("OK")));
            },
            true);
        // The program asked the keyring for the password as it started. On a busy machine that
        // request may have been given up after its 5 s and still be out: the program would then
        // not send the new one at all. A request with time to spare waits for it first, so the
        // keyring is held with none of the program's requests out.
        QString stored;
        const zv::KeyringStatus before = keyring.Read(CPreferences::kPasswordKey, stored);
        if (before != zv::KeyringStatus::Ok && before != zv::KeyringStatus::NotFound) {
            ADD_FAILURE() << keyring.LastError().toStdString();
            return {};
        }
        held = std::make_unique<CHeldKeyring>(keyringPid);
        if (!held->Held()) {
            ADD_FAILURE() << held->Error().toStdString();
            return {};
        }
        EnterPassword(password);
        EXPECT_TRUE(WaitFor([&] { return !told.isEmpty(); }, 120000))
            << "the late keyring was not told" << (held->StillHeld() ? "" : ", and the keyring did not stay held");
        answers.Remove(QStringLiteral("keyring (Secret Service)"));
        return told;
    }
    // The password the dialog opens with.
    QString ShownPassword()
    {
        bool opened = false;
        QString shown;
        OpenAccreditation([&](CAccreditationAndSchemeInfo *dialog) {
            shown = static_cast<QLineEdit *>(dialog->Control(CAccreditationAndSchemeInfo::UserPassword))->text();
            opened = true;
            Click(dialog->Control(CAccreditationAndSchemeInfo::Cancel));
        });
        EXPECT_TRUE(WaitFor([&] { return opened; })) << "the dialog did not open";
        return shown;
    }
    static void ExpectTold(const QString &told, std::initializer_list<QString> lines)
    {
        for (const QString &line : lines)
            EXPECT_TRUE(told.contains(line)) << "missing: " << line.toStdString() << "\nshown: " << told.toStdString();
    }

    pid_t keyringPid = 0;
    std::unique_ptr<CHeldKeyring> held;
    zv::CKeyring keyring{CStringTable::Get(Str::AppTitle), 120000}; // the program's keyring service
};

} // namespace

// A new password given, OK pressed, while the keyring is stopped: at the keyring's time-out
// the program tells that the keyring did not answer, that the password is used for this
// session, and that the keyring may still store it. The password is the session's; once the
// keyring goes on, it holds the new password.
TEST_F(ProgramKeyring, APasswordTheKeyringAnswersLateIsUsedForTheSessionAndStoredWhenItAnswers)
{
    const QString password = QStringLiteral("n3w lodgement password");
    const QString told = EnteredWhileHeld(password, QStringLiteral("keyring-late-password"));
    ExpectTold(told,
               {QStringLiteral("The lodgement password may not have been stored in the keyring (Secret Service):"),
                QStringLiteral("The keyring did not answer within 5 seconds."),
                QStringLiteral("The password will be used for this session."),
                QStringLiteral("The keyring may still store it when it answers.")});
    EXPECT_FALSE(told.contains(QStringLiteral("kept for this session only"))) << told.toStdString();
    EXPECT_EQ(ShownPassword(), password);

    // Let go, the keyring carries out the write it was sent. A read with time to spare waits
    // for that late answer first.
    ASSERT_TRUE(held->LetGo()) << held->Error().toStdString();
    QString stored;
    EXPECT_EQ(keyring.Read(CPreferences::kPasswordKey, stored), zv::KeyringStatus::Ok)
        << keyring.LastError().toStdString();
    EXPECT_EQ(stored, password);
}

// A password given while the keyring answers, then cleared, OK pressed, while the keyring is
// stopped: at the time-out the program tells that the keyring did not answer, that the
// password is cleared for this session, and that the keyring may still remove it; nothing of a
// password stored, kept or used. Once the keyring goes on, it holds no password.
TEST_F(ProgramKeyring, APasswordClearedWhileTheKeyringAnswersLateIsToldAsARemoval)
{
    EnterPassword(QStringLiteral("old lodgement password"));
    QString stored;
    ASSERT_EQ(keyring.Read(CPreferences::kPasswordKey, stored), zv::KeyringStatus::Ok)
        << keyring.LastError().toStdString();
    ASSERT_EQ(stored, QStringLiteral("old lodgement password"));

    const QString told = EnteredWhileHeld(QString(), QStringLiteral("keyring-late-removal"));
    ExpectTold(told,
               {QStringLiteral("The lodgement password may not have been removed from the keyring (Secret Service):"),
                QStringLiteral("The keyring did not answer within 5 seconds."),
                QStringLiteral("The password is cleared for this session."),
                QStringLiteral("The keyring may still remove it when it answers.")});
    for (const QString &wrong : {QStringLiteral("stored"), QStringLiteral("kept"), QStringLiteral("used for")})
        EXPECT_FALSE(told.contains(wrong)) << told.toStdString();
    EXPECT_EQ(ShownPassword(), QString());

    // Let go, the keyring carries out the removal it was sent.
    ASSERT_TRUE(held->LetGo()) << held->Error().toStdString();
    EXPECT_EQ(keyring.Read(CPreferences::kPasswordKey, stored), zv::KeyringStatus::NotFound)
        << keyring.LastError().toStdString();
}

// A password given while the keyring is unlocked, then cleared, OK pressed, with the keyring's
// collection locked: the keyring answers the removal but keeps the password. The program tells
// that the password could not be removed, why, that it is cleared for this session but still
// held by the keyring, and that the removal is tried again at close; nothing of a removal that
// may yet happen. The password stays cleared for the session. Unlocked before the program
// closes, the keyring gives the password up then: nothing of it is left for the next start.
TEST_F(ProgramKeyring, APasswordClearedWhileTheKeyringIsLockedIsToldAsKeptByIt)
{
    QString whyNot;
    if (!CLockedKeyring::OwnKeyring(whyNot))
        GTEST_SKIP() << whyNot.toStdString();
    const QString service = CStringTable::Get(Str::AppTitle);
    EnterPassword(QStringLiteral("old lodgement password"));
    QString stored;
    ASSERT_EQ(keyring.Read(CPreferences::kPasswordKey, stored), zv::KeyringStatus::Ok)
        << keyring.LastError().toStdString();
    ASSERT_EQ(stored, QStringLiteral("old lodgement password"));
    CLockedKeyring lock;
    ASSERT_TRUE(lock.Lock()) << lock.Error().toStdString();

    QString told;
    answers.On(
        QStringLiteral("keyring (Secret Service)"),
        [&told](QWidget *w) {
            told = CModalAnswerer::Describe(w);
            SaveScreenshot(w, QStringLiteral("keyring-locked-removal"));
            Click(Button(w, QStringLiteral("OK")));
        },
        true);
    EnterPassword(QString());
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }, 120000))
        << "the removal the locked keyring did not carry out was not told";
    ExpectTold(told,
               {QStringLiteral("The lodgement password could not be removed from the keyring (Secret Service):"),
                QStringLiteral("The keyring is locked."), QStringLiteral("The password is cleared for this session,"),
                QStringLiteral("but the keyring still holds it."),
                QStringLiteral("The program tries to remove it again as it closes:")});
    EXPECT_FALSE(told.contains(QStringLiteral("may still remove"))) << told.toStdString();
    EXPECT_EQ(ShownPassword(), QString());
    EXPECT_EQ(lock.ItemsHeld(service, CPreferences::kPasswordKey), std::make_pair(0, 1))
        << "the keyring, locked, no longer holds the password: " << lock.Error().toStdString();

    ASSERT_TRUE(lock.Unlock()) << lock.Error().toStdString();
    EndProgram();
    EXPECT_EQ(lock.ItemsHeld(service, CPreferences::kPasswordKey), std::make_pair(0, 0))
        << "the keyring, unlocked, still holds the password after the program closed: " << lock.Error().toStdString();
}
