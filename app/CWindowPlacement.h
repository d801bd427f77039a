#pragma once
// The main window's stored placement: section "Window size" with "Rect"
// ("%04d %04d %04d %04d": left, top, right, bottom of the normal rectangle), "icon" and
// "max".
#include <QString>

#include "common/Globals.h"

class QSettings;

struct WindowPlacement {
    WinRect normal;
    int icon = 0;
    int max = 0;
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
// How the window is first shown.
ShowState InitialShowState(const WindowPlacement &placement);
// The placement to store for a window closing in the given state; minimisedFromMaximised
// tells whether a minimised window would restore to maximised.
WindowPlacement PlacementOnClose(const WinRect &normal, ShowState state, bool minimisedFromMaximised);
} // namespace CWindowPlacement
