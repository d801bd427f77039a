/*
 * Sends each question to the first answerer present: the calling thread's own asker, then the
 * presenter shared by all threads under a mutex, then a fallback that prints the message to
 * standard error and picks the declining button. Show wraps Ask for callers that need only the
 * button id.
 */
#include "platform/CMessageService.h"

#include <cstdio>
#include <mutex>

namespace zv {

namespace {
std::mutex g_presenterLock;
CMessageService::Presenter &PresenterSlot()
{
    static CMessageService::Presenter presenter;
    return presenter;
}
// One per thread and unlocked: only the thread that installed it ever reads or replaces it.
thread_local CMessageService::Presenter t_asker;
} // namespace

ButtonSetResults ResultsOfButtonSet(MessageButtonSet buttonSet)
{
    switch (buttonSet) {
    case kButtonSetOkCancel: return {kIdOk, kIdCancel};
    case kButtonSetYesNo: return {kIdYes, kIdNo};
    case kButtonSetRetryCancel: return {kIdRetry, kIdCancel};
    case kButtonSetNone: return {kIdOk, 0}; // no buttons: the box closes itself with 1
    case kButtonSetProceedCancelTest: return {kIdYes, kIdNo};
    case kButtonSetReenterProceed: return {kIdRetry, kIdCancel};
    default: return {kIdOk, 0};
    }
}

CMessageService::Presenter CMessageService::SetPresenter(Presenter presenter)
{
    std::lock_guard<std::mutex> lock(g_presenterLock);
    Presenter old = std::move(PresenterSlot());
    PresenterSlot() = std::move(presenter);
    return old;
}

CMessageService::Presenter CMessageService::SetThisThreadsAsker(Presenter asker)
{
    Presenter old = std::move(t_asker);
    t_asker = std::move(asker);
    return old;
}

MessageAnswer CMessageService::Ask(const MessageRequest &request)
{
    if (t_asker)
        return t_asker(request);
    Presenter presenter;
    {
        std::lock_guard<std::mutex> lock(g_presenterLock);
        // The presenter is copied under the lock and called after it is released, so a presenter
        // that shows a modal box holds up no other thread's Ask and may itself call SetPresenter
        // without deadlock.
        presenter = PresenterSlot();
    }
    if (presenter)
        return presenter(request);
    // Nobody to ask (a tool run without a window): log it and decline where the set
    // offers a choice, so that nothing is done on the user's behalf.
    std::fprintf(stderr, "message %d: %s\n", request.stringId, request.text.toLocal8Bit().constData());
    const ButtonSetResults results = ResultsOfButtonSet(request.buttonSet);
    // The second button if the set has one, else the first: kButtonSetYesNo gives kIdNo (7),
    // kButtonSetOkCancel gives kIdCancel (2), and kButtonSetOk gives kIdOk (1).
    return {results.second != 0 ? results.second : results.first, false};
}

int CMessageService::Show(const QString &text, MessageIconId icon, MessageButtonSet buttonSet, HelpTopic helpTopic,
                          int stringId)
{
    MessageRequest request;
    request.stringId = stringId;
    request.text = text;
    request.icon = icon;
    request.buttonSet = buttonSet;
    request.helpTopic = helpTopic;
    return Ask(request).result;
}

} // namespace zv
