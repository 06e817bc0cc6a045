// The installer started as a user starts it from a DOS prompt, on a
// simulated PC:  install --pc PC.toml [A:\INSTALL.EXE]
// The optional path is the one DOS would give the program (default: the
// description's, A:\INSTALL.EXE); the distribution disk is found from it.
#include <stdio.h>

#include "dos/program_start.h"
#include "install/app/app_startup.h"
#include "install/app/usage.h"
#include "sim/pc/pc.h"

int main(int argc, char** argv) {
  if (asksForHelp(argc, argv)) {
    printInstallUsage(stdout);
    return 0;
  }
  dos::ProgramStart start = dos::startProgram(argc, argv);
  if (!start.ok()) {
    fprintf(stderr, "install: %s\nusage: install --pc PC.toml [A:\\INSTALL.EXE] (install --help says more)\n",
            start.error.c_str());
    return 2;
  }
  sim::Pc::requireOnlyOne("install");
  // A path on the command line is the one the program was started as.
  if (start.argc() > 1) start.argv.erase(start.argv.begin());
  return installerMain(static_cast<int>(start.argv.size()) - 1, start.argv.data());
}
