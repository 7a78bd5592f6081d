#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointF>
#include <array>
#include <optional>

class QMouseEvent;
class QWidget;

namespace kubrel {

// The pointer's positions in device pixels, as the X server reports them.
//
// On X11 Qt hands a widget its mouse events at whole logical pixels, rounded:
// at a scale of 1.75, device pixels 43 and 44 both arrive as logical pixel
// 17, at 2 the two device pixels of a logical one arrive as two. This filter
// keeps the device position of the last few pointer events the X server sent,
// core and XInput 2 alike, so that a widget can tell which device pixel its
// event happened on. Does nothing off Qt's X11 platform.
class X11PointerPositions final : public QAbstractNativeEventFilter {
public:
    // The one filter, installed on the application at its first use.
    static X11PointerPositions& Instance();

    bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

    // The device pixel, in widget's own device pixels from its top-left one,
    // of the X event that event was made from; none when it is not known.
    std::optional<QPointF> DevicePosition(const QMouseEvent& event, const QWidget& widget) const;

private:
    enum class Kind { Press, Release, Motion };
    struct Seen {
        unsigned long time = 0;
        Kind kind = Kind::Motion;
        unsigned int window = 0; // the X window the position is relative to
        QPointF at;              // device pixels in that window
    };

    X11PointerPositions();
    void Keep(Seen seen);

    int xinput_opcode_ = -1; // the XInput extension's major opcode, if any
    std::array<Seen, 16> seen_{};
    std::size_t next_ = 0;
};

} // namespace kubrel
