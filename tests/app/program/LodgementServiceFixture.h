#pragma once
// A test of the program as it ships that lodges with a local lodgement service: the machine
// trusts the service's certificate and the program is set to the service's host, as an
// engineer's would be; both are put back after the test.
#include <memory>

#include <QSettings>
#include <QSslConfiguration>
#include <QStringList>

#include "tests/app/program/ProgramFixture.h"
#include "tests/reports/CTestHttpsServer.h"

struct LodgementServiceFixture : ProgramFixture {
    void TearDown() override
    {
        ProgramFixture::TearDown();
        QSslConfiguration::setDefaultConfiguration(m_Trusted);
        QSettings().remove(QStringLiteral("Preferences/LodgementHost"));
    }

    // The service (its certificate made in folder) answering every upload with status 200
    // and body, then the program started and set to it. The program's answers: the service's
    // reply shown is kept in m_Replies and closed, the window of the transfer closes by
    // itself, and a changed test is not saved at the end. False when any of it failed.
    bool StartWithService(const QString &folder, const QByteArray &body)
    {
        const TestCertificate certificate =
            MakeTestCertificate(folder, QStringLiteral("lodgement"), QStringLiteral("IP:127.0.0.1"));
        if (!certificate.IsValid() || !rig.gauge.Ok())
            return false;
        m_pServer = std::make_unique<CTestHttpsServer>(certificate);
        if (!m_pServer->Listen())
            return false;
        m_pServer->ReplyWith(200, "OK", body);
        m_Trusted = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = m_Trusted;
        trusting.addCaCertificate(certificate.certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        QSettings().setValue(QStringLiteral("Preferences/LodgementHost"), m_pServer->Host());
        if (!StartProgram())
            return false;
        answers.OnClick(QStringLiteral("or data has changed"), QStringLiteral("No"));
        answers.On(QStringLiteral("Lodgement Response"), [this](QWidget *w) {
            m_Replies << CModalAnswerer::Describe(w);
            ProgramDriver::Click(ProgramDriver::Button(w, QStringLiteral("OK")));
        });
        answers.On(QStringLiteral("Sending the test to the ATTMA Web Service"), nullptr);
        return true;
    }

    std::unique_ptr<CTestHttpsServer> m_pServer;
    QStringList m_Replies; // the service's replies as the program showed them
    QSslConfiguration m_Trusted = QSslConfiguration::defaultConfiguration();
};
