// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

// Names each parameterised case after its row's `name`.
struct RowName {
  template <class Row>
  std::string operator()(const testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

namespace veltrane::test {

// Prints a table row as its name instead of a dump of its bytes. A test file
// brings it in with `using veltrane::test::PrintTo;` in the namespace of its
// row types, where GoogleTest looks for it.
template <class Row>
  requires requires(const Row& row) { std::string_view(row.name); }
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

}  // namespace veltrane::test
