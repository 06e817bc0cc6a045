#include "tools/cdrom_sim/fault_options.h"

#include "sim/disc/disc.h"
#include "tools/common/hex_text.h"

namespace tools {

namespace {

struct FaultName {
  const char* name;
  const char* value;  // what follows '=', empty when none
  const char* summary;
};

const FaultName kFaults[] = {
    {"dead", "", "the drive never answers anything"},
    {"refuse", "[CMD]", "refuse every command (05h), or only command CMD (hex)"},
    {"refuse-params", "CMD", "refuse the parameters of command CMD (06h)"},
    {"silent-after-ack", "CMD", "acknowledge command CMD, then never complete or reply"},
    {"fail", "CMD[:CODE]", "command CMD completes with error CODE (hex, default 10)"},
    {"cut-reply", "CMD:N", "the reply of command CMD stops after N bytes"},
    {"stop-after", "N", "a read delivers N sectors, then nothing more"},
    {"status-byte", "BYTE[:N]", "after N sectors (default 0) a read gets status BYTE (hex) in place of data"},
    {"unreadable", "FRAME", "the sector at absolute frame FRAME (decimal) cannot be corrected"},
    {"scramble-lead-in", "", "lead-in Q frames arrive out of order and repeated"},
    {"play-does-not-start", "", "play commands complete but the drive never plays"},
    {"lock-jammed", "", "once locked, the door cannot be unlocked"},
};

support::Result<uint8_t> command(const std::string& text) {
  auto v = parseHex(text, 0xFF);
  if (!v) return support::failure("'" + text + "' is not a drive command byte (hex 00-FF)");
  return static_cast<uint8_t>(*v);
}

}  // namespace

support::Result<void> applyFault(const std::string& option, sim::DriveFaults& f) {
  size_t eq = option.find('=');
  std::string name = option.substr(0, eq);
  std::string value = eq == std::string::npos ? "" : option.substr(eq + 1);
  std::string first = value.substr(0, value.find(':'));
  std::string second = value.find(':') == std::string::npos ? "" : value.substr(value.find(':') + 1);
  const support::Failure noValue{"--fault " + name + " needs a value"};
  // The command byte in `text`, for a fault that must have a value.
  auto neededCommand = [&](const std::string& text) -> support::Result<uint8_t> {
    if (value.empty()) return noValue;
    return command(text);
  };

  if (name == "dead") {
    f.deadDrive = true;
  } else if (name == "refuse") {
    if (value.empty()) {
      f.refuseEveryCommand = true;
    } else {
      const support::Result<uint8_t> cmd = command(value);
      if (!cmd.ok()) return cmd.failure();
      f.refuseCommand = cmd.value();
    }
  } else if (name == "refuse-params") {
    const support::Result<uint8_t> cmd = neededCommand(value);
    if (!cmd.ok()) return cmd.failure();
    f.refuseParametersOf = cmd.value();
  } else if (name == "silent-after-ack") {
    const support::Result<uint8_t> cmd = neededCommand(value);
    if (!cmd.ok()) return cmd.failure();
    f.silentAfterAckOf = cmd.value();
  } else if (name == "fail") {
    const support::Result<uint8_t> cmd = neededCommand(first);
    if (!cmd.ok()) return cmd.failure();
    f.failCommand = cmd.value();
    if (!second.empty()) {
      auto code = parseHex(second, 0xFF);
      if (!code || *code == 0) return support::failure("the completion code of --fault fail must be hex 01-FF");
      f.failCode = static_cast<uint8_t>(*code);
    }
  } else if (name == "cut-reply") {
    const support::Result<uint8_t> cmd = neededCommand(first);
    if (!cmd.ok()) return cmd.failure();
    auto n = parseDecimal(second, 255);
    if (!n) return support::failure("--fault cut-reply=CMD:N needs a byte count N");
    f.cutReplyOf = cmd.value();
    f.cutReplyAfterBytes = *n;
  } else if (name == "stop-after") {
    if (value.empty()) return noValue;
    auto n = parseDecimal(value, 65535);
    if (!n) return support::failure("--fault stop-after=N needs a sector count");
    f.stopAfterSectors = *n;
  } else if (name == "status-byte") {
    if (value.empty()) return noValue;
    auto status = parseHex(first, 0xFF);
    auto after = second.empty() ? std::optional<uint32_t>(0) : parseDecimal(second, 65535);
    if (!status || !after)
      return support::failure("--fault status-byte=BYTE[:N] needs a hex status byte and a sector count");
    const uint8_t byte = static_cast<uint8_t>(*status);
    if (byte == 0)
      return support::failure("--fault status-byte=00 would inject no error (00 means none); give a status byte 01-FF");
    f.statusInPlaceOfSector = byte;
    f.statusAfterSectors = *after;
  } else if (name == "unreadable") {
    if (value.empty()) return noValue;
    auto n = parseDecimal(value, sim::kAddressableFrames);
    if (!n) return support::failure("--fault unreadable=FRAME needs an absolute frame number");
    f.unreadableFrame = *n;
  } else if (name == "scramble-lead-in") {
    f.scrambleLeadIn = true;
  } else if (name == "play-does-not-start") {
    f.playDoesNotStart = true;
  } else if (name == "lock-jammed") {
    f.lockJammed = true;
  } else {
    return support::failure("unknown fault '" + name + "' (--help lists them)");
  }
  return {};
}

void printFaultHelp(std::ostream& out) {
  for (const FaultName& f : kFaults) {
    std::string head = std::string("      ") + f.name + (f.value[0] ? std::string("=") + f.value : "");
    if (head.size() < 34) head.resize(34, ' ');
    out << head << " " << f.summary << "\n";
  }
}

}  // namespace tools
