#include <gtest/gtest.h>

#include "tv_test_support.h"

class LabelTest : public HeadlessTest {
 protected:
  void SetUp() override {
    dialog = new TDialog(TRect(0, 0, 43, 15), "Labels");
    first = new TInputLine(TRect(7, 3, 21, 4), 20);
    second = new TInputLine(TRect(7, 6, 21, 7), 20);
    radio = new TRadioButtons(TRect(24, 3, 36, 5), new TSItem("Sin~g~le", new TSItem("Dou~b~le", nullptr)));
    dialog->insert(first);
    dialog->insert(second);
    dialog->insert(radio);
    dialog->insert(firstLabel = new TLabel(TRect(6, 2, 20, 3), "Base I/O ~A~ddr", first));
    dialog->insert(new TLabel(TRect(6, 5, 20, 6), "Drive ~L~etter", second));
    dialog->insert(new TLabel(TRect(24, 2, 36, 3), "~D~rive Speed", radio));
    dialog->insert(new TButton(TRect(9, 12, 19, 14), "~O~K", cmOK, bfDefault));
    first->select();
  }
  void TearDown() override { TObject::destroy(dialog); }

  TView* focusedAfter(std::vector<uint16_t> keys) {
    TView* focused = nullptr;
    for (uint16_t k : keys) screen.pushKey(k);
    screen.pushCall([&] { focused = dialog->current; });
    screen.pushKey(kbEsc);
    TProgram::deskTop->execView(dialog);
    return focused;
  }

  TTestApp app;
  TDialog* dialog = nullptr;
  TInputLine* first = nullptr;
  TInputLine* second = nullptr;
  TRadioButtons* radio = nullptr;
  TLabel* firstLabel = nullptr;
};

TEST_F(LabelTest, AltHotKeyMovesFocusToTheLinkedControl) {
  EXPECT_EQ(focusedAfter({kbAltL}), second);
}

TEST_F(LabelTest, AltHotKeyFromAnotherControlReachesRadioButtons) {
  EXPECT_EQ(focusedAfter({kbAltL, kbAltD}), radio);
}

TEST_F(LabelTest, PlainLetterGoesIntoTheFocusedInputLineNotToTheLabel) {
  EXPECT_EQ(focusedAfter({'l'}), first);
  EXPECT_EQ(first->data, "l");
}

TEST_F(LabelTest, LabelLightsUpWhileItsControlHasTheFocus) {
  screen.pushCall([&] { EXPECT_TRUE(firstLabel->light); });
  screen.pushKey(kbAltL);
  screen.pushCall([&] { EXPECT_FALSE(firstLabel->light); });
  screen.pushKey(kbEsc);
  TProgram::deskTop->execView(dialog);
}
