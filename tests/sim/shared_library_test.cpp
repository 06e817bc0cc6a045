// Libraries only some runs need are loaded when first asked for; one that
// is missing, or lacks a function, is a clear error and nothing more.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/shared_library.h"

namespace {

using Strlen = size_t (*)(const char*);

TEST(SharedLibrary, FunctionOfALoadedLibraryIsCalled) {
  const support::Result<support::SharedLibrary> libc = support::SharedLibrary::open("libc.so.6");
  ASSERT_TRUE(libc.ok()) << libc.error();
  Strlen length = nullptr;
  const support::Result<void> bound = libc->bind("strlen", length);
  ASSERT_TRUE(bound.ok()) << bound.error();
  EXPECT_EQ(length("VEL001"), 6u);
}

TEST(SharedLibrary, MissingLibraryIsNamedInTheError) {
  const support::Result<support::SharedLibrary> missing = support::SharedLibrary::open("libnot-installed-here.so.7");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().rfind("cannot load libnot-installed-here.so.7 (", 0), 0u) << missing.error();
}

TEST(SharedLibrary, MissingFunctionIsNamedInTheError) {
  const support::Result<support::SharedLibrary> libc = support::SharedLibrary::open("libc.so.6");
  ASSERT_TRUE(libc.ok()) << libc.error();
  Strlen length = &std::strlen;
  const support::Result<void> bound = libc->bind("no_such_function_here", length);
  EXPECT_FALSE(bound.ok());
  EXPECT_EQ(bound.error(), "libc.so.6 has no no_such_function_here");
  EXPECT_EQ(length, nullptr);
}

}  // namespace
