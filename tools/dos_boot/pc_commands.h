// Commands to the simulated PC while a real DOS runs on it, after an
// emulator's monitor: a scripted line that begins with '!' (or a line typed
// at the terminal's Ctrl-] prompt) goes to the PC instead of DOS. Each
// becomes a step of the keyboard's script, done when DOS next waits for a
// key: a disc swapped, the tray, the door's lock, the PC's time passing with
// DOS running on, keys typed without Enter, the screen printed.
#pragma once

#include <ostream>
#include <string>

#include "sim/bios/keyboard.h"
#include "support/result.h"

namespace sim {
class Machine;
class TextScreen;
}  // namespace sim

namespace dosboot {

// What the commands act on, and where they answer.
struct PcMonitor {
  sim::Machine& machine;
  const sim::TextScreen& screen;
  std::ostream& out;     // !screen prints the screen here
  std::ostream& errors;  // a command that could not be done says so here
  int failures = 0;      // commands that could not be done
};

// A scripted line as a step: '!' and a command to the PC, or else the
// line's keys (sim/bios/pc_keys.h) ended by Enter; a failure when the line
// makes no step.
support::Result<sim::KeyStep> scriptStep(const std::string& line, PcMonitor& pc);
// A command to the PC, without its '!'.
support::Result<sim::KeyStep> pcCommandStep(const std::string& command, PcMonitor& pc);

// The commands and the key names, for --help.
void printPcCommandHelp(std::ostream& out);

}  // namespace dosboot
