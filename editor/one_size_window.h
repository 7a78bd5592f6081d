#pragma once

#include <QSize>

class QWidget;

namespace kubrel {

// Whether the program runs on Qt's own Wayland platform (not XWayland), where
// the compositor holds a window to the sizes it asks for and Qt draws a title
// bar of its own unless the window is frameless.
bool OnWayland();

// Holds window at one size for as long as it is a top-level window. A window
// manager or compositor that maximises it or makes it fill the screen anyway
// (weston does both, by its key bindings, to windows that announce one size)
// is asked at once to put it back, and a size forced on it from outside is
// undone. On Wayland a minimised window is shown again, as a new window.
void KeepOneSize(QWidget& window, QSize size);

} // namespace kubrel
