// The installation settings and the Custom Install dialog's record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "install/state/settings.h"

namespace {

// The settings as the program got them at load, taken before any test runs
// (the globals are constant-initialised, so before this too): other tests
// of this program fill them, in any order.
struct SettingsAtLoad {
  std::string baseIOAddr = set_baseIOAddr, driveLetter = set_driveLetter, deviceName = set_deviceName;
  uint16_t driveSpeed = set_driveSpeed, verbose = set_verbose, interface = set_interface;
};
const SettingsAtLoad kAtLoad;

TEST(Settings, AtProgramLoadEverythingIsEmptyAndZero) {
  EXPECT_EQ(kAtLoad.baseIOAddr, "");
  EXPECT_EQ(kAtLoad.driveLetter, "");
  EXPECT_EQ(kAtLoad.deviceName, "");
  EXPECT_EQ(kAtLoad.driveSpeed, 0);
  EXPECT_EQ(kAtLoad.verbose, 0);
  EXPECT_EQ(kAtLoad.interface, 0);
}

TEST(Settings, DefaultsAreTheDialogsFirstValues) {
  std::memset(&settings, 0x5A, sizeof settings);
  std::strcpy(set_baseIOAddr, "0340");
  setSettingsDefaults();
  EXPECT_STREQ(settings.data_baseIOAddr, "0300");
  EXPECT_STREQ(settings.data_driveLetter, "D");
  EXPECT_STREQ(settings.data_deviceName, "KORVEX1");
  EXPECT_EQ(settings.data_driveSpeed, 1);
  EXPECT_EQ(settings.data_verbose, 0);
  EXPECT_EQ(settings.data_interface, 0);
  // The rest of each input line's buffer is cleared, so no old text shows.
  for (size_t i = 5; i < sizeof settings.data_baseIOAddr; ++i) ASSERT_EQ(settings.data_baseIOAddr[i], 0) << i;
  EXPECT_STREQ(set_baseIOAddr, "0340") << "the defaults are the dialog's, not the settings'";
}

}  // namespace
