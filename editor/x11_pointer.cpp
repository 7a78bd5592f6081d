/*
 * Records the device-pixel position of recent X pointer events, so that a widget's mouse event can
 * be traced back to the exact device pixel it happened on. Instance builds the filter once and
 * installs it on the application, and the constructor looks up the XInput extension's opcode.
 * nativeEventFilter decodes core and XInput 2 press, release and motion events and stores each
 * through Keep in a 16-slot ring. DevicePosition searches that ring, newest first, for an entry
 * matching the Qt event's time, kind, top-level window and rounded position, then shifts it to the
 * widget's own origin.
 */
#include "x11_pointer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace kubrel {

namespace {

// XInput 2's device events as the wire has them, with the full sequence
// number that xcb inserts after the first 32 bytes. Positions are 16.16 fixed
// point, in device pixels.
struct XiDeviceEvent {
    std::uint8_t response_type;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t event_type;
    std::uint16_t deviceid;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
    std::uint32_t child;
    std::uint32_t full_sequence;
    std::int32_t root_x;
    std::int32_t root_y;
    std::int32_t event_x;
    std::int32_t event_y;
};

constexpr std::uint16_t kXiButtonPress = 4;
constexpr std::uint16_t kXiButtonRelease = 5;
constexpr std::uint16_t kXiMotion = 6;

// 16.16 fixed point: 17.5 arrives as 17 * 65536 + 32768 = 1146880, and dividing by 65536 gives
// back 17.5.
double FromFixed(std::int32_t value) {
    return value / 65536.0;
}

} // namespace

X11PointerPositions& X11PointerPositions::Instance() {
    // Built on the first call, which needs a QCoreApplication to exist already; the filter then
    // lives for the rest of the process.
    static X11PointerPositions* filter = [] {
        auto* made = new X11PointerPositions;
        QCoreApplication::instance()->installNativeEventFilter(made);
        return made;
    }();
    return *filter;
}

X11PointerPositions::X11PointerPositions() {
    // Without an X11 connection xinput_opcode_ stays -1, so generic events are never decoded.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const char name[] = "XInputExtension";
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
    if (reply != nullptr && reply->present != 0) {
        xinput_opcode_ = reply->major_opcode;
    }
    // xcb allocates the reply with malloc, and the caller must free it.
    std::free(reply);
}

void X11PointerPositions::Keep(Seen seen) {
    seen_[next_] = seen;
    // Overwrites the oldest entry: after slot 15 is written, next_ wraps to 0.
    next_ = (next_ + 1) % seen_.size();
}

bool X11PointerPositions::nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) {
    if (event_type != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; masking it treats such events like the
    // server's own.
    const int type = event->response_type & ~0x80;
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE || type == XCB_MOTION_NOTIFY) {
        // The three core events share this layout.
        const auto* core = static_cast<const xcb_button_press_event_t*>(message);
        const Kind kind = type == XCB_BUTTON_PRESS     ? Kind::Press
                          : type == XCB_BUTTON_RELEASE ? Kind::Release
                                                       : Kind::Motion;
        Keep({core->time, kind, core->event, QPointF(core->event_x, core->event_y)});
    } else if (type == XCB_GE_GENERIC && xinput_opcode_ >= 0) {
        XiDeviceEvent xi{};
        std::memcpy(&xi, message, sizeof xi);
        if (xi.extension != xinput_opcode_ ||
            (xi.event_type != kXiButtonPress && xi.event_type != kXiButtonRelease &&
             xi.event_type != kXiMotion)) {
            return false;
        }
        const Kind kind = xi.event_type == kXiButtonPress     ? Kind::Press
                          : xi.event_type == kXiButtonRelease ? Kind::Release
                                                              : Kind::Motion;
        Keep({xi.time, kind, xi.event, QPointF(FromFixed(xi.event_x), FromFixed(xi.event_y))});
    }
    // Always false: Qt still receives every event, and the filter only watches.
    return false;
}

std::optional<QPointF> X11PointerPositions::DevicePosition(const QMouseEvent& event,
                                                           const QWidget& widget) const {
    Kind kind = Kind::Motion;
    // A double click comes from an X press, so it is matched against a recorded Press.
    if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick) {
        kind = Kind::Press;
    } else if (event.type() == QEvent::MouseButtonRelease) {
        kind = Kind::Release;
    }
    const QWidget* top = widget.window();
    // Without a native window there is no X window id to match the recorded events against.
    if (top->windowHandle() == nullptr) {
        return std::nullopt;
    }
    // Narrowed to 32 bits, the width of X window ids, so it compares equal to the stored event
    // window.
    const auto window = static_cast<unsigned int>(top->winId());
    const qreal ratio = widget.devicePixelRatioF();
    // Recorded positions are relative to the top-level X window, so the Qt position is mapped
    // there, in logical pixels.
    const QPointF logical = widget.mapTo(top, event.position());
    // The newest event of that time and kind that Qt's rounding of the
    // position can have come from: within a logical pixel of it.
    for (std::size_t i = 1; i <= seen_.size(); ++i) {
        // i = 1 is the entry Keep wrote last; adding the ring size before subtracting keeps the
        // index from going below zero.
        const Seen& seen = seen_[(next_ + seen_.size() - i) % seen_.size()];
        if (seen.time != event.timestamp() || seen.kind != kind || seen.window != window) {
            continue;
        }
        const QPointF off = seen.at / ratio - logical;
        // At a scale of 1.75, device x 44 is 25.14 logical; Qt delivers 25, the offset is 0.14,
        // and the entry matches.
        if (std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1) {
            const QPointF origin = QPointF(widget.mapTo(top, QPoint(0, 0))) * ratio;
            // Example: a widget origin at logical x 10 gives device 17.5, which rounds to 18, so
            // device x 44 becomes 26 in the widget.
            return seen.at - QPointF(std::round(origin.x()), std::round(origin.y()));
        }
    }
    // None when nothing matches, for example after 16 newer pointer events have pushed the entry
    // out.
    return std::nullopt;
}

} // namespace kubrel
