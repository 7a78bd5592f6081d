#include "one_size_window.h"

#include "wayland_size_limits.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kubrel {

namespace {

constexpr Qt::WindowStates kLarger = Qt::WindowMaximized | Qt::WindowFullScreen;

// How long a window that lost the focus may go without being shown on any
// screen before it counts as minimised; Qt counts a window unexposed after a
// tenth of a second without the compositor's frame callback.
constexpr int kMinimisedAfterMs = 500;

// Watches the window's own events; it acts only while the window is a
// top-level one, as only such a window is maximised, sized or minimised from
// outside.
class OneSizeKeeper final : public QObject {
public:
    explicit OneSizeKeeper(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_.windowHandle() && event->type() == QEvent::Expose &&
            window_.windowHandle()->isExposed() && window_.isWindow()) {
            AnnounceOneSize(*window_.windowHandle());
        }
        if (watched == &window_ && window_.isWindow()) {
            switch (event->type()) {
            case QEvent::Show:
                WatchNativeWindow();
                break;
            case QEvent::ActivationChange:
                if (!window_.isActiveWindow() && OnWayland() && !window_.isModal()) {
                    WatchForMinimise();
                }
                break;
            case QEvent::WindowStateChange:
                PutBackFromLarger();
                break;
            case QEvent::Resize:
                PutBackSize(static_cast<QResizeEvent*>(event)->size());
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    // Exposes go to the native window, which exists once the window is shown.
    void WatchNativeWindow() {
        QWindow* native = window_.windowHandle();
        if (native != nullptr && native != watched_native_) {
            watched_native_ = native;
            native->installEventFilter(this);
            connect(native, &QObject::destroyed, this, [this] { watched_native_ = nullptr; });
        }
    }

    void PutBackFromLarger() {
        if (window_.windowState() & kLarger) {
            QMetaObject::invokeMethod(
                this, [this] { window_.setWindowState(window_.windowState() & ~kLarger); },
                Qt::QueuedConnection);
        }
    }

    // weston's X window manager sizes a window it maximises to the screen
    // whatever its limits. On Wayland the size waits until the window is back
    // from maximised or fullscreen, as the compositor holds it to the size of
    // those states until then.
    void PutBackSize(QSize size) {
        const bool held = OnWayland() && (window_.windowState() & kLarger);
        if (size != window_.minimumSize() && !held) {
            QMetaObject::invokeMethod(
                this, [this] { window_.resize(window_.minimumSize()); }, Qt::QueuedConnection);
        }
    }

    // Wayland has no way back from a minimise for the program, nor on a
    // desktop without a task bar for the user, and Qt does not report it: the
    // window only loses the focus and is no longer drawn. So when it loses the
    // focus it draws itself once, and if the compositor has not shown that
    // frame soon after, the window is made anew, which a compositor shows as a
    // new window. A modal window is left as it is: hidden it would end, and Qt
    // asks the compositor for it again when the window it blocks is clicked.
    void WatchForMinimise() {
        window_.update();
        QTimer::singleShot(kMinimisedAfterMs, this, [this] {
            if (window_.isWindow() && window_.isVisible() && !window_.windowHandle()->isExposed()) {
                window_.hide();
                window_.show();
            }
        });
    }

    QWidget& window_;
    QObject* watched_native_ = nullptr;
};

} // namespace

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void KeepOneSize(QWidget& window, QSize size) {
    window.setFixedSize(size);
    AllowLargerOnWayland(window);
    window.installEventFilter(new OneSizeKeeper(window));
}

void AllowLargerOnWayland(QWidget& window) {
    if (OnWayland()) {
        // A Wayland compositor ends the program when a maximised window
        // answers with another size than the one it configured, so there the
        // window takes any larger size for the moment (the controls keep their
        // places, the background fills the rest) and is put back at once. The
        // compositor is told the largest size all the same (AnnounceOneSize).
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

} // namespace kubrel
