// What `install --help` prints: how the program is started on a simulated
// PC, what each argument means and what a PC description holds.
#pragma once

#include <cstdio>

void printInstallUsage(std::FILE* out);
// True when the Linux command line asks for that help (--help or -h).
bool asksForHelp(int argc, char** argv);
