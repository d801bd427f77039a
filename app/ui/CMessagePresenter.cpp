/*
 * Turns a message request into a modal box and returns the button that closed it. Present passes
 * the view as the help service and, when there is a view, releases the run lock while the box is
 * open. PresentBox picks the system box, the sizable dialog or the plain dialog from the request's
 * flags. Install gives the message service a presenter that follows the view through a QPointer.
 */
#include "app/ui/CMessagePresenter.h"

#include <QMessageBox>
#include <QPointer>

#include "app/ui/COstrun1View.h"
#include "common/Globals.h"
#include "common/ui/CMessageDialog.h"
#include "common/ui/CSizableMessageDialog.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace CMessagePresenter {

namespace {

// A box closed some other way than by its buttons (the application quitting) declines
// where the set offers a choice, so nothing is done on the user's behalf.
int DeclineUnlessAnswered(int result, zv::MessageButtonSet buttonSet)
{
    // A nonzero result is a button press and passes through unchanged.
    if (result != 0)
        return result;
    const zv::ButtonSetResults results = zv::ResultsOfButtonSet(buttonSet);
    // For a set whose results are (kIdYes, kIdNo), a 0 becomes kIdNo; a one-button set gives its
    // only result.
    return results.second != 0 ? results.second : results.first;
}

// The few places that use the system's own box.
int ShowStandardBox(const zv::MessageRequest &request)
{
    // Only kIconStop gets the critical icon; every other icon is shown as a warning.
    QMessageBox box(request.icon == zv::kIconStop ? QMessageBox::Critical : QMessageBox::Warning,
                    CStringTable::Get(Str::AppTitle), request.text);
    const zv::ButtonSetResults results = zv::ResultsOfButtonSet(request.buttonSet);
    const auto buttonFor = [](int result) {
        switch (result) {
        case zv::kIdCancel: return QMessageBox::Cancel;
        case zv::kIdRetry: return QMessageBox::Retry;
        case zv::kIdYes: return QMessageBox::Yes;
        case zv::kIdNo: return QMessageBox::No;
        // A result with no standard button of its own falls back to Ok.
        default: return QMessageBox::Ok;
        }
    };
    box.addButton(buttonFor(results.first));
    if (results.second != 0)
        box.addButton(buttonFor(results.second));
    switch (box.exec()) {
    case QMessageBox::Cancel: return zv::kIdCancel;
    case QMessageBox::Retry: return zv::kIdRetry;
    case QMessageBox::Yes: return zv::kIdYes;
    case QMessageBox::No: return zv::kIdNo;
    case QMessageBox::Ok: return zv::kIdOk;
    // Any other code, such as a box closed without one of the added buttons, becomes 0 for
    // DeclineUnlessAnswered to settle.
    default: return 0;
    }
}

// Declared ahead so that Present, outside the anonymous namespace, can call it.
zv::MessageAnswer PresentBox(const zv::MessageRequest &request, IHelpService *help);

} // namespace

zv::MessageAnswer Present(const zv::MessageRequest &request, COstrun1View *view)
{
    // The engine goes on while the box is open: a handler that holds the run's data lets it go.
    if (view)
        return view->WithoutRunLock([&] { return PresentBox(request, view); });
    return PresentBox(request, nullptr);
}

namespace {

zv::MessageAnswer PresentBox(const zv::MessageRequest &request, IHelpService *help)
{
    zv::MessageAnswer answer;
    // The system box takes no help service, help topic or turn-off choice.
    if (request.standardBox) {
        answer.result = DeclineUnlessAnswered(ShowStandardBox(request), request.buttonSet);
        return answer;
    }
    if (request.sizable) {
        CSizableMessageDialog box;
        box.SetHelpService(help);
        box.SetText(request.text);
        box.SetIcon(request.icon);
        box.SetButtonSet(request.buttonSet);
        // Only the sizable box is placed at the request's screen point.
        box.SetScreenPosition(QPoint(request.screenX, request.screenY));
        answer.result = DeclineUnlessAnswered(box.exec(), request.buttonSet);
        return answer;
    }
    CMessageDialog box;
    box.SetHelpService(help);
    box.SetShowTurnOff(request.showTurnOff);
    box.SetIcon(request.icon);
    box.SetText(request.text);
    box.SetButtonSet(request.buttonSet);
    box.SetHelpTopic(request.helpTopic);
    answer.result = DeclineUnlessAnswered(box.exec(), request.buttonSet);
    // Only this kind of box reports the turn-off tick; the other two leave turnOffTicked at its
    // default.
    answer.turnOffTicked = box.TurnOffTicked();
    return answer;
}

} // namespace

void Install(COstrun1View *view)
{
    zv::CMessageService::SetPresenter(
        [shownOver = QPointer<COstrun1View>(view)](const zv::MessageRequest &request) {
            return Present(request, shownOver.data());
        });
}

} // namespace CMessagePresenter
