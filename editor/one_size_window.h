#pragma once

#include <QSize>

class QWidget;

namespace kubrel {

// Whether the program runs on Qt's own Wayland platform (not XWayland), where
// the compositor holds a window to the sizes it asks for and Qt draws a title
// bar of its own unless the window is frameless.
bool OnWayland();

// Holds window at one size, size to begin with and its least size from then
// on, for as long as it is a top-level window. A window
// manager or compositor that maximises it or makes it fill the screen anyway
// (weston does both, by its key bindings, to windows that announce one size)
// is asked at once to put it back, and a size forced on it from outside is
// undone. On Wayland a minimised window is shown again, as a new window.
void KeepOneSize(QWidget& window, QSize size);

// Lets window, held by KeepOneSize, take a larger size for a moment again
// after something other than KeepOneSize fixed its size, as a message box
// does whenever it lays itself out. The one size is then its new least size.
void AllowLargerOnWayland(QWidget& window);

} // namespace kubrel
