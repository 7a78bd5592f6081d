#pragma once

#include "canvas_image.h"
#include "device_picture.h"

#include <QExposeEvent>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

class QPainter;

namespace kubrel {

// The map canvas PicMap: a one-pixel flat border around the 256 by 256 drawing
// area, which shows the off-screen CanvasImage that the handlers draw into.
//
// Pointer positions are reported in whole canvas pixels relative to the drawing
// area: the pixel under the pointer, negative left of and above the area, 256 and
// more right of and below it (moves and the release keep coming there while a
// button pressed on the canvas is held). Buttons are bits: left 1, right 2,
// middle 4; for a move the buttons held, for a release the one released.
//
// While a modal box or dialog is up no pointer event is reported: a release
// then reaches no handler, neither at once nor once the box has closed. A
// button pressed on the canvas and still held when the box closes is reported
// afterwards as any held button is, its moves and its release included,
// wherever the pointer goes.
//
// Repaints come in two kinds. Showing what a handler drew (ShowChanges) repaints
// only the changed rectangle from the image. A repaint the system asks for (first
// showing, uncovering, a change of screen) first emits RepaintNeeded, whose
// handler redraws the whole level into the image, and then shows all of it. An
// uncovering of the window that does not reach the canvas repaints nothing here.
//
// On a screen of whole density each pixel of the image shows as a square of
// device pixels. On one of fractional density the canvas shows a DevicePicture,
// which follows every drawing into the image and draws the markers anew at the
// screen's density.
class MapCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 1;

    explicit MapCanvas(QWidget* parent = nullptr);

    // What the handlers draw into: the image, and at a fractional density the
    // device picture with it.
    DrawSurface& Surface();
    // The canvas's pixels, at any density.
    const CanvasImage& Pixels() const { return image_; }

    // Repaints on screen the pixels drawn into the image since the last call.
    void ShowChanges();

    // The image as the widget shows it, without a copy.
    QImage Image() const;

signals:
    void MouseMoved(qint16 button, qint16 shift, float x, float y);
    void MouseReleased(qint16 button, qint16 shift, float x, float y);
    void RepaintNeeded();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RequestSystemRepaint();
    void WatchWindow();
    void WindowExposed(const QExposeEvent& event);
    void TakeBackHeldButtons();
    void FollowDensity();
    void ShowDevicePicture(QPainter& painter);
    QPointF CanvasPosition(const QMouseEvent& event) const;

    CanvasImage image_;
    QImage shown_; // image_'s pixels as the painter takes them, made once: no copy, no allocation
    std::unique_ptr<DevicePicture> device_; // at a fractional density only
    QImage device_shown_;                   // device_'s pixels, without a copy
    QRegion shown_on_request_;              // widget pixels ShowChanges asked to repaint
    bool system_repaint_ = true;            // the next paint must redraw the whole level
    QObject* watched_window_ = nullptr;
    bool blocked_ = false;  // a modal box or dialog is up over the window
    Qt::MouseButtons held_; // pressed on the canvas and not yet released
};

} // namespace kubrel
