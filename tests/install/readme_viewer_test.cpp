// The README viewer: how README.TXT is cut into lines at start-up, and the
// window that shows them, scrolled from the keyboard.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "flow_test_support.h"

namespace {

using install_test::FlowTest;
using install_test::InstallPc;

std::vector<std::string> loaded() {
  std::vector<std::string> out;
  for (int i = 0; i < lineCount; ++i) out.push_back(lines[i]);
  return out;
}

std::string numberedLines(int count) {
  std::string s;
  char line[32];
  for (int i = 1; i <= count; ++i) {
    snprintf(line, sizeof line, "Line %03d\r\n", i);
    s += line;
  }
  return s;
}

class ReadmeFile : public ::testing::Test {
 protected:
  ReadmeFile() {
    disk.onFloppy("VEL001.SYS", "v");
    disk.onFloppy("MSCDEX.EXE", "m");
    disk.installDat({"VEL001.SYS", "MSCDEX.EXE"});
    isOK_readFile = 1;
  }
  ~ReadmeFile() override {
    deleteFile();
    isOK_readFile = 1;
  }
  InstallPc disk;
};

}  // namespace

TEST_F(ReadmeFile, LinesAreStoredAsReadAndLongOnesSplitAt132) {
  const std::string l200(200, 'x');
  const std::string l132(132, 'y');
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF line ends", "one\r\ntwo\r\n", {"one", "two"}},
      {"a last line without its end", "one\r\nlast", {"one", "last"}},
      {"a line of 200 characters", l200 + "\r\nnext\r\n", {std::string(132, 'x'), std::string(68, 'x'), "next"}},
      {"a line of exactly 132 characters leaves its line end for an empty line", l132 + "\r\nz\r\n",
       {l132, "", "z"}},
      {"tabs and control characters stay", "a\tb\x01\r\n", {"a\tb\x01"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"an empty file", "", {}},
      {"Ctrl-Z ends a text file", "one\r\n\x1Atwo\r\n", {"one"}},
  };
  for (const Case& c : cases) {
    disk.onFloppy("README.TXT", c.file);
    ASSERT_TRUE(disk.boot());
    EXPECT_EQ(readFile("A:\\README.TXT"), 1) << c.what;
    EXPECT_EQ(loaded(), c.lines) << c.what;
    EXPECT_EQ(isOK_readFile, 1) << c.what;
    EXPECT_EQ(lines[lineCount], nullptr) << c.what;
    deleteFile();
    EXPECT_EQ(lineCount, 0);
    EXPECT_EQ(lines[0], nullptr);
  }
}

TEST_F(ReadmeFile, OnlyTheFirst500LinesAreKept) {
  disk.onFloppy("README.TXT", numberedLines(600));
  ASSERT_TRUE(disk.boot());
  EXPECT_EQ(readFile("A:\\README.TXT"), 1);
  ASSERT_EQ(lineCount, 500);
  EXPECT_STREQ(lines[499], "Line 500");
}

TEST_F(ReadmeFile, AMissingFileClearsTheFlag) {
  ASSERT_TRUE(disk.boot());
  EXPECT_EQ(readFile("A:\\README.TXT"), 0);
  EXPECT_EQ(isOK_readFile, 0);
  EXPECT_EQ(lineCount, 0);
}

