#pragma once

class QWindow;

namespace kubrel {

// Tells the Wayland compositor that window, a frameless top-level window of one
// size, can be neither smaller nor larger than that: its xdg_toplevel's minimum
// and maximum size are both its one size, which is its window geometry's.
// A desktop that honours the limits then offers the window no maximise.
//
// Qt announces only the smallest size for such a window here: it would hold
// the window to a largest size of its own too, and a compositor that
// maximises the window anyway (weston does, by its key bindings) ends a
// client whose maximised window keeps another size than it configured. Qt
// sends no limits again unless the window's own change, so these stand until
// the window is shown anew, when they must be announced again. They take
// effect with the window's next frame: announce them as it is exposed, before
// Qt draws it.
//
// Does nothing off Qt's own Wayland platform, for a window Qt decorates (Qt
// leaves its decoration out of the sizes it announces, and the decoration's
// size is not known until it is drawn), or while the window has no
// xdg_toplevel.
void AnnounceOneSize(QWindow& window);

} // namespace kubrel
