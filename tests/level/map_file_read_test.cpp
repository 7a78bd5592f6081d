/*
 * Checks how ReadMapFile treats what it is pointed at, with the level passed by reference as the
 * place it loads into. A valid record loads only its level proper and leaves the editor state as
 * it was. Odd byte values survive a WriteMapFile and read back, and bytes past the record are
 * ignored. A file with the wrong magic, or one cut short, yields an Ok result whose status is
 * NotMapFile or Incomplete, with bytes_read set and the level untouched. A path that cannot be
 * opened, or a file that is not regular, yields an error carrying its reason; the non-regular
 * cases run in a child under a time limit.
 */
#include "child_process.h"
#include "file_descriptor.h"
#include "level_equality.h"
#include "map_file.h"
#include "row_name.h"
#include "sample_levels.h"
#include "temp_folder.h"

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace kubrel;

namespace {

using namespace test_support;

class MapFileReadTest : public TempFolderTest {
protected:
    // Puts bytes into a file of the test folder and returns its path.
    std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = PathOf(name);
        WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(MapFileReadTest, LoadsTheLevelProperAndKeepsTheEditorState) {
    const Level before = EditingLevel();
    const std::string path = Put("level.map", RecordOf(SavedLevel()));

    Level level = before;
    // Starting from an editing level rather than a fresh one shows which fields the read
    // overwrites. A Loaded status with bytes_read equal to MAP_FILE_SIZE shows that the whole
    // record was taken.
    const Result<MapContents> result = ReadMapFile(path, level);

    ASSERT_TRUE(result.Ok()) << result.Error().words;
    EXPECT_EQ(result->status, MapReadStatus::Loaded);
    EXPECT_EQ(result->bytes_read, MAP_FILE_SIZE);
    // The expected level is before with SavedLevel's level proper laid over it, so any
    // editor-state field the read changed breaks the comparison.
    EXPECT_TRUE(SameLevel(WithLevelProperOf(before, SavedLevel()), level));
}

// Bytes that the editor itself never writes are stored and saved back as they
// stand: a column of 255 with a row of 3 (an unplaced start), coordinates
// 16 and 254, colours from 8 to 255, and every byte value somewhere in the tiles.
TEST_F(MapFileReadTest, KeepsOutOfRangeBytesThroughSaveAndLoad) {
    Level saved = SavedLevel();
    saved.CubeColor = {8, 127, 128, 200, 254, 255};
    saved.StartX = 255;
    saved.StartY = 3;
    saved.EndX = 16;
    saved.EndY = 254;
    for (std::size_t i = 0; i < saved.Map.bytes.size(); ++i) {
        // Tile i holds (i + 200) mod 256: tile 0 is 200, tile 55 is 255 and tile 56 wraps to 0, so
        // the tiles run through every byte value.
        saved.Map.bytes[i] = static_cast<std::uint8_t>((i + 200) % 256);
    }
    // Confirms that Map(0, 0) reads the first of the bytes, so the first cell holds 200.
    ASSERT_EQ(saved.Map(0, 0), 200);
    const std::string path = PathOf("odd.map");
    // WriteMapFile writes the file itself, so the test needs no layout of its own and checks
    // saving and loading as a pair.
    ASSERT_TRUE(!WriteMapFile(path, saved).Failed());

    const Level before = EditingLevel();
    Level level = before;
    ASSERT_TRUE(ReadMapFile(path, level)->Loaded());

    EXPECT_TRUE(SameLevel(WithLevelProperOf(before, saved), level));
    // A column of 255 reads back as unplaced even though its row holds 3.
    EXPECT_FALSE(IsPlaced(level.StartX));
}

TEST_F(MapFileReadTest, IgnoresBytesAfterTheRecord) {
    std::vector<std::uint8_t> longer = RecordOf(SavedLevel());
    const std::vector<std::uint8_t> trailer = RecordOf(EditingLevel());
    // Adding the first 26 bytes of a second record gives 274 + 26 = 300, as the next line checks.
    // The trailer begins like a record, so a reader that went on would meet a second header.
    longer.insert(longer.end(), trailer.begin(), trailer.begin() + 26);
    ASSERT_EQ(longer.size(), 300u);
    const std::string exactPath = Put("exact.map", RecordOf(SavedLevel()));
    const std::string longerPath = Put("longer.map", longer);

    Level fromExact = EditingLevel();
    Level fromLonger = EditingLevel();
    const Result<MapContents> exact = ReadMapFile(exactPath, fromExact);
    const Result<MapContents> result = ReadMapFile(longerPath, fromLonger);

    ASSERT_TRUE(exact.Ok() && exact->Loaded());
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result->status, MapReadStatus::Loaded);
    EXPECT_EQ(result->bytes_read, MAP_FILE_SIZE);
    // Matching the level read from the exact file shows that nothing past MAP_FILE_SIZE reached
    // the level.
    EXPECT_TRUE(SameLevel(fromExact, fromLonger));
}

// A file whose first bytes are not exactly MAP_MAGIC. When `restOfRecord` is
// set, the header is followed by the rest of a valid record, so that only the
// magic is wrong.
struct RefusedFile {
    const char* name;
    std::vector<std::uint8_t> header;
    bool restOfRecord;
    MapReadStatus status;
};

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class RefusedFileTest : public MapFileReadTest, public ::testing::WithParamInterface<RefusedFile> {
protected:
    std::vector<std::uint8_t> Content() const {
        std::vector<std::uint8_t> bytes = GetParam().header;
        if (GetParam().restOfRecord) {
            const std::vector<std::uint8_t> record = RecordOf(SavedLevel());
            // The header takes the place of the record's first header.size() bytes, and the record
            // goes on from there, so the file is as long as a record. For example, a nine-byte
            // header is followed by record bytes 9 onward.
            bytes.insert(bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(bytes.size()),
                         record.end());
        }
        return bytes;
    }
};

TEST_P(RefusedFileTest, IsRefusedAndLeavesTheLevelUntouched) {
    const std::vector<std::uint8_t> content = Content();
    const std::string path = Put("refused.map", content);
    const Level before = EditingLevel();

    Level level = before;
    const Result<MapContents> result = ReadMapFile(path, level);

    ASSERT_TRUE(result.Ok()) << result.Error().words;
    EXPECT_EQ(result->status, GetParam().status);
    // bytes_read counts what was read, up to the record's size: 0 for the empty file, 273 for
    // LastTileMissing, and MAP_FILE_SIZE for a wrong-magic file padded with the rest of a record.
    EXPECT_EQ(result->bytes_read, std::min(content.size(), MAP_FILE_SIZE));
    EXPECT_TRUE(SameLevel(before, level));
}

// The first bytes of a valid record.
std::vector<std::uint8_t> RecordPrefix(std::size_t size) {
    std::vector<std::uint8_t> bytes = RecordOf(SavedLevel());
    // Resizing keeps only the first size bytes, so RecordPrefix(8) is the magic alone and
    // RecordPrefix(273) lacks the last tile.
    bytes.resize(size);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    WrongMagic, RefusedFileTest,
    ::testing::Values(
        RefusedFile{"Empty", {}, false, MapReadStatus::NotMapFile},
        RefusedFile{"SevenBytesOfMagic", Bytes("KuBmAp1"), false, MapReadStatus::NotMapFile},
        RefusedFile{"FirstLetterLowerCase", Bytes("kuBmAp10"), true, MapReadStatus::NotMapFile},
        RefusedFile{"MiddleLetterUpperCase", Bytes("KuBMAp10"), true, MapReadStatus::NotMapFile},
        RefusedFile{"LastDigitDiffers", Bytes("KuBmAp11"), true, MapReadStatus::NotMapFile},
        RefusedFile{"VersionDigitDiffers", Bytes("KuBmAp20"), true, MapReadStatus::NotMapFile},
        RefusedFile{"MagicAfterASpace", Bytes(" KuBmAp10"), true, MapReadStatus::NotMapFile},
        RefusedFile{"PngImage",
                    {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'},
                    true,
                    MapReadStatus::NotMapFile}),
    RowName<RefusedFile>);

// Files that begin with the magic but end inside the record.
INSTANTIATE_TEST_SUITE_P(CutShort, RefusedFileTest,
                         ::testing::Values(RefusedFile{"MagicAlone", RecordPrefix(8), false,
                                                       MapReadStatus::Incomplete},
                                           RefusedFile{"MagicAndTopFace", RecordPrefix(9), false,
                                                       MapReadStatus::Incomplete},
                                           RefusedFile{"LastTileMissing", RecordPrefix(273), false,
                                                       MapReadStatus::Incomplete}),
                         RowName<RefusedFile>);

// A path that cannot be read, named inside a folder that holds a regular
// file "file" and an empty folder "dir".
struct UnreadablePath {
    const char* name;
    const char* path;
    const char* reason;
};

class UnreadablePathTest : public MapFileReadTest,
                           public ::testing::WithParamInterface<UnreadablePath> {
protected:
    void SetUp() override {
        MapFileReadTest::SetUp();
        // The file holds a valid record, so a failure through it comes from the path and not from
        // its bytes.
        Put("file", RecordOf(SavedLevel()));
        fs::create_directory(Folder() / "dir");
    }
};

TEST_P(UnreadablePathTest, IsReportedWithTheSystemsReason) {
    const Level before = EditingLevel();

    Level level = before;
    const Result<MapContents> result = ReadMapFile(PathOf(GetParam().path), level);

    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error().words, GetParam().reason);
    EXPECT_TRUE(SameLevel(before, level));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnreadablePathTest,
    ::testing::Values(UnreadablePath{"MissingFile", "missing.map", "No such file or directory"},
                      UnreadablePath{"MissingFolder", "nowhere/level.map",
                                     "No such file or directory"},
                      UnreadablePath{"Directory", "dir", "Is a directory"},
                      UnreadablePath{"PathUnderARegularFile", "file/level.map", "Not a directory"}),
    RowName<UnreadablePath>);

// A file that is not a regular one, made in the test folder. What `holder`
// keeps open (a FIFO's writer, a socket) stays open while the map is read.
struct SpecialFile {
    const char* name;
    std::function<std::string(const fs::path& folder, kubrel::FileDescriptor& holder)> make;
    const char* reason;
    std::vector<std::uint8_t> waiting; // bytes a FIFO holds while it is read
};

// A FIFO held open for writing by the test, which writes only `waiting`.
std::function<std::string(const fs::path&, kubrel::FileDescriptor&)>
FifoWithWriter(std::vector<std::uint8_t> waiting) {
    return [waiting](const fs::path& folder, kubrel::FileDescriptor& holder) {
        const fs::path fifo = folder / "pipe.map";
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
        // Opened read-write and non-blocking, the FIFO needs no other reader to open, and the
        // holder stays a writer. A reader that read from it would then wait for more bytes instead
        // of seeing end of file.
        holder = kubrel::FileDescriptor(::open(fifo.c_str(), O_RDWR | O_NONBLOCK));
        EXPECT_TRUE(holder.Valid()) << std::strerror(errno);
        // The bytes wait in the pipe so the test can read them back after the child's read.
        EXPECT_EQ(::write(holder.Get(), waiting.data(), waiting.size()),
                  static_cast<ssize_t>(waiting.size()));
        return fifo.string();
    };
}

std::string ListeningSocket(const fs::path& folder, kubrel::FileDescriptor& holder) {
    const fs::path path = folder / "socket.map";
    holder = kubrel::FileDescriptor(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most sizeof sun_path - 1 characters leaves the last byte zero from the
    // value-initialised address, so the name stays terminated.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(holder.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    EXPECT_EQ(::listen(holder.Get(), 1), 0);
    return path.string();
}

std::string LinkToDevZero(const fs::path& folder, kubrel::FileDescriptor&) {
    // The name in the test folder is a symbolic link whose target is a character device.
    fs::create_symlink("/dev/zero", folder / "zero.map");
    return (folder / "zero.map").string();
}

void PrintTo(const SpecialFile& c, std::ostream* os) {
    *os << c.name;
}

class SpecialFileTest : public MapFileReadTest,
                        public ::testing::WithParamInterface<SpecialFile> {};

// The read runs in a child, so that a read that waits fails the test instead
// of hanging it.
TEST_P(SpecialFileTest, IsRefusedAtOnceWithoutAByteRead) {
    if (!fs::exists("/dev/zero")) {
        GTEST_SKIP() << "this machine has no /dev/zero";
    }
    kubrel::FileDescriptor holder;
    const std::string path = GetParam().make(Folder(), holder);

    // The child gets ten seconds, so a read that blocked on a FIFO or socket shows as timed_out
    // rather than stalling the test run.
    const ChildReport child = RunInChild(
        [&path](std::string& reason) {
            const Level before = EditingLevel();
            Level level = before;
            const Result<MapContents> result = ReadMapFile(path, level);
            reason = result.Error().words;
            // Exit 0 needs both a failed read and a level still equal to before.
            return !result.Ok() && SameLevel(before, level) ? 0 : 1;
        },
        std::chrono::seconds(10));

    ASSERT_FALSE(child.timed_out) << "the read waited on " << path;
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.exit_code, 0) << "not refused, or the level changed";
    EXPECT_EQ(child.message, GetParam().reason);
    const std::vector<std::uint8_t>& waiting = GetParam().waiting;
    if (!waiting.empty()) {
        // This asks for one byte more than was written, on the non-blocking holder. The read
        // returns exactly waiting.size() only if the FIFO still holds all of waiting, so any byte
        // the read took shows as a shorter count.
        std::vector<std::uint8_t> left(waiting.size() + 1);
        EXPECT_EQ(::read(holder.Get(), left.data(), left.size()),
                  static_cast<ssize_t>(waiting.size()));
        left.resize(waiting.size());
        EXPECT_EQ(left, waiting) << "bytes were taken from the FIFO";
    }
}

// Every kind of non-regular file gives the same words, and a FIFO holding a whole valid record is
// refused like a silent one.
INSTANTIATE_TEST_SUITE_P(
    NotRegular, SpecialFileTest,
    ::testing::Values(
        SpecialFile{"FifoWithASilentWriter", FifoWithWriter({}), "Not a regular file", {}},
        SpecialFile{"FifoHoldingARecord", FifoWithWriter(RecordOf(SavedLevel())),
                    "Not a regular file", RecordOf(SavedLevel())},
        SpecialFile{"Socket", ListeningSocket, "Not a regular file", {}},
        SpecialFile{
            "DevZero",
            [](const fs::path&, kubrel::FileDescriptor&) { return std::string("/dev/zero"); },
            "Not a regular file",
            {}},
        SpecialFile{"LinkToDevZero", LinkToDevZero, "Not a regular file", {}}),
    RowName<SpecialFile>);

} // namespace
