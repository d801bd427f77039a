#pragma once
// The prompt to fit the next flow ring (or to remove the rings) during a test or cruise.
#include <QString>

#include "platform/HelpTopics.h"
#include "testrun/ui/CTestPromptDialog.h"

class CChangeRingDialog : public CTestPromptDialog {
    Q_OBJECT
public:
    enum Id { Continue = 1355, End = 1086, HelpButton = 1384 };
    CChangeRingDialog(const QString &continueCaption, const QString &endCaption, zv::HelpTopic helpTopic,
                      QWidget *parent = nullptr);
};
