// The real keyring (the private one script/run-tests starts) asked with a time-out far
// shorter than its answers take: each request is given up while its answer is on the way,
// and the answer arrives later, while the event loop runs on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QCoreApplication>

#include "platform/CKeyring.h"

namespace {

const QString kService = QStringLiteral("zelvorn-test-late");
const QString kKey = QStringLiteral("late");
const QString kTimedOut = QStringLiteral("The keyring did not answer within");

// Why the keyring cannot be used here, or empty once it holds kKey = "s3cret".
QString NoKeyring(zv::CKeyring &keyring)
{
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("no session bus: script/run-tests runs this with a private keyring");
    if (keyring.Write(kKey, QStringLiteral("s3cret")) != zv::KeyringStatus::Ok)
        return QStringLiteral("no Secret Service to store in: ") + keyring.LastError();
    return {};
}

} // namespace

// Twenty requests given up in a row, the event loop running between them so that late answers
// land: none crashes, each is told as timed out, and a request with the normal time-out then
// finds what the given-up ones left in the keyring. The keyring at times answers a request
// within the millisecond (a removal of nothing most of all): such an answer must then be the
// right one.
TEST(KeyringLateAnswer, RequestsGivenUpAreDroppedAndTheNextOneWorks)
{
    struct Case {
        const char *name;
        // Asks once; false when the keyring answered in time but wrongly.
        std::function<bool(zv::CKeyring &, zv::KeyringStatus &)> request;
        zv::KeyringStatus readAfterwards;
        QString secretAfterwards;
    };
    const Case cases[] = {
        {"read",
         [](zv::CKeyring &k, zv::KeyringStatus &status) {
             QString secret;
             status = k.Read(kKey, secret);
             return status != zv::KeyringStatus::Ok || secret == QStringLiteral("s3cret");
         },
         zv::KeyringStatus::Ok, QStringLiteral("s3cret")},
        // A write given up is still carried out when the keyring gets to it.
        {"write",
         [](zv::CKeyring &k, zv::KeyringStatus &status) {
             status = k.Write(kKey, QStringLiteral("n3w"));
             return true;
         },
         zv::KeyringStatus::Ok, QStringLiteral("n3w")},
        {"remove",
         [](zv::CKeyring &k, zv::KeyringStatus &status) {
             status = k.Remove(kKey);
             return true;
         },
         zv::KeyringStatus::NotFound, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zv::CKeyring keyring(kService);
        if (const QString reason = NoKeyring(keyring); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        zv::CKeyring hasty(kService, 1);
        int givenUp = 0;
        for (int i = 0; i < 20; ++i) {
            zv::KeyringStatus status = zv::KeyringStatus::Ok;
            EXPECT_TRUE(c.request(hasty, status)) << "request " << i;
            if (status == zv::KeyringStatus::Unavailable) {
                EXPECT_TRUE(hasty.LastError().startsWith(kTimedOut))
                    << "request " << i << ": " << hasty.LastError().toStdString();
                ++givenUp;
            }
            QCoreApplication::processEvents();
        }
        EXPECT_GE(givenUp, 1) << "the keyring answered every request within the millisecond";
        QString secret;
        EXPECT_EQ(keyring.Read(kKey, secret), c.readAfterwards) << keyring.LastError().toStdString();
        EXPECT_EQ(secret, c.secretAfterwards);
    }
}

// The program may end with a request still out (a keyring that never answered): ctest runs
// each test as a process of its own, so this one ends with the request's answer still to
// come, and the process must neither wait for it nor crash as it ends.
TEST(KeyringLateAnswer, ARequestStillOutAtTheEndHoldsNothingUp)
{
    zv::CKeyring keyring(kService);
    if (const QString reason = NoKeyring(keyring); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    zv::CKeyring hasty(kService, 1);
    QString secret;
    EXPECT_EQ(hasty.Read(kKey, secret), zv::KeyringStatus::Unavailable);
    EXPECT_TRUE(secret.isEmpty());
}
