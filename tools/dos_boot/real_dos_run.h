// dos-boot --dos: the PC of a description started under a real DOS kernel
// taken from a boot floppy image (boot/), with the interface card and the
// drive where the description puts them, the lines given typed at the
// prompt, and the screen (or everything written to it) printed at the end.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/common/audio_out.h"

namespace dosboot {

struct RealDosOptions {
  std::string pcFile;
  std::string discPath;
  std::string bootFloppy;       // the DOS boot floppy image
  std::vector<std::string> lines;  // typed at the prompt, in order
  bool transcript = false;      // print everything written, not the last screen
  bool fromTerminal = false;    // with no lines: the person at the terminal types
  bool fromInput = false;       // with no lines: standard input's lines are typed
  uint32_t realTimeLimitMs = 30'000;
  tools::AudioOut* audioOut = nullptr;  // hears the drive from the PC's start on, finished before it goes
};

// 0 when the kernel reached the shell and the run ended at its prompt, 1 when
// not, 2 for input it cannot use. `errors` gets dos-boot's own messages.
int runRealDos(const RealDosOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace dosboot
