#include <gtest/gtest.h>

#include "tv/draw_buffer.h"

namespace {
std::string text(const TDrawBuffer& b, int from, int n) {
  std::string s;
  for (int i = from; i < from + n; ++i) s += static_cast<char>(b[i].ch);
  return s;
}
}  // namespace

TEST(DrawBuffer, MoveCStrHighlightsTheHotPartAndSkipsTildes) {
  TDrawBuffer b;
  const int n = b.moveCStr(2, "E~x~it", 0x7470);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(text(b, 2, 4), "Exit");
  EXPECT_EQ(b[2].attr, 0x70);
  EXPECT_EQ(b[3].attr, 0x74);
  EXPECT_EQ(b[4].attr, 0x70);
  EXPECT_EQ(cstrlen("~Alt-X~ Exit"), 10);
}

TEST(DrawBuffer, MoveCharMoveStrPutAttributePutChar) {
  TDrawBuffer b;
  b.moveChar(0, '\xB0', 0x70, 5);
  b.moveStr(1, "ab", 0x1F);
  b.putAttribute(4, 0x4F);
  b.putChar(0, 'z');
  EXPECT_EQ(text(b, 0, 5), "zab\xB0\xB0");
  EXPECT_EQ(b[0].attr, 0x70);
  EXPECT_EQ(b[1].attr, 0x1F);
  EXPECT_EQ(b[4].attr, 0x4F);
}

TEST(DrawBuffer, ZeroAttributeKeepsTheCellsColourAndWritesStopAtTheEnd) {
  TDrawBuffer b;
  b.moveChar(0, ' ', 0x17, 4);
  b.moveStr(0, "hi", 0);
  EXPECT_EQ(b[0].attr, 0x17);
  EXPECT_EQ(b[0].ch, 'h');
  b.moveChar(maxViewWidth - 2, 'x', 0x07, 10);  // would run past the end
  EXPECT_EQ(b[maxViewWidth - 1].ch, 'x');
  EXPECT_EQ(b.moveStr(maxViewWidth - 1, "long", 0x07), 1);
}
