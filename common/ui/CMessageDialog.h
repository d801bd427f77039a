#pragma once
// The program's message box: a text drawn large and centred in a fixed-size box, with an
// icon, one of the button sets, an optional Help button and, for the building pressure
// warning, a "Turn off this warning" box.
#include <functional>

#include <QBasicTimer>

#include "common/ui/CMessageBoxBase.h"

class CDrawPushButton;
class QCheckBox;

class CMessageDialog : public CMessageBoxBase {
    Q_OBJECT
public:
    enum ControlId { kFirstButton = 1, kSecondButton = 2, kHelpButton = 1359, kTurnOffBox = 1425, kNoActionButton = 1763 };
    static constexpr int kSelfCloseMs = 4000;

    // Modal box (no parent: it stays on top of everything).
    explicit CMessageDialog(QWidget *parent = nullptr);
    ~CMessageDialog() override;

    void SetHelpTopic(zv::HelpTopic topic) { m_nHelpTopic = topic; }
    void SetShowTurnOff(bool show) { m_bShowTurnOff = show; }
    // While a report goes to PDF the box shows no buttons and no Help.
    void SetPdfOutput(bool pdfOutput) { m_bPdfOutput = pdfOutput; }
    // Where Help goes before the help service.
    void SetHelpHandler(std::function<void(zv::HelpTopic)> handler) { m_fnHelp = std::move(handler); }

    // Applies the settings to the controls; showEvent runs it once.
    void OnInitDialog();
    // Shows the box without waiting; its owner destroys it when the work is done.
    void CreateModeless();
    // The self-closing timer of set 6.
    void OnTimer();

    bool TurnOffTicked() const { return m_bTurnOff; }
    bool TimerRunning() const { return m_Timer.isActive(); }

    CDrawPushButton *FirstButton() const { return m_pFirst; }
    CDrawPushButton *SecondButton() const { return m_pSecond; }
    CDrawPushButton *HelpButton() const { return m_pHelp; }
    QCheckBox *TurnOffBox() const { return m_pTurnOff; }
    QPushButton *NoActionButton() const { return m_pNoAction; }

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void BuildControls();
    void OnHelp();

    bool m_bTurnOff = false;
    zv::HelpTopic m_nHelpTopic = zv::kNoHelpTopic;
    bool m_bShowTurnOff = false;
    QBasicTimer m_Timer;

    bool m_bPdfOutput = false;
    bool m_bInitialised = false;
    std::function<void(zv::HelpTopic)> m_fnHelp;
    CDrawPushButton *m_pFirst = nullptr;
    CDrawPushButton *m_pSecond = nullptr;
    CDrawPushButton *m_pHelp = nullptr;
    QCheckBox *m_pTurnOff = nullptr;
    QPushButton *m_pNoAction = nullptr;
};
