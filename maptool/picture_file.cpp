#include "picture_file.h"

#include "error_line.h"
#include "png_encoder.h"
#include "render_target.h"
#include "save_file.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace kubrel {

bool SavePicture(const RgbImage& image, std::span<const MapReadResult> drawn_from,
                 const std::string& path, std::ostream& err) {
    const PngResult png = EncodePng(image);
    if (!png.ok) {
        ReportError(err, path, "cannot be encoded: " + png.reason);
        return false;
    }
    std::optional<std::string> refusal;
    SaveOptions options;
    options.check = [&](int fd, const struct stat& status) {
        for (const MapReadResult& map : drawn_from) {
            refusal = RefuseRenderTarget(map, fd, status);
            if (refusal) {
                return std::optional(FileError{EEXIST, *refusal});
            }
        }
        return std::optional<FileError>();
    };
    const FileError error = SaveFile(path, png.bytes, options);
    if (refusal) {
        ReportError(err, path, *refusal);
        return false;
    }
    if (error.Failed()) {
        ReportError(err, path, "cannot be written: " + error.words);
        return false;
    }
    return true;
}

} // namespace kubrel
