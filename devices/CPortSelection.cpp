#include "devices/CPortSelection.h"

namespace PortSelection {

// Off-line turns off both auto-select and the primary list. For example, autoSelect true and
// offLine false give auto-select on and the primary list off.
PortControlRules RulesFor(bool autoSelect, bool offLine, bool pendingPortSettings)
{
    PortControlRules rules;
    rules.autoSelectEnabled = !offLine;
    rules.primaryEnabled = !autoSelect && !offLine;
    rules.offLineEnabled = !pendingPortSettings;
    return rules;
}

int FindDuplicatePort(const std::array<int, 4> &ports)
{
    // Checks all six pairs in order; {3, 0, 3, 0} returns 3.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 4; ++b)
            if (ports[a] != 0 && ports[a] == ports[b])
                return ports[a];
    return 0;
}

} // namespace PortSelection
