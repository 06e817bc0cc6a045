// What a PC description holds, in words, for a program's --help.
#pragma once

#include <cstdio>

namespace dos {

// Every table and key of the description file (pc_description.h), one line
// each, indented by two spaces.
void printPcDescriptionHelp(std::FILE* out);

}  // namespace dos
