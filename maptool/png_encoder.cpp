#include "png_encoder.h"

#include "indexed_image.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <spng.h>

namespace kubrel {
namespace {

// deflate's fastest kind of search, at its most thorough: on pictures of flat
// tiles it compresses about as well as the default level, in a third of the
// instructions.
constexpr int kCompressionLevel = 3;

struct FreeContext {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using EncoderContext = std::unique_ptr<spng_ctx, FreeContext>;

// The IHDR of an image of this size and kind.
spng_ihdr Header(int width, int height, int bit_depth, std::uint8_t color_type) {
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = static_cast<std::uint8_t>(bit_depth);
    header.color_type = color_type;
    return header;
}

// A palette image's header, colours and rows, unfiltered: filters predict
// smooth colours, not indices, and only cost time here. Returns spng's error,
// 0 when it took them.
int EncodeIndexed(spng_ctx* context, const IndexedImage& image) {
    spng_ihdr header = Header(image.width, image.height, image.bit_depth, SPNG_COLOR_TYPE_INDEXED);
    spng_plte palette{};
    palette.n_entries = static_cast<std::uint32_t>(image.palette.size());
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const std::uint32_t color = image.palette[i];
        palette.entries[i] = {static_cast<std::uint8_t>(color >> 16),
                              static_cast<std::uint8_t>(color >> 8),
                              static_cast<std::uint8_t>(color), 255};
    }
    const std::size_t size = image.row_bytes * static_cast<std::size_t>(image.height);
    int error = spng_set_ihdr(context, &header);
    error = error ? error : spng_set_plte(context, &palette);
    error = error ? error : spng_set_option(context, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    return error ? error
                 : spng_encode_image(context, image.rows.get(), size, SPNG_FMT_PNG,
                                     SPNG_ENCODE_FINALIZE);
}

// 8-bit RGB, three bytes a pixel, with spng's choice of filters.
int EncodeRgb(spng_ctx* context, const RgbImage& image) {
    spng_ihdr header = Header(image.Width(), image.Height(), 8, SPNG_COLOR_TYPE_TRUECOLOR);
    const std::size_t size =
        3 * static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::uint8_t* out = bytes.get();
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            *out++ = static_cast<std::uint8_t>(row[x] >> 16);
            *out++ = static_cast<std::uint8_t>(row[x] >> 8);
            *out++ = static_cast<std::uint8_t>(row[x]);
        }
    }
    const int error = spng_set_ihdr(context, &header);
    return error
               ? error
               : spng_encode_image(context, bytes.get(), size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
}

// The file spng has made, which it hands over in memory of malloc's.
std::vector<std::uint8_t> TakeFile(spng_ctx* context, int& error) {
    std::size_t size = 0;
    void* file = spng_get_png_buffer(context, &size, &error);
    if (file == nullptr) {
        return {};
    }
    const auto* first = static_cast<const std::uint8_t*>(file);
    std::vector<std::uint8_t> bytes(first, first + size);
    std::free(file);
    return bytes;
}

} // namespace

Result<std::vector<std::uint8_t>> EncodePng(const RgbImage& image) {
    const EncoderContext context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        return ErrorFromCode(ENOMEM);
    }
    int error = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    error = error ? error
                  : spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel);
    if (error == 0) {
        const std::optional<IndexedImage> indexed = ToIndexedImage(image);
        error = indexed ? EncodeIndexed(context.get(), *indexed) : EncodeRgb(context.get(), image);
    }
    std::vector<std::uint8_t> bytes =
        error ? std::vector<std::uint8_t>{} : TakeFile(context.get(), error);
    if (error == SPNG_EMEM) {
        return ErrorFromCode(ENOMEM);
    }
    if (error != 0) {
        return FileError{FailureKind::System, EINVAL, spng_strerror(error)};
    }
    return bytes;
}

} // namespace kubrel
