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
    const bool frameless = window.flags().testFlag(Qt::FramelessWindowHint);
    if (!OnWayland() || !frameless || native == nullptr || platform_window == nullptr) {
        return;
    }
    auto* toplevel = static_cast<xdg_toplevel*>(
        native->nativeResourceForWindow(QByteArrayLiteral("xdg_toplevel"), &window));
    if (toplevel == nullptr) {
        return;
    }
    // In the compositor's coordinates, Qt's device pixels: the window's one
    // size, its least, whatever size a compositor holds it to for the moment.
    const QSize size = platform_window->windowMinimumSize();
    xdg_toplevel_set_min_size(toplevel, size.width(), size.height());
    xdg_toplevel_set_max_size(toplevel, size.width(), size.height());
}

} // namespace kubrel
