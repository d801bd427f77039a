#pragma once
// A local HTTPS server for the upload tests: listens on 127.0.0.1 with a certificate made
// for the test run by the openssl command line tool, records the head of each request it
// receives and answers with a canned reply, with raw bytes (a reply that breaks off or
// lies about its encoding), with a long body streamed in pieces, or never at all.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <memory>

struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    bool IsValid() const { return !certificate.isNull() && !key.isNull(); }
};

// A self-signed certificate for the given subjectAltName ("IP:127.0.0.1", "DNS:x").
inline TestCertificate MakeTestCertificate(const QString &folder, const QString &name, const QString &altName)
{
    const QString key = folder + QLatin1Char('/') + name + QStringLiteral(".key");
    const QString crt = folder + QLatin1Char('/') + name + QStringLiteral(".crt");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), crt, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=zv-test-") + name,
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + altName});
    TestCertificate result;
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return result;
    QFile crtFile(crt), keyFile(key);
    if (!crtFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return result;
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(crtFile.readAll(), QSsl::Pem);
    if (!certificates.isEmpty())
        result.certificate = certificates.first();
    result.key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    return result;
}

class CTestHttpsServer : public QObject {
public:
    explicit CTestHttpsServer(const TestCertificate &certificate)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate.certificate);
        configuration.setPrivateKey(certificate.key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_Server.setSslConfiguration(configuration);
        QObject::connect(&m_Server, &QTcpServer::pendingConnectionAvailable, this, [this] { Accept(); });
    }
    bool Listen() { return m_Server.listen(QHostAddress::LocalHost, 0); }
    quint16 Port() const { return m_Server.serverPort(); }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(Port()); }

    // Answer with this status line, reason and body; a null reply never answers.
    void ReplyWith(int status, const QByteArray &reason, const QByteArray &body)
    {
        m_Reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/plain; "
                  "charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                  + body;
        m_nStreamBytes = 0;
    }
    void NeverAnswer() { m_Reply.clear(); m_nStreamBytes = 0; }
    // Send these bytes as they stand and close the connection.
    void ReplyRaw(const QByteArray &raw) { m_Reply = raw; m_nStreamBytes = 0; }
    // Send this head, then a body of that many bytes made as the socket takes them, so that
    // the server never holds the whole body; then close.
    void ReplyStreaming(const QByteArray &head, qint64 bodyBytes)
    {
        m_Reply = head;
        m_nStreamBytes = bodyBytes;
    }
    qint64 StreamedBytes() const { return m_nStreamed; }

    QList<QByteArray> m_Requests; // the head of each request received, up to its blank line

private:
    void Accept()
    {
        while (QTcpSocket *socket = m_Server.nextPendingConnection()) {
            socket->setParent(this);
            auto *buffer = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                m_Requests << buffer->left(end);
                buffer->clear();
                if (m_Reply.isEmpty())
                    return;
                socket->write(m_Reply);
                if (m_nStreamBytes > 0)
                    Stream(socket);
                else
                    socket->disconnectFromHost();
            });
        }
    }

    void Stream(QTcpSocket *socket)
    {
        static constexpr qint64 kPiece = 64 * 1024;
        m_nStreamed = 0;
        auto pump = [this, socket, total = m_nStreamBytes, done = std::make_shared<bool>(false)] {
            // Encrypted bytes wait apart from the plain ones: both count as not sent yet.
            auto *ssl = qobject_cast<QSslSocket *>(socket);
            auto pending = [socket, ssl] { return socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0); };
            while (!*done && socket->state() == QAbstractSocket::ConnectedState && pending() < 4 * kPiece
                   && m_nStreamed < total) {
                const qint64 written = socket->write(QByteArray(std::min(kPiece, total - m_nStreamed), 'x'));
                if (written <= 0)
                    return;
                m_nStreamed += written;
            }
            if (!*done && m_nStreamed >= total) {
                *done = true;
                socket->disconnectFromHost();
            }
        };
        QObject::connect(socket, &QIODevice::bytesWritten, this, pump);
        if (auto *ssl = qobject_cast<QSslSocket *>(socket))
            QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, this, pump);
        pump();
    }

    QSslServer m_Server;
    QByteArray m_Reply;
    qint64 m_nStreamBytes = 0;
    qint64 m_nStreamed = 0;
};
