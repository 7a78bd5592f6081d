#include "map_canvas.h"

#include "pointer_editing.h"
#include "x11_pointer.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

namespace kubrel {

namespace {

constexpr int kSide = CanvasImage::kWidth + 2 * MapCanvas::kBorder;

qint16 ButtonBits(Qt::MouseButtons buttons) {
    qint16 bits = 0;
    if (buttons & Qt::LeftButton) {
        bits |= kLeftButton;
    }
    if (buttons & Qt::RightButton) {
        bits |= kRightButton;
    }
    if (buttons & Qt::MiddleButton) {
        bits |= kMiddleButton;
    }
    return bits;
}

qint16 ShiftBits(Qt::KeyboardModifiers modifiers) {
    qint16 bits = 0;
    if (modifiers & Qt::ShiftModifier) {
        bits |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        bits |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        bits |= 4;
    }
    return bits;
}

QRect DrawingArea() {
    return {MapCanvas::kBorder, MapCanvas::kBorder, CanvasImage::kWidth, CanvasImage::kHeight};
}

} // namespace

MapCanvas::MapCanvas(QWidget* parent)
    : QWidget(parent),
      shown_(reinterpret_cast<const uchar*>(image_.Bits()), CanvasImage::kWidth,
             CanvasImage::kHeight, CanvasImage::kBytesPerLine, QImage::Format_RGB32) {
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Watching from the start, so that the very first click is known too.
    X11PointerPositions::Instance();
}

QImage MapCanvas::Image() const {
    return shown_;
}

DrawSurface& MapCanvas::Surface() {
    if (device_) {
        return *device_;
    }
    return image_;
}

void MapCanvas::ShowChanges() {
    const PixelRect changed = image_.TakeDirtyRect();
    if (changed.Empty()) {
        return;
    }
    QRect area(changed.x + kBorder, changed.y + kBorder, changed.width, changed.height);
    if (device_) {
        // A ring drawn anew may reach two device pixels past the canvas
        // pixels it stands for.
        area = area.adjusted(-2, -2, 2, 2) & rect();
    }
    shown_on_request_ += area;
    update(area);
}

void MapCanvas::RequestSystemRepaint() {
    system_repaint_ = true;
    update();
}

// Expose events go to the top-level window, not to this widget; Qt may answer
// them from its own backing store without a paint event. Watching them here
// makes every uncovering redraw the level, as a repaint should.
void MapCanvas::WatchWindow() {
    QWindow* window = this->window()->windowHandle();
    if (window == nullptr || window == watched_window_) {
        return;
    }
    if (watched_window_ != nullptr) {
        watched_window_->removeEventFilter(this);
    }
    watched_window_ = window;
    window->installEventFilter(this);
    connect(window, &QWindow::screenChanged, this, &MapCanvas::RequestSystemRepaint);
    connect(window, &QObject::destroyed, this, [this] { watched_window_ = nullptr; });
}

bool MapCanvas::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
        WatchWindow();
    }
    return QWidget::event(event);
}

bool MapCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_window_) {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            WindowExposed(*static_cast<QExposeEvent*>(event));
        } else if (event->type() == QEvent::WindowBlocked) {
            blocked_ = true;
        } else if (event->type() == QEvent::WindowUnblocked) {
            blocked_ = false;
            TakeBackHeldButtons();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The exposed region is in the window's coordinates. Qt deprecates reading it
// because a widget is told of its part through a paint event; but the backing
// store answers an expose without one, so here is the one place that can tell
// whether the canvas was uncovered.
void MapCanvas::WindowExposed(const QExposeEvent& event) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion& exposed = event.region();
    QT_WARNING_POP
    const QRect canvas(mapTo(window(), QPoint(0, 0)), size());
    if (exposed.intersects(canvas)) {
        RequestSystemRepaint();
    }
}

