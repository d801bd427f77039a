#pragma once
// What the test screen's window shows of the run state, worked out without a window so that
// it can be tested headless: the enabled buttons of each phase of a run and the texts of
// the screen that follow from the test data and the settings.
#include <QString>

#include "testrun/TestRunSnapshot.h"

class CTestGraph1;

namespace TestScreenState {
// The buttons of the phase the screen is in (idle, starting, zero-flow measurement,
// adjusting, sampling, cruise).
TestScreenButtons Buttons(const CTestGraph1 &screen);
// "Test Graph (Auto Method)" and its kin for the method letter.
QString WindowTitle(QChar method);
// "Pressurization" or "Depressurization" for the test mode letter.
QString DirectionText(QChar testMode);
// The fan's model name for a fan code.
QString FanTypeText(QChar fanCode);
// The keyboard's ring for a key: 0 for '0' and 'O', the rings the fan has for the letters A
// to E (blower fans) or digits 1 to 4 (duct fans); -1 for a key that picks no ring.
int RingForKey(QChar key, QChar fanCode);
// The channels in use (beyond the building and fan pressures) cover every active zone of the
// current direction.
bool ZoneChannelsSufficient(const CTestGraph1 &screen);
// Every device the test needs is connected and the view is not off line.
bool DeviceAreasLive(const CTestGraph1 &screen);
} // namespace TestScreenState
