#include "tools/common/command_line.h"

#include <unistd.h>

namespace tools {

std::vector<Words> groupCommands(const Words& arguments, const std::function<bool(const std::string&)>& isName) {
  std::vector<Words> commands;
  for (const std::string& w : arguments) {
    if (commands.empty() || isName(w)) commands.emplace_back();
    commands.back().push_back(w);
  }
  return commands;
}

void runInputLoop(std::istream& in, const InputLoop& loop) {
  std::string line;
  while (true) {
    if (loop.interactive && loop.prompt) loop.prompt();
    if (!std::getline(in, line)) return;
    if (!loop.interactive) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      if (loop.echo) loop.echo(line);
    }
    if (!loop.run(line)) return;
  }
}

bool standardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

}  // namespace tools
