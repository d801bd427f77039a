#pragma once
// The command gate among the program's windows: a modal window that is up holds the kept
// commands back until it has closed, and the busy cursor shows while commands are kept.
#include <functional>

#include "common/CCommandGate.h"

namespace zv {

// waiting: whether the devices are waited on now.
CCommandGate::Surroundings WindowGateSurroundings(std::function<bool()> waiting);

} // namespace zv
