/*
 * Builds the large message box: two answer buttons, a Help button and a hidden tick box at fixed
 * places in a fixed-size client. Callers set text, button set, help topic and flags first; on the
 * first show, showEvent runs OnInitDialog once to turn them into captions, visibility and the two
 * results. Settings changed after that first show are not applied again. A button ends the box
 * with done() and its result, and a self-closing set ends it with the first result when its timer
 * fires.
 */
#include "common/ui/CMessageDialog.h"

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
constexpr QSize kMessageClient(441, 275);
} // namespace

// --- CMessageDialog ----------------------------------------------------------------------

CMessageDialog::CMessageDialog(QWidget *parent) : CMessageBoxBase(parent, 16)
{
    setWindowModality(Qt::ApplicationModal);
    BuildControls();
}

CMessageDialog::~CMessageDialog() = default;

void CMessageDialog::BuildControls()
{
    SetTemplateSize(kMessageClient);
    const int w = kMessageClient.width();
    const int buttonTop = 226;
    const QSize buttonSize(120, 32);

    m_pNoAction = MakeNoActionButton(this);
    m_pFirst = new CDrawPushButton(QString(), this);
    // The answer buttons sit 10 pixels either side of the centre: with width 441, the first spans
    // 90 to 210 and the second 230 to 350.
    m_pFirst->setGeometry(QRect(QPoint(w / 2 - 10 - buttonSize.width(), buttonTop), buttonSize));
    m_pSecond = new CDrawPushButton(QString(), this);
    m_pSecond->setGeometry(QRect(QPoint(w / 2 + 10, buttonTop), buttonSize));
    m_pHelp = new CDrawPushButton(QString(), this);
    // Help keeps 12 pixels from the right edge: x = 441 - 78 = 363.
    m_pHelp->setGeometry(QRect(QPoint(w - 12 - 66, buttonTop), QSize(66, buttonSize.height())));
    m_pTurnOff = new QCheckBox(this);
    m_pTurnOff->setGeometry(10, buttonTop + 6, 148, 22);
    m_pTurnOff->hide();
    for (CDrawPushButton *button : {m_pFirst, m_pSecond, m_pHelp})
        button->SetNoActionButton(m_pNoAction);

    // Each result is read at click time, so it is the one OnInitDialog stored.
    connect(m_pFirst, &QPushButton::clicked, this, [this] { done(m_nFirstResult); });
    connect(m_pSecond, &QPushButton::clicked, this, [this] { done(m_nSecondResult); });
    connect(m_pHelp, &QPushButton::clicked, this, &CMessageDialog::OnHelp);
    connect(m_pTurnOff, &QCheckBox::toggled, this, [this](bool ticked) { m_bTurnOff = ticked; });
}

void CMessageDialog::OnInitDialog()
{
    m_bInitialised = true;
    // As the default button, it takes Enter instead of either answer button.
    m_pNoAction->setDefault(true);
    setWindowTitle(BoxTitle());
    m_pHelp->setText(CStringTable::Get(Str::Help));
    m_pTurnOff->setText(CStringTable::Get(Str::TurnOffThisWarning));
    m_pTurnOff->setVisible(m_bShowTurnOff);
    // Help appears only when a topic is set and no PDF output is running.
    m_pHelp->setVisible(m_nHelpTopic != zv::kNoHelpTopic && !m_bPdfOutput);

    const MessageText::ButtonSet set = MessageText::ButtonSetOf(m_nButtonSet);
    m_nFirstResult = set.firstResult;
    m_nSecondResult = set.secondResult;
    if (set.selfClosing) {
        // timerEvent routes this timer's ticks to OnTimer.
        m_Timer.start(kSelfCloseMs, this);
    }

    // During PDF output the first button stays hidden.
    ApplyButtonSet(m_pFirst, m_pSecond, set, m_bPdfOutput);
}

void CMessageDialog::CreateModeless()
{
    // Modality is changed before show, while the window is still hidden.
    setWindowModality(Qt::NonModal);
    show();
}

void CMessageDialog::showEvent(QShowEvent *event)
{
    // Runs once; an earlier direct call to OnInitDialog also sets the flag and prevents a second
    // run.
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CMessageDialog::OnTimer()
{
    // The timer repeats, so it is stopped before done() to fire only once.
    m_Timer.stop();
    done(m_nFirstResult);
}

void CMessageDialog::timerEvent(QTimerEvent *event)
{
    // Ticks from any other timer go to QDialog.
    if (event->timerId() == m_Timer.timerId())
        OnTimer();
    else
        QDialog::timerEvent(event);
}

void CMessageDialog::OnHelp()
{
    // A handler takes precedence over the service; with neither, Help does nothing.
    if (m_fnHelp) {
        m_fnHelp(m_nHelpTopic);
        return;
    }
    if (m_pHelpService)
        m_pHelpService->ShowHelpTopic(m_nHelpTopic);
}
