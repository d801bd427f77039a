#include "reports/CLodgementUpload.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

#include "reports/LodgementTexts.h"

namespace {

const QString kPath = QStringLiteral("/OnlineLodgements.aspx");

// Our own words for a failed transfer: Qt's error strings may quote the address, which
// holds the password.
QString DescribeError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The lodgement service refused the connection.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The lodgement host was not found.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The lodgement service closed the connection.");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("The connection to the lodgement service timed out.");
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("The reply of the lodgement service could not be read: it was damaged on the way.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("The secure connection to the lodgement service failed:\nits certificate was not accepted.");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("The network is not available.");
    default:
        return QStringLiteral("The request to the lodgement service failed (network error %1).").arg(int(error));
    }
}

// Qt turns an HTTP error status into an error of the reply: such a reply is the service's
// own answer and is judged by its status. Any other error means the exchange itself failed,
// whatever status came before it.
bool IsStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
           || (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError)
           || error == QNetworkReply::ProtocolInvalidOperationError;
}

bool IsIdentityEncoding(const QByteArray &contentEncoding)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    return encoding.isEmpty() || encoding == "identity";
}

// The exchange failed after the status line (or without one). After a status of success
// the service may have taken the test although its answer was lost: the user is told so.
CLodgementUpload::Result FailedExchange(int status, const QString &reason)
{
    CLodgementUpload::Result result;
    result.kind = CLodgementUpload::Result::Failed;
    result.status = status;
    result.message = LodgementText::kErrorPrefix + reason;
    if (status >= 200 && status <= 299)
        result.message += QStringLiteral("\n\nThe reply had begun (HTTP status %1) but could not be read whole:\nask "
                                         "the lodgement service whether the test was lodged before sending it again.")
                              .arg(status);
    return result;
}

} // namespace

QUrl CLodgementUpload::ServiceAddress(const QString &hostSetting)
{
    const QString host = hostSetting.trimmed();
    if (host.isEmpty())
        return {};
    const QUrl url(QStringLiteral("https://") + host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || !(url.path().isEmpty() || url.path() == QLatin1String("/")))
        return {};
    QUrl service;
    service.setScheme(QStringLiteral("https"));
    service.setHost(url.host());
    service.setPort(url.port());
    return service;
}

QUrl CLodgementUpload::RequestAddress(const QUrl &service, const QString &document)
{
    QUrl url = service;
    url.setPath(kPath);
    url.setQuery(QStringLiteral("xml=") + QString::fromLatin1(QUrl::toPercentEncoding(document)), QUrl::StrictMode);
    return url;
}

CLodgementUpload::Result CLodgementUpload::JudgeReply(int status, const QByteArray &body)
{
    Result result;
    result.status = status;
    // HTTP/2 has no reason phrase: the status alone says OK.
    if (status == 200) {
        result.kind = Result::Accepted;
        result.message = LodgementText::kResponse + QString::fromUtf8(body);
        return result;
    }
    result.kind = Result::Rejected;
    result.message = QString::fromUtf8(body).contains(LodgementText::kServerErrorProcessing)
                         ? LodgementText::kServerErrorProcessing
                         : LodgementText::kServerError;
    return result;
}

CLodgementUpload::CLodgementUpload(QObject *parent) : QObject(parent)
{
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &QTimer::timeout, this, &CLodgementUpload::OnTimeout);
}

CLodgementUpload::~CLodgementUpload()
{
    if (m_pReply) {
        m_pReply->disconnect(this);
        m_pReply->abort();
        m_pReply->deleteLater();
    }
}

void CLodgementUpload::Start(const QUrl &address)
{
    if (IsRunning())
        return;
    m_bTimedOut = false;
    m_bCancelled = false;
    m_bTooLarge = false;
    m_Body.clear();
    m_Result = Result{};
    QNetworkRequest request(address);
    request.setSslConfiguration(m_SslConfiguration);
    // The address carries the password: nothing of the request is kept in a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The answer is a line or a short page: it comes as it stands, so that what is counted
    // against the limit is what arrives, and a body that says it is compressed is refused
    // instead of being read as an empty answer.
    request.setRawHeader("Accept-Encoding", "identity");
    m_pReply = m_Manager.get(request);
    // Qt holds no more of the reply than the limit before we take it.
    m_pReply->setReadBufferSize(kMaxReplyBytes + 1);
    connect(m_pReply, &QNetworkReply::metaDataChanged, this, &CLodgementUpload::OnMetaData);
    connect(m_pReply, &QNetworkReply::readyRead, this, &CLodgementUpload::OnReplyData);
    connect(m_pReply, &QNetworkReply::finished, this, &CLodgementUpload::OnReplyFinished);
    m_Timer.start(m_nTimeoutMs);
}

void CLodgementUpload::Cancel()
{
    if (!m_pReply)
        return;
    m_bCancelled = true;
    m_pReply->abort(); // finishes the reply at once
}

void CLodgementUpload::OnTimeout()
{
    if (!m_pReply)
        return;
    m_bTimedOut = true;
    m_pReply->abort();
}

void CLodgementUpload::OnMetaData()
{
    if (!m_pReply)
        return;
    bool known = false;
    const qint64 length = m_pReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > kMaxReplyBytes)
        StopTooLarge();
}

void CLodgementUpload::OnReplyData()
{
    if (!m_pReply)
        return;
    m_Body.append(m_pReply->read(kMaxReplyBytes + 1 - m_Body.size()));
    if (m_Body.size() > kMaxReplyBytes)
        StopTooLarge();
}

void CLodgementUpload::StopTooLarge()
{
    m_bTooLarge = true;
    m_Body = QByteArray();
    m_pReply->abort(); // finishes the reply at once
}

void CLodgementUpload::OnReplyFinished()
{
    QNetworkReply *reply = m_pReply;
    if (!reply)
        return;
    m_Timer.stop();
    m_pReply = nullptr;
    reply->deleteLater();
    Result result;
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;
    if (!m_bCancelled && !m_bTimedOut && !m_bTooLarge) {
        m_Body.append(reply->read(kMaxReplyBytes + 1 - m_Body.size()));
        m_bTooLarge = m_Body.size() > kMaxReplyBytes || reply->bytesAvailable() > 0;
    }
    const QByteArray body = std::exchange(m_Body, QByteArray());
    if (m_bCancelled) {
        result.kind = Result::Cancelled;
    } else if (m_bTimedOut) {
        result = FailedExchange(status, QStringLiteral("The lodgement service did not answer within %1 seconds.")
                                            .arg((m_nTimeoutMs + 999) / 1000));
        result.kind = Result::TimedOut;
    } else if (m_bTooLarge) {
        result = FailedExchange(status, QStringLiteral("The reply of the lodgement service is longer than %1 MiB, which "
                                                       "no answer of the service reaches: the transfer was stopped.")
                                            .arg(kMaxReplyBytes / (1024 * 1024)));
    } else if (reply->error() != QNetworkReply::NoError && !IsStatusError(reply->error())) {
        result = FailedExchange(status, DescribeError(reply->error()));
    } else if (!IsIdentityEncoding(reply->rawHeader("Content-Encoding"))) {
        result = FailedExchange(status, QStringLiteral("The reply of the lodgement service could not be read: it came "
                                                       "in an encoding that was not asked for."));
    } else if (status > 0) {
        result = JudgeReply(status, body);
    } else {
        result = FailedExchange(0, DescribeError(reply->error()));
    }
    Finish(result);
}

void CLodgementUpload::Finish(Result result)
{
    m_Result = std::move(result);
    emit Finished();
}
