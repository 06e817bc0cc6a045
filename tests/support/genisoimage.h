// An ISO 9660 image of a folder, made by genisoimage: a disc written by a
// tool of its own, that the driver's reads are held against.
#pragma once

#include <string>

#include "tests/support/run_program.h"

namespace test_support {

inline ProgramRun genisoimage(const std::string& folder, const std::string& volume, const std::string& image) {
  return runProgram("genisoimage -quiet -V " + quoted(volume) + " -o " + quoted(image) + " " + quoted(folder));
}

}  // namespace test_support
