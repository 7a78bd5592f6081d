#pragma once

#include "level.h"
#include "level_differences.h"

#include <gtest/gtest.h>
#include <string>

namespace test_support {

using namespace kubrel;

// EXPECT_TRUE(SameLevel(expected, actual)) fails naming every field that
// differs (see LevelDifferences).
inline ::testing::AssertionResult SameLevel(const Level& expected, const Level& actual) {
    const std::string notes = LevelDifferences(expected, actual);
    if (notes.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "levels differ:" << notes;
}

} // namespace test_support
