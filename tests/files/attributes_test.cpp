// What a save asks the file system about extended attributes: a map with none
// is listed once, not once for its size and again for its names.

#include "file_bytes.h"
#include "save_file.h"
#include "temp_folder.h"
#include "watched_system_calls.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/xattr.h>
#include <vector>

namespace {

using namespace test_support;

using AttributesTest = TempFolderTest;

TEST_F(AttributesTest, AMapWithoutAttributesIsListedOnce) {
    const std::string map = PathOf("level.map");
    ASSERT_FALSE(kubrel::SaveFile(map, std::vector<std::uint8_t>(274, 'o')).Failed());
    if (::listxattr(map.c_str(), nullptr, 0) != 0) {
        GTEST_SKIP() << "the file system gives a new file attributes of its own";
    }

    int listed = 0;
    const std::vector<std::uint8_t> new_bytes(274, 'n');
    {
        const WatchSystemCalls watch([&](std::string_view name, int) {
            listed += name == "flistxattr" ? 1 : 0;
            return 0;
        });
        ASSERT_FALSE(kubrel::SaveFile(map, new_bytes).Failed());
    }
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(ReadBytes(map), new_bytes);
}

} // namespace
