/*
 * Reads, writes and checks the main window's placement in the settings. Load and Store go through
 * the "Window size" group, with the normal rectangle kept as fixed-width text. KeepOnScreen checks
 * a loaded placement against the current screens and may replace it. InitialShowState and
 * PlacementOnClose convert between the stored icon and max pair and the window's show state.
 */
#include "app/CWindowPlacement.h"

#include <algorithm>

#include <QSettings>

#include "common/CNumberText.h"

namespace CWindowPlacement {

namespace {
const QString kSection = QStringLiteral("Window size");

// Reads the number that starts at a character position of the rectangle text. A position past the
// end, or one where no number stands, reads as 0, so a short text gives zeros for its missing
// fields.
int ParseIntAt(const QString &text, int position)
{
    if (position >= text.size())
        return 0;
    const CNumberText::NumberRead read = CNumberText::ReadNumber(QStringView(text).mid(position));
    // A damaged text cannot overflow.
    constexpr double kLimit = 1000000000.0;
    return read.status == CNumberText::NumberStatus::NoNumber ? 0 : static_cast<int>(std::clamp(read.value, -kLimit, kLimit));
}
} // namespace

WinRect ParseRectText(const QString &text)
{
    // FormatRectText gives each field four digits and a blank, so the fields start 5 characters
    // apart: "0010 0020 0810 0620" gives left 10, top 20, right 810 and bottom 620.
    return {ParseIntAt(text, 0), ParseIntAt(text, 5), ParseIntAt(text, 10), ParseIntAt(text, 15)};
}

QString FormatRectText(const WinRect &r)
{
    // Each value fills at least four characters, zero-padded, so 10 is written "0010".
    return QString::asprintf("%04d %04d %04d %04d", r.left, r.top, r.right, r.bottom);
}

WindowPlacement Load(QSettings &settings)
{
    settings.beginGroup(kSection);
    const QString rect = settings.value(QStringLiteral("Rect")).toString();
    WindowPlacement placement;
    // An empty "Rect" means no placement was stored. Any "icon" or "max" value is then not read,
    // and the window opens maximised over the default rectangle.
    if (rect.isEmpty()) {
        placement.normal = g_DefaultWindowRect;
        placement.icon = false;
        placement.max = true;
    } else {
        placement.normal = ParseRectText(rect);
        placement.icon = settings.value(QStringLiteral("icon"), 0).toInt() != 0;
        placement.max = settings.value(QStringLiteral("max"), 0).toInt() != 0;
    }
    settings.endGroup();
    return placement;
}

void Store(QSettings &settings, const WindowPlacement &placement)
{
    settings.beginGroup(kSection);
    settings.setValue(QStringLiteral("Rect"), FormatRectText(placement.normal));
    // Stored as the numbers 0 and 1.
    settings.setValue(QStringLiteral("icon"), placement.icon ? 1 : 0);
    settings.setValue(QStringLiteral("max"), placement.max ? 1 : 0);
    settings.endGroup();
}

WindowPlacement KeepOnScreen(const WindowPlacement &stored, const std::vector<QRect> &screens)
{
    // Smallest window that still shows its menus; the strip along the top that must lie
    // on a screen so that the window can be grabbed and moved.
    constexpr int kMinWidth = 200, kMinHeight = 150, kGrabHeight = 30, kGrabWidth = 100;
    const WindowPlacement fallback{g_DefaultWindowRect, 0, 1};
    const WinRect &r = stored.normal;
    // Computed in 64 bits so that the subtraction cannot overflow, whatever values were stored.
    const qint64 width = qint64(r.right) - r.left, height = qint64(r.bottom) - r.top;
    if (width < kMinWidth || height < kMinHeight || screens.empty())
        return fallback;
    QRect all;
    for (const QRect &screen : screens)
        all = all.united(screen);
    // A window wider or taller than the bounding rectangle of all screens together cannot be shown
    // whole, so it falls back.
    if (width > all.width() || height > all.height())
        return fallback;
    const QRect window(r.left, r.top, static_cast<int>(width), static_cast<int>(height));
    // The top strip is 30 pixels high across the window's width. On some screen it must show its
    // full height and at least 100 pixels of width, or the whole width if the window is narrower.
    // For example, with a screen at 0,0 of 1920x1080 and a window top of -10, only 20 rows of the
    // strip are seen, so the default is used.
    const QRect grab(window.left(), window.top(), window.width(), kGrabHeight);
    for (const QRect &screen : screens) {
        const QRect seen = screen.intersected(grab);
        if (seen.height() == kGrabHeight && seen.width() >= std::min(kGrabWidth, window.width()))
            return stored;
    }
    return fallback;
}

ShowState InitialShowState(const WindowPlacement &placement)
{
    if (placement.icon)
        return ShowState::Minimised;
    if (placement.max)
        return ShowState::Maximised;
    return ShowState::Normal;
}

// For a minimised window, max records whether it restores to maximised, so the next start can
// return it to that state.
WindowPlacement PlacementOnClose(const WinRect &normal, ShowState state, bool minimisedFromMaximised)
{
    WindowPlacement placement;
    placement.normal = normal;
    switch (state) {
    case ShowState::Normal: placement.icon = false; placement.max = false; break;
    case ShowState::Maximised: placement.icon = false; placement.max = true; break;
    case ShowState::Minimised:
        placement.icon = true;
        placement.max = minimisedFromMaximised;
        break;
    }
    return placement;
}

} // namespace CWindowPlacement
