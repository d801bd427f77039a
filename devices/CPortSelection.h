#pragma once
// The rules of the COM port selection: which of its controls may be used in which state,
// and the check that no two device slots name the same COM port.
#include <array>

struct PortControlRules {
    bool autoSelectEnabled = false; // AUTO SELECT, while not off-line
    bool primaryEnabled = false;    // the primary port list, while neither
    bool offLineEnabled = false;    // OFF-LINE, while no port settings are held back
};

namespace PortSelection {

PortControlRules RulesFor(bool autoSelect, bool offLine, bool pendingPortSettings);

// The first COM number that two slots share, in the order primary with aux 1, 2 and 3,
// aux 1 with aux 2 and 3, aux 2 with aux 3; 0 (no port) never counts. 0 when none.
int FindDuplicatePort(const std::array<int, 4> &ports);

} // namespace PortSelection
