// The installation settings: the values that end up on the two lines the
// installer writes (base port, drive letter, device name, speed, verbose),
// and the Custom Install dialog's data record with its one instance.
#pragma once

#include <cstddef>
#include <cstdint>

// Empty texts and 0 until an install fills them.
extern char set_baseIOAddr[128];   // behind /P:, four hex digits once checked
extern char set_driveLetter[128];  // behind /L:; empty: the letter after the last drive in use
extern char set_deviceName[128];   // behind /D:; empty: the writer picks the name
extern uint16_t set_driveSpeed;    // 0: /S:1 (single), else /S:2 (double)
extern uint16_t set_verbose;       // 0: /V written (verbose on), else none
extern uint16_t set_interface;     // 0: own card, 1: Panasonic-type; read by nothing

// The dialog's controls transfer their data in insertion order, straight
// into and out of this record, so its layout is the controls' data sizes
// back to back: three input lines of 127 characters (128 bytes with the
// terminator), then two radio-button words.
struct data_dialogBaseIOAddr {
  char data_baseIOAddr[128];
  char data_driveLetter[128];
  char data_deviceName[128];
  uint16_t data_driveSpeed;  // 0 Single, 1 Double
  uint16_t data_verbose;     // 0 On, 1 Off
  uint16_t data_interface;   // outside the dialog's transfer
};
static_assert(offsetof(data_dialogBaseIOAddr, data_driveLetter) == 128, "input lines back to back");
static_assert(offsetof(data_dialogBaseIOAddr, data_deviceName) == 256, "input lines back to back");
static_assert(offsetof(data_dialogBaseIOAddr, data_driveSpeed) == 384, "radio buttons after the input lines");
static_assert(offsetof(data_dialogBaseIOAddr, data_verbose) == 386, "radio buttons back to back");
static_assert(offsetof(data_dialogBaseIOAddr, data_interface) == 388, "no padding");
static_assert(sizeof(data_dialogBaseIOAddr) == 390, "no padding");

// The bytes the Custom Install dialog transfers: every field up to data_interface.
constexpr size_t kCustomDialogDataBytes = offsetof(data_dialogBaseIOAddr, data_interface);

extern data_dialogBaseIOAddr settings;

// Gives `settings` the dialog's defaults: "0300", "D", "KORVEX1", Double, On, 0.
void setSettingsDefaults();
