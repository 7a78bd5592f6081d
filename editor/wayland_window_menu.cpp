#include "wayland_window_menu.h"

#include "one_size_window.h"

#include <QGuiApplication>
#include <QPoint>
#include <QWindow>
#include <cstdint>
#include <optional>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#include <xdg-shell-client-protocol.h>

namespace kubrel {

namespace {

constexpr std::uint32_t kRightButton = 0x111; // BTN_RIGHT of linux/input-event-codes.h

std::optional<std::uint32_t> right_press_serial;

void Enter(void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void Leave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
void Motion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void Button(void*, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button,
            std::uint32_t state) {
    if (button == kRightButton && state == WL_POINTER_BUTTON_STATE_PRESSED) {
        right_press_serial = serial;
    }
}
void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void Frame(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, std::uint32_t) {}
void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

// Every event of the protocol that this libwayland knows has its function: the
// pointer has the seat's version, and an event without one ends the program.
const wl_pointer_listener kListener{Enter, Leave,      Motion,   Button,       Axis,
                                    Frame, AxisSource, AxisStop, AxisDiscrete, AxisValue120};

wl_seat* Seat() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!OnWayland() || native == nullptr) {
        return nullptr;
    }
    return static_cast<wl_seat*>(
        native->nativeResourceForIntegration(QByteArrayLiteral("wl_seat")));
}

} // namespace

// A pointer of the editor's own on Qt's seat: the compositor reports every
// event to each of a client's pointers, in the same dispatch as to Qt's.
void KeepPressSerials() {
    static const bool kept = [] {
        wl_seat* seat = Seat();
        if (seat == nullptr) {
            return false;
        }
        wl_pointer* pointer = wl_seat_get_pointer(seat);
        return pointer != nullptr && wl_pointer_add_listener(pointer, &kListener, nullptr) == 0;
    }();
    Q_UNUSED(kept);
}

bool ShowWindowMenu(QWindow& window, QPoint position) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    wl_seat* seat = Seat();
    if (seat == nullptr || !right_press_serial || window.handle() == nullptr) {
        return false;
    }
    auto* toplevel = static_cast<xdg_toplevel*>(
        native->nativeResourceForWindow(QByteArrayLiteral("xdg_toplevel"), &window));
    if (toplevel == nullptr) {
        return false;
    }
    xdg_toplevel_show_window_menu(toplevel, seat, *right_press_serial, position.x(), position.y());
    return true;
}

} // namespace kubrel
