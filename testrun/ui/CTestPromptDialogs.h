#pragma once
// The small modal prompts of a test or cruise: the pause prompt with its settings panel, the
// ring change, the ring fitted at a start, the cruise conditions and the data point picked
// on the graph. The pause, ring and cruise prompts close only through their buttons (Esc is
// swallowed) and Enter presses none of their buttons.
#include <functional>
#include <vector>

#include <QDialog>
#include <QString>

#include "platform/HelpTopics.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CTestSettings;
class IHelpService;

// A prompt whose Esc does nothing and whose buttons never become the default.
class CTestPromptDialog : public QDialog {
    Q_OBJECT
public:
    explicit CTestPromptDialog(QWidget *parent);
    void SetHelpService(IHelpService *help) { m_pHelp = help; }
    QPushButton *Button(int id) const;

public slots:
    void reject() override {}

protected:
    QPushButton *AddButton(int id, const QString &text, std::function<void()> action);
    void ShowHelp(zv::HelpTopic topic) const;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::vector<std::pair<int, QPushButton *>> m_Buttons;
    IHelpService *m_pHelp = nullptr;
};

class CTestPauseDialog : public CTestPromptDialog {
    Q_OBJECT
public:
    enum Id { Proceed = 2102, Stop = 2103, AdjustSettings = 2101, HelpButton = 1165 };
    enum Result { kProceed = 11, kStop = 12 };
    CTestPauseDialog(bool test, const QString &message, zv::HelpTopic helpTopic, QWidget *parent = nullptr);
    // Opens the settings panel (the view's); the pause prompt stays open.
    std::function<void()> m_AdjustSettings;
    bool m_bTest = true;
    QString m_strMessage;
    zv::HelpTopic m_nHelpTopic = zv::kHelpBusinessInfo;
    // The font height the message is painted with in the band between the buttons.
    int MessageFontHeight() const;
    QRect MessageBand() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The settings a paused test may change: four edits on the test settings.
class CAdjustSettingsDialog : public QDialog {
    Q_OBJECT
public:
    enum Id { FanAdjust = 2106, TargetTolerance = 2108, HighPressureLimit = 2110, FanStart = 2112 };
    static constexpr zv::HelpTopic kHelpTopic = zv::kHelpAdjustSettings;
    CAdjustSettingsDialog(CTestSettings &settings, QWidget *parent = nullptr);
    QLineEdit *Edit(int id) const;
    QPushButton *HelpButton() const { return m_pHelpButton; }
    void accept() override;
    // Shows a help topic (the caller's help service).
    std::function<void(zv::HelpTopic topic)> m_ShowHelp;

private:
    CTestSettings &m_Settings;
    QLineEdit *m_pEdits[4] = {};
    QPushButton *m_pHelpButton = nullptr;
};

class CChangeRingDialog : public CTestPromptDialog {
    Q_OBJECT
public:
    enum Id { Continue = 1355, End = 1086, HelpButton = 1384 };
    CChangeRingDialog(const QString &continueCaption, const QString &endCaption, zv::HelpTopic helpTopic,
                      QWidget *parent = nullptr);
};

class CRingTypeDialog : public CTestPromptDialog {
    Q_OBJECT
public:
    enum Id { Proceed = 1, Terminate = 1190, HelpButton = 1086 };
    enum Result { kTerminate = 6 };
    CRingTypeDialog(QChar fanCode, int ring, bool cruise, QWidget *parent = nullptr);
    int m_nRing = 0;
    // The radio of a ring (0 None, 1..5), null when the fan has no such ring.
    QRadioButton *Radio(int ring) const;

private:
    QButtonGroup *m_pGroup = nullptr;
    QRadioButton *m_pRadios[6] = {};
};

class CCruiseDialog : public CTestPromptDialog {
    Q_OBJECT
public:
    enum Id { Ok = 1, CancelCruise = 2, HelpButton = 1230 };
    explicit CCruiseDialog(QWidget *parent = nullptr);
    int m_nZeroFlow = -1; // 0 No, 1 Yes, -1 none chosen
    QString m_strCruisePressure;
    double m_dCruisePressure = 0.0;
    void TransferData(bool save);
    QLineEdit *PressureEdit() const { return m_pPressure; }
    QRadioButton *ZeroFlowRadio(bool yes) const { return yes ? m_pYes : m_pNo; }
    void accept() override;
    void Cancel() { done(QDialog::Rejected); }

private:
    QLineEdit *m_pPressure = nullptr;
    QRadioButton *m_pNo = nullptr;
    QRadioButton *m_pYes = nullptr;
};

class CDataPointSelected : public QDialog {
    Q_OBJECT
public:
    static constexpr zv::HelpTopic kHelpTopic = zv::kHelpDataPointSelected;
    explicit CDataPointSelected(QWidget *parent = nullptr);
    // Shows a help topic (the caller's help service).
    std::function<void(zv::HelpTopic topic)> m_ShowHelp;
    QPushButton *HelpButton() const { return m_pHelpButton; }
    void AddCandidate(const QString &caption, const QString &pressure, const QString &flow, const QString &ring,
                      const QString &flowUnit);
    // Builds the controls for the candidates added.
    void Prepare();
    void Select(int k);
    void accept() override;
    bool m_bDelete = false;
    int m_nSelected = 0;
    // Screen position of the top-left corner: the dialog opens there (set before Prepare).
    QPoint m_ptPosition;
    QCheckBox *DeleteBox() const { return m_pDelete; }
    QRadioButton *CandidateRadio(int k) const;
    QString ShownPressure() const;

private:
    struct Candidate {
        QString caption, pressure, flow, ring;
    };
    std::vector<Candidate> m_Candidates;
    QString m_strFlowUnit;
    std::vector<QRadioButton *> m_Radios;
    QLabel *m_pPressure = nullptr;
    QLabel *m_pFlow = nullptr;
    QLabel *m_pRing = nullptr;
    QCheckBox *m_pDelete = nullptr;
    QPushButton *m_pHelpButton = nullptr;
};
