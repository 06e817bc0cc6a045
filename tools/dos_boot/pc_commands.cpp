#include "tools/dos_boot/pc_commands.h"

#include <memory>

#include "sim/bios/pc_keys.h"
#include "sim/bios/text_screen.h"
#include "sim/devices/machine.h"
#include "sim/disc/disc_image.h"
#include "sim/pc/clock.h"
#include "tools/common/hex_text.h"
#include "tools/dos_boot/terminal_screen.h"

namespace dosboot {

namespace {

using Make = support::Result<sim::KeyStep> (*)(PcMonitor& pc, const std::string& args, const std::string& text);

struct PcCommand {
  const char* name;
  const char* usage;
  const char* summary;
  Make make;
};

// The tray's travel out and back in when a person changes the disc.
constexpr uint64_t kSwapNs = 2 * sim::kNsPerSecond;

using support::failure;

sim::KeyStep step(const std::string& text, std::function<void()> action, uint64_t waitNs = 0) {
  return sim::KeyStep{text, std::move(action), waitNs, {}};
}

// A command's action that may not get done: said on the errors, and counted.
void notDone(PcMonitor& pc, const std::string& text, const std::string& why) {
  pc.errors << "dos-boot: " << text << ": " << why << "\n";
  ++pc.failures;
}

support::Result<void> needsNoArguments(const std::string& args, const std::string& text) {
  if (args.empty()) return {};
  return failure(text.substr(0, text.find(' ')) + " takes no arguments");
}

support::Result<sim::KeyStep> makeKeys(PcMonitor&, const std::string& args, const std::string& text) {
  support::Result<std::vector<uint16_t>> keys = sim::pckey::keysForText(args);
  if (!keys.ok()) return failure(keys.error());
  return sim::KeyStep{text, nullptr, 0, std::move(keys).value()};
}

support::Result<sim::KeyStep> makeWait(PcMonitor&, const std::string& args, const std::string& text) {
  const std::optional<double> seconds = tools::parseSeconds(args);
  if (!seconds) return failure("!wait takes SECONDS, a number from 0 to 86400");
  return step(text, nullptr, static_cast<uint64_t>(*seconds * sim::kNsPerSecond));
}

support::Result<sim::KeyStep> makeSwap(PcMonitor& pc, const std::string& args, const std::string& text) {
  if (args.empty()) return failure("!swap takes an IMAGE (.iso or .cue)");
  sim::DiscOpenResult d = sim::openDiscImage(args);
  if (!d.ok()) return failure(args + ": " + d.error);
  std::shared_ptr<sim::Disc> disc(std::move(d.disc));
  return step(text, [&pc, disc, text] {
    if (!pc.machine.swapDisc(disc)) notDone(pc, text, "the door is locked: unlock it first");
  }, kSwapNs);
}

support::Result<sim::KeyStep> makeEject(PcMonitor& pc, const std::string& args, const std::string& text) {
  if (support::Result<void> r = needsNoArguments(args, text); !r.ok()) return r.failure();
  return step(text, [&pc, text] {
    if (!pc.machine.openTray()) notDone(pc, text, "the door is locked: unlock it first");
  });
}

support::Result<sim::KeyStep> makeClose(PcMonitor& pc, const std::string& args, const std::string& text) {
  if (support::Result<void> r = needsNoArguments(args, text); !r.ok()) return r.failure();
  return step(text, [&pc] { pc.machine.closeTray(); });
}

support::Result<sim::KeyStep> makeLock(PcMonitor& pc, const std::string& args, const std::string& text) {
  if (support::Result<void> r = needsNoArguments(args, text); !r.ok()) return r.failure();
  return step(text, [&pc] { pc.machine.drive().setLocked(true); });
}

support::Result<sim::KeyStep> makeUnlock(PcMonitor& pc, const std::string& args, const std::string& text) {
  if (support::Result<void> r = needsNoArguments(args, text); !r.ok()) return r.failure();
  return step(text, [&pc] { pc.machine.drive().setLocked(false); });
}

support::Result<sim::KeyStep> makeScreen(PcMonitor& pc, const std::string& args, const std::string& text) {
  if (support::Result<void> r = needsNoArguments(args, text); !r.ok()) return r.failure();
  return step(text, [&pc] { pc.out << screenText(pc.screen) << std::flush; });
}

const PcCommand kCommands[] = {
    {"keys", "TEXT", "type TEXT's keys without an Enter after them", makeKeys},
    {"wait", "SECONDS", "let the PC's time pass, DOS running on (a play goes on)", makeWait},
    {"swap", "IMAGE", "change the disc, as a person at the drive (the tray out and in: 2 s)", makeSwap},
    {"eject", "", "press the drive's eject button (nothing while the door is locked)", makeEject},
    {"close", "", "push the tray in", makeClose},
    {"lock", "", "lock the drive's door, as the driver's lock command does", makeLock},
    {"unlock", "", "unlock the drive's door", makeUnlock},
    {"screen", "", "print the screen as it is now", makeScreen},
};

bool isDriveCommand(const std::string& name) { return name != "keys" && name != "wait" && name != "screen"; }

}  // namespace

support::Result<sim::KeyStep> pcCommandStep(const std::string& command, PcMonitor& pc) {
  const size_t start = command.find_first_not_of(' ');
  const std::string trimmed = start == std::string::npos ? "" : command.substr(start);
  const std::string name = trimmed.substr(0, trimmed.find(' '));
  std::string args = trimmed.size() > name.size() ? trimmed.substr(name.size() + 1) : "";
  // Keys keep their blanks; other commands' arguments lose the outer ones.
  if (name != "keys") {
    args.erase(0, args.find_first_not_of(' '));
    args.erase(args.find_last_not_of(' ') + 1);
  }
  for (const PcCommand& c : kCommands) {
    if (name != c.name) continue;
    if (isDriveCommand(name) && pc.machine.cardCount() == 0) return failure("!" + name + ": the PC has no CD-ROM drive");
    return c.make(pc, args, "!" + trimmed);
  }
  return failure("no command to the PC is named '" + name + "' (dos-boot --help lists them)");
}

support::Result<sim::KeyStep> scriptStep(const std::string& line, PcMonitor& pc) {
  if (!line.empty() && line[0] == '!') return pcCommandStep(line.substr(1), pc);
  return sim::Keyboard::lineStep(line);
}

void printPcCommandHelp(std::ostream& out) {
  for (const PcCommand& c : kCommands) {
    std::string head = std::string("  !") + c.name + (c.usage[0] ? std::string(" ") + c.usage : "");
    head.resize(18, ' ');
    out << head << c.summary << "\n";
  }
  out << "Keys in a line, in braces:\n" << sim::pckey::keyNamesHelp();
}

}  // namespace dosboot
