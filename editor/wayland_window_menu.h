#pragma once

class QPoint;
class QWindow;

namespace kubrel {

// Starts keeping the serial of every pointer button press the Wayland seat
// reports, which the compositor needs to know which press a request answers;
// Qt keeps only the serial of the latest input event, which by the time a
// press is handled may be that of its release. Does nothing off Qt's own
// Wayland platform; once is enough.
void KeepPressSerials();

// Asks the Wayland compositor to show its window menu (move, minimise, close,
// ...) for window at position, in the window's logical pixels, as the answer
// to the latest press of the right button. Returns false, having asked
// nothing, off Qt's own Wayland platform, before KeepPressSerials, or where
// Qt does not hand out the seat or the window's xdg_toplevel.
bool ShowWindowMenu(QWindow& window, QPoint position);

} // namespace kubrel
