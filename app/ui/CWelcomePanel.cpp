#include "app/ui/CWelcomePanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimerEvent>

#include "resources/CStringTable.h"
#include "resources/StringIds.h"

CWelcomePanel::CWelcomePanel(QWidget *parent) : QDialog(parent)
{
    m_strVersion = GetVersionString();
    setWindowTitle(CStringTable::Get(Str::AppTitle));
    resize(580, 380);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setGeometry(480, 330, 80, 30);
    m_pOk->setVisible(false);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
}

QString CWelcomePanel::GetVersionString()
{
    return QStringLiteral(ZV_VERSION_TEXT);
}

void CWelcomePanel::SetAboutMode(bool about)
{
    m_bAboutMode = about;
    m_pOk->setVisible(about);
}

void CWelcomePanel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_nTickCount = 0;
    m_nTickLimit = 5;
    m_Timer.start(1000, this);
}

void CWelcomePanel::OnTimer()
{
    ++m_nTickCount;
    if (m_bAboutMode || m_nTickCount < m_nTickLimit)
        return;
    m_Timer.stop();
    accept();
}

void CWelcomePanel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_Timer.timerId())
        OnTimer();
    else
        QDialog::timerEvent(event);
}

void CWelcomePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_nTickLimit = 0;
    else if (event->button() == Qt::RightButton)
        m_nTickLimit = 120;
    QDialog::mousePressEvent(event);
}

void CWelcomePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, CStringTable::Get(Str::AppTitle) + QStringLiteral(" (WiFi)"));
}
