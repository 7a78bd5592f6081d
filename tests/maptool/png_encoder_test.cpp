// The PNG encoder: whatever its colours, the file decodes to exactly the
// image's pixels, in the least kind of PNG that holds them.

#include "png_encoder.h"
#include "row_name.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace kubrel;

namespace maptool_test {
namespace {

using kubrel::RgbImage;
using test_support::RowName;

// Colour number k of a set of distinct colours.
std::uint32_t NthColor(int k) {
    return 0xFF000000u | static_cast<std::uint32_t>(k) * 4099u;
}

// colors different colours, numbered along the rows, each row twice over, so
// that rows repeat the one above and runs of a colour cross from row to row.
RgbImage Pattern(int width, int height, int colors) {
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.Row(y)[x] = NthColor((x + y / 2 * width) % colors);
        }
    }
    return image;
}

struct EncodeCase {
    std::string name;
    int width;
    int height;
    int colors;
    int bit_depth;  // in the PNG's header
    int color_type; // 3 a palette, 2 RGB
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

// "" when the decoded image holds exactly the pixels; else the first that differs.
std::string CompareDecoded(const QImage& decoded, const RgbImage& image) {
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (rgb.pixel(x, y) != image.Row(y)[x]) {
                std::ostringstream first;
                first << "(" << x << ", " << y << ") is 0x" << std::hex << rgb.pixel(x, y)
                      << " instead of 0x" << image.Row(y)[x];
                return first.str();
            }
        }
    }
    return "";
}

class PngEncoder : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PngEncoder, DecodesToTheSamePixelsInTheLeastKindOfPng) {
    const EncodeCase& c = GetParam();
    const RgbImage image = Pattern(c.width, c.height, c.colors);

    const kubrel::Result<std::vector<std::uint8_t>> png = kubrel::EncodePng(image);

    ASSERT_TRUE(png.Ok()) << png.Error().words;
    ASSERT_GT(png->size(), 26u);
    EXPECT_EQ((*png)[24], c.bit_depth);
    EXPECT_EQ((*png)[25], c.color_type);
    const QImage decoded = QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(png->data()), static_cast<qsizetype>(png->size())),
        "PNG");
    ASSERT_FALSE(decoded.isNull()) << "not a PNG";
    EXPECT_EQ(decoded.width(), c.width);
    EXPECT_EQ(decoded.height(), c.height);
    EXPECT_EQ(CompareDecoded(decoded, image), "");
}

// Widths that leave a byte part filled at each packing; 16, 256 and 257
// colours are the edges of the palette's depths and of a palette at all.
INSTANTIATE_TEST_SUITE_P(Colors, PngEncoder,
                         ::testing::Values(EncodeCase{"one_colour", 5, 3, 1, 1, 3},
                                           EncodeCase{"two_colours_a_byte_and_a_bit", 9, 4, 2, 1,
                                                      3},
                                           EncodeCase{"three_colours", 7, 5, 3, 2, 3},
                                           EncodeCase{"sixteen_colours", 5, 8, 16, 4, 3},
                                           EncodeCase{"seventeen_colours", 9, 6, 17, 8, 3},
                                           EncodeCase{"256_colours", 16, 40, 256, 8, 3},
                                           EncodeCase{"257_colours", 20, 30, 257, 8, 2},
                                           EncodeCase{"a_single_pixel", 1, 1, 1, 1, 3}),
                         RowName<EncodeCase>);

} // namespace
} // namespace maptool_test
