#include <gtest/gtest.h>

#include "tv_test_support.h"

namespace {

// The 63 entries of an application palette where entry n holds 0x80 + n,
// so a resolved attribute names the application entry it came from.
class TNumberedApp : public TApplication {
 public:
  TPalette& getPalette() const override {
    static TPalette p = [] {
      char d[63];
      for (int i = 0; i < 63; ++i) d[i] = static_cast<char>(0x80 + i + 1);
      return TPalette(d, 63);
    }();
    return p;
  }
};

}  // namespace

class PaletteTest : public HeadlessTest {};

TEST_F(PaletteTest, ControlColoursResolveThroughDialogToApplication) {
  TNumberedApp app;
  auto* dialog = new TDialog(TRect(0, 0, 40, 10), "D");
  auto* button = new TButton(TRect(2, 2, 12, 4), "~O~K", cmOK, bfNormal);
  auto* input = new TInputLine(TRect(2, 5, 20, 6), 10);
  auto* text = new TStaticText(TRect(2, 7, 20, 8), "x");
  dialog->insert(button);
  dialog->insert(input);
  dialog->insert(text);
  TProgram::deskTop->insert(dialog);
  struct Case {
    TView* view;
    uint8_t index;
    int appEntry;
  };
  // dialog entries 32..63: button normal 10 -> 41, input normal 19 -> 50,
  // static text 6 -> 37, frame passive 1 -> 32
  const Case cases[] = {{button, 1, 41}, {button, 8, 46}, {input, 1, 50}, {text, 1, 37},
                        {dialog->frame, 1, 32}, {dialog->frame, 5, 34}};
  for (const Case& c : cases)
    EXPECT_EQ(c.view->mapColor(c.index), 0x80 + c.appEntry) << "index " << int(c.index);
}

TEST_F(PaletteTest, MenuAndStatusLineUseEntriesTwoToSeven) {
  TNumberedApp app;
  EXPECT_EQ(TProgram::statusLine->getColor(0x0301), (0x80 + 4) << 8 | (0x80 + 2));
  EXPECT_EQ(TProgram::menuBar->getColor(0x0604), (0x80 + 7) << 8 | (0x80 + 5));
  EXPECT_EQ(TProgram::deskTop->background->mapColor(1), 0x80 + 1);
}

TEST_F(PaletteTest, IndexOutsideAPaletteGivesTheErrorAttribute) {
  TNumberedApp app;
  auto* text = new TStaticText(TRect(0, 0, 5, 1), "x");
  TProgram::deskTop->insert(text);
  EXPECT_EQ(text->mapColor(2), errorAttr);  // static text has one entry
  EXPECT_EQ(text->mapColor(0), errorAttr);
}

TEST_F(PaletteTest, ViewWithoutOwnerMapsThroughItsOwnPaletteOnly) {
  TButton lone(TRect(0, 0, 10, 2), "x", cmOK, bfNormal);
  EXPECT_EQ(lone.mapColor(1), 0x0A);
}

TEST_F(PaletteTest, DrawnCellsCarryTheResolvedAttributes) {
  TNumberedApp app;
  TScreen::update();
  EXPECT_EQ(screen.cell(5, 10).attr, 0x81) << "desktop background" << shown();
  EXPECT_EQ(screen.cell(5, 10).ch, 0xB0);
  EXPECT_EQ(screen.cell(0, 0).attr, 0x82) << "menu bar";
}

// An input line's entries: 1 passive, 2 active, 3 selected text, 4 arrows
// (dialog entries 19 to 21, application entries 50 to 52).
TEST_F(PaletteTest, InputLineShowsSelectedTextAndArrowsInTheirOwnEntries) {
  TNumberedApp app;
  auto* dialog = new TDialog(TRect(0, 0, 40, 8), "D");
  auto* line = new TInputLine(TRect(2, 2, 8, 3), 20);  // four cells of text
  dialog->insert(line);
  char rec[21] = "0123456789";
  line->setData(rec);  // the whole text is selected, its end in view
  line->select();
  // The dialog lies at (0, 0) of the desktop, which starts on screen row 1.
  screen.pushCall([&] {
    EXPECT_EQ(screen.cell(3, 3).ch, '7') << shown();
    EXPECT_EQ(screen.cell(3, 3).attr, 0x80 + 51) << "selected text" << shown();
    EXPECT_EQ(screen.cell(2, 3).ch, 0x11) << "left arrow: the text goes on" << shown();
    EXPECT_EQ(screen.cell(2, 3).attr, 0x80 + 52) << "arrow" << shown();
  });
  screen.pushKey(kbHome);
  screen.pushCall([&] {
    EXPECT_EQ(screen.cell(3, 3).ch, '0') << shown();
    EXPECT_EQ(screen.cell(3, 3).attr, 0x80 + 50) << "active text, nothing selected" << shown();
    EXPECT_EQ(screen.cell(7, 3).ch, 0x10) << "right arrow" << shown();
    EXPECT_EQ(screen.cell(7, 3).attr, 0x80 + 52) << "arrow" << shown();
  });
  screen.pushKey(kbEsc);
  TProgram::deskTop->execView(dialog);
  TObject::destroy(dialog);
}
