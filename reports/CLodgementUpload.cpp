#include "reports/CLodgementUpload.h"

#include <QNetworkReply>
#include <QNetworkRequest>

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
    m_Result = Result{};
    QNetworkRequest request(address);
    request.setSslConfiguration(m_SslConfiguration);
    // The address carries the password: nothing of the request is kept in a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    m_pReply = m_Manager.get(request);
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

void CLodgementUpload::OnReplyFinished()
{
    QNetworkReply *reply = m_pReply;
    if (!reply)
        return;
    m_Timer.stop();
    m_pReply = nullptr;
    reply->deleteLater();
    Result result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_bCancelled) {
        result.kind = Result::Cancelled;
    } else if (m_bTimedOut) {
        result.kind = Result::TimedOut;
        result.message = LodgementText::kErrorPrefix
                         + QStringLiteral("The lodgement service did not answer within %1 seconds.")
                               .arg((m_nTimeoutMs + 999) / 1000);
    } else if (status.isValid() && status.toInt() > 0) {
        result = JudgeReply(status.toInt(), reply->readAll());
    } else {
        result.kind = Result::Failed;
        result.message = LodgementText::kErrorPrefix + DescribeError(reply->error());
    }
    Finish(result);
}

void CLodgementUpload::Finish(Result result)
{
    m_Result = std::move(result);
    emit Finished();
}
