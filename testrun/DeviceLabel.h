#pragma once
// The name of a device slot in the run's messages and the test screen's texts.
#include <QString>

// "Primary Device" for slot 0 (and any slot outside 1..3), "Aux 1 Device" to "Aux 3 Device".
QString GetDeviceLabel(int slot);
