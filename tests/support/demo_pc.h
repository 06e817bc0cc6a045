// The bundled demo PC for one test: its description and C: from the source
// tree (install/demo/), and as A: the distribution disk's files as the
// build makes them (build/dist/floppy/, target dist).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace test_support {

inline std::filesystem::path builtDistributionDisk() {
  return std::filesystem::path(CDROM_BINARY_DIR) / "dist/floppy";
}

// INSTALL.DAT's entry 1 on that disk, the program AUTOEXEC.BAT starts ("VELCDX.COM").
inline std::string distributionExtensionName() {
  return std::filesystem::path(CDROM_DIST_EXTENSION_FILE).filename().string();
}

// Copies the demo PC to `to` (made if missing): to/pc.toml, to/hdd and to/floppy.
inline void copyDemoPc(const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  const fs::path disk = builtDistributionDisk();
  if (!fs::is_directory(disk)) throw std::runtime_error(disk.string() + " is not built (target dist)");
  fs::create_directories(to);
  fs::copy(fs::path(CDROM_SOURCE_DIR) / "install/demo", to, fs::copy_options::recursive);
  fs::copy(disk, to / "floppy", fs::copy_options::recursive);
}

}  // namespace test_support
