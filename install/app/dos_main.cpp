// INSTALL.EXE's entry under DOS: the program's own path and arguments as DOS
// gave them, and the installer as on Linux (install/app/main.cpp starts the
// same installerMain on a simulated PC).
#include "dos/int21/program_arguments.h"
#include "install/app/app_startup.h"

int main() {
  dos::ProgramArguments arguments = dos::programArguments();
  return installerMain(arguments.argc(), arguments.argv.data());
}
