// A system file read whole in text mode, as the C library of the time reads
// it: CR LF and a lone LF end a line, a Ctrl-Z ends the file. Every line is
// kept, however long; a file that cannot be read to its end gives no lines
// at all, so that nothing is ever written back from part of a file.
#pragma once

#include <string>
#include <vector>

#include "install/sysfiles/system_file_tables.h"

struct TextFileLines {
  SystemFileState state = SystemFileState::notRead;
  std::vector<std::string> lines;  // without their line ends
  bool last_line_ended = false;    // the last line had a line end of its own
  // From the first Ctrl-Z on, byte for byte, when any byte follows it:
  // what DOS never reads, kept so that a rewrite loses none of the file.
  std::string tail;
};

TextFileLines readTextFileLines(const char* dos_path);

// Whether a file is on the disk now; unknown when the drive does not say.
enum class FilePresence { absent, present, unknown };
FilePresence filePresence(const char* dos_path);
