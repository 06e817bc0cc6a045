#include "tools/cdrom_sim/commands.h"

#include "tools/common/audio_commands.h"
#include "tools/cdrom_sim/file_commands.h"
#include "tools/common/session.h"

namespace tools {

std::vector<Command> allCommands() {
  std::vector<Command> all = coreCommands();
  for (const Command& c : fileCommands()) all.push_back(c);
  for (const Command& c : audioCommands()) all.push_back(c);
  return all;
}

CommandResult runCommand(Session& session, const Words& words, std::ostream& out) {
  if (words.empty()) return CommandResult::success();
  for (const Command& c : allCommands()) {
    if (words[0] == c.name) {
      Words args(words.begin() + 1, words.end());
      session.client().forgetFailures();
      CommandResult r = c.run(session, args, out);
      // A request the driver never finished fails the command, whatever the
      // command made of the status it saw.
      const std::string& lost = session.client().firstFailure();
      if (r.ok && !lost.empty()) r = CommandResult::notDone(std::string(c.name) + ": " + lost);
      if (!r.ok && r.showUsage && r.error.find("usage") == std::string::npos)
        r.error += std::string(" (usage: ") + c.name + " " + c.usage + ")";
      return r;
    }
  }
  return CommandResult::failure("unknown command '" + words[0] + "' (cdrom-sim --help lists the commands)");
}

void printCommandHelp(std::ostream& out) {
  for (const Command& c : allCommands()) {
    std::string head = std::string("  ") + c.name + " " + c.usage;
    if (head.size() < 34) head.resize(34, ' ');
    out << head << " " << c.summary << "\n";
  }
}

}  // namespace tools
