#include <gtest/gtest.h>

#include "tv_test_support.h"

namespace {

std::vector<std::string> rowsOf(const char* text, int width) {
  std::vector<std::string> out;
  for (const auto& r : TStaticText::layout(text, width)) out.push_back(std::string(r.x, ' ') + r.text);
  return out;
}

}  // namespace

TEST(StaticTextLayout, LineBreaksWrappingAndCentring) {
  using Rows = std::vector<std::string>;
  struct Case {
    const char* text;
    int width;
    Rows rows;
  };
  const Case cases[] = {
      {"one\ntwo", 10, {"one", "two"}},
      {"one\n\n\ntwo\n", 10, {"one", "", "", "two"}},
      {"the quick brown fox", 10, {"the quick", "brown fox"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
      {"\x03" "mid", 9, {"   mid"}},
      {"\x03" "a b\nleft", 7, {"  a b", "left"}},
      {"   indented line", 40, {"   indented line"}},
      {"\t\tx", 40, {"                x"}},
      {"", 10, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(rowsOf(c.text, c.width), c.rows) << "text: " << c.text;
}

class StaticTextTest : public HeadlessTest {
 protected:
  TTestApp app;
};

TEST_F(StaticTextTest, RowsBeyondTheViewAreNotShown) {
  auto* t = new TStaticText(TRect(2, 2, 12, 4), "a\nb\nc");
  TProgram::deskTop->insert(t);
  TScreen::update();
  EXPECT_EQ(screen.cell(2, 3).ch, 'a');
  EXPECT_EQ(screen.cell(2, 4).ch, 'b');
  EXPECT_EQ(screen.cell(2, 5).ch, 0xB0) << "desktop below the text" << shown();
}
