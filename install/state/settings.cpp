#include "install/state/settings.h"

#include <cstring>

char set_baseIOAddr[128] = "";
char set_driveLetter[128] = "";
char set_deviceName[128] = "";
uint16_t set_driveSpeed = 0;
uint16_t set_verbose = 0;
uint16_t set_interface = 0;

data_dialogBaseIOAddr settings = {};

void setSettingsDefaults() {
  settings = data_dialogBaseIOAddr{};
  std::strcpy(settings.data_baseIOAddr, "0300");
  std::strcpy(settings.data_driveLetter, "D");
  std::strcpy(settings.data_deviceName, "KORVEX1");
  settings.data_driveSpeed = 1;
  settings.data_verbose = 0;
  settings.data_interface = 0;
}
