#pragma once
// Shows the program's questions on screen: the message service's presenter while the
// program runs with windows. Tests install a script instead.
#include "platform/CMessageService.h"

class COstrun1View;

namespace CMessagePresenter {
// Shows the box for one request modally over view (none: before the view exists or after it
// has gone) and returns the button pressed.
zv::MessageAnswer Present(const zv::MessageRequest &request, COstrun1View *view);
// Makes Present the message service's presenter, with the boxes shown over view while it
// lives: their help is the view's and the engine goes on while one is open.
void Install(COstrun1View *view = nullptr);
} // namespace CMessagePresenter
