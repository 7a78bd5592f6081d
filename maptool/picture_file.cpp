/*
 * Writes PNG pictures to standard output or to a file. SavePicture encodes the image and sends the
 * bytes to WriteToStandardOutput for "-". Otherwise SaveFile runs a check on the target it opened,
 * and that check refuses maps through RefuseRenderTarget. SaveFile's outcome then becomes the exit
 * status.
 */
#include "picture_file.h"

#include "descriptor_output.h"
#include "error_line.h"
#include "exit_status.h"
#include "map_input.h"
#include "png_encoder.h"
#include "render_target.h"
#include "save_file.h"

#include <algorithm>
#include <sys/stat.h>

namespace kubrel {

int WriteToStandardOutput(std::span<const std::uint8_t> bytes, std::ostream& out,
                          std::ostream& err) {
    const auto* buffer = dynamic_cast<const DescriptorOutputBuffer*>(out.rdbuf());
    // The terminal test is only possible when out writes through a DescriptorOutputBuffer; any
    // other stream is written to as it is.
    if (buffer != nullptr && buffer->IsTerminal()) {
        ReportError(err, "standard output",
                    "is a terminal; redirect it to a file or a pipe, or name a file");
        return kExitFailed;
    }
    // The write's success is not checked here.
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return kExitOk;
}

int SavePicture(const RgbImage& image, std::span<const MapContents> drawn_from,
                const std::string& path, std::ostream& out, std::ostream& err) {
    const Result<std::vector<std::uint8_t>> png = EncodePng(image);
    if (!png.Ok()) {
        ReportError(err, OutputName(path), "cannot be encoded: " + png.Error().words);
        return kExitFailed;
    }
    if (IsStandardStream(path)) {
        return WriteToStandardOutput(*png, out, err);
    }
    SaveOptions options;
    options.fill_empty_in_place = true;
    options.check = [&](int fd, const struct stat& status) {
        // The map that is this very file, if any is, so that the refusal says
        // so; any of them serves to refuse another map file.
        const auto same = std::find_if(drawn_from.begin(), drawn_from.end(), [&](const auto& map) {
            // The same device and inode means the same file under any name, so another path or a
            // hard link to a source map matches.
            return status.st_dev == map.device && status.st_ino == map.inode;
        });
        // With no match, the first map stands in for the refusal, which needs drawn_from to be
        // non-empty.
        const MapContents& map = same != drawn_from.end() ? *same : drawn_from.front();
        return RefuseRenderTarget(map, fd, status);
    };
    const FileError error = SaveFile(path, *png, options);
    // A refusal is reported in the check's own words with kExitFailed; other failures go through
    // FailedWriteStatus, which tells whether the file changed.
    if (error.kind == FailureKind::RefusedByCheck) {
        ReportError(err, path, error.words);
        return kExitFailed;
    }
    if (error.Failed()) {
        ReportError(err, path,
                    "cannot be written: " + FailureText(error) + DescriptorPathHint(path, true));
        return FailedWriteStatus(error);
    }
    return kExitOk;
}

} // namespace kubrel
