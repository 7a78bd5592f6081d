// The window at the scale factor that QT_SCALE_FACTOR sets, as a desktop of a
// high-density screen sets it: the board and its frame are the picture of
// scale 1 enlarged, the markers with even strokes, a pointer on a device pixel
// names the tile drawn there, and every caption fits inside its control.

#include "editor_test_support.h"
#include "marker_strokes.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <cmath>

using namespace kubrel;

class TestForm1Scale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { delete shown_; }

    void boardAndFrameAreTheScaleOnePictureEnlarged();
    void markersHaveEvenStrokes();
    void pointerNamesTheTileDrawnUnderIt();
    void captionsFitTheirControls();

private:
    MapCanvas* Canvas() const { return shown_->form->Canvas(); }
    // The scale-1 picture of the canvas widget: border ring, then the image.
    QColor ScaleOnePixel(int x, int y) const;
    // The widget pixel whose picture covers device pixel d's centre.
    // (The last device pixel may reach past the widget, into its frame.)
    int WidgetPixel(int d) const {
        return std::min(static_cast<int>(std::floor((d + 0.5) / ratio_)), 257);
    }
    // The first device pixel of tile t, on one axis, and the tile's device pixels.
    int TileStart(int t) const {
        int d = 0;
        while (WidgetPixel(d) < MapCanvas::kBorder + 16 * t) {
            ++d;
        }
        return d;
    }
    test_support::TilePixels TilePixels(int tx, int ty) const {
        return [this, tx, ty](int dx, int dy) {
            const QColor c = device_.pixelColor(TileStart(tx) + dx, TileStart(ty) + dy);
            return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                       static_cast<std::uint8_t>(c.blue())};
        };
    }
    // Whether widget pixel (x, y) lies in the tile of a marker.
    bool OnMarker(int x, int y) const;
    bool Fractional() const { return ratio_ != std::floor(ratio_); }

    ShownForm* shown_ = nullptr;
    qreal ratio_ = 1;
    QImage device_;
};

constexpr std::pair<std::uint8_t, std::uint8_t> kStart{3, 4};
constexpr std::pair<std::uint8_t, std::uint8_t> kEnd{10, 12};

// Every tile a colour of its own neighbours do not have, and both markers.
void TestForm1Scale::initTestCase() {
    shown_ = new ShownForm;
    Level& level = shown_->form->CurrentLevel();
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 16; ++y) {
            level.Map(x, y) = static_cast<std::uint8_t>((x + 2 * y) % 8);
        }
    }
    level.StartX = kStart.first;
    level.StartY = kStart.second;
    level.EndX = kEnd.first;
    level.EndY = kEnd.second;
    shown_->form->comRedraw_Click();
    ratio_ = Canvas()->devicePixelRatioF();
    qInfo() << "scale factor" << ratio_;
    device_ = Canvas()->grab().toImage();
    QCOMPARE(device_.size(), QSize(258, 258) * ratio_);
}

QColor TestForm1Scale::ScaleOnePixel(int x, int y) const {
    const int last = 2 * MapCanvas::kBorder + CanvasImage::kWidth - 1;
    if (x == 0 || y == 0 || x == last || y == last) {
        return Canvas()->palette().color(QPalette::Shadow);
    }
    const Rgb c = Canvas()->Pixels().PixelAt(x - MapCanvas::kBorder, y - MapCanvas::kBorder);
    return QColor(c.r, c.g, c.b);
}

bool TestForm1Scale::OnMarker(int x, int y) const {
    const auto tile = [](int p) { return (p - MapCanvas::kBorder) / 16; };
    const bool inside = x >= MapCanvas::kBorder && y >= MapCanvas::kBorder;
    const std::pair at{tile(x), tile(y)};
    return inside && (at == std::pair<int, int>(kStart) || at == std::pair<int, int>(kEnd));
}

