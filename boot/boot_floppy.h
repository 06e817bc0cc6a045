// The DOS boot floppy image a real DOS is taken from: checked before
// anything runs (a regular file, a whole FAT12 or FAT16 file system) and its
// kernel and shell read out of it, so that a cut, empty or foreign image is
// one clear reason and never a kernel that runs half loaded.
#pragma once

#include <string>

#include "support/result.h"

namespace boot {

struct BootFloppyFiles {
  std::string kernel;  // KERNEL.SYS's bytes
  std::string shell;   // COMMAND.COM's
};

// Both files, or why not, naming the image.
support::Result<BootFloppyFiles> readBootFloppy(const std::string& image_path);

}  // namespace boot
