#pragma once

#include <gtest/gtest.h>
#include <string>

namespace test_support {

// Names each instance of a table of cases after its row's `name`:
// INSTANTIATE_TEST_SUITE_P(Prefix, Suite, Values(...), RowName<Row>).
template <typename Row> std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

} // namespace test_support
