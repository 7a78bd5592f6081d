// kubrel-latency-floor: the floor of the painting latency, Qt's own path from a
// pointer move to changed pixels on the screen. A window of the editor's size
// holds a 256 by 256 canvas whose top-left pixel is the window's pixel (9, 9),
// where the editor's is. Each move with the left button held fills the 16 by 16
// square under the pointer in the canvas's back buffer with the opposite of
// its colour, and repaints only that square, as the editor paints a tile.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

constexpr int kSide = 256;
constexpr int kSquare = 16;

class FloorCanvas final : public QWidget {
public:
    explicit FloorCanvas(QWidget* parent) : QWidget(parent) {
        buffer_.fill(Qt::black);
        setFixedSize(kSide, kSide);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_StaticContents);
        setCursor(Qt::CrossCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        if (!(event->buttons() & Qt::LeftButton) || !rect().contains(at)) {
            return;
        }
        const QRect square(at.x() / kSquare * kSquare, at.y() / kSquare * kSquare, kSquare,
                           kSquare);
        const QRgb pixel = 0xFF000000u | ~buffer_.pixel(square.topLeft());
        for (int y = square.top(); y <= square.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(buffer_.scanLine(y)) + square.left();
            std::fill(row, row + kSquare, pixel);
        }
        update(square);
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.drawImage(event->rect(), buffer_, event->rect());
    }

private:
    QImage buffer_{kSide, kSide, QImage::Format_RGB32};
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kubrel latency floor"));
    window.setFixedSize(446, 335);
    auto* canvas = new FloorCanvas(&window);
    canvas->move(9, 9);
    window.show();
    return QApplication::exec();
}
