#pragma once
// Sends a lodgement document to the lodgement service: an HTTPS GET of
// /OnlineLodgements.aspx with the whole document, percent-encoded as UTF-8, as the value
// of the query key "xml". The certificate is always checked, the transfer ends after a
// timeout or when the reply grows past a size no real answer reaches, and the address (it
// carries the password) goes to no log, message or cache.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

class CLodgementUpload : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 60000;
    // The service answers with a line or a short page; anything longer is not its answer.
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;

    struct Result {
        enum Kind { Accepted, Rejected, Failed, TimedOut, Cancelled };
        Kind kind = Failed;
        int status = 0;  // the HTTP status, 0 when no reply came
        QString message; // what the user is shown (empty after Cancel)
    };

    // The service's address from the host setting ("host" or "host:port"); an empty
    // address when the setting is not a plain host.
    static QUrl ServiceAddress(const QString &hostSetting);
    static QUrl RequestAddress(const QUrl &service, const QString &document);
    // What a reply with an HTTP status means to the user.
    static Result JudgeReply(int status, const QByteArray &body);

    explicit CLodgementUpload(QObject *parent = nullptr);
    ~CLodgementUpload() override;

    // Certificates to trust besides the system's (the tests' own authority).
    void SetSslConfiguration(const QSslConfiguration &configuration) { m_SslConfiguration = configuration; }
    void SetTimeout(int ms) { m_nTimeoutMs = ms; }

    void Start(const QUrl &address);
    void Cancel();
    bool IsRunning() const { return !m_pReply.isNull(); }
    const Result &LastResult() const { return m_Result; }

signals:
    void Finished();

private:
    void OnReplyFinished();
    void OnReplyData();
    void OnMetaData();
    void StopTooLarge();
    void OnTimeout();
    void Finish(Result result);

    QNetworkAccessManager m_Manager;
    QPointer<QNetworkReply> m_pReply;
    QTimer m_Timer;
    QSslConfiguration m_SslConfiguration = QSslConfiguration::defaultConfiguration();
    int m_nTimeoutMs = kDefaultTimeoutMs;
    bool m_bTimedOut = false;
    bool m_bCancelled = false;
    bool m_bTooLarge = false;
    QByteArray m_Body; // what has come of the reply so far
    Result m_Result;
};
