#include "install/app/usage.h"

#include <cstring>

#include "dos/pc_description_help.h"

void printInstallUsage(std::FILE* out) {
  std::fputs(
      "usage: install --pc PC.toml [A:\\INSTALL.EXE]\n"
      "       install --pc PC.toml --as A:\\PATH\\INSTALL.EXE\n"
      "       install --help\n"
      "Runs the installer as if a user started it from a DOS prompt on the PC that PC.toml describes.\n"
      "  --pc PC.toml     the description of the PC (without it: the file the environment variable\n"
      "                   CDROM_DOS_PC names)\n"
      "  A:\\INSTALL.EXE   the DOS path the program was started as; the distribution disk, with\n"
      "                   INSTALL.DAT, is its folder (default: [dos] program of the description,\n"
      "                   or the path given with --as)\n"
      "  --as PATH        the same DOS path, given as an option\n"
      "  --help, -h       this text\n"
      "Standard input must be a terminal: the installer reads its keys from it. The demo PC of the\n"
      "source tree (install/demo/) is refused: run it on a copy (./run demo install does).\n"
      "A PC description is a small TOML file (install/demo/pc.toml is one):\n",
      out);
  dos::printPcDescriptionHelp(out);
}

bool asksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}
