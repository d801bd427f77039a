#pragma once
// The settings a paused test may change: four edits on the test settings.
#include <functional>

#include <QDialog>

#include "platform/HelpTopics.h"

class QLineEdit;
class QPushButton;
class CTestSettings;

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
