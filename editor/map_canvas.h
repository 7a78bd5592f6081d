#pragma once

#include "canvas_image.h"

#include <QExposeEvent>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <vector>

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
// A modal box or dialog that opens while buttons pressed on the canvas are held
// ends those presses: their releases are reported at once, at the last position,
// and the buttons, still held after the box, count for nothing here until they
// are released (that release is not reported again) or pressed anew.
//
// Repaints come in two kinds. Showing what a handler drew (ShowChanges) repaints
// only the changed rectangle from the image. A repaint the system asks for (first
// showing, uncovering, a change of screen) first emits RepaintNeeded, whose
// handler redraws the whole level into the image, and then shows all of it. An
// uncovering of the window that does not reach the canvas repaints nothing here.
class MapCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 1;

    explicit MapCanvas(QWidget* parent = nullptr);

    CanvasImage& Surface() { return image_; }
    const CanvasImage& Surface() const { return image_; }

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
    void EndPressesForBox();
    void ShowScaled(QPainter& painter, qreal ratio);
    QPointF CanvasPosition(const QPointF& widgetPosition) const;

    CanvasImage image_;
    QImage shown_;  // image_'s pixels as the painter takes them, made once: no copy, no allocation
    QImage scaled_; // at a fractional scale: the image, one pixel per device pixel
    std::vector<int> source_of_; // for each of its rows and columns, the image's
    QRegion shown_on_request_;   // widget pixels ShowChanges asked to repaint
    bool system_repaint_ = true; // the next paint must redraw the whole level
    QObject* watched_window_ = nullptr;
    // Buttons pressed on the canvas and held; buttons whose press a box ended
    // (their release was reported then) and that are still held.
    Qt::MouseButtons held_buttons_;
    Qt::MouseButtons ended_buttons_;
    QPointF last_position_; // of the last pointer event, in canvas pixels
    qint16 last_shift_ = 0;
};

} // namespace kubrel
