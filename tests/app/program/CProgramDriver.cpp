#include "tests/app/program/CProgramDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "common/ui/CMessageDialog.h"
#include "common/ui/CPageWindow.h"
#include "tests/support/MenuItems.h"

namespace {
constexpr int kTickMs = 40;
constexpr int kUnknownLimitMs = 8000;
} // namespace

// --- modal windows ----------------------------------------------------------------------------

CModalAnswerer::CModalAnswerer()
{
    m_Timer.setInterval(kTickMs);
    QObject::connect(&m_Timer, &QTimer::timeout, this, [this] { Tick(); });
    m_Timer.start();
}

void CModalAnswerer::On(const QString &text, Action action, bool once)
{
    m_Rules.push_back({text, std::move(action), once});
}

void CModalAnswerer::OnClick(const QString &text, const QString &button, bool once)
{
    On(
        text,
        [button](QWidget *window) {
            if (QAbstractButton *b = ProgramDriver::Button(window, button))
                ProgramDriver::Click(b);
        },
        once);
}

void CModalAnswerer::Remove(const QString &text)
{
    std::erase_if(m_Rules, [&](const Rule &r) { return r.text == text; });
}

QString CModalAnswerer::Describe(QWidget *window)
{
    QString text = QString::fromLatin1(window->metaObject()->className()) + QLatin1Char('|') + window->windowTitle()
                   + QLatin1Char('|') + ProgramDriver::Texts(window);
    // A message box paints its text.
    if (auto *box = qobject_cast<CMessageBoxBase *>(window))
        text += QLatin1Char('|') + QString(box->Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void CModalAnswerer::Tick()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || window == m_pBusy)
        return;
    const QString seen = Describe(window);
    for (auto rule = m_Rules.begin(); rule != m_Rules.end(); ++rule) {
        if (!seen.contains(rule->text))
            continue;
        if (!rule->action)
            return; // a window that closes by itself
        m_Answered << rule->text;
        Action action = rule->action;
        if (rule->once)
            m_Rules.erase(rule);
        // The answer runs outside this tick: it may open the next window, whose own loop
        // needs this timer again.
        m_pBusy = window;
        QPointer<QWidget> target = window;
        QTimer::singleShot(0, this, [this, action, target] {
            if (target)
                action(target);
            if (m_pBusy == target)
                m_pBusy = nullptr;
        });
        return;
    }
    if (m_pUnknown != window) {
        m_pUnknown = window;
        m_nUnknownSince = QDateTime::currentMSecsSinceEpoch();
    } else if (QDateTime::currentMSecsSinceEpoch() - m_nUnknownSince > kUnknownLimitMs) {
        m_Unexpected << seen;
        m_pUnknown = nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    }
}

// --- the building -----------------------------------------------------------------------------

CBuildingRig::CBuildingRig()
{
    m_Building.m_dLagMs = 0.0; // the program's own readings take the time
    m_Building.m_nReadMs = 100;
    m_Building.m_dNoise = 0.05;
    m_Building.m_dFanNoise = 0.002;
    gauge.SetReadingSource([this](int channel, int fanSpeed) { return Reading(channel, fanSpeed); });
}

void CBuildingRig::SetRing(int ring)
{
    std::lock_guard lock(m_Lock);
    m_Building.m_nRing = ring;
}

void CBuildingRig::SetKnobFor(double deltaP)
{
    std::lock_guard lock(m_Lock);
    m_dKnob = m_Building.CommandFor(deltaP, m_Building.m_nRing);
}

void CBuildingRig::ReleaseKnob()
{
    std::lock_guard lock(m_Lock);
    m_dKnob = -1.0;
}

void CBuildingRig::SetFanCode(QChar code)
{
    std::lock_guard lock(m_Lock);
    m_Building.m_chFanCode = code;
}

void CBuildingRig::SetDepressurise(bool on)
{
    std::lock_guard lock(m_Lock);
    m_Building.m_bDepressurise = on ? 1 : 0;
}

double CBuildingRig::FanPressureAt(double deltaP)
{
    std::lock_guard lock(m_Lock);
    const int ring = m_Building.m_nRing;
    return m_Building.FanPressure(m_Building.CommandFor(deltaP, ring), ring);
}

double CBuildingRig::Reading(int channel, int fanSpeed)
{
    std::lock_guard lock(m_Lock);
    // The gauge's lowest fan speed leaves the fan standing.
    const double command = m_dKnob >= 0.0 ? m_dKnob : (fanSpeed <= 40 ? 0.0 : fanSpeed);
    m_Building.SetFanSpeedControl(static_cast<int>(command));
    if (channel == 2)
        return m_dFan;
    double building = 0.0;
    m_Building.Sample(&building, &m_dFan);
    return building;
}

// --- keys, clicks, windows --------------------------------------------------------------------

namespace ProgramDriver {

void Click(QWidget *widget)
{
    // A check box or radio button takes a click on its box.
    const bool box = qobject_cast<QRadioButton *>(widget) || qobject_cast<QCheckBox *>(widget);
    const QPoint at = box ? QPoint(std::min(8, widget->width() / 2), widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void Type(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    QTest::keyClicks(widget, text);
}

void Key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
}

QAbstractButton *Button(QWidget *window, const QString &caption)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisible() && PlainMenuText(b->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')) == caption)
            return b;
    return nullptr;
}

bool Trigger(CMainFrame *frame, const QString &item)
{
    // "Submenu/Item" names an item of that submenu only.
    const QString submenu = item.contains(u'/') ? item.section(u'/', 0, 0) : QString();
    return ChooseMenuItem(frame->menuBar(), item.section(u'/', -1), submenu);
}

CPageWindow *OpenPage(CMainFrame *frame)
{
    for (CPageWindow *page : frame->View()->findChildren<CPageWindow *>())
        if (page->isVisible() && !qobject_cast<QDialog *>(page))
            return page;
    return nullptr;
}

QString Texts(QWidget *window)
{
    QStringList texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

} // namespace ProgramDriver
