// The installer started as a user starts it from a DOS prompt, on a
// simulated PC:  install --pc PC.toml [A:\INSTALL.EXE]
// The optional path is the one DOS would give the program (default: the
// description's, A:\INSTALL.EXE); the distribution disk is found from it.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos/program_start.h"
#include "install/app/app_startup.h"
#include "install/app/usage.h"
#include "sim/pc/pc.h"

namespace {

const char* const kUsageHint = "usage: install --pc PC.toml [A:\\INSTALL.EXE] (install --help says more)\n";

// An option the installer does not know, or null.
const char* unknownOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--pc") == 0 || strcmp(argv[i], "--as") == 0) {
      ++i;
      continue;
    }
    if (argv[i][0] == '-') return argv[i];
  }
  return nullptr;
}

// The description the PC comes from: --pc, else CDROM_DOS_PC.
std::string descriptionFile(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (strcmp(argv[i], "--pc") == 0) return argv[i + 1];
  const char* env = std::getenv("CDROM_DOS_PC");
  return env != nullptr ? env : "";
}

// The demo PC in the source tree is what every copy of it starts from;
// an install on it would rewrite the tree's own files.
bool isTheShippedDemoPc(const std::string& file) {
#ifdef CDROM_DEMO_PC_DIR
  std::error_code e1, e2;
  const auto folder = std::filesystem::weakly_canonical(std::filesystem::path(file).parent_path().empty()
                                                            ? std::filesystem::path(".")
                                                            : std::filesystem::path(file).parent_path(),
                                                        e1);
  const auto demo = std::filesystem::weakly_canonical(CDROM_DEMO_PC_DIR, e2);
  return !e1 && !e2 && folder == demo;
#else
  (void)file;
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (asksForHelp(argc, argv)) {
    printInstallUsage(stdout);
    return 0;
  }
  if (const char* option = unknownOption(argc, argv)) {
    fprintf(stderr, "install: unknown option %s\n%s", option, kUsageHint);
    return 2;
  }
  const std::string file = descriptionFile(argc, argv);
  if (!file.empty() && isTheShippedDemoPc(file)) {
    fprintf(stderr,
            "install: %s is the demo PC as shipped, which an install would rewrite; run it on a copy:\n"
            "  ./run demo install    (or: cp -r install/demo /tmp/pc && cp -r build/dist/floppy /tmp/pc/floppy\n"
            "                         && install --pc /tmp/pc/pc.toml)\n",
            file.c_str());
    return 2;
  }
  support::Result<dos::ProgramStart> start = dos::startProgram(argc, argv);
  if (!start.ok()) {
    fprintf(stderr, "install: %s\n%s", start.error().c_str(), kUsageHint);
    return 2;
  }
  // The keys come from the terminal; from anything else (a file, a pipe at
  // its end) there would be none to wait for.
  if (!isatty(STDIN_FILENO)) {
    fputs("install: standard input is not a terminal; the installer reads its keys from one\n", stderr);
    return 2;
  }
  sim::Pc::requireOnlyOne("install");
  // A path on the command line is the one the program was started as.
  if (start->argc() > 1) start->argv.erase(start->argv.begin());
  return installerMain(static_cast<int>(start->argv.size()) - 1, start->argv.data());
}
