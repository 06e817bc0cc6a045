// The disc the file benchmarks read: an ISO 9660 image (made by genisoimage)
// holding one file, /BIG.BIN, of pseudo-random bytes.
#pragma once

#include <cstdint>
#include <filesystem>

#include "bench/pseudo_random_file.h"
#include "support/run_program.h"

namespace bench {

// Writes the image to `image`; its files are put together in a folder beside
// it, which goes again. False when genisoimage could not make it.
inline bool makeBigFileDisc(const std::filesystem::path& image, uint64_t fileBytes) {
  const std::filesystem::path tree = image.parent_path() / "tree";
  std::filesystem::create_directories(tree);
  writePseudoRandomFile(tree / "BIG.BIN", fileBytes);
  const bool made = support::runProgram({"genisoimage", "-quiet", "-o", image.string(), tree.string()}).ok();
  std::filesystem::remove_all(tree);
  return made;
}

}  // namespace bench
