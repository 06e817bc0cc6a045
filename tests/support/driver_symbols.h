// Where things lie in the built VEL001.SYS: the symbol list the build
// writes beside the file (VEL001.sym, `nm -S -n`), for tests that check the
// file's layout or expect its own break address.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/image.h"
#include "tests/support/driver_machine.h"

namespace test_support {

struct DriverSymbol {
  uint32_t offset = 0;
  uint32_t size = 0;
};

// `nm -S -n` lines: "offset [size] type name".
inline std::map<std::string, DriverSymbol> readDriverSymbols() {
  std::map<std::string, DriverSymbol> out;
  std::ifstream in(std::string(CDROM_BINARY_DIR) + "/driver/VEL001.sym");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    DriverSymbol s;
    if (w.size() == 4) {
      s.offset = static_cast<uint32_t>(std::stoul(w[0], nullptr, 16));
      s.size = static_cast<uint32_t>(std::stoul(w[1], nullptr, 16));
    } else if (w.size() == 3) {
      s.offset = static_cast<uint32_t>(std::stoul(w[0], nullptr, 16));
    } else {
      continue;
    }
    out[w.back()] = s;
  }
  return out;
}

// The break a successful INIT answers: the host build keeps its image's
// records only; the file keeps its resident code and data too.
inline uint16_t keptBreakOffset(DriverBuild build) {
  if (build == DriverBuild::host) return driver::kBreakOffset;
  static const uint16_t offset = static_cast<uint16_t>(readDriverSymbols()["realmode_resident_end"].offset);
  return offset;
}

}  // namespace test_support
