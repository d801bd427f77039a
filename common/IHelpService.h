#pragma once
// What a page, a dialog or a message box needs to show a help topic. The view provides it
// and hands it to the windows it opens; a window without one shows no help.
#include "platform/HelpTopics.h"

class IHelpService {
public:
    virtual ~IHelpService() = default;
    virtual void ShowHelpTopic(zv::HelpTopic topic) = 0;
};
