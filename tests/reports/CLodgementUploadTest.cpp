// The upload against a local HTTPS server started by the test, with a certificate made
// for the run and trusted by the test alone: the exact request, a 200 reply, the
// service's error page, another error, a reply that never comes, a 200 that breaks off or
// cannot be decoded, a reply past the size limit, a refused connection, a certificate of
// another host or of nobody trusted, and Cancel.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include "reports/CLodgementUpload.h"
#include "reports/LodgementTexts.h"
#include "tests/reports/CTestHttpsServer.h"
#include "tests/support/CTestEnvironment.h"

using Result = CLodgementUpload::Result;

namespace {

struct Certificates {
    TestCertificate good, otherHost;
};

const Certificates &TheCertificates()
{
    static const Certificates certificates = [] {
        const QString folder = CTestEnvironment::NewFolder(QStringLiteral("certificates"));
        return Certificates{MakeTestCertificate(folder, QStringLiteral("good"), QStringLiteral("IP:127.0.0.1")),
                            MakeTestCertificate(folder, QStringLiteral("other"), QStringLiteral("DNS:other.example"))};
    }();
    return certificates;
}

// A document with everything a URL cannot carry as it stands.
const QString kDocument = QString::fromUtf8(
    "<?xml version=\"1.0\"?><Lodgement><UserDetails><Password>p&amp;s+s%#1 ?=</Password></UserDetails>"
    "<Comments>Caf\xc3\xa9\r\nline two</Comments></Lodgement>");

struct Upload : ::testing::Test {
    std::unique_ptr<CTestHttpsServer> server;
    CLodgementUpload upload;

    void SetUp() override
    {
        ASSERT_TRUE(QSslSocket::supportsSsl());
        ASSERT_TRUE(TheCertificates().good.IsValid()) << "the openssl tool made no certificate";
        ASSERT_TRUE(TheCertificates().otherHost.IsValid());
        Serve(TheCertificates().good);
        Trust({TheCertificates().good.certificate, TheCertificates().otherHost.certificate});
    }
    void Serve(const TestCertificate &certificate)
    {
        server = std::make_unique<CTestHttpsServer>(certificate);
        ASSERT_TRUE(server->Listen());
    }
    // Only the test trusts these, through the upload's own configuration.
    void Trust(const QList<QSslCertificate> &authorities)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(authorities);
        upload.SetSslConfiguration(configuration);
    }
    Result Run(const QString &host, const std::function<void()> &afterStart = {})
    {
        QEventLoop loop;
        QObject::connect(&upload, &CLodgementUpload::Finished, &loop, &QEventLoop::quit);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(20000);
        const QUrl service = CLodgementUpload::ServiceAddress(host);
        EXPECT_FALSE(service.isEmpty()) << host.toStdString();
        upload.Start(CLodgementUpload::RequestAddress(service, kDocument));
        if (afterStart)
            afterStart();
        loop.exec();
        EXPECT_FALSE(upload.IsRunning()) << "the upload did not end";
        return upload.LastResult();
    }
};

} // namespace

TEST_F(Upload, AcceptedReplyShowsTheServiceTextAndTheRequestCarriesTheWholeDocument)
{
    server->ReplyWith(200, "Fine", QByteArrayLiteral("Lodgement 4711 accepted \xe2\x9c\x93"));
    const Result result = Run(server->Host());
    EXPECT_EQ(result.kind, Result::Accepted);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.message, QStringLiteral("ATTMA Web Service Lodgement Response:\n\n")
                                  + QString::fromUtf8("Lodgement 4711 accepted \xe2\x9c\x93"));
    ASSERT_EQ(server->m_Requests.size(), 1);
    const QByteArray head = server->m_Requests[0];
    const QByteArray line = head.left(head.indexOf("\r\n"));
    ASSERT_TRUE(line.startsWith("GET /OnlineLodgements.aspx?xml=")) << line.toStdString();
    ASSERT_TRUE(line.endsWith(" HTTP/1.1"));
    const QByteArray query = line.mid(int(sizeof("GET /OnlineLodgements.aspx?xml=")) - 1);
    const QByteArray value = query.left(query.size() - int(sizeof(" HTTP/1.1")) + 1);
    // Nothing of the document cuts the query short or changes on the way.
    for (char c : {'&', '#', '+', ' ', '<', '"', '\r', '\n'})
        EXPECT_FALSE(value.contains(c)) << c;
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(value)), kDocument);
    EXPECT_TRUE(head.contains("\r\nHost: 127.0.0.1:" + QByteArray::number(server->Port())));
}

TEST_F(Upload, ErrorRepliesShowTheServerSentences)
{
    struct Case {
        int status;
        QByteArray body;
        QString shown;
    } cases[] = {
        {500, "<html>Request Error. The server encountered an error processing the request. See logs.</html>",
         LodgementText::kServerErrorProcessing},
        {404, "Not here", LodgementText::kServerError},
        {400, "", LodgementText::kServerError},
    };
    for (const Case &c : cases) {
        server->ReplyWith(c.status, "Whatever", c.body);
        const Result result = Run(server->Host());
        EXPECT_EQ(result.kind, Result::Rejected) << c.status;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.shown) << c.status;
    }
}

