// INSTALL.EXE's entry under DOS: the runtime (pmode/) hands over the
// program's own path and its arguments as DOS gave them, and the installer
// runs as on Linux (install/app/main.cpp starts the same installerMain on a
// simulated PC).
#include "install/app/app_startup.h"

int main(int argc, char** argv) { return installerMain(argc, argv); }
