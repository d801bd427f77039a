/*
 * Draws the start-up and about panel, a frameless, application-modal dialog. On its first show it
 * fits itself into 80% of the primary screen and paints a black background, a bevelled frame,
 * shadowed title texts, a drawn logo and the version line, all scaled from reference units to the
 * client size. The start-up panel closes itself on its fifth timer tick; a left click shortens the
 * wait and a right click lengthens it. In about mode the timer never closes the panel and only OK
 * does.
 */
#include "app/ui/CWelcomePanel.h"

#include "app/ui/CHelpDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>

#include "common/ui/CDrawPushButton.h"
#include "common/ui/CPagePlacement.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {

constexpr double kReferenceWidth = 580.0;
constexpr double kReferenceHeight = 380.0;
// The picture's place in units of a 1261 x 834 panel.
constexpr double kPictureUnitsX = 1261.0;
constexpr double kPictureUnitsY = 834.0;
const QRectF kPictureRect(390, 458, 480, 186);
const QRect kOkRect(472, 334, 84, 30);
const QColor kShadowGrey(0x80, 0x80, 0x80);

// Character heights are given as the height of the character cell; Qt sizes fonts by
// the em, which is a little smaller.
int PixelSizeForCellHeight(int cellHeight)
{
    // Example: a 40-pixel cell gives 34.8, cut to 34 pixels; the result is at least 1 even for a
    // zero height.
    return std::max(1, static_cast<int>(cellHeight * 0.87));
}

QFont PanelFont(int cellHeight, int weight, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(PixelSizeForCellHeight(cellHeight));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    return font;
}

} // namespace

CWelcomePanel::CWelcomePanel(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(CStringTable::Get(Str::AppTitle));
    // The panel starts at its template size with OK at its template place; SizeWelcomePanel
    // rescales both on the first show.
    resize(kTemplateSize);
    m_pOk = new CDrawPushButton(CStringTable::Get(Str::Ok), this);
    m_pOk->setGeometry(kOkRect);
    m_pOk->setVisible(false);
    // OK is the default button while it has the focus, so Enter presses it; otherwise
    // the hidden button is, and Enter does nothing.
    m_pOk->SetNoActionButton(MakeNoActionButton(this));
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    // The version is known as soon as the panel exists: the frame copies it even when
    // the panel is not shown.
    m_strVersion = GetVersionString();
}

CWelcomePanel::~CWelcomePanel() = default;

QString CWelcomePanel::GetVersionString()
{
    return QStringLiteral(ZV_VERSION_TEXT);
}

void CWelcomePanel::SetAboutMode(bool about)
{
    m_bAboutMode = about;
    m_pOk->setVisible(about);
}

double CWelcomePanel::FitScale(QSize panel, QSize area)
{
    // The same fit as the help panel's: the largest scale that keeps the proportions.
    return CHelpDialog::FitScale(panel, area);
}

void CWelcomePanel::SizeWelcomePanel(QRect screen)
{
    const int W = screen.width();
    const int H = screen.height();
    // The panel fits a box of 80% of the screen and is placed a tenth in from its top-left corner:
    // on a 1920 x 1080 screen the box is 1536 x 864 and the panel's corner goes to (192, 108),
    // plus the screen's origin.
    const QSize area(W * 8 / 10, H * 8 / 10);
    m_dPanelScale = FitScale(kTemplateSize, area);
    move(screen.x() + W / 10, screen.y() + H / 10);
    resize(static_cast<int>(kTemplateSize.width() * m_dPanelScale), static_cast<int>(kTemplateSize.height() * m_dPanelScale));
    m_pOk->setGeometry(CPagePlacement::ScaleRect(kOkRect, {}, m_dPanelScale));
    QFont font = m_pOk->font();
    // OK's text grows with the panel but never below 12 pixels: a scale of 1.5 gives 19.
    font.setPixelSize(std::max(12, static_cast<int>(13 * m_dPanelScale)));
    m_pOk->setFont(font);
}

