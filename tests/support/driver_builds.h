// Every test that drives the driver through its entries runs on both builds
// from one test body: the host build of the sources and VEL001.SYS on the
// emulated processor. A fixture derives from DriverTest and builds its
// machine with `build_`; OnEachBuild makes it a test on both builds (cases
// named .../Host and .../Binary), CasesOnEachBuild a table whose every row
// runs on both (..._Host, ..._Binary).
#pragma once

#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/support/case_names.h"
#include "tests/support/driver_machine.h"

namespace test_support {

inline const char* buildName(DriverBuild b) { return b == DriverBuild::file ? "Binary" : "Host"; }
inline void PrintTo(DriverBuild b, std::ostream* out) { *out << buildName(b); }

// The base of a driver fixture: the build its machine is made with.
class DriverTest : public ::testing::Test {
 protected:
  DriverBuild build_ = DriverBuild::host;
};

// A fixture on both builds: INSTANTIATE_TEST_SUITE_P(Builds, F, bothBuilds(), namedByBuild).
template <typename Fixture>
class OnEachBuild : public Fixture, public ::testing::WithParamInterface<DriverBuild> {
 public:
  OnEachBuild() { this->build_ = GetParam(); }
};

inline auto bothBuilds() { return ::testing::Values(DriverBuild::host, DriverBuild::file); }
inline std::string namedByBuild(const ::testing::TestParamInfo<DriverBuild>& info) { return buildName(info.param); }

// A table of cases on both builds: INSTANTIATE_TEST_SUITE_P(Cases, F,
// eachOnBothBuilds(cases), namedByOnBuild(&Case::what)); the body reads its
// row as testCase().
template <typename Case>
using CaseOnBuild = std::tuple<Case, DriverBuild>;

template <typename Fixture, typename Case>
class CasesOnEachBuild : public Fixture, public ::testing::WithParamInterface<CaseOnBuild<Case>> {
 public:
  CasesOnEachBuild() { this->build_ = std::get<1>(this->GetParam()); }
  const Case& testCase() const { return std::get<0>(this->GetParam()); }
};

template <typename Generator>
auto eachOnBothBuilds(Generator cases) {
  return ::testing::Combine(cases, bothBuilds());
}

template <typename Case, typename Label>
auto namedByOnBuild(Label Case::*label) {
  return [label](const ::testing::TestParamInfo<CaseOnBuild<Case>>& info) {
    return caseName(std::get<0>(info.param).*label) + "_" + buildName(std::get<1>(info.param));
  };
}

}  // namespace test_support
