#include "dos/program_start.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "dos/delay.h"

namespace dos {

support::Result<ProgramStart> startProgram(int argc, char** argv) {
  ProgramStart start;
  std::string pc_file;
  std::string as_path;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--pc" || arg == "--as") && i + 1 < argc) {
      (arg == "--pc" ? pc_file : as_path) = argv[++i];
    } else if (arg == "--pc" || arg == "--as") {
      return support::failure(arg + " needs a value");
    } else {
      rest.push_back(arg);
    }
  }
  if (pc_file.empty()) {
    const char* env = std::getenv("CDROM_DOS_PC");
    if (env != nullptr) pc_file = env;
  }
  if (pc_file.empty()) return support::failure("no PC to run on: give --pc <description.toml> or set CDROM_DOS_PC");
  support::Result<PcDescription> description = loadPcDescription(pc_file);
  if (!description.ok()) return description.failure();
  start.args.push_back(as_path.empty() ? description->program_path : as_path);
  // DOS starts no program from a drive it does not have.
  const std::string& path = start.args[0];
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) &&
      !description->drive(static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(path[0])) - 'A')).in_use) {
    return support::failure(pc_file + " describes no drive " + path.substr(0, 2) + ", where the program " + path +
                            " would be");
  }
  for (std::string& a : rest) start.args.push_back(a);
  for (std::string& a : start.args) start.argv.push_back(a.data());
  start.argv.push_back(nullptr);
  setDelaySleeps(description->real_time_waits);
  start.pc = std::make_unique<DescribedPc>(std::move(*description));
  boot(&start.pc->dos());
  return start;
}

}  // namespace dos
