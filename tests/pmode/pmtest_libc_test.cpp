// The runtime's C library inside PMTEST.EXE /LIBC under the real DOS on the
// simulated PC, against the host's C library: every snprintf case of
// pmode/selftest/libc_cases.h as glibc makes it, and number parsing,
// strings, ceil and floor, qsort and the heap's joining of freed blocks as
// the C standard has them for a 32-bit long.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pmode/selftest/libc_cases.h"
#include "pmode_pc.h"

namespace pmodetest {
namespace {

std::string hostFormat(const pmtest::FormatCase& c) {
  char out[64];
  int n = 0;
  switch (c.kind) {
    case 'i': n = std::snprintf(out, sizeof out, c.format, static_cast<int>(c.number)); break;
    case 'u': n = std::snprintf(out, sizeof out, c.format, static_cast<unsigned>(c.number)); break;
    case 'l': n = std::snprintf(out, sizeof out, c.format, static_cast<long>(static_cast<int32_t>(c.number))); break;
    case 'm': n = std::snprintf(out, sizeof out, c.format, static_cast<unsigned long>(static_cast<uint32_t>(c.number))); break;
    case 'q': n = std::snprintf(out, sizeof out, c.format, c.number); break;
    case 'Q': n = std::snprintf(out, sizeof out, c.format, static_cast<unsigned long long>(c.number)); break;
    case 's': n = std::snprintf(out, sizeof out, c.format, c.text); break;
    case 'c': n = std::snprintf(out, sizeof out, c.format, static_cast<int>(c.number)); break;
    default: n = std::snprintf(out, sizeof out, c.format, 0); break;  // no argument to convert
  }
  return "format " + std::string(c.format) + "=[" + out + "] " + std::to_string(n) + "\r\n";
}

TEST(PmtestLibc, AnswersAsTheHostsCLibraryAndTheStandardHaveIt) {
  if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  PmodePc pc;
  ASSERT_EQ(pc.run({"PMTEST /LIBC"}), "") << pc.transcript();
  const std::string& t = pc.transcript();
  for (const pmtest::FormatCase& c : pmtest::kFormatCases) EXPECT_TRUE(contains(t, hostFormat(c))) << hostFormat(c) << t;
  for (const char* line : {"snprintf into 5: [trun] 9\r\n", "strtol: -123 rest [abc]\r\n",
                           "strtoul hex: 31, base 0: 63 16, atoi: 42, overflow: 2147483647\r\n",
                           "strings: 1 0 1 haystack .c 1 3\r\n", "ceil floor: 3 -3 0 4 1000000000\r\n",
                           "qsort: -8 -3 -1 0 3 3 5 7 9 12 42 100\r\n"})
    EXPECT_TRUE(contains(t, line)) << line << t;
  EXPECT_TRUE(contains(t, "heap joined: yes (")) << t;
}

}  // namespace
}  // namespace pmodetest
