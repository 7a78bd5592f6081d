#include "picture_file.h"

#include "error_line.h"
#include "png_encoder.h"
#include "render_target.h"
#include "save_file.h"

#include <algorithm>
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
        // The map that is this very file, if any is, so that the refusal says
        // so; any of them serves to refuse another map file.
        const auto same = std::find_if(drawn_from.begin(), drawn_from.end(), [&](const auto& map) {
            return status.st_dev == map.device && status.st_ino == map.inode;
        });
        const MapReadResult& map = same != drawn_from.end() ? *same : drawn_from.front();
        refusal = RefuseRenderTarget(map, fd, status);
        return refusal ? std::optional(FileError{EEXIST, *refusal}) : std::nullopt;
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
