#pragma once

// The X server a test runs on (DISPLAY), met as a user and a window manager
// meet it: the pointer and the keys go through the server's XTest extension
// (xdotool), so that they reach the program as real input does, and a close
// request is the window manager's WM_DELETE_WINDOW message.

#include <QApplication>
#include <QColor>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace x11_test {

// Runs xdotool with args; true when it succeeded. The server has taken the
// input when it returns; the program sees it at its next look at events.
inline bool Xdotool(const QStringList& args) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
           xdotool.exitCode() == 0;
}

// Moves the pointer to device pixel at of the screen.
inline bool PointerTo(QPoint at) {
    return Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

inline bool Button(bool down) {
    return Xdotool(
        {down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Presses and releases each key, named as xdotool names them.
inline bool Keys(const QStringList& keys) {
    return Xdotool(QStringList{QStringLiteral("key")} + keys);
}

// A connection of the test's own to the server, as another client has one.
class Server {
public:
    Server() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~Server() { xcb_disconnect(connection_); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

    // The screen position, in device pixels, of window's top-left inside pixel.
    QPoint Origin(const QWidget& window) {
        const auto id = static_cast<xcb_window_t>(window.winId());
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, id, screen->root, 0, 0), nullptr);
        QPoint origin;
        if (reply != nullptr) {
            origin = {reply->dst_x, reply->dst_y};
            std::free(reply);
        }
        return origin;
    }

    // The colour the screen shows at device pixel at (a screen of depth 24).
    QColor PixelAt(QPoint at) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                              static_cast<std::int16_t>(at.x()),
                                              static_cast<std::int16_t>(at.y()), 1, 1, ~0U),
                                nullptr);
        QColor color;
        if (reply != nullptr && xcb_get_image_data_length(reply) >= 3) {
            const std::uint8_t* bgr = xcb_get_image_data(reply);
            color = QColor(bgr[2], bgr[1], bgr[0]);
        }
        std::free(reply);
        return color;
    }

    // Asks window to close, as a window manager does for its close button.
    void RequestClose(const QWidget& window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window.winId());
        message.type = Atom("WM_PROTOCOLS");
        message.data.data32[0] = Atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(qstrlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
};

} // namespace x11_test
