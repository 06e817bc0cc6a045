#include <gtest/gtest.h>

#include "tv_test_support.h"

class InputLineTest : public HeadlessTest {
 protected:
  // Run a dialog holding one line of the given limit, typing the keys.
  std::string typeInto(int maxLen, const std::string& start, const std::vector<uint16_t>& keys) {
    auto* d = new TDialog(TRect(0, 0, 40, 8), "T");
    auto* line = new TInputLine(TRect(2, 2, 20, 3), maxLen);
    d->insert(line);
    std::vector<char> rec(line->dataSize(), 0);
    start.copy(rec.data(), std::min<size_t>(start.size(), rec.size() - 1));
    line->setData(rec.data());
    for (uint16_t k : keys) screen.pushKey(k);
    screen.pushKey(kbEnter);
    screen.pushKey(kbEsc);
    TProgram::deskTop->execView(d);
    line->getData(rec.data());
    TObject::destroy(d);
    return std::string(rec.data());
  }
  TTestApp app;
};

TEST_F(InputLineTest, AcceptsAtMostMaxLenCharacters) {
  std::vector<uint16_t> keys(200, 'a');
  const std::string got = typeInto(127, "", keys);
  EXPECT_EQ(got.size(), 127u);
}

TEST_F(InputLineTest, DataSizeIsMaxLenPlusTerminator) {
  TInputLine line(TRect(0, 0, 10, 1), 127);
  EXPECT_EQ(line.dataSize(), 128u);
}

TEST_F(InputLineTest, EditingKeys) {
  struct Case {
    const char* what;
    std::string start;
    std::vector<uint16_t> keys;
    std::string result;
  };
  const Case cases[] = {
      {"typing replaces the selected text", "0300", {'1', '2'}, "12"},
      {"End keeps the text and appends", "0300", {kbEnd, '4'}, "03004"},
      {"Backspace removes before the cursor", "abc", {kbEnd, kbBack}, "ab"},
      {"Home then Del removes the first", "abc", {kbHome, kbDel}, "bc"},
      {"insert in the middle", "ac", {kbHome, kbRight, 'b'}, "abc"},
      {"Backspace on the selection clears it", "abc", {kbBack}, ""},
      {"blanks are kept as typed", "", {' ', 'e', ' '}, " e "},
  };
  for (const Case& c : cases) EXPECT_EQ(typeInto(20, c.start, c.keys), c.result) << c.what;
}

TEST_F(InputLineTest, TextLongerThanRecordLimitIsCutOnLoad) {
  TInputLine line(TRect(0, 0, 10, 1), 4);
  char rec[6] = {'a', 'b', 'c', 'd', 'e', 'f'};  // no terminator within the limit
  line.setData(rec);
  EXPECT_EQ(line.data, "abcd");
}

TEST_F(InputLineTest, CursorFollowsTheTextAndLongTextScrolls) {
  auto* d = new TDialog(TRect(0, 0, 40, 8), "T");
  auto* line = new TInputLine(TRect(2, 2, 8, 3), 50);  // 4 cells of text
  d->insert(line);
  screen.pushText("abcdefg");
  screen.pushCall([&] {
    EXPECT_TRUE(screen.cursorVisible());
    // the dialog is at (0,0) of the desktop: screen row 1 + 2
    EXPECT_EQ(screen.cursorPosition().y, 3);
    EXPECT_EQ(line->firstPos, 4);
    EXPECT_EQ(screen.cell(2, 3).ch, 0x11) << "left arrow: text goes on" << shown();
  });
  screen.pushKey(kbEsc);
  TProgram::deskTop->execView(d);
  TObject::destroy(d);
}
