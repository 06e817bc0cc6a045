// Names for the cases of a parameterised test, made from what each case
// is: the same in every build, short, and fit for --gtest_filter and
// ctest -R (letters, digits and underscores only).
#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace test_support {

// "99:01:00 lies past 99 minutes" -> "99_01_00_lies_past_99_minutes".
inline std::string caseName(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += c;
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

// The name generator for INSTANTIATE_TEST_SUITE_P of a table whose rows
// carry their own description: namedBy(&Case::what).
template <typename Case, typename Label>
auto namedBy(Label Case::*label) {
  return [label](const ::testing::TestParamInfo<Case>& info) { return caseName(info.param.*label); };
}

}  // namespace test_support
