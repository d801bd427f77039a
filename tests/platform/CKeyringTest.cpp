// The real keyring made late for certain, or locked: each test runs with a keyring of its own
// (script/with-keyring), which it stops while its requests are out and lets go afterwards, or
// locks and unlocks again. A request given up at its time-out is told as late, its answer
// arrives while the event loop runs on, and that answer is dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>

#include "platform/CKeyring.h"
#include "tests/support/HeldKeyring.h"
#include "tests/support/LockedKeyring.h"
#include "tests/support/ToolOutput.h"

namespace {

const QString kService = QStringLiteral("zelvorn-test-late");
const QString kKey = QStringLiteral("late");
// Far beyond what a keyring that runs takes, even on a busy machine under a sanitizer.
constexpr int kInTimeMs = 60000;
// Set for the process that ends with a request still out.
const char *const kRequestOutPart = "ZV_KEYRING_TEST_ENDS_WITH_A_REQUEST_OUT";
// Far beyond the few seconds that process takes (most of them its request's time-out).
constexpr int kEndLimitMs = 120000;

std::string StatusName(zv::KeyringStatus status)
{
    switch (status) {
    case zv::KeyringStatus::Ok:
        return "Ok";
    case zv::KeyringStatus::NotFound:
        return "NotFound";
    case zv::KeyringStatus::Unavailable:
        return "Unavailable";
    case zv::KeyringStatus::Late:
        return "Late";
    }
    return "?";
}

} // namespace

// With the keyring stopped, the first request is sent and given up at its time-out (told as
// late: the keyring may still carry it out); the next ones find it still out and send
// nothing. Let go, the keyring carries out the first alone; a request with time to spare
// waits for that late answer, which is dropped (the given-up read never fills its text),
// and finds what the first request left.
TEST(KeyringLateAnswer, RequestsGivenUpAreDroppedAndTheNextOneWorks)
{
    QString whyNot;
    const pid_t pid = CHeldKeyring::OwnKeyring(whyNot);
    if (!pid)
        GTEST_SKIP() << whyNot.toStdString();
    struct Case {
        const char *name;
        // Asks once, the n-th time.
        std::function<zv::KeyringStatus(zv::CKeyring &, int n, QString &secret)> request;
        zv::KeyringStatus readAfterwards;
        QString secretAfterwards;
    };
    const Case cases[] = {
        {"read", [](zv::CKeyring &k, int, QString &secret) { return k.Read(kKey, secret); }, zv::KeyringStatus::Ok,
         QStringLiteral("s3cret")},
        // Only the write that was sent is stored.
        {"write", [](zv::CKeyring &k, int n, QString &) { return k.Write(kKey, QStringLiteral("n3w-%1").arg(n)); },
         zv::KeyringStatus::Ok, QStringLiteral("n3w-0")},
        {"remove", [](zv::CKeyring &k, int, QString &) { return k.Remove(kKey); }, zv::KeyringStatus::NotFound,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zv::CKeyring keyring(kService, kInTimeMs);
        ASSERT_EQ(keyring.Write(kKey, QStringLiteral("s3cret")), zv::KeyringStatus::Ok)
            << keyring.LastError().toStdString();
        QString givenUp; // what the given-up request was handed: its late answer must not reach it
        {
            CHeldKeyring held(pid);
            ASSERT_TRUE(held.Held()) << held.Error().toStdString();
            zv::CKeyring hasty(kService, 300);
            EXPECT_EQ(c.request(hasty, 0, givenUp), zv::KeyringStatus::Late);
            EXPECT_EQ(hasty.LastError(), QStringLiteral("The keyring did not answer within 300 milliseconds."));
            for (int n = 1; n <= 2; ++n) {
                QString secret;
                EXPECT_EQ(c.request(hasty, n, secret), zv::KeyringStatus::Unavailable) << "request " << n;
                EXPECT_EQ(hasty.LastError(), QStringLiteral("The keyring did not answer within 300 milliseconds: it "
                                                            "has still not answered an earlier request, so this one "
                                                            "was not sent to it."))
                    << "request " << n;
                EXPECT_TRUE(secret.isEmpty());
            }
            EXPECT_TRUE(held.LetGo()) << held.Error().toStdString();
        }
        QString secret;
        EXPECT_EQ(keyring.Read(kKey, secret), c.readAfterwards) << keyring.LastError().toStdString();
        EXPECT_EQ(secret, c.secretAfterwards);
        EXPECT_TRUE(givenUp.isEmpty()) << givenUp.toStdString();
    }
}

// The program may end with a request still out (a keyring that never answered): it must
// neither wait for the answer nor crash as it ends. So the request is made in a process of its
// own (this test run again, told so by kRequestOutPart), and the keyring stays held until that
// process has ended: it ends with the request unanswered, or the test fails at the limit.
TEST(KeyringLateAnswer, ARequestStillOutAtTheEndHoldsNothingUp)
{
    if (qEnvironmentVariableIsSet(kRequestOutPart)) {
        // That process: its one request is given up, and it ends with the request still out.
        zv::CKeyring hasty(kService, 1500);
        QString secret;
        EXPECT_EQ(hasty.Read(kKey, secret), zv::KeyringStatus::Late);
        EXPECT_EQ(hasty.LastError(), QStringLiteral("The keyring did not answer within 1.5 seconds."));
        EXPECT_TRUE(secret.isEmpty());
        return;
    }
    QString whyNot;
    const pid_t pid = CHeldKeyring::OwnKeyring(whyNot);
    if (!pid)
        GTEST_SKIP() << whyNot.toStdString();
    zv::CKeyring keyring(kService, kInTimeMs);
    ASSERT_EQ(keyring.Write(kKey, QStringLiteral("s3cret")), zv::KeyringStatus::Ok)
        << keyring.LastError().toStdString();
    CHeldKeyring held(pid);
    ASSERT_TRUE(held.Held()) << held.Error().toStdString();
    const ::testing::TestInfo &test = *::testing::UnitTest::GetInstance()->current_test_info();
    const CProcessRun run =
        RunProcess(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=%1.%2")
                        .arg(QString::fromUtf8(test.test_suite_name()), QString::fromUtf8(test.name()))},
                   kEndLimitMs, {QStringLiteral("%1=1").arg(QString::fromLatin1(kRequestOutPart))}, true);
    const std::string shown = run.output.toStdString();
    ASSERT_TRUE(run.started) << "the test program could not be started again";
    EXPECT_FALSE(run.timedOut) << "with a request still out, the process had not ended after " << kEndLimitMs / 1000
                               << " s (does it wait for the keyring's answer?):\n"
                               << shown;
    EXPECT_EQ(run.exitStatus, 0) << "the process with a request still out did not end cleanly:\n" << shown;
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test.")) << "its request was not made as the test expects:\n"
                                                             << shown;
    // Held until now: the request was still out when that process ended.
    EXPECT_TRUE(held.LetGo()) << held.Error().toStdString();
}

