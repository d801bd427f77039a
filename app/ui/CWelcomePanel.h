#pragma once
// The start-up panel (closes itself after five one-second ticks) and, from Help > About,
// the about panel (stays until OK).
#include <QBasicTimer>
#include <QDialog>

class QPushButton;

class CWelcomePanel : public QDialog {
    Q_OBJECT
public:
    explicit CWelcomePanel(QWidget *parent);

    void SetAboutMode(bool about);
    bool AboutMode() const { return m_bAboutMode; }
    const QString &VersionText() const { return m_strVersion; }
    static QString GetVersionString();

    int TickCount() const { return m_nTickCount; }
    int TickLimit() const { return m_nTickLimit; }
    // One tick of the one-second timer.
    void OnTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bAboutMode = false;
    QString m_strVersion;
    QBasicTimer m_Timer;
    int m_nTickCount = 0;
    int m_nTickLimit = 5;
    QPushButton *m_pOk = nullptr;
};
