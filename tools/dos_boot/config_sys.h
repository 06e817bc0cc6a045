// CONFIG.SYS as DOS reads it at start-up: one command a line, its name in
// any case, blanks or "=" after the name; REM and ";" lines, blank lines;
// the text ends at a Ctrl-Z. DOS 6 configuration blocks: "[menu]" with
// menuitem= and menudefault=, "[common]" blocks that every choice runs, a
// block of its own for each menu item, and include= to run another block's
// lines in place. DOS runs the lines of the [common] blocks, the lines
// before the first block and the chosen block's lines, in file order.
//
// This part only reads the text and says what DOS would run; loading the
// drivers is start_up's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace dosboot {

enum class ConfigKind {
  device,        // DEVICE= and DEVICEHIGH=: a driver to load
  lastdrive,     // LASTDRIVE=
  passedOver,    // a command DOS knows that has no bearing here (FILES=, DOS=, SHELL= ...)
  unrecognized,  // not a CONFIG.SYS command
  badValue,      // a known command with a value DOS refuses
};

struct ConfigLine {
  int number = 0;  // in the file, from 1
  ConfigKind kind = ConfigKind::passedOver;
  std::string command;  // upper case: DEVICE, DEVICEHIGH, LASTDRIVE, FILES ...
  std::string value;    // what follows the name and its separators
  // DEVICE= and DEVICEHIGH=: the driver file as written, and the text DOS
  // hands to the driver's INIT (the path and the driver's own switches).
  std::string path;
  std::string deviceText;
  std::vector<std::string> highSwitches;  // DEVICEHIGH's /L:, /S and SIZE= (no upper memory here: loaded low)
  char lastdrive = 0;                     // LASTDRIVE=: the letter, upper case
};

struct MenuItem {
  std::string block;  // the block it runs, as written
  std::string text;   // what the menu shows; the block name when none is given
};

struct StartupMenu {
  std::vector<MenuItem> items;
  std::string defaultBlock;  // menudefault=, else the first item's block
  int timeoutSeconds = -1;   // menudefault='s second value; -1 none
};

struct ConfigPlan {
  std::optional<StartupMenu> menu;
  std::string block;               // the chosen block; empty without a menu
  int choice = 0;                  // its number on the menu, from 1
  // What DOS runs, in order; an include= that names no block, or one
  // already running, stands here as a bad value.
  std::vector<ConfigLine> lines;
};

// `chosen` is the block a person picks (empty: the menu's default); a
// failure when it is not on the menu.
support::Result<ConfigPlan> planConfig(std::string_view text, const std::string& chosen);

// "CONFIG" in the environment, as DOS 6 sets it for AUTOEXEC.BAT: the chosen block.
std::string configVariable(const ConfigPlan& plan);

}  // namespace dosboot