// With the keyring's collection locked, QtKeychain answers a removal as done and a read as
// "not found", though the keyring still holds the secret: neither is taken at its word, both
// are refused as locked. A write is refused by the keyring itself. A key that holds nothing is
// still "not found" to a read, and its removal done. Unlocked, the keyring gives back what it
// kept, and then removes it.
TEST(KeyringLocked, ARemovalOrAReadTheLockedKeyringDidNotCarryOutIsRefused)
{
    QString whyNot;
    if (!CLockedKeyring::OwnKeyring(whyNot))
        GTEST_SKIP() << whyNot.toStdString();
    const QString service = QStringLiteral("zelvorn-test-locked");
    zv::CKeyring keyring(service, kInTimeMs);
    ASSERT_EQ(keyring.Write(kKey, QStringLiteral("s3cret")), zv::KeyringStatus::Ok)
        << keyring.LastError().toStdString();
    CLockedKeyring lock;
    ASSERT_TRUE(lock.Lock()) << lock.Error().toStdString();

    using zv::KeyringStatus;
    struct Case {
        const char *name;
        std::function<KeyringStatus(zv::CKeyring &)> request;
        std::vector<KeyringStatus> answers; // any of them
        QString error;                      // the reason told; any reason where empty
    };
    const QString never = QStringLiteral("never-stored");
    const QString locked = QStringLiteral("The keyring is locked.");
    const Case cases[] = {
        {"remove", [](zv::CKeyring &k) { return k.Remove(kKey); }, {KeyringStatus::Unavailable}, locked},
        {"read",
         [](zv::CKeyring &k) {
             QString secret;
             const KeyringStatus status = k.Read(kKey, secret);
             EXPECT_TRUE(secret.isEmpty()) << secret.toStdString();
             return status;
         },
         {KeyringStatus::Unavailable},
         locked},
        {"write",
         [](zv::CKeyring &k) { return k.Write(kKey, QStringLiteral("n3w")); },
         {KeyringStatus::Unavailable},
         {}},
        {"remove what was never stored",
         [never](zv::CKeyring &k) { return k.Remove(never); },
         {KeyringStatus::Ok, KeyringStatus::NotFound},
         {}},
        {"read what was never stored",
         [never](zv::CKeyring &k) {
             QString secret;
             return k.Read(never, secret);
         },
         {KeyringStatus::NotFound},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KeyringStatus status = c.request(keyring);
        EXPECT_TRUE(std::find(c.answers.begin(), c.answers.end(), status) != c.answers.end())
            << "answered " << StatusName(status) << " (" << keyring.LastError().toStdString() << ")";
        if (status == KeyringStatus::Ok || status == KeyringStatus::NotFound)
            EXPECT_TRUE(keyring.LastError().isEmpty()) << keyring.LastError().toStdString();
        else if (c.error.isEmpty())
            EXPECT_FALSE(keyring.LastError().isEmpty());
        else
            EXPECT_EQ(keyring.LastError(), c.error);
    }
    EXPECT_EQ(lock.ItemsHeld(service, kKey), std::make_pair(0, 1)) << lock.Error().toStdString();

    ASSERT_TRUE(lock.Unlock()) << lock.Error().toStdString();
    QString secret;
    EXPECT_EQ(keyring.Read(kKey, secret), zv::KeyringStatus::Ok) << keyring.LastError().toStdString();
    EXPECT_EQ(secret, QStringLiteral("s3cret"));
    EXPECT_EQ(keyring.Remove(kKey), zv::KeyringStatus::Ok) << keyring.LastError().toStdString();
    EXPECT_EQ(lock.ItemsHeld(service, kKey), std::make_pair(0, 0)) << lock.Error().toStdString();
    EXPECT_EQ(keyring.Read(kKey, secret), zv::KeyringStatus::NotFound) << keyring.LastError().toStdString();
}
