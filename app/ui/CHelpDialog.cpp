/*
 * Builds the help panel at its template size. On the first show it scales the panel to a given
 * size or the main view's size, then fills in the text, the title and the button label. SetText
 * and SetTitle, or LoadTopic, must come before that first show, since OnInitDialog reads them
 * once. The text can be selected, but OnEditChange puts back any change. Esc is swallowed and
 * Enter presses Exit.
 */
#include "app/ui/CHelpDialog.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/CHelpText.h"
#include "app/ui/COstrun1View.h"
#include "common/ui/CDrawPushButton.h"
#include "common/ui/CMessageBoxBase.h"
#include "common/ui/CPagePlacement.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {
// Control rectangles of the template, in pixels before scaling.
const QRect kEditRect(10, 10, 526, 244);
const QRect kExitRect(436, 266, 100, 32);
constexpr int kBaseFontPixels = 13;
} // namespace

CHelpDialog::CHelpDialog(QWidget *parent) : QDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
    resize(kTemplateSize);
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setGeometry(kEditRect);
    m_pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pEdit->setReadOnly(true);
    m_pEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_pExit = new CDrawPushButton(QString(), this);
    m_pExit->setGeometry(kExitRect);
    connect(m_pExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pEdit, &QPlainTextEdit::textChanged, this, &CHelpDialog::OnEditChange);
}

// The width ratio is used unless the panel is relatively taller than the area; then it is cut down
// to the height ratio. Panel 546x310 in area 1092x1240: s = 2, and 310/546 ≈ 0.568 is not above
// 1240/1092 ≈ 1.136, so the result is 2. Area 1092x310: 0.568 > 0.284, so s = 0.284 / 0.568 × 2 =
// 1.
double CHelpDialog::FitScale(QSize panel, QSize area)
{
    if (panel.isEmpty() || area.isEmpty())
        return 1.0;
    const double w = panel.width();
    const double h = panel.height();
    const double vw = area.width();
    const double vh = area.height();
    double s = vw / w;
    if (h / w > vh / vw)
        s = (vh / vw) / (h / w) * s;
    return s;
}

void CHelpDialog::OnInitDialog()
{
    m_bInitialised = true;
    QSize area = m_FitSize;
    // Without a fit size the view's size is used, and with neither the panel keeps scale 1.
    if (area.isEmpty() && m_pView)
        area = m_pView->size();
    m_dScale = area.isEmpty() ? 1.0 : FitScale(kTemplateSize, area);
    resize(static_cast<int>(kTemplateSize.width() * m_dScale), static_cast<int>(kTemplateSize.height() * m_dScale));
    m_pEdit->setGeometry(CPagePlacement::ScaleRect(kEditRect, {}, m_dScale));
    m_pExit->setGeometry(CPagePlacement::ScaleRect(kExitRect, {}, m_dScale));
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // The font grows with the scale but never drops below 13 pixels: scale 2 gives 26 and scale
    // 0.5 gives 13.
    font.setPixelSize(std::max(kBaseFontPixels, static_cast<int>(kBaseFontPixels * m_dScale)));
    m_pEdit->setFont(font);
    m_pExit->setFont(font);

    // The edit breaks lines at line feeds; a carriage return would show as a glyph.
    m_strShownText = MessageText::NormaliseLineBreaks(m_strText);
    {
        // Signals are blocked so that filling the text does not run OnEditChange.
        const QSignalBlocker blocker(m_pEdit);
        m_pEdit->setPlainText(m_strShownText);
    }
    setWindowTitle(m_strTitle.isEmpty() ? CStringTable::Get(Str::Help) : m_strTitle);
    m_pExit->setText(CStringTable::Get(Str::ExitHelp));
}

void CHelpDialog::OnEditChange()
{
    // Once the text matches the shown text nothing is done. Otherwise it is reset with signals
    // blocked, so the reset does not call this handler again.
    if (m_pEdit->toPlainText() == m_strShownText)
        return;
    const QSignalBlocker blocker(m_pEdit);
    m_pEdit->setPlainText(m_strShownText);
}

void CHelpDialog::showEvent(QShowEvent *event)
{
    // Layout and text are set on the first show only, and later shows keep them.
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CHelpDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc is consumed here, so it never reaches QDialog and never closes the panel.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // "Exit Help" is the panel's OK: Enter closes it wherever the focus stands.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        m_pExit->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CHelpDialog::LoadTopic(const QString &programFolder, zv::HelpTopic topic)
{
    // The folder is joined to the file name directly, so it must already end in '/'.
    const CHelpText::Topic found = CHelpText::LoadTopic(programFolder + QLatin1String(CHelpText::kHelpFileName), topic);
    if (found.found) {
        SetText(found.text);
        SetTitle(found.title);
    } else {
        SetText(CStringTable::Get(Str::HelpNotAvailable));
        SetTitle(QString());
    }
}
