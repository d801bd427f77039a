#pragma once
// The main window's stored placement: section "Window size" with "Rect"
// ("%04d %04d %04d %04d": left, top, right, bottom of the normal rectangle), "icon" and
// "max".
#include <vector>

#include <QRect>
#include <QString>

#include "common/Globals.h"

class QSettings;

struct WindowPlacement {
    WinRect normal;
    bool icon = false; // minimised
    bool max = false;  // maximised, or restores to maximised from minimised
};

enum class ShowState { Normal, Maximised, Minimised };

namespace CWindowPlacement {
// Reads the stored placement; an empty "Rect" gives the default rectangle, maximised.
WindowPlacement Load(QSettings &settings);
void Store(QSettings &settings, const WindowPlacement &placement);
// The numbers that begin at character positions 0, 5, 10 and 15 (the C library's
// integer conversion: leading blanks and a sign allowed, stops at the first non-digit).
WinRect ParseRectText(const QString &text);
QString FormatRectText(const WinRect &rect);
// The stored placement made safe for these screens (their usable areas): a rectangle that
// is too small, larger than all the screens together or without its top edge on any of
// them (a profile from another machine, or a damaged one) gives the default placement,
// maximised; a good rectangle keeps its icon and max values.
WindowPlacement KeepOnScreen(const WindowPlacement &stored, const std::vector<QRect> &screens);
// How the window is first shown.
ShowState InitialShowState(const WindowPlacement &placement);
// The placement to store for a window closing in the given state; minimisedFromMaximised
// tells whether a minimised window would restore to maximised.
WindowPlacement PlacementOnClose(const WinRect &normal, ShowState state, bool minimisedFromMaximised);
} // namespace CWindowPlacement