namespace {

// The window (5, 2, 75, 21) is screen rows 3 to 21; its text starts at
// column 6 of row 4, 68 columns by 17 rows.
constexpr int kTop = 3, kTextX = 6, kTextY = 4, kTextWidth = 68, kTextRows = 17;

// Thirty numbered lines as the window first shows them: the top ones, both
// scroll bars, and no window number in the frame.
const char* const kFirstScreen = R"(
 ≡  Install  Options
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░╔═[■]═════════════════════════ Read Me ══════════════════════════[↑]═╗░░░░░
░░░░░║Line 001                                                            ▲░░░░░
░░░░░║Line 002                                                            ■░░░░░
░░░░░║Line 003                                                            ▒░░░░░
░░░░░║Line 004                                                            ▒░░░░░
░░░░░║Line 005                                                            ▒░░░░░
░░░░░║Line 006                                                            ▒░░░░░
░░░░░║Line 007                                                            ▒░░░░░
░░░░░║Line 008                                                            ▒░░░░░
░░░░░║Line 009                                                            ▒░░░░░
░░░░░║Line 010                                                            ▒░░░░░
░░░░░║Line 011                                                            ▒░░░░░
░░░░░║Line 012                                                            ▒░░░░░
░░░░░║Line 013                                                            ▒░░░░░
░░░░░║Line 014                                                            ▒░░░░░
░░░░░║Line 015                                                            ▒░░░░░
░░░░░║Line 016                                                            ▒░░░░░
░░░░░║Line 017                                                            ▼░░░░░
░░░░░╚═◄■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►─┘░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";

class ReadmeWindowTest : public FlowTest {
 protected:
  void open(const std::string& readme) {
    disk.onFloppy("VEL001.SYS", "v");
    disk.onFloppy("MSCDEX.EXE", "m");
    disk.onFloppy("README.TXT", readme);
    disk.installDat({"VEL001.SYS", "MSCDEX.EXE"});
    start();
    screen.pushKey(kbEsc);  // the Install menu, then the bar
    screen.pushKey(kbEsc);
    viewReadme();
  }
  void viewReadme() {
    screen.pushKey(kbAltO);
    screen.pushKey('r');
  }
  std::string textRow(int i) const {
    std::string s = textAt(kTextX, kTextY + i, kTextWidth);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  int windows() const { return static_cast<int>(TProgram::deskTop->subviews().size()) - 1; }
  void quit() {
    screen.pushKey(kbAltX);
    EXPECT_EQ(run(), cmQuit);
  }
};

}  // namespace

TEST_F(ReadmeWindowTest, OpensWithTheFirstLinesAndNoWindowNumber) {
  open(numberedLines(30));
  screen.pushCall([&] {
    EXPECT_EQ(picture(), kFirstScreen);
    EXPECT_EQ(windows(), 1);
  });
  quit();
}

TEST_F(ReadmeWindowTest, ScrollsDownToLine500AndBlankBelowTheText) {
  struct Case {
    int lines;
    std::vector<uint16_t> keys;
    std::string topRow, bottomRow;
  };
  const Case cases[] = {
      {30, {kbDown, kbDown}, "Line 003", "Line 019"},
      {30, {kbPgDn}, "Line 017", ""},
      {600, {kbPgDn, kbPgDn, kbPgUp, kbDown}, "Line 018", "Line 034"},
      // PgDn moves 16 rows; 31 of them reach the end of the 500 rows.
      {600, std::vector<uint16_t>(31, kbPgDn), "Line 484", "Line 500"},
      {3, std::vector<uint16_t>(40, kbPgDn), "", ""},
  };
  for (const Case& c : cases) {
    open(numberedLines(c.lines));
    for (uint16_t k : c.keys) screen.pushKey(k);
    screen.pushCall([&] {
      EXPECT_EQ(textRow(0), c.topRow) << c.lines << " lines" << shown();
      EXPECT_EQ(textRow(kTextRows - 1), c.bottomRow) << c.lines << " lines" << shown();
    });
    quit();
    app.reset();
    deleteFile();
  }
}

TEST_F(ReadmeWindowTest, ScrollsRightUpTo133Columns) {
  // 200 characters: stored as 132 (70 a, 9 letters, 53 k) and 68 k.
  open(std::string(70, 'a') + "bcdefghij" + std::string(121, 'k') + "\r\nshort\r\n");
  for (int i = 0; i < 10; ++i) screen.pushKey(kbRight);
  screen.pushCall([&] {
    EXPECT_EQ(textRow(0).substr(0, 63), std::string(60, 'a') + "bcd") << shown();
    EXPECT_EQ(textRow(1), std::string(58, 'k')) << shown();
  });
  // 133 columns in a view 68 wide: 65 to the right at most.
  for (int i = 0; i < 60; ++i) screen.pushKey(kbRight);
  screen.pushCall([&] {
    EXPECT_EQ(textRow(0), "aaaaabcdefghij" + std::string(53, 'k')) << shown();
    EXPECT_EQ(textRow(1), "kkk") << shown();
    EXPECT_EQ(textRow(2), "") << "a line shorter than the scroll is blank" << shown();
  });
  screen.pushKey(kbHome);
  screen.pushCall([&] { EXPECT_EQ(textRow(2), "short") << shown(); });
  screen.pushKey(kbEnd);
  screen.pushCall([&] { EXPECT_EQ(textRow(1), "kkk") << shown(); });
  quit();
}

TEST_F(ReadmeWindowTest, ViewReadmeAgainKeepsTheOneWindowAsItIs) {
  open(numberedLines(30));
  screen.pushKey(kbDown);
  viewReadme();
  screen.pushCall([&] {
    EXPECT_EQ(windows(), 1) << shown();
    EXPECT_EQ(textRow(0), "Line 002") << "unchanged" << shown();
  });
  quit();
}

TEST_F(ReadmeWindowTest, AltF3ClosesItAndItOpensAgainAtTheTop) {
  open(numberedLines(30));
  screen.pushKey(kbDown);
  screen.pushKey(kbAltF3);
  screen.pushCall([&] {
    EXPECT_EQ(windows(), 0) << shown();
    EXPECT_FALSE(rowHas(kTop, " Read Me ")) << shown();
  });
  viewReadme();
  screen.pushCall([&] {
    EXPECT_EQ(windows(), 1) << shown();
    EXPECT_EQ(textRow(0), "Line 001") << shown();
  });
  quit();
}

TEST_F(ReadmeWindowTest, AnEmptyReadmeOpensAWindowOfBlankRows) {
  open("");
  screen.pushCall([&] {
    EXPECT_TRUE(rowHas(kTop, " Read Me ")) << shown();
    for (int i = 0; i < kTextRows; ++i) EXPECT_EQ(textRow(i), "") << i << shown();
  });
  quit();
}
