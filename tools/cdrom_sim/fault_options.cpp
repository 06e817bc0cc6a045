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

bool command(const std::string& text, uint8_t& out, std::string& error) {
  auto v = parseHex(text, 0xFF);
  if (!v) {
    error = "'" + text + "' is not a drive command byte (hex 00-FF)";
    return false;
  }
  out = static_cast<uint8_t>(*v);
  return true;
}

}  // namespace

bool applyFault(const std::string& option, sim::DriveFaults& f, std::string& error) {
  size_t eq = option.find('=');
  std::string name = option.substr(0, eq);
  std::string value = eq == std::string::npos ? "" : option.substr(eq + 1);
  std::string first = value.substr(0, value.find(':'));
  std::string second = value.find(':') == std::string::npos ? "" : value.substr(value.find(':') + 1);
  uint8_t cmd = 0;

  auto needValue = [&]() {
    if (value.empty()) error = "--fault " + name + " needs a value";
    return !value.empty();
  };

  if (name == "dead") {
    f.deadDrive = true;
  } else if (name == "refuse") {
    if (value.empty()) {
      f.refuseEveryCommand = true;
    } else {
      if (!command(value, cmd, error)) return false;
      f.refuseCommand = cmd;
    }
  } else if (name == "refuse-params") {
    if (!needValue() || !command(value, cmd, error)) return false;
    f.refuseParametersOf = cmd;
  } else if (name == "silent-after-ack") {
    if (!needValue() || !command(value, cmd, error)) return false;
    f.silentAfterAckOf = cmd;
  } else if (name == "fail") {
    if (!needValue() || !command(first, cmd, error)) return false;
    f.failCommand = cmd;
    if (!second.empty()) {
      auto code = parseHex(second, 0xFF);
      if (!code || *code == 0) {
        error = "the completion code of --fault fail must be hex 01-FF";
        return false;
      }
      f.failCode = static_cast<uint8_t>(*code);
    }
  } else if (name == "cut-reply") {
    if (!needValue() || !command(first, cmd, error)) return false;
    auto n = parseDecimal(second, 255);
    if (!n) {
      error = "--fault cut-reply=CMD:N needs a byte count N";
      return false;
    }
    f.cutReplyOf = cmd;
    f.cutReplyAfterBytes = *n;
  } else if (name == "stop-after") {
    auto n = needValue() ? parseDecimal(value, 65535) : std::nullopt;
    if (!n) {
      if (error.empty()) error = "--fault stop-after=N needs a sector count";
      return false;
    }
    f.stopAfterSectors = *n;
  } else if (name == "status-byte") {
    auto status = needValue() ? parseHex(first, 0xFF) : std::nullopt;
    auto after = second.empty() ? std::optional<uint32_t>(0) : parseDecimal(second, 65535);
    if (!status || !after) {
      if (error.empty()) error = "--fault status-byte=BYTE[:N] needs a hex status byte and a sector count";
      return false;
    }
    const uint8_t byte = static_cast<uint8_t>(*status);
    if (byte == 0) {
      error = "--fault status-byte=00 would inject no error (00 means none); give a status byte 01-FF";
      return false;
    }
    f.statusInPlaceOfSector = byte;
    f.statusAfterSectors = *after;
  } else if (name == "unreadable") {
    auto n = needValue() ? parseDecimal(value, sim::kAddressableFrames) : std::nullopt;
    if (!n) {
      if (error.empty()) error = "--fault unreadable=FRAME needs an absolute frame number";
      return false;
    }
    f.unreadableFrame = *n;
  } else if (name == "scramble-lead-in") {
    f.scrambleLeadIn = true;
  } else if (name == "play-does-not-start") {
    f.playDoesNotStart = true;
  } else if (name == "lock-jammed") {
    f.lockJammed = true;
  } else {
    error = "unknown fault '" + name + "' (--help lists them)";
    return false;
  }
  return true;
}

void printFaultHelp(std::ostream& out) {
  for (const FaultName& f : kFaults) {
    std::string head = std::string("      ") + f.name + (f.value[0] ? std::string("=") + f.value : "");
    if (head.size() < 34) head.resize(34, ' ');
    out << head << " " << f.summary << "\n";
  }
}

}  // namespace tools