void MapCanvas::paintEvent(QPaintEvent* event) {
    FollowDensity();
    const bool on_request = !system_repaint_ && (event->region() - shown_on_request_).isEmpty();
    shown_on_request_ = QRegion();
    system_repaint_ = false;
    if (!on_request) {
        emit RepaintNeeded();
        // The whole level was drawn again: show all of it, not just what was exposed.
        image_.TakeDirtyRect();
        const QRegion rest = QRegion(DrawingArea()) - event->region();
        if (!rest.isEmpty()) {
            shown_on_request_ = rest;
            update(rest);
        }
    }
    // The painter is clipped to the event's region already. The border is drawn
    // only by a repaint that reaches it, as a fill of the whole widget under the
    // drawing area: at any scale every device pixel the image leaves uncovered
    // shows the border, which is then as wide on all four sides as the scale
    // makes one pixel.
    QPainter painter(this);
    if (!DrawingArea().contains(event->rect())) {
        painter.fillRect(rect(), palette().color(QPalette::Shadow));
    }
    // At a fractional density the device picture is shown. At a whole one each
    // pixel is a square of device pixels, sampled without smoothing, and a part
    // of the image can be shown alone.
    if (device_) {
        ShowDevicePicture(painter);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect target = event->rect() & DrawingArea();
    if (!target.isEmpty()) {
        painter.drawImage(target, shown_, target.translated(-kBorder, -kBorder));
    }
}

// The device picture for the screen's density, made anew when it changes
// (the window moved to another screen, or the desktop's scale changed), and
// then drawn from the level: the markers are drawn again at that density.
void MapCanvas::FollowDensity() {
    const qreal ratio = devicePixelRatioF();
    if (ratio == std::floor(ratio)) {
        device_shown_ = QImage();
        device_.reset();
        return;
    }
    if (device_ && device_->Ratio() == ratio) {
        return;
    }
    device_ = std::make_unique<DevicePicture>(image_, ratio, kBorder);
    device_shown_ = QImage(reinterpret_cast<const uchar*>(device_->Bits()), device_->Side(),
                           device_->Side(), device_->BytesPerLine(), QImage::Format_RGB32);
    device_shown_.setDevicePixelRatio(ratio);
    system_repaint_ = true;
}

// Its device pixels go onto the screen's one for one: Qt's own scaling would
// round the target's edges and step through the source by its own rule. The
// whole picture is drawn, clipped to the event's region, as a part alone
// would be placed by that part's own rounding.
void MapCanvas::ShowDevicePicture(QPainter& painter) {
    const qreal at = device_->Offset() / device_->Ratio();
    painter.drawImage(QPointF(at, at), device_shown_);
}

// The device pixel under the pointer names the canvas pixel: the one whose
// picture covers that device pixel's centre, as the scaled image is drawn.
// The window system's own device position is taken where Qt has one: Qt's
// logical position may be rounded to a whole logical pixel, which at a scale
// above 1 stands for several device pixels.
QPointF MapCanvas::CanvasPosition(const QMouseEvent& event) const {
    const qreal ratio = devicePixelRatioF();
    QPointF device = event.position() * ratio;
    if (ratio != 1) {
        device = X11PointerPositions::Instance().DevicePosition(event, *this).value_or(device);
    }
    const auto pixel = [ratio](qreal d) { return CanvasPixelUnder(std::floor(d), ratio, kBorder); };
    return {pixel(device.x()), pixel(device.y())};
}

// Qt forgets which widget a held button was pressed on when a modal box
// opens, and then gives the moves and the release of that button to no widget.
// Grabbing the pointer, until the last of those buttons is released, brings
// them back here, wherever they happen. Buttons released while the box was up
// are forgotten: their release was held back with the box, and is not
// reported now.
void MapCanvas::TakeBackHeldButtons() {
    held_ &= QGuiApplication::mouseButtons();
    if (held_ != Qt::NoButton && QWidget::mouseGrabber() == nullptr) {
        grabMouse();
    }
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    // No handler of its own, but accepting the press keeps the moves and the
    // release coming here while the button is held, wherever the pointer goes.
    held_ |= event->button();
    event->accept();
}

// Qt's window system layer holds back pointer events from a window that a
// modal box blocks, and keeps the button state they carry; an event sent to
// the canvas directly while a box is up is dropped here all the same.
void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (blocked_) {
        return;
    }
    const QPointF at = CanvasPosition(*event);
    emit MouseMoved(ButtonBits(event->buttons()), ShiftBits(event->modifiers()),
                    static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    held_ &= ~event->button();
    if (held_ == Qt::NoButton && QWidget::mouseGrabber() == this) {
        releaseMouse();
    }
    if (blocked_) {
        return;
    }
    const QPointF at = CanvasPosition(*event);
    emit MouseReleased(ButtonBits(event->button()), ShiftBits(event->modifiers()),
                       static_cast<float>(at.x()), static_cast<float>(at.y()));
}

// The canvas shows no focus of its own. QWidget would repaint all of it when the
// focus comes or goes, which would count as a repaint the system asked for and
// redraw the level: a click on the canvas would bring back a marker that moving
// the other marker had just wiped.
void MapCanvas::focusInEvent(QFocusEvent* event) {
    event->accept();
}

void MapCanvas::focusOutEvent(QFocusEvent* event) {
    event->accept();
}

// Nor does the window becoming active or inactive change anything it shows.
void MapCanvas::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        return;
    }
    QWidget::changeEvent(event);
}

} // namespace kubrel
