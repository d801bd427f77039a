#pragma once
// Shows the program's questions on screen: the message service's presenter while the
// program runs with windows. Tests install a script instead.
#include "platform/CMessageService.h"

namespace CMessagePresenter {
// Shows the box for one request modally and returns the button pressed.
zv::MessageAnswer Present(const zv::MessageRequest &request);
// Makes Present the message service's presenter.
void Install();
} // namespace CMessagePresenter