// Each device pixel shows the scale-1 pixel under its centre: at a whole
// factor exactly the nearest-neighbour enlargement, frame included; at a
// fractional one every tile one colour and the frame whole on four sides. The
// markers' tiles there are drawn anew at the screen's density (below).
void TestForm1Scale::boardAndFrameAreTheScaleOnePictureEnlarged() {
    int wrong = 0;
    QString first;
    for (int dy = 0; dy < device_.height(); ++dy) {
        for (int dx = 0; dx < device_.width(); ++dx) {
            if (Fractional() && OnMarker(WidgetPixel(dx), WidgetPixel(dy))) {
                continue;
            }
            const QColor want = ScaleOnePixel(WidgetPixel(dx), WidgetPixel(dy));
            const QColor got = device_.pixelColor(dx, dy);
            if (got.rgb() != want.rgb() && wrong++ == 0) {
                first = QStringLiteral("device (%1, %2) is %3, not %4")
                            .arg(dx)
                            .arg(dy)
                            .arg(got.name(), want.name());
            }
        }
    }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels differ; %2").arg(wrong).arg(first)));
}

// Each stroke is as wide all along, each ring on all four sides, about as
// wide as the factor makes one pixel.
void TestForm1Scale::markersHaveEvenStrokes() {
    const int start_side = TileStart(kStart.first + 1) - TileStart(kStart.first);
    const int end_side = TileStart(kEnd.first + 1) - TileStart(kEnd.first);
    const std::string start = test_support::UnevenStartMarker(
        TilePixels(kStart.first, kStart.second), start_side, ratio_);
    QVERIFY2(start.empty(), start.c_str());
    const std::string end =
        test_support::UnevenEndMarker(TilePixels(kEnd.first, kEnd.second), end_side, ratio_);
    QVERIFY2(end.empty(), end.c_str());
}

// Along the diagonal, device pixel by device pixel, crossing every tile's edge
// on both axes (no marker stands there): the canvas reports a position in the
// tile whose colour that device pixel shows.
void TestForm1Scale::pointerNamesTheTileDrawnUnderIt() {
    QSignalSpy moved(Canvas(), &MapCanvas::MouseMoved);
    const Level& level = shown_->form->CurrentLevel();
    for (int d = 0; d < device_.width(); ++d) {
        const QPointF at(d / ratio_, d / ratio_); // as the platform reports device pixel d
        QMouseEvent move(QEvent::MouseMove, at, Canvas()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &move);
        const int x = static_cast<int>(moved.last()[2].toFloat());
        const int y = static_cast<int>(moved.last()[3].toFloat());
        if (x < 0 || y < 0 || x > 255 || y > 255) {
            continue;
        }
        const Rgb tile = LookUpColor(level, level.Map(x / 16, y / 16));
        QVERIFY2(tile == device_.pixelColor(d, d),
                 qPrintable(
                     QStringLiteral("device pixel %1 reported as (%2, %3)").arg(d).arg(x).arg(y)));
    }
}

// A caption fits when its ink, where the style puts it, ends inside the
// control: text that runs on is cut at the control's edge.
void TestForm1Scale::captionsFitTheirControls() {
    for (QAbstractButton* button : shown_->form->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty()) {
            continue;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRectF ink = QFontMetricsF(button->font()).boundingRect(button->text());
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        const QRect contents = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option,
            button);
        const qreal room = radio ? button->width() - contents.left() : contents.width();
        QVERIFY2(ink.width() <= room, qPrintable(QStringLiteral("\"%1\" needs %2 pixels, has %3")
                                                     .arg(button->text())
                                                     .arg(ink.width())
                                                     .arg(room)));
    }
    for (QGroupBox* frame : shown_->form->findChildren<QGroupBox*>()) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.textAlignment = frame->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, frame);
        const QRectF ink = QFontMetricsF(frame->font()).boundingRect(frame->title());
        QVERIFY2(frame->rect().contains(label) && ink.width() <= label.width(),
                 qPrintable(frame->title()));
    }
}

QTEST_MAIN(TestForm1Scale)
#include "form1_scale_test.moc"
