#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/scratch_folder.h"

namespace fuzz {

void propertyBroken(const char* what) {
  std::fprintf(stderr, "==fuzz== property broken: %s\n", what);
  std::abort();
}

const std::string& scratchFolder() {
  static const support::Result<support::ScratchFolder> scratch = support::ScratchFolder::make("cdrom-fuzz");
  if (!scratch.ok()) {
    std::fprintf(stderr, "%s\n", scratch.error().c_str());
    std::abort();
  }
  static const std::string path = scratch->path().string();
  return path;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace fuzz
