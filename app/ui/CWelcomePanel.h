#pragma once
// The start-up panel (closes itself after five one-second ticks) and, from Help > About,
// the about panel (stays until OK): the program's title, edition, logo and version on
// black inside a bevelled frame, fitted to eight tenths of the screen.
#include <QBasicTimer>
#include <QColor>
#include <QDialog>

class CDrawPushButton;

// One text line of the panel, in units of the 580 x 380 reference panel.
struct WelcomeTextItem {
    QString text;
    int x = -1;  // -1: centred on the client width
    int y = 0;   // base line
    int height = 0;
    int weight = 700;
    bool italic = false;
    bool shadow = false;
    int shadowX = 0;
    int shadowY = 0;
    QColor colour = Qt::white;
    bool centredOnPoint = false; // the text is centred on x rather than starting there
};

class CWelcomePanel : public QDialog {
    Q_OBJECT
public:
    // The panel's size before scaling: its template in dialog units.
    static constexpr QSize kTemplateSize{579, 380};
    static constexpr int kTickMs = 1000;

    explicit CWelcomePanel(QWidget *parent);
    ~CWelcomePanel() override;

    void SetAboutMode(bool about);
    bool AboutMode() const { return m_bAboutMode; }
    const QString &VersionText() const { return m_strVersion; }
    // "a.b.c.d" of the program's file version.
    static QString GetVersionString();

    void OnInitDialog();
    // Places the panel at a tenth of the screen and fits it into eight tenths of it.
    void SizeWelcomePanel(QRect screen);
    static double FitScale(QSize panel, QSize area);

    int TickCount() const { return m_nTickCount; }
    int TickLimit() const { return m_nTickLimit; }
    double PanelScale() const { return m_dPanelScale; }
    CDrawPushButton *OkButton() const { return m_pOk; }
    bool TimerRunning() const { return m_Timer.isActive(); }
    // One tick of the one-second timer.
    void OnTimer();

    // The text items in drawing order.
    static QList<WelcomeTextItem> TextItems();
    // Everything the panel draws, for a client area of this size.
    void DrawPanel(QPainter &painter, QSize client) const;

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void DrawPanelFrame(QPainter &painter, QSize client) const;
    void DrawPanelItem(QPainter &painter, const WelcomeTextItem &item, QSize client) const;
    void DrawPanelPicture(QPainter &painter, QSize client) const;

    bool m_bAboutMode = false;
    QString m_strVersion;
    double m_dPanelScale = 1.0;
    QBasicTimer m_Timer;
    int m_nTickCount = 0;
    int m_nTickLimit = 5;
    QColor m_BackgroundColour = Qt::black;

    bool m_bInitialised = false;
    CDrawPushButton *m_pOk = nullptr;
};

// Draws the program's logo (a house with the test fan in its doorway) into a rectangle.
void DrawWelcomeLogo(QPainter &painter, const QRectF &target);
