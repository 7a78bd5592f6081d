// The canvas as a screen of fractional density shows it: tiles as the canvas
// has them, enlarged; the markers drawn anew with even strokes.

#include "canvas_drawing.h"
#include "canvas_test_support.h"
#include "device_picture.h"
#include "marker_strokes.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

using namespace kubrel;

namespace {

using namespace canvas_test;
using test_support::TilePixels;

struct Density {
    const char* name;
    double ratio;
};

using Tile = std::pair<int, int>;

class DevicePictureTest : public testing::TestWithParam<Density> {
protected:
    void SetUp() override { picture_.FillBox(0, 0, 255, 255, kGreen); }

    double Ratio() const { return GetParam().ratio; }
    int TileStart(int t) const { return picture_.DeviceStart(kTileSize * t); }
    int TileSide(int t) const { return TileStart(t + 1) - TileStart(t); }
    TilePixels PixelsOf(Tile tile) const {
        return [this, tile](int dx, int dy) {
            return picture_.PixelAt(TileStart(tile.first) + dx, TileStart(tile.second) + dy);
        };
    }

    // Every device pixel outside the given tiles shows the canvas pixel under
    // its centre, as the pointer finds it.
    void ExpectCanvasEnlargedOutside(const std::set<Tile>& tiles) const {
        int wrong = 0;
        std::string first;
        for (int dy = 0; dy < picture_.Side(); ++dy) {
            for (int dx = 0; dx < picture_.Side(); ++dx) {
                const int x = CanvasPixel(dx);
                const int y = CanvasPixel(dy);
                if (tiles.count({x / kTileSize, y / kTileSize}) != 0) {
                    continue;
                }
                if (!(picture_.PixelAt(dx, dy) == canvas_.PixelAt(x, y)) && wrong++ == 0) {
                    first = "device pixel (" + std::to_string(dx) + ", " + std::to_string(dy) +
                            ") differs from canvas pixel (" + std::to_string(x) + ", " +
                            std::to_string(y) + ")";
                }
            }
        }
        EXPECT_EQ(wrong, 0) << first;
    }

    // The canvas pixel under the centre of the picture's device pixel d: the
    // border of one pixel lies before the canvas on the device grid.
    int CanvasPixel(int d) const {
        return static_cast<int>(std::floor((picture_.Offset() + d + 0.5) / Ratio())) - 1;
    }

    CanvasImage canvas_;
    DevicePicture picture_{canvas_, Ratio(), 1};
};

TEST_P(DevicePictureTest, MarkersHaveEvenStrokesAndTilesAreTheCanvasEnlarged) {
    const Tile start{2, 2};
    const Tile end{5, 5};
    picture_.FillBox(16, 32, 31, 47, kRed);
    DrawStart(picture_, MarkerAnchor(2), MarkerAnchor(2));
    DrawEnd(picture_, MarkerAnchor(5), MarkerAnchor(5));

    EXPECT_EQ(test_support::UnevenStartMarker(PixelsOf(start), TileSide(2), Ratio()), "");
    EXPECT_EQ(test_support::UnevenEndMarker(PixelsOf(end), TileSide(5), Ratio()), "");
    ExpectCanvasEnlargedOutside({start, end});
}

// A marker stays inside its tile: the tile painted over it hides all of it,
// at the screen's density as on the canvas.
TEST_P(DevicePictureTest, ATileDrawnOverAMarkerHidesAllOfIt) {
    DrawStart(picture_, MarkerAnchor(2), MarkerAnchor(2));
    DrawEnd(picture_, MarkerAnchor(2), MarkerAnchor(2));
    DrawEnd(picture_, MarkerAnchor(15), MarkerAnchor(15));
    picture_.FillBox(32, 32, 47, 47, kBlue);
    picture_.FillBox(240, 240, 255, 255, kBlue);
    ExpectCanvasEnlargedOutside({});
}

// The later marker on a tile is drawn over the earlier, as on the canvas: the
// end's white arms cross the start's rings unbroken.
TEST_P(DevicePictureTest, TheLaterMarkerOnATileIsDrawnOverTheEarlier) {
    DrawStart(picture_, MarkerAnchor(3), MarkerAnchor(3));
    DrawEnd(picture_, MarkerAnchor(3), MarkerAnchor(3));
    const int side = TileSide(3);
    const TilePixels tile = PixelsOf({3, 3});
    for (int d = 0; d < side; ++d) {
        EXPECT_TRUE(tile(d, d) == kWhite || tile(d + 1, d) == kWhite) << "row " << d;
    }
}

// Figures the markers are not made of show the canvas's pixels, enlarged.
TEST_P(DevicePictureTest, OtherFiguresShowTheCanvasEnlarged) {
    picture_.DrawLine(3, 10, 200, 10, kRed);     // across
    picture_.DrawLine(40, 5, 40, 90, kBlue);     // down
    picture_.DrawLine(10, 20, 100, 60, kWhite);  // neither
    picture_.DrawLine(-30, -30, 60, 60, kBlack); // a diagonal from off the canvas
    picture_.DrawCircle(250, 128, 12, kWhite);   // past the edge
    picture_.DrawCircle(128, 128, 0, kRed);      // a single pixel
    picture_.FillBox(300, 300, 400, 400, kRed);  // off the canvas
    ExpectCanvasEnlargedOutside({});
}

INSTANTIATE_TEST_SUITE_P(Densities, DevicePictureTest,
                         testing::Values(Density{"OneAndAQuarter", 1.25},
                                         Density{"OneAndAHalf", 1.5},
                                         Density{"OneAndThreeQuarters", 1.75},
                                         Density{"TwoAndAHalf", 2.5}, Density{"OnePointOne", 1.1}),
                         test_support::RowName<Density>);

} // namespace
