/*
 * Builds the smaller box, with two buttons centred near the bottom of a fixed client. On the first
 * show, OnInitDialog sets the title, the button set and its results, and moves the box to the
 * caller's screen point. After the base show handling, KeepOnScreen pulls the frame back inside
 * that screen's available area.
 */
#include "common/ui/CSizableMessageDialog.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QTimerEvent>
#include "common/IHelpService.h"
#include "common/ui/CDrawPushButton.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {
// The box's client size: its template in dialog units at the usual 1.5 by 1.625 pixels per
// unit.
constexpr QSize kSizableClient(300, 151);
} // namespace

// --- CSizableMessageDialog ------------------------------------------------------------

CSizableMessageDialog::CSizableMessageDialog(QWidget *parent) : CMessageBoxBase(parent, 12)
{
    setWindowModality(Qt::ApplicationModal);
    SetTemplateSize(kSizableClient);
    const int w = kSizableClient.width();
    const QSize buttonSize(86, 26);
    // The buttons sit 8 pixels above the bottom: 151 - 26 - 8 = 117.
    const int top = kSizableClient.height() - buttonSize.height() - 8;
    m_pFirst = new QPushButton(this);
    // 8 pixels either side of the centre: the first spans 56 to 142 and the second 158 to 244.
    m_pFirst->setGeometry(QRect(QPoint(w / 2 - 8 - buttonSize.width(), top), buttonSize));
    m_pSecond = new QPushButton(this);
    m_pSecond->setGeometry(QRect(QPoint(w / 2 + 8, top), buttonSize));
    connect(m_pFirst, &QPushButton::clicked, this, [this] { done(m_nFirstResult); });
    connect(m_pSecond, &QPushButton::clicked, this, [this] { done(m_nSecondResult); });
}

void CSizableMessageDialog::OnInitDialog()
{
    m_bInitialised = true;
    setWindowTitle(BoxTitle());
    const MessageText::ButtonSet set = MessageText::ButtonSetOf(m_nButtonSet);
    m_nFirstResult = set.firstResult;
    m_nSecondResult = set.secondResult;
    // This box has no PDF case, so its first button is never kept hidden.
    ApplyButtonSet(m_pFirst, m_pSecond, set, false);
    // Without a SetScreenPosition call, this point stays (0, 0).
    move(m_Position);
}

void CSizableMessageDialog::KeepOnScreen()
{
    // At the point given, but whole on its screen: a click near the screen's edge must not
    // put the buttons out of reach.
    const QScreen *screen = QGuiApplication::screenAt(m_Position);
    // A point outside every screen leaves the box where it was moved.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint at = frame.topLeft();
    // The upper bound is raised to the lower one, so a frame wider than the area sticks at its
    // left edge and the bounds stay ordered as std::clamp needs. Example: area 0 to 1919, frame
    // 400 wide, x 1700 gives 1520.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        move(at);
}

void CSizableMessageDialog::showEvent(QShowEvent *event)
{
    // The settings are applied only on the first show.
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(event);
    // Runs on every show, after the base handling.
    KeepOnScreen();
}