// A status of success is no success when the reply itself fails: the assessor must not be
// told the test was lodged.
TEST_F(Upload, ASuccessStatusWhoseReplyFailsIsAnError)
{
    struct Case {
        const char *name;
        QByteArray raw;
        QString reason;
    } cases[] = {
        {"breaks off",
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 400\r\nConnection: close\r\n\r\n"
         "Lodgement 4711 acc",
         QStringLiteral("closed the connection")},
        {"bad gzip",
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: gzip\r\nContent-Length: 24\r\n"
         "Connection: close\r\n\r\nLodgement 4711 accepted!",
         QStringLiteral("could not be read")},
    };
    for (const Case &c : cases) {
        server->ReplyRaw(c.raw);
        const Result result = Run(server->Host());
        EXPECT_EQ(result.kind, Result::Failed) << c.name;
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("Error:\n\n"))) << c.name << ": " << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(c.reason)) << c.name << ": " << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QStringLiteral("whether the test was lodged"))) << c.name;
        EXPECT_FALSE(result.message.contains(QStringLiteral("Lodgement Response"))) << c.name;
        EXPECT_FALSE(result.message.contains(QStringLiteral("4711"))) << c.name;
    }
}

// No answer of the service comes near 1 MiB: a longer reply is stopped, whether it says its
// length at the start or not, and the server is not made to send all of it.
TEST_F(Upload, AReplyPastTheSizeLimitIsStopped)
{
    constexpr qint64 kBody = 16 * 1024 * 1024;
    struct Case {
        const char *name;
        QByteArray head;
    } cases[] = {
        {"length unknown", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n"},
        {"length told", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(kBody)
                            + "\r\nConnection: close\r\n\r\n"},
    };
    for (const Case &c : cases) {
        server->ReplyStreaming(c.head, kBody);
        const Result result = Run(server->Host());
        EXPECT_EQ(result.kind, Result::Failed) << c.name;
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("Error:\n\n"))) << c.name;
        EXPECT_TRUE(result.message.contains(QStringLiteral("longer than 1 MiB"))) << c.name << ": "
                                                                                  << result.message.toStdString();
        EXPECT_LT(server->StreamedBytes(), kBody) << c.name;
    }
    // A reply of exactly the limit is still the service's answer.
    const QByteArray body(CLodgementUpload::kMaxReplyBytes, 'a');
    server->ReplyWith(200, "OK", body);
    const Result result = Run(server->Host());
    EXPECT_EQ(result.kind, Result::Accepted);
    EXPECT_EQ(result.message.size(), QStringLiteral("ATTMA Web Service Lodgement Response:\n\n").size() + body.size());
}

TEST_F(Upload, AReplyThatNeverComesTimesOut)
{
    server->NeverAnswer();
    // Long enough for the TLS handshake and the request on a busy machine, so that the time-out
    // is the reply's and the request is seen to have arrived.
    upload.SetTimeout(5000);
    const Result result = Run(server->Host());
    EXPECT_EQ(result.kind, Result::TimedOut);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Error:\n\n")));
    EXPECT_TRUE(result.message.contains(QStringLiteral("did not answer")));
    EXPECT_EQ(server->m_Requests.size(), 1);
}

TEST_F(Upload, CancelEndsTheWaitAndShowsNothing)
{
    server->NeverAnswer();
    const Result result = Run(server->Host(), [this] { QTimer::singleShot(100, &upload, &CLodgementUpload::Cancel); });
    EXPECT_EQ(result.kind, Result::Cancelled);
    EXPECT_TRUE(result.message.isEmpty());
}

TEST_F(Upload, RefusedConnectionIsAnErrorThatNamesNoAddress)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const Result result = Run(QStringLiteral("127.0.0.1:%1").arg(port));
    EXPECT_EQ(result.kind, Result::Failed);
    EXPECT_EQ(result.message, QStringLiteral("Error:\n\nThe lodgement service refused the connection."));
    EXPECT_FALSE(result.message.contains(QStringLiteral("OnlineLodgements")));
}

TEST_F(Upload, CertificatesOfAnotherHostOrOfNobodyTrustedAreRefused)
{
    Serve(TheCertificates().otherHost); // trusted, but not for 127.0.0.1
    server->ReplyWith(200, "OK", "accepted");
    Result result = Run(server->Host());
    EXPECT_EQ(result.kind, Result::Failed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("certificate was not accepted")));
    EXPECT_TRUE(server->m_Requests.isEmpty()) << "nothing was sent";

    Serve(TheCertificates().good);
    server->ReplyWith(200, "OK", "accepted");
    Trust({}); // the system's authorities do not know the test's certificate
    upload.SetSslConfiguration(QSslConfiguration::defaultConfiguration());
    result = Run(server->Host());
    EXPECT_EQ(result.kind, Result::Failed);
    EXPECT_TRUE(server->m_Requests.isEmpty());
}

TEST(UploadAddress, HostSettingGivesAnHttpsServiceAddress)
{
    struct Case {
        const char *setting, *address;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"lodge.example.org", "https://lodge.example.org"},
        {" lodge.example.org:8443 ", "https://lodge.example.org:8443"},
        {"lodge.example.org/other", ""},
        {"user:pw@lodge.example.org", ""},
        {"lodge.example.org?x=1", ""},
        {"lodge.example.org#f", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CLodgementUpload::ServiceAddress(QString::fromUtf8(c.setting)).toString(), QString::fromUtf8(c.address))
            << c.setting;
    const QUrl url = CLodgementUpload::RequestAddress(QUrl(QStringLiteral("https://h")), QStringLiteral("a b&c"));
    EXPECT_EQ(url.toEncoded(), QByteArray("https://h/OnlineLodgements.aspx?xml=a%20b%26c"));
}
