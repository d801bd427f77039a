#pragma once
// The pause prompt of a test or cruise: Proceed, Stop, and the settings panel.
#include <functional>

#include <QRect>
#include <QString>

#include "platform/HelpTopics.h"
#include "testrun/ui/CTestPromptDialog.h"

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
