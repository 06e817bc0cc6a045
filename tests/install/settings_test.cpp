// The installation settings and the Custom Install dialog's record.
#include <gtest/gtest.h>

#include <cstring>

#include "install/app/settings.h"

namespace {

// Runs before anything in this program gives the settings their defaults.
TEST(Settings, AtProgramLoadEverythingIsEmptyAndZero) {
  EXPECT_STREQ(set_baseIOAddr, "");
  EXPECT_STREQ(set_driveLetter, "");
  EXPECT_STREQ(set_deviceName, "");
  EXPECT_EQ(set_driveSpeed, 0);
  EXPECT_EQ(set_verbose, 0);
  EXPECT_EQ(set_interface, 0);
}

TEST(Settings, DefaultsAreTheDialogsFirstValues) {
  std::memset(&settings, 0x5A, sizeof settings);
  setSettingsDefaults();
  EXPECT_STREQ(settings.data_baseIOAddr, "0300");
  EXPECT_STREQ(settings.data_driveLetter, "D");
  EXPECT_STREQ(settings.data_deviceName, "KORVEX1");
  EXPECT_EQ(settings.data_driveSpeed, 1);
  EXPECT_EQ(settings.data_verbose, 0);
  EXPECT_EQ(settings.data_interface, 0);
  // The rest of each input line's buffer is cleared, so no old text shows.
  for (size_t i = 5; i < sizeof settings.data_baseIOAddr; ++i) ASSERT_EQ(settings.data_baseIOAddr[i], 0) << i;
  EXPECT_STREQ(set_baseIOAddr, "") << "the defaults are the dialog's, not the settings'";
}

}  // namespace
