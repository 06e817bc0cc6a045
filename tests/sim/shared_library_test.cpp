// Libraries only some runs need are loaded when first asked for; one that
// is missing, or lacks a function, is a clear error and nothing more.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/shared_library.h"

namespace {

using Strlen = size_t (*)(const char*);

TEST(SharedLibrary, FunctionOfALoadedLibraryIsCalled) {
  support::SharedLibrary libc;
  std::string error;
  ASSERT_TRUE(libc.open("libc.so.6", error)) << error;
  Strlen length = nullptr;
  ASSERT_TRUE(libc.bind("strlen", length, error)) << error;
  EXPECT_EQ(length("VEL001"), 6u);
  EXPECT_EQ(error, "");
}

TEST(SharedLibrary, MissingLibraryIsNamedInTheError) {
  support::SharedLibrary missing;
  std::string error;
  EXPECT_FALSE(missing.open("libnot-installed-here.so.7", error));
  EXPECT_EQ(error.rfind("cannot load libnot-installed-here.so.7 (", 0), 0u) << error;
  Strlen length = &std::strlen;
  EXPECT_FALSE(missing.bind("strlen", length, error));
  EXPECT_EQ(length, nullptr);
}

TEST(SharedLibrary, MissingFunctionIsNamedInTheError) {
  support::SharedLibrary libc;
  std::string error;
  ASSERT_TRUE(libc.open("libc.so.6", error)) << error;
  Strlen length = nullptr;
  EXPECT_FALSE(libc.bind("no_such_function_here", length, error));
  EXPECT_EQ(error, "libc.so.6 has no no_such_function_here");
  EXPECT_EQ(length, nullptr);
}

}  // namespace
