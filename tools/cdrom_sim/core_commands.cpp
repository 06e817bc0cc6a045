// Commands that speak the device driver interface at its lowest level: a
// request by command code, IOCTL control blocks as bytes, the port trace.
#include <algorithm>
#include <ostream>

#include "tools/cdrom_sim/commands.h"
#include "tools/common/hex_text.h"
#include "tools/common/session.h"

namespace tools {

namespace {

std::string joined(const Words& args, size_t from) {
  std::string s;
  for (size_t i = from; i < args.size(); ++i) s += args[i];
  return s;
}

CommandResult requestCommand(Session& s, const Words& args, std::ostream& out) {
  if (args.size() != 1) return CommandResult::failure("request takes one command code");
  auto code = parseHex(args[0], 0xFF);
  if (!code) return CommandResult::failure("'" + args[0] + "' is not a command code (hex 00-FF)");
  const uint16_t status = s.client().request(static_cast<uint8_t>(*code));
  if (!s.client().failure().empty()) return CommandResult::notDone("request " + args[0] + ": " + s.client().failure());
  out << statusText(status) << "\n";
  return CommandResult::success();
}

CommandResult ioctl(Session& s, const Words& args, std::ostream& out, bool input) {
  if (args.empty()) return CommandResult::failure("missing the control-block code");
  auto code = parseHex(args[0], 0xFF);
  if (!code) return CommandResult::failure("'" + args[0] + "' is not a control-block code (hex 00-FF)");
  auto bytes = parseHexBytes(joined(args, 1));
  if (!bytes) return CommandResult::failure("the control-block bytes must be pairs of hex digits");
  if (bytes->size() > 0x2FF) return CommandResult::failure("a control block of at most 767 bytes");
  std::vector<uint8_t> block(1 + bytes->size());
  block[0] = static_cast<uint8_t>(*code);
  std::copy(bytes->begin(), bytes->end(), block.begin() + 1);
  hostplatform::IoctlAnswer a = input ? s.client().ioctlInput(block) : s.client().ioctlOutput(block);
  if (!s.client().failure().empty())
    return CommandResult::notDone(std::string(input ? "ioctl-in: " : "ioctl-out: ") + s.client().failure());
  out << statusText(a.status) << " block=" << hexBytes(a.block) << "\n";
  return CommandResult::success();
}

CommandResult ioctlInCommand(Session& s, const Words& args, std::ostream& out) { return ioctl(s, args, out, true); }
CommandResult ioctlOutCommand(Session& s, const Words& args, std::ostream& out) { return ioctl(s, args, out, false); }

CommandResult traceCommand(Session& s, const Words& args, std::ostream& out) {
  if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
    return CommandResult::failure("trace takes on or off");
  s.setTrace(args[0] == "on" ? &out : nullptr);
  return CommandResult::success();
}

CommandResult helpCommand(Session&, const Words&, std::ostream& out) {
  printCommandHelp(out);
  return CommandResult::success();
}

}  // namespace

std::vector<Command> coreCommands() {
  return {
      {"request", "CODE", "send a request with that command code (hex)", requestCommand},
      {"ioctl-in", "CODE [BYTES]", "IOCTL INPUT with control block CODE BYTES (hex)", ioctlInCommand},
      {"ioctl-out", "CODE [BYTES]", "IOCTL OUTPUT with control block CODE BYTES (hex)", ioctlOutCommand},
      {"trace", "on|off", "print every port access", traceCommand},
      {"help", "", "list the commands", helpCommand},
  };
}

}  // namespace tools
