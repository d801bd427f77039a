#pragma once
// The one way the program asks the user anything. Core code and windows alike build a
// MessageRequest and call CMessageService::Ask; the program installs a presenter that
// shows the message box, tests install a script that answers without any modal loop.
#include <functional>

#include <QString>

#include "platform/HelpTopics.h"

namespace zv {

// Button ids returned by a message box.
enum MessageResult {
    kIdOk = 1,
    kIdCancel = 2,
    kIdRetry = 4,
    kIdYes = 6,
    kIdNo = 7,
};

// Icon resource ids used by callers. The kinds below are ints underneath, so a value no
// enumerator names (an unknown set, a topic missing here) is still a valid value.
enum MessageIconId : int {
    kIconCaution = 175,
    kIconStop = 176,
    kIconQuestion = 177, // the program's question mark, for questions that warn of nothing
};

// The button sets a message box offers (the buttons' results: ResultsOfButtonSet).
enum MessageButtonSet : int {
    kButtonSetOk = 0,
    kButtonSetOkCancel = 1,
    kButtonSetYesNo = 4,
    kButtonSetRetryCancel = 5,
    kButtonSetNone = 6,            // closes itself after four seconds
    kButtonSetProceedCancelTest = 7, // "Proceed with Test" (kIdYes) / "Cancel Test" (kIdNo)
    kButtonSetEndTest = 8,         // "End Test" alone (kIdOk)
    kButtonSetReenterProceed = 9,  // "Reenter" (kIdRetry) / "Proceed" (kIdCancel)
};

struct MessageRequest {
    int stringId = 0;        // string-table id; also identifies the message for scripts
    QString text;            // the text shown (already resolved from the id when empty)
    MessageIconId icon = kIconCaution;
    MessageButtonSet buttonSet = kButtonSetOk; // see ButtonSetResults
    HelpTopic helpTopic = kNoHelpTopic;
    bool showTurnOff = false; // the "Turn off this warning" box
    bool standardBox = false; // one of the few places that use the plain system box
    bool sizable = false;     // the small box that opens at a screen position
    int screenX = 0;          // its top-left corner on the screen
    int screenY = 0;
};

struct MessageAnswer {
    int result = kIdOk;
    bool turnOffTicked = false;
};

// What the two buttons of a button set return; 0 where the button is hidden.
struct ButtonSetResults {
    int first;
    int second;
};
ButtonSetResults ResultsOfButtonSet(MessageButtonSet buttonSet);

class CMessageService {
public:
    using Presenter = std::function<MessageAnswer(const MessageRequest &)>;

    // Installs the presenter; returns the one it replaced.
    static Presenter SetPresenter(Presenter presenter);
    // What Ask does on the calling thread alone, in place of the presenter (a thread without
    // windows hands its questions to the window's thread); returns the one it replaced.
    static Presenter SetThisThreadsAsker(Presenter asker);
    static MessageAnswer Ask(const MessageRequest &request);
    // Convenience for callers that only need the button id.
    static int Show(const QString &text, MessageIconId icon = kIconCaution, MessageButtonSet buttonSet = kButtonSetOk,
                    HelpTopic helpTopic = kNoHelpTopic, int stringId = 0);
};

} // namespace zv
