#pragma once
// What the test screen's window shows of the run, worked out without a window so that it
// can be tested headless: its title, the direction and fan texts, the rings of the fan and
// its ring keys, and the texts of the screen made from the snapshot's values and string ids.
// The enabled buttons of each phase are what the phase offers (RunOffers).
#include <optional>

#include <QString>

#include "testrun/TestRunSnapshot.h"


namespace TestScreenState {
// "Test Graph (Auto Method)" and its kin for the method letter.
QString WindowTitle(QChar method);
// "Pressurization" or "Depressurization" for the test mode letter.
QString DirectionText(QChar testMode);
// The fan's model name for a fan code.
QString FanTypeText(QChar fanCode);
// The keyboard's ring for a key: 0 for '0' and 'O', the rings the fan has for the letters A
// to E (blower fans) or digits 1 to 4 (duct fans); -1 for a key that picks no ring.
int RingForKey(QChar key, QChar fanCode);
// The fan's largest ring (its rings run from 0, Open, to it).
int LargestRing(QChar fanCode);
} // namespace TestScreenState

// The texts of the test screen, made from the snapshot: an empty value shows nothing.
namespace TestScreenTexts {
// The flow: "Low" at the ring's least fan pressure; one decimal for a Sorvane B on its
// fourth ring (flows below ten), none otherwise.
QString Flow(const TestRunSnapshot &run);
// A pressure with one decimal (fan, building, zero-flow pressure).
QString Pressure(const std::optional<double> &pa);
QString AirChangeRate(const std::optional<double> &rate);
// The value of zone z (3..8).
QString ZoneValue(const TestRunSnapshot &run, int z);
// "<device> Ch <channel>" under the name of zone z.
QString ZoneChannelText(const TestRunSnapshot &run, int z);
QString Count(const std::optional<int> &count);
QString Status(const RunStatus &status);
QString Caption(int stringId);
QString BatteryBadge(int slot);
} // namespace TestScreenTexts
