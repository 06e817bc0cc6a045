// cdrom-sim's command line: the options that build the PC and load the
// driver, and the words after them, which are commands.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "support/result.h"
#include "tools/common/command.h"
#include "tools/common/session.h"

namespace tools {

struct ProgramOptions {
  SessionOptions session;
  std::string discPath;
  bool echo = false;       // print each command before its answer
  bool cardDmaGiven = false;
  bool help = false;
  std::optional<std::string> audioOut;  // a WAV file, or the sound device
  Words commandWords;
};

// The options, when every one was understood; otherwise why not.
support::Result<ProgramOptions> parseProgramOptions(int argc, char** argv);

// Jumpers the card to the DMA channel the driver will take from the
// DEVICE= line (unless --card-dma chose) and puts the disc in the drive
// (with a line on `notices` when its image is not what it says), or says
// why the PC cannot be built.
support::Result<void> prepareMachine(ProgramOptions& options, std::ostream& notices);

void printProgramUsage(std::ostream& out);

}  // namespace tools
