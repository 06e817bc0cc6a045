// The settings record as the Custom Install dialog's controls fill it: data
// transferred field by field in control order lands in the named fields.
#include <gtest/gtest.h>

#include <cstring>

#include "install/state/settings.h"
#include "tv/input_line.h"

namespace {

TEST(SettingsDialogRecord, ControlsInInsertionOrderFillTheFieldsInOrder) {
  TInputLine address(TRect(7, 3, 21, 4), 127);
  TInputLine letter(TRect(7, 6, 21, 7), 127);
  TInputLine name(TRect(7, 9, 21, 10), 127);
  data_dialogBaseIOAddr record{};
  std::strcpy(record.data_baseIOAddr, "0340");
  std::strcpy(record.data_driveLetter, "F");
  std::strcpy(record.data_deviceName, "MYCD");
  record.data_driveSpeed = 1;
  record.data_verbose = 1;

  // Walk the record as a group's transfer does: each control takes its
  // dataSize() bytes, one after the other.
  char* at = reinterpret_cast<char*>(&record);
  for (TInputLine* line : {&address, &letter, &name}) {
    line->setData(at);
    at += line->dataSize();
  }
  EXPECT_EQ(address.data, "0340");
  EXPECT_EQ(letter.data, "F");
  EXPECT_EQ(name.data, "MYCD");
  EXPECT_EQ(at - reinterpret_cast<char*>(&record), static_cast<ptrdiff_t>(offsetof(data_dialogBaseIOAddr, data_driveSpeed)));
  EXPECT_EQ(at + 2 * sizeof(uint16_t) - reinterpret_cast<char*>(&record), static_cast<ptrdiff_t>(kCustomDialogDataBytes));
}

}  // namespace
