// dos-boot --dos: the PC of a description started under a real DOS kernel
// taken from a boot floppy image (boot/), with the interface card and the
// drive where the description puts them, the lines given typed at the
// prompt (or sent to the PC, after '!'), and the screen (or everything
// written to it) printed at the end.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sim/cpu/realmode_cpu.h"
#include "tools/common/audio_out.h"

namespace dosboot {

// A scripted run's limits, unless options change them: the PC's time DOS
// may run without waiting for a key, and the real time of the whole run.
// At a terminal there are none: the person ends the run.
constexpr uint64_t kScriptPcTimeLimitNs = 120ull * 1'000'000'000;
constexpr uint32_t kScriptRealTimeLimitMs = 300'000;
sim::BootRunLimits defaultLimits(bool atTerminal);

// The exit codes of a run under --dos.
constexpr int kRealDosDone = 0;         // the run ended waiting for a key, the shell reached
constexpr int kRealDosNotDone = 1;      // the shell's prompt never came, a copy back or a command to the PC failed
constexpr int kRealDosBadInput = 2;     // options, images or script lines it cannot use
constexpr int kRealDosLimitReached = 4;  // a limit ended the run
constexpr int kRealDosStopRequested = 130;  // the person at the terminal pressed Ctrl-C twice

struct RealDosOptions {
  std::string pcFile;
  std::string discPath;
  std::string bootFloppy;       // the DOS boot floppy image
  std::vector<std::string> lines;  // typed at the prompt, or sent to the PC after '!', in order
  bool transcript = false;      // print everything written, not the last screen
  bool fromTerminal = false;    // with no lines: the person at the terminal types
  bool fromInput = false;       // with no lines: standard input's lines are typed
  sim::BootRunLimits limits = defaultLimits(false);
  tools::AudioOut* audioOut = nullptr;  // hears the drive from the PC's start on, finished before it goes
};

// One of the exit codes above. `errors` gets dos-boot's own messages.
int runRealDos(const RealDosOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace dosboot
