#pragma once
// The test's own keyring locked, as a desktop locks it (the screen locked, the user's own
// choice), and unlocked again with its password, over the Secret Service's D-Bus API; and what
// it holds under QtKeychain's attributes, asked of it directly. ctest runs the tests that lock
// a keyring with one of their own (zv_test ... OWN_KEYRING: script/with-keyring gives its
// password in ZV_KEYRING_PASSWORD); the keyring the other tests share is never locked.
#include <cstdlib>
#include <utility>

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class CLockedKeyring {
public:
    // Whether the test has a keyring of its own to lock, or the reason it has none.
    static bool OwnKeyring(QString &whyNot)
    {
        if (!std::getenv("ZV_KEYRING_PID") || !std::getenv("ZV_KEYRING_PASSWORD")) {
            whyNot = QStringLiteral("no keyring of its own to lock (ZV_KEYRING_PID, ZV_KEYRING_PASSWORD): ctest runs "
                                    "this test through script/with-keyring (script/run-tests)");
            return false;
        }
        return true;
    }

    // Locks the collection QtKeychain stores in (the "default" alias). False, with the reason
    // in Error(), when the keyring did not lock it.
    bool Lock()
    {
        const QString collection = DefaultCollection();
        if (collection.isEmpty())
            return false;
        const QDBusMessage reply = Call(Service(QStringLiteral("Lock"))
                                        << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collection)}));
        if (!Answered(reply, QStringLiteral("Lock")))
            return false;
        if (!IsLocked(collection)) {
            m_error = QStringLiteral("the keyring did not lock %1").arg(collection);
            return false;
        }
        return true;
    }

    // Unlocks it again with the keyring's password, as the user does at the keyring's prompt.
    bool Unlock()
    {
        const QString collection = DefaultCollection();
        if (collection.isEmpty())
            return false;
        // The password travels in a session of this connection, in the clear ("plain").
        const QDBusMessage opened = Call(Service(QStringLiteral("OpenSession"))
                                         << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString())));
        if (!Answered(opened, QStringLiteral("OpenSession")) || opened.arguments().size() < 2)
            return false;
        const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();
        QDBusArgument secret;
        secret.beginStructure();
        secret << session << QByteArray() << qgetenv("ZV_KEYRING_PASSWORD") << QStringLiteral("text/plain");
        secret.endStructure();
        // gnome-keyring's own way to unlock without its prompt (the desktop's keyring manager's).
        QDBusMessage unlock = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
            QStringLiteral("UnlockWithMasterPassword"));
        unlock << QVariant::fromValue(QDBusObjectPath(collection)) << QVariant::fromValue(secret);
        if (!Answered(Call(unlock), QStringLiteral("UnlockWithMasterPassword")))
            return false;
        if (IsLocked(collection)) {
            m_error = QStringLiteral("the keyring did not unlock %1").arg(collection);
            return false;
        }
        return true;
    }

    // The items it holds for a key of a QtKeychain service: {unlocked, locked}; {-1, -1} with
    // the reason in Error() when it did not say.
    std::pair<int, int> ItemsHeld(const QString &service, const QString &key)
    {
        QDBusArgument attributes;
        attributes << QMap<QString, QString>{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}};
        const QDBusMessage reply = Call(Service(QStringLiteral("SearchItems")) << QVariant::fromValue(attributes));
        if (!Answered(reply, QStringLiteral("SearchItems")) || reply.arguments().size() < 2)
            return {-1, -1};
        const auto count = [&reply](int i) {
            return static_cast<int>(
                qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(i).value<QDBusArgument>()).size());
        };
        return {count(0), count(1)};
    }

    QString Error() const { return m_error; }

private:
    static inline const QString kService = QStringLiteral("org.freedesktop.secrets");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/secrets");
    // Far beyond what a keyring that runs takes, even on a busy machine under a sanitizer.
    static constexpr int kLimitMs = 120000;

    static QDBusMessage Service(const QString &method)
    {
        return QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.Secret.Service"),
                                              method);
    }
    static QDBusMessage Call(const QDBusMessage &message)
    {
        return QDBusConnection::sessionBus().call(message, QDBus::Block, kLimitMs);
    }
    bool Answered(const QDBusMessage &reply, const QString &what)
    {
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        m_error =
            QStringLiteral("the keyring did not answer %1: %2 %3").arg(what, reply.errorName(), reply.errorMessage());
        return false;
    }
    QString DefaultCollection()
    {
        const QDBusMessage reply = Call(Service(QStringLiteral("ReadAlias")) << QStringLiteral("default"));
        const QString path = Answered(reply, QStringLiteral("ReadAlias")) && !reply.arguments().isEmpty()
                                 ? reply.arguments().at(0).value<QDBusObjectPath>().path()
                                 : QString();
        if (path.isEmpty() || path == QStringLiteral("/")) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("the keyring has no default collection");
            return {};
        }
        return path;
    }
    bool IsLocked(const QString &collection)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kService, collection, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
        const QDBusMessage reply = Call(get);
        return Answered(reply, QStringLiteral("Locked")) && !reply.arguments().isEmpty() &&
               reply.arguments().at(0).value<QDBusVariant>().variant().toBool();
    }

    QString m_error;
};
