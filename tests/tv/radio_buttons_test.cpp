#include <gtest/gtest.h>

#include "tv_test_support.h"

class RadioButtonsTest : public HeadlessTest {
 protected:
  uint16_t valueAfter(uint16_t start, std::vector<uint16_t> keys, std::string* row = nullptr) {
    auto* d = new TDialog(TRect(0, 0, 40, 10), "R");
    auto* r = new TRadioButtons(TRect(2, 2, 14, 5),
                                new TSItem("~O~ne", new TSItem("~T~wo", new TSItem("T~h~ree", nullptr))));
    d->insert(r);
    d->insert(new TButton(TRect(20, 6, 30, 8), "~O~K", cmOK, bfDefault));
    r->setData(&start);
    r->select();
    for (uint16_t k : keys) screen.pushKey(k);
    if (row != nullptr) screen.pushCall([&] { *row = screen.row(1 + 2 + r->value); });
    screen.pushKey(kbEsc);
    TProgram::deskTop->execView(d);
    uint16_t v = 0;
    r->getData(&v);
    TObject::destroy(d);
    return v;
  }
  TTestApp app;
};

TEST_F(RadioButtonsTest, KeysPickOneItem) {
  struct Case {
    const char* what;
    uint16_t start;
    std::vector<uint16_t> keys;
    uint16_t result;
  };
  const Case cases[] = {
      {"untouched", 1, {}, 1},
      {"down moves and picks", 0, {kbDown}, 1},
      {"up from the first wraps to the last", 0, {kbUp}, 2},
      {"down from the last wraps to the first", 2, {kbDown}, 0},
      {"Alt hot key", 0, {kbAltH}, 2},
      {"plain letter while focused", 2, {'t'}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(valueAfter(c.start, c.keys), c.result) << c.what;
}

TEST_F(RadioButtonsTest, PickedItemShowsTheMarker) {
  std::string row;
  EXPECT_EQ(valueAfter(0, {kbDown}, &row), 1);
  EXPECT_NE(row.find("(•) Two"), std::string::npos) << row;
}

TEST_F(RadioButtonsTest, ValueTravelsAsSixteenBits) {
  TRadioButtons r(TRect(0, 0, 10, 2), new TSItem("a", new TSItem("b", nullptr)));
  EXPECT_EQ(r.dataSize(), 2u);
}
