// kubrel-hot-paths: the editor's hot paths, each run a fixed number of times,
// for the instruction budgets (bench/budget.py). Nothing measures time here.
//
//   kubrel-hot-paths PATH           runs the hot path PATH (listed by --help)
//   kubrel-hot-paths write-map FILE saves the busy level to FILE
//
// Each hot path runs inside RunHotPath and its set-up outside it, so that
// callgrind --toggle-collect='*RunHotPath*' counts the hot path alone.

#include "busy_level.h"
#include "canvas_drawing.h"
#include "canvas_image.h"
#include "map_file.h"
#include "pointer_editing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace kubrel;

namespace kubrel {
namespace {

constexpr int kTileCount = kMapSize * kMapSize;

// What a hot path works on, made before it runs.
struct Stage {
    Level level = BusyLevel();
    std::unique_ptr<CanvasImage> image = std::make_unique<CanvasImage>();
    KeptSwatches swatches;
    MapRecord record = EncodeRecord(BusyLevel());
    std::string map_file; // holds the busy level
};

// The middle of tile i, row by row: each move lands on a new tile.
float TileMiddle(int i) {
    return static_cast<float>(kTileSize * i + kTileSize / 2);
}

void FullRedraw(Stage& stage) {
    for (int i = 0; i < 100; ++i) {
        comRedraw_Click(stage.level, *stage.image, stage.swatches);
    }
}

void TileBox(Stage& stage) {
    DrawSurface& surface = *stage.image;
    constexpr auto kLast = static_cast<float>(kTileSize - 1);
    for (int i = 0; i < 4 * kTileCount; ++i) {
        const auto x = static_cast<float>(kTileSize * (i % kMapSize));
        const auto y = static_cast<float>(kTileSize * (i / kMapSize % kMapSize));
        surface.FillBox(x, y, x + kLast, y + kLast, Rgb{255, 0, 0});
    }
}

void PointerMove(Stage& stage) {
    stage.level.CurrentColor = 4;
    for (int i = 0; i < 4 * kTileCount; ++i) {
        PicMap_MouseMove(stage.level, *stage.image, kLeftButton, 0, TileMiddle(i % kMapSize),
                         TileMiddle(i / kMapSize % kMapSize));
    }
}

void EncodeMapRecord(Stage& stage) {
    for (int i = 0; i < 1000; ++i) {
        stage.record = EncodeRecord(stage.level);
    }
}

void DecodeMapRecord(Stage& stage) {
    for (int i = 0; i < 1000; ++i) {
        DecodeRecord(stage.record, stage.level);
    }
}

void ReadMap(Stage& stage) {
    for (int i = 0; i < 100; ++i) {
        ReadMapFile(stage.map_file, stage.level);
    }
}

void WriteMap(Stage& stage) {
    for (int i = 0; i < 20; ++i) {
        WriteMapFile(stage.map_file, stage.level);
    }
}

struct HotPath {
    std::string_view name;
    void (*run)(Stage&);
};

constexpr HotPath kHotPaths[] = {
    {"full_redraw", FullRedraw},        // 100 redraws of the busy level
    {"tile_box", TileBox},              // 1,024 boxes, each tile 4 times
    {"pointer_move", PointerMove},      // 1,024 moves painting a tile each
    {"encode_record", EncodeMapRecord}, // 1,000 records made of a level
    {"decode_record", DecodeMapRecord}, // 1,000 records read into a level
    {"read_map_file", ReadMap},         // 100 reads of a map file
    {"write_map_file", WriteMap},       // 20 saves of a map file
};

// The function whose calls callgrind counts; never inlined, so that it stays.
[[gnu::noinline]] void RunHotPath(const HotPath& path, Stage& stage) {
    path.run(stage);
}

int Usage() {
    std::fputs("usage: kubrel-hot-paths PATH | write-map FILE\nPATH is one of:", stderr);
    for (const HotPath& path : kHotPaths) {
        std::fprintf(stderr, " %.*s", static_cast<int>(path.name.size()), path.name.data());
    }
    std::fputs("\n", stderr);
    return 2;
}

int WriteBusyMap(const char* file) {
    const FileError written = WriteMapFile(file, BusyLevel());
    if (written.Failed()) {
        std::fprintf(stderr, "kubrel-hot-paths: %s: %s\n", file, FailureText(written).c_str());
    }
    return written.Failed() ? 1 : 0;
}

// Runs path with a map file of the busy level in a scratch folder of its own.
int Run(const HotPath& path) {
    std::string folder = (std::filesystem::temp_directory_path() / "kubrel-hot-path-XXXXXX");
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("kubrel-hot-paths: a scratch folder");
        return 1;
    }
    Stage stage;
    stage.map_file = folder + "/busy.map";
    const int status = WriteBusyMap(stage.map_file.c_str());
    if (status == 0) {
        RunHotPath(path, stage);
    }
    std::filesystem::remove_all(folder);
    return status;
}

} // namespace
} // namespace kubrel

int main(int argc, char* argv[]) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "write-map" && argc == 3) {
        return kubrel::WriteBusyMap(argv[2]);
    }
    for (const kubrel::HotPath& path : kubrel::kHotPaths) {
        if (argc == 2 && path.name == command) {
            return kubrel::Run(path);
        }
    }
    return kubrel::Usage();
}
