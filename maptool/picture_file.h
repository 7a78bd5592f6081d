#pragma once

#include "map_file.h"
#include "rgb_image.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace kubrel {

// Writes bytes to out, standard output, unless it is a terminal, where a
// picture or a map would only garble the screen: then says so on err and
// returns kExitFailed. A failed write is found and reported when the output
// is flushed (RunMapTool).
int WriteToStandardOutput(std::span<const std::uint8_t> bytes, std::ostream& out,
                          std::ostream& err);

// Saves the image as a PNG at path ("-": standard output, through out), as the
// editor saves a map: never over any of the maps it was drawn from (the same
// file under any name) nor over any other file that begins with MAP_MAGIC
// (RefuseRenderTarget), checked on the very file the save would replace. An
// empty file already at the path is filled rather than replaced, for the
// thumbnail services that read the output file they made through their own
// descriptor. Says why not on err as "kubrel-map: PATH: reason" and returns
// kExitFailed when it did not save it and the file at path is as it was,
// kExitOutputChanged when a failed write changed it (FailedWriteStatus),
// kExitOk when it saved it. drawn_from holds one map at least.
int SavePicture(const RgbImage& image, std::span<const MapContents> drawn_from,
                const std::string& path, std::ostream& out, std::ostream& err);

} // namespace kubrel
