// Express and Custom Install's change to the system: the settings checked
// against the PC, both system files backed up and written anew with the
// installer's lines after every line they held.
#pragma once

#include <string>

// kSuccess when both files were written, else the code of what refused
// (result_codes.h): a setting, a name or port already in use, a line longer
// than the 79 characters a line may have (kLineTooLong), or
// kSystemFileNotWritten when the files could not be written (the PC then
// holds both files as before) or a system file that is there could not be
// read whole at start-up.
int writeSystemFiles();

// The same in two steps, so that the files can be copied between them:
// every check and the new texts, with no change to the disk...
int checkSystemFiles();
// ...then both files written through the install journal, which is then
// committed; on a failure the journal is rolled back whole.
int writeCheckedSystemFiles();

struct PlannedSystemFiles {
  std::string autoexec_text;
  std::string config_text;
};