void CWelcomePanel::OnInitDialog()
{
    m_bInitialised = true;
    m_strVersion = GetVersionString();
    m_pOk->setVisible(m_bAboutMode);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen the panel is sized for a 1024 x 768 screen.
    SizeWelcomePanel(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
    m_Timer.start(kTickMs, this);
    // Counting restarts on each initialisation; the start-up panel closes on the fifth tick unless
    // a click changes the limit.
    m_nTickCount = 0;
    m_nTickLimit = 5;
    m_BackgroundColour = Qt::black;
    QPalette p = palette();
    p.setColor(QPalette::Window, m_BackgroundColour);
    setPalette(p);
    setAutoFillBackground(true);
}

void CWelcomePanel::showEvent(QShowEvent *event)
{
    // Initialisation runs once, on the first show; later shows only move the focus.
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(event);
    if (m_bAboutMode)
        m_pOk->setFocus(Qt::OtherFocusReason);
}

void CWelcomePanel::OnTimer()
{
    ++m_nTickCount;
    // In about mode the timer keeps ticking but never closes the panel.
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
    if (!m_bAboutMode) {
        if (event->button() == Qt::LeftButton)
            m_nTickLimit = 0;
        else if (event->button() == Qt::RightButton)
            m_nTickLimit = 120;
    }
    QDialog::mousePressEvent(event);
}

void CWelcomePanel::keyPressEvent(QKeyEvent *event)
{
    // The start-up panel closes by its timer, the about panel only with OK.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps QDialog from treating Escape as a rejection.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QList<WelcomeTextItem> CWelcomePanel::TextItems()
{
    QList<WelcomeTextItem> items;
    // Items are placed in the 580 x 380 reference panel, with y as the text's baseline, and scaled
    // by DrawPanelItem.
    WelcomeTextItem title;
    title.text = CStringTable::Get(Str::AppTitle) + QStringLiteral(" (WiFi)");
    title.y = 70;
    title.height = 40;
    title.italic = true;
    title.shadow = true;
    title.shadowX = title.shadowY = 3;
    items.append(title);

    WelcomeTextItem mark;
    mark.text = QStringLiteral("TM");
    mark.x = 320;
    mark.y = 46;
    mark.height = 12;
    mark.italic = true;
    mark.shadow = true;
    mark.shadowX = mark.shadowY = 1;
    // The mark is centred on its x instead of starting there.
    mark.centredOnPoint = true;
    items.append(mark);

    WelcomeTextItem edition;
    edition.text = CStringTable::Get(Str::Edition);
    edition.y = 110;
    edition.height = 28;
    edition.italic = true;
    edition.shadow = true;
    edition.shadowX = edition.shadowY = 2;
    items.append(edition);
    return items;
}

void CWelcomePanel::DrawPanelFrame(QPainter &painter, QSize client) const
{
    const int w = client.width();
    const int h = client.height();
    constexpr int b = 4;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white band along the top and left and the grey band along the bottom and right are each
    // 4 pixels wide and meet on the diagonals at the corners, giving the panel a raised edge.
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(w, 0), QPoint(w - b, b), QPoint(b, b), QPoint(b, h - b), QPoint(0, h)}));
    painter.setBrush(kShadowGrey);
    painter.drawPolygon(QPolygon({QPoint(w, 0), QPoint(w, h), QPoint(0, h), QPoint(b, h - b), QPoint(w - b, h - b), QPoint(w - b, b)}));
    painter.restore();
}

void CWelcomePanel::DrawPanelItem(QPainter &painter, const WelcomeTextItem &item, QSize client) const
{
    const double sx = client.width() / kReferenceWidth;
    const double sy = client.height() / kReferenceHeight;
    // Example: in a 1160 x 760 client sy is 2, so the title's 40 units become an 80-pixel cell and
    // a 69-pixel font.
    QFont font = PanelFont(static_cast<int>(item.height * sy), item.weight, item.italic);
    QFontMetrics metrics(font);
    // A title longer than the panel is wide would be cut off at the frame: shrink it.
    const int room = client.width() - 16;
    // Shrinks one pixel at a time until the text fits 8 pixels inside each side, stopping at 6
    // pixels even if it still does not fit.
    while (metrics.horizontalAdvance(item.text) > room && font.pixelSize() > 6) {
        font.setPixelSize(font.pixelSize() - 1);
        metrics = QFontMetrics(font);
    }
    const int textWidth = metrics.horizontalAdvance(item.text);
    int x;
    // A negative x centres the text across the panel; otherwise x is scaled by sx, and
    // centredOnPoint moves the text left by half its width: at sx 2 the mark at 320 is centred on
    // 640.
    if (item.x < 0)
        x = client.width() / 2 - textWidth / 2;
    else if (item.centredOnPoint)
        x = static_cast<int>(item.x * sx) - textWidth / 2;
    else
        x = static_cast<int>(item.x * sx);
    const int y = static_cast<int>(item.y * sy);

    painter.save();
    painter.setFont(font);
    // The shadow is drawn first, offset by unscaled pixels, so the text lands on top of it.
    if (item.shadow) {
        painter.setPen(kShadowGrey);
        painter.drawText(QPoint(x + item.shadowX, y + item.shadowY), item.text);
    }
    painter.setPen(item.colour);
    painter.drawText(QPoint(x, y), item.text);
    painter.restore();
}

