#include <gtest/gtest.h>

#include <set>

#include "support/cp437.h"

TEST(Cp437, EveryByteHasItsOwnCodePointAndComesBack) {
  std::set<char32_t> seen;
  for (int i = 0; i < 256; ++i) {
    const char32_t cp = cp437ToUnicode(static_cast<uint8_t>(i));
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << i << " shares U+" << std::hex << cp;
    uint8_t back = 0;
    ASSERT_TRUE(unicodeToCp437(cp, back)) << "byte " << i;
    EXPECT_EQ(back, i) << "U+" << std::hex << cp;
  }
}

TEST(Cp437, FrameAndBlockCharactersHaveTheirUnicodeForms) {
  struct Case {
    uint8_t byte;
    const char* utf8;
  };
  const Case cases[] = {{0xF0, "≡"}, {0xDB, "█"}, {0xB0, "░"}, {0xB1, "▒"}, {0xC9, "╔"},
                        {0xCD, "═"}, {0xBC, "╝"}, {0xDA, "┌"}, {0xC4, "─"}, {0xB3, "│"},
                        {0xFE, "■"}, {0x03, "♥"}, {0x1E, "▲"}, {0x10, "►"}, {'A', "A"}};
  for (const Case& c : cases)
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8)
        << "byte 0x" << std::hex << int(c.byte);
}

TEST(Cp437, CodePointsOutsideTheCodePageAreRefused) {
  uint8_t ch = 0;
  EXPECT_FALSE(unicodeToCp437(U'€', ch));
  EXPECT_FALSE(unicodeToCp437(0x1F600, ch));
}
