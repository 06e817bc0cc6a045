#include <gtest/gtest.h>

#include <string.h>

#include "tv_test_support.h"

namespace {

// A record laid out as the controls below are inserted: three texts of
// 128 bytes and two radio-button values.
#pragma pack(push, 1)
struct Record {
  char first[128];
  char second[128];
  char third[128];
  uint16_t speed;
  uint16_t verbose;
  uint16_t untouched;
};
#pragma pack(pop)

TDialog* makeDialog() {
  auto* d = new TDialog(TRect(0, 0, 43, 15), "Settings");
  d->insert(new TInputLine(TRect(7, 3, 21, 4), 127));
  d->insert(new TInputLine(TRect(7, 6, 21, 7), 127));
  d->insert(new TInputLine(TRect(7, 9, 21, 10), 127));
  d->insert(new TRadioButtons(TRect(24, 3, 36, 5), new TSItem("Sin~g~le", new TSItem("Dou~b~le", nullptr))));
  d->insert(new TRadioButtons(TRect(24, 7, 36, 9), new TSItem("O~n~", new TSItem("O~f~f", nullptr))));
  d->insert(new TButton(TRect(9, 12, 19, 14), "~O~K", cmOK, bfDefault));
  return d;
}

}  // namespace

class DialogDataTest : public HeadlessTest {};

TEST_F(DialogDataTest, DataSizeIsTheSumOfTheControlsInInsertionOrder) {
  std::unique_ptr<TDialog> d(makeDialog());
  EXPECT_EQ(d->dataSize(), 3 * 128 + 2 * 2u);
  EXPECT_EQ(d->dataSize(), offsetof(Record, untouched));
}

TEST_F(DialogDataTest, SetDataThenGetDataGivesTheRecordBackFieldByField) {
  std::unique_ptr<TDialog> d(makeDialog());
  Record in{};
  strcpy(in.first, "0300");
  strcpy(in.second, "D");
  strcpy(in.third, "KORVEX1");
  in.speed = 1;
  in.verbose = 0;
  in.untouched = 0xBEEF;
  d->setData(&in);

  const auto& views = d->subviews();  // frame first, then the controls
  EXPECT_EQ(static_cast<TInputLine*>(views[1])->data, "0300");
  EXPECT_EQ(static_cast<TInputLine*>(views[3])->data, "KORVEX1");
  EXPECT_EQ(static_cast<TRadioButtons*>(views[4])->value, 1);

  Record out;
  memset(&out, 0x55, sizeof out);
  d->getData(&out);
  EXPECT_STREQ(out.first, "0300");
  EXPECT_STREQ(out.second, "D");
  EXPECT_STREQ(out.third, "KORVEX1");
  EXPECT_EQ(out.speed, 1);
  EXPECT_EQ(out.verbose, 0);
  EXPECT_EQ(out.untouched, 0x5555) << "the dialog wrote past its controls";
}

TEST_F(DialogDataTest, ExecutedDialogReturnsEditedValues) {
  TTestApp app;
  Record rec{};
  strcpy(rec.first, "0300");
  TDialog* d = makeDialog();
  d->setData(&rec);
  d->subviews()[1]->select();
  screen.pushText("0340");  // replaces the selected text
  screen.pushKey(kbTab);
  screen.pushText("E");
  screen.pushKey(kbAltB);  // Double
  screen.pushKey(kbEnter);
  EXPECT_EQ(TProgram::deskTop->execView(d), cmOK);
  d->getData(&rec);
  TObject::destroy(d);
  EXPECT_STREQ(rec.first, "0340");
  EXPECT_STREQ(rec.second, "E");
  EXPECT_EQ(rec.speed, 1);
}

TEST_F(DialogDataTest, ExecuteDialogStoresOnlyWhenNotCancelled) {
  TTestApp app;
  Record rec{};
  strcpy(rec.first, "keep");
  screen.pushText("new");
  screen.pushKey(kbEsc);
  TDialog* d = makeDialog();
  d->subviews()[1]->select();
  EXPECT_EQ(app.executeDialog(d, &rec), cmCancel);
  EXPECT_STREQ(rec.first, "keep");
}
