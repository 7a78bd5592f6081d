#include "wayland_size_limits.h"

#include "one_size_window.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <xdg-shell-client-protocol.h>

namespace kubrel {

void AnnounceOneSize(QWindow& window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QPlatformWindow* platform_window = window.handle();
    if (!OnWayland() || native == nullptr || platform_window == nullptr) {
        return;
    }
    auto* toplevel = static_cast<xdg_toplevel*>(
        native->nativeResourceForWindow(QByteArrayLiteral("xdg_toplevel"), &window));
    if (toplevel == nullptr) {
        return;
    }
    // The window geometry, in the compositor's coordinates: Qt's device
    // pixels of the window, with any decoration Qt draws round it.
    const QSize size = platform_window->geometry().size().grownBy(platform_window->frameMargins());
    xdg_toplevel_set_min_size(toplevel, size.width(), size.height());
    xdg_toplevel_set_max_size(toplevel, size.width(), size.height());
}

} // namespace kubrel