void CWelcomePanel::DrawPanelPicture(QPainter &painter, QSize client) const
{
    const double sx = client.width() / kPictureUnitsX;
    const double sy = client.height() / kPictureUnitsY;
    // In a 1261 x 834 client the picture fills exactly kPictureRect; at half that size every edge
    // and length halves.
    const QRectF target(kPictureRect.x() * sx, kPictureRect.y() * sy, kPictureRect.width() * sx, kPictureRect.height() * sy);
    DrawWelcomeLogo(painter, target);
}

void CWelcomePanel::DrawPanel(QPainter &painter, QSize client) const
{
    painter.fillRect(QRect(QPoint(0, 0), client), m_BackgroundColour);
    DrawPanelFrame(painter, client);
    for (const WelcomeTextItem &item : TextItems())
        DrawPanelItem(painter, item, client);
    DrawPanelPicture(painter, client);

    WelcomeTextItem version;
    version.text = CStringTable::Get(Str::Version) + u' ' + m_strVersion;
    version.y = 141;
    version.colour = QColor(255, 255, 0);
    // The version line keeps its 24-pixel height whatever the panel's size.
    const double sy = client.height() / kReferenceHeight;
    // Dividing by sy cancels DrawPanelItem's scaling: at sy 2 the height is 12, which is scaled
    // back to a 24-pixel cell.
    version.height = static_cast<int>(24 / sy);
    DrawPanelItem(painter, version, client);
}

void CWelcomePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Paints at the current size, so the layout follows SizeWelcomePanel's resize.
    DrawPanel(painter, size());
}

void DrawWelcomeLogo(QPainter &painter, const QRectF &target)
{
    // Drawn in a 480 x 186 box and scaled into the target.
    painter.save();
    // Translating and scaling the painter lets every coordinate below stay in the 480 x 186 box;
    // the final restore returns the caller's transform.
    painter.translate(target.topLeft());
    painter.scale(target.width() / 480.0, target.height() / 186.0);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const QColor blue(40, 120, 220);
    const QColor light(200, 225, 255);
    const QColor yellow(255, 210, 0);

    // Rounded plate.
    painter.setPen(QPen(blue, 3));
    painter.setBrush(QColor(10, 25, 50));
    painter.drawRoundedRect(QRectF(2, 2, 476, 182), 18, 18);

    // House outline with a door opening.
    QPainterPath house;
    house.moveTo(40, 160);
    house.lineTo(40, 85);
    house.lineTo(115, 30);
    house.lineTo(190, 85);
    house.lineTo(190, 160);
    house.closeSubpath();
    painter.setPen(QPen(light, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(house);

    // The fan in the doorway: a ring with three blades.
    const QPointF hub(115, 118);
    painter.setPen(QPen(yellow, 4));
    painter.drawEllipse(hub, 34, 34);
    painter.setBrush(yellow);
    painter.setPen(Qt::NoPen);
    for (int blade = 0; blade < 3; ++blade) {
        painter.save();
        painter.translate(hub);
        // The three blades sit 120 degrees apart, the first turned 20 degrees; each save and
        // restore undoes the rotation before the next blade.
        painter.rotate(blade * 120.0 + 20.0);
        QPainterPath path;
        path.moveTo(0, 0);
        path.cubicTo(8, -10, 26, -14, 28, -4);
        path.cubicTo(20, 2, 8, 4, 0, 0);
        painter.drawPath(path);
        painter.restore();
    }
    painter.drawEllipse(hub, 6, 6);

    // Air leaving the building.
    painter.setPen(QPen(light, 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // Three arrows sit at y 88, 118 and 148, each a shaft with two barbs meeting at its tip at
        // x 270.
        const double y = 88 + i * 30;
        painter.drawLine(QPointF(215, y), QPointF(270, y));
        painter.drawLine(QPointF(270, y), QPointF(258, y - 9));
        painter.drawLine(QPointF(270, y), QPointF(258, y + 9));
    }

    // A gauge dial.
    const QPointF dial(380, 100);
    painter.setPen(QPen(light, 4));
    painter.setBrush(QColor(20, 45, 85));
    painter.drawEllipse(dial, 58, 58);
    painter.setPen(QPen(light, 3, Qt::SolidLine, Qt::RoundCap));
    for (int tick = 0; tick <= 6; ++tick) {
        painter.save();
        painter.translate(dial);
        // Seven ticks run from -150 to +150 degrees in 50-degree steps, measured from straight up.
        painter.rotate(-150.0 + tick * 50.0);
        painter.drawLine(QPointF(0, -48), QPointF(0, -38));
        painter.restore();
    }
    painter.save();
    painter.translate(dial);
    // The needle points 35 degrees clockwise from straight up, since rotate turns clockwise in
    // Qt's downward y axis.
    painter.rotate(35.0);
    painter.setPen(QPen(yellow, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 8), QPointF(0, -40));
    painter.restore();
    painter.setBrush(yellow);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(dial, 7, 7);
    painter.restore();
}
